/*
 * Shows and edits the text, font, colours, alignment and margin of one bound caption, theCaption_,
 * and adds or raises captions on the page. SetCaption and ClearCaption change the binding and
 * switch the controls on or off; the handlers then write straight to the caption, refresh the
 * controls concerned and ask for a redraw. Typing is stored at once, but its redraw waits for a
 * timer that restarts with each change. While the panel fills its own controls, updating_ is
 * raised so that their signals are not taken for the user's edits. PseudoFormLoad must come before
 * any binding, since it makes the buttons that binding switches.
 */
#include "tools/ctlCaptionTool.h"

#include <QCheckBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <vector>

#include "controls/clsColorEdit.h"
#include "controls/clsPushButton.h"
#include "controls/ctlPushButton.h"
#include "frame/modCallStack.h"
#include "model/clsAlbum.h"
#include "model/clsCaption.h"
#include "model/clsCaptionStyleFixed.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "output/WindowServices.h"
#include "output/clsButtonFace.h"
#include "output/clsWindowSize.h"
#include "output/modUtilities.h"
#include "platform/NumberText.h"
#include "tools/PanelButtonRow.h"
#include "tools/ToolDialogs.h"
#include "tools/ctlPageTool.h"
#include "tools/frmTools.h"

namespace {

using ButtonRow = PanelButtonRow<ctlCaptionTool>;

// The first number is the top and the second the left, as in ButtonSetup; MakeLabel takes them the
// other way round. The face name is also the button's key in buttons_.
const ButtonRow kButtons[] = {
    {"CaptionAdd1", 62, 62, "Add a new caption to this page", &ctlCaptionTool::pbu1New_Click},
    {"CaptionAdd5", 62, 156, "Add 5 new captions to this page", &ctlCaptionTool::pbu5New_Click},
    {"CaptionTop", 62, 250, "Move all captions to the top of the foreground layer", &ctlCaptionTool::pbuToTop_Click},
    {"CaptionMarginUp", 457, 245, "", &ctlCaptionTool::pbuMarginUp_Click},
    {"CaptionMarginDown", 470, 245, "", &ctlCaptionTool::pbuMarginDown_Click},
    {"CaptionSave", 498, 62,
     "Save the font, colors and margin of this caption so you can use them on other captions",
     &ctlCaptionTool::pbuSaveFormat_Click},
    {"CaptionLoad", 498, 156, "Apply a previously saved format to the selected captions",
     &ctlCaptionTool::pbuLoadFormat_Click},
    {"CaptionDefault", 498, 250,
     "Make the current font, colors and margin of this caption into the default format for new captions",
     &ctlCaptionTool::pbuMakeDefault_Click},
};
// No margin is shown before a caption is: no value no caption has.
const ButtonRow kMarginButton = {"CaptionSetMargin", 457, 156, "Type in a width for this caption's margin",
                                 &ctlCaptionTool::pbutMargin_Click};

// The buttons that need a bound caption, in the order the states switch them.
const char* const kCaptionButtons[] = {"CaptionMarginUp", "CaptionMarginDown", "CaptionSave", "CaptionLoad",
                                       "CaptionDefault"};

// The alignment buttons: text, distance of the text from the top, text alignment (0 left,
// 1 right, 2 centred) and left.
struct AlignRow {
    const char* name;
    const char* text;
    int textTop;
    int textAlignment;
    int left;
    void (ctlCaptionTool::*command)();
};

// The row order is that of the caption's alignment values 1 left, 2 centre, 3 right, which
// AlignButton relies on. The fourth column places the button's own text and uses another coding,
// so centre is 2 in both but right is 1 here and 3 in a caption.
const AlignRow kAlignButtons[] = {
    {"pbutAlignLeft", "Left\nJustify", 20, 0, 80, &ctlCaptionTool::pbutAlignLeft_Click},
    {"pbutAlignCenter", "Center", 27, 2, 165, &ctlCaptionTool::pbutAlignCenter_Click},
    {"pbutAlignRight", "Right\nJustify", 20, 1, 250, &ctlCaptionTool::pbutAlignRight_Click},
};

// The box's face when nothing is bound.
const char kNoCaptionText[] = "No Caption Selected.";
const char kPlainFamily[] = "Liberation Sans";

// A caption keeps its line breaks as CR LF; the box as LF.
QString ToBoxText(const std::string& text)
{
    // The pair has to be replaced before the lone CR, or each CR LF would become two line breaks.
    // "a\r\nb\rc" becomes "a\nb\nc".
    QString box = QString::fromStdString(text);
    box.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box.replace(QChar('\r'), QChar('\n'));
    return box;
}

// Expects LF breaks only, as toPlainText gives them; a CR already in front of an LF would be
// doubled. A lone CR that ToBoxText turned into LF comes back as CR LF.
std::string FromBoxText(const QString& box)
{
    QString text = box;
    text.replace(QChar('\n'), QStringLiteral("\r\n"));
    return text.toStdString();
}

// A size as the font button shows it: no trailing zeros (12, 10.5).
std::string SizeText(float size)
{
    // Seven significant digits hide the noise of widening a float: 8.1f is about 8.1000004 as a
    // double but shows as 8.1.
    return QString::number(static_cast<double>(size), 'g', 7).toStdString();
}

PictureWindowInterface& PictureWindow()
{
    return GetPictureWindow();
}

}  // namespace

// The controls made here are Qt children of the panel and are deleted with it. They get their
// places, faces and signals only in PseudoFormLoad.
ctlCaptionTool::ctlCaptionTool(QWidget* parent)
    : ToolPanel("psfrmCaptionTool", "Caption", "Caption Tab", parent), txtCaption_(new QTextEdit(this)),
      pbutFont_(new ctlPushButtonText(this)), cpbucColor_(new ctlPushButtonColor(this)),
      cpbucBackColor_(new ctlPushButtonColor(this)), chkInvis_(new QCheckBox(this)),
      pbutAlign_{new ctlPushButtonText(this), new ctlPushButtonText(this), new ctlPushButtonText(this)},
      timerRenderDelay_(new QTimer(this))
{
    txtCaption_->setObjectName("txtCaption");
    pbutFont_->setObjectName("pbutFont");
    cpbucColor_->setObjectName("cpbucColor");
    cpbucBackColor_->setObjectName("cpbucBackColor");
    chkInvis_->setObjectName("chkInvis");
    for (size_t k = 0; k < 3; ++k)
        pbutAlign_[k]->setObjectName(kAlignButtons[k].name);
    timerRenderDelay_->setObjectName("TimerRenderDelay");
    // Precise: the redraw comes no sooner than the delay after the last keystroke.
    timerRenderDelay_->setTimerType(Qt::PreciseTimer);
    timerRenderDelay_->setInterval(kRenderDelay);
    // The timer stays idle until txtCaption_Change starts it.
    timerRenderDelay_->stop();
    connect(timerRenderDelay_, &QTimer::timeout, this, [this] { TimerRenderDelay_Timer(); });
}

ctlCaptionTool::~ctlCaptionTool() = default;

// Turns an alignment value from 1 to 3 into an index from 0 to 2. Values outside are clamped, so 0
// gives the left button and 7 the right one.
ctlPushButtonText* ctlCaptionTool::AlignButton(int32_t alignment) const
{
    return pbutAlign_[std::clamp(alignment, 1, 3) - 1];
}

// The margin button is held apart from buttons_ and needs its own case. An unknown face makes at()
// throw std::out_of_range.
clsPushButton& ctlCaptionTool::Button(const std::string& face) const
{
    if (face == "CaptionSetMargin")
        return *pbutMargin_;
    return *buttons_.at(face);
}

// Resets the panel to the unbound state and builds its controls. The signals are connected on the
// way, so theCaption_ is cleared first: the handlers that would write to a caption return while it
// is null.
void ctlCaptionTool::PseudoFormLoad()
{
    Traced("psfrmCaptionTool.PseudoFormLoad", [&] {
        updating_ = false;
        SetNoRefresh(false);
        theCaption_ = nullptr;
        timerRenderDelay_->setInterval(kRenderDelay);
        LoadFrame();

        RowButtons(this, &ctlCaptionTool::MakePushButton, kButtons, buttons_);

        txtCaption_->setGeometry(16, 94, 368, 157);
        // A caption has one font and colour for its whole text, so pasted formatting is not taken
        // into the box.
        txtCaption_->setAcceptRichText(false);
        txtCaption_->setLineWrapMode(QTextEdit::NoWrap);
        txtCaption_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        txtCaption_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        txtCaption_->setFont(QFont(kPlainFamily, 12));
        // The square between the two scroll bars, painted rather than showing the window's
        // mask colour through.
        auto* corner = new QWidget(txtCaption_);
        QPalette cornerColour = corner->palette();
        cornerColour.setColor(QPalette::Window, cornerColour.color(QPalette::Button));
        corner->setPalette(cornerColour);
        corner->setAutoFillBackground(true);
        txtCaption_->setCornerWidget(corner);
        connect(txtCaption_, &QTextEdit::textChanged, this, [this] { txtCaption_Change(); });
        MakeLabel("Font:", 125, 262);

        // One face is loaded and shared by the button through a shared pointer; the alignment
        // buttons below share a single face in the same way.
        fontFace_ = std::make_shared<clsButtonFace>();
        fontFace_->Load("CaptionChangeFont");
        pbutFont_->ButtonSetup(258, 156, fontFace_, "Font Goes Here", 5);
        pbutFont_->SetAlignment(0);
        pbutFont_->SetTextLeft(7);
        connect(pbutFont_, &ctlButtonBase::Click, this, [this] { pbutFont_Click(); });

        MakeLabel("Color:", 119, 300);
        cpbucColor_->ButtonSetup(291, 156, "CaptionChangeColor", "png", ColourValue(0, 0, 0), 8, 8, 34, 19, true);
        connect(cpbucColor_, &ctlButtonBase::Click, this, [this] { cpbucColor_Click(); });
        HandFocusToTitleBar(cpbucColor_);
        MakeLabel("Background Color:", 50, 344);
        cpbucBackColor_->ButtonSetup(334, 156, "CaptionChangeBGColor", "png", ColourValue(255, 255, 255), 8, 8, 34,
                                     19, true);
        connect(cpbucBackColor_, &ctlButtonBase::Click, this, [this] { cpbucBackColor_Click(); });
        HandFocusToTitleBar(cpbucBackColor_);
        chkInvis_->adjustSize();
        chkInvis_->move(212, 346);
        connect(chkInvis_, &QCheckBox::toggled, this, [this] { chkInvis_Click(); });
        MakeLabel("Transparent", 231, 344);

        alignFace_ = std::make_shared<clsButtonFace>();
        alignFace_->Load("CaptionAlign");
        for (size_t k = 0; k < 3; ++k) {
            const AlignRow& row = kAlignButtons[k];
            pbutAlign_[k]->ButtonSetup(378, row.left, alignFace_, row.text, row.textTop);
            pbutAlign_[k]->SetAlignment(row.textAlignment);
            pbutAlign_[k]->SetTextLeft(7);
            // The command is copied into the lambda, since the local variable is gone by the time
            // the button is clicked.
            const auto command = row.command;
            connect(pbutAlign_[k], &ctlButtonBase::Click, this, [this, command] { (this->*command)(); });
        }

        MakeLabel("Margin Width:", 77, 462);
        pbutMargin_ = RowButton(this, &ctlCaptionTool::MakeTextButton, kMarginButton);

        // Last, because it switches off buttons that must already exist, pbutMargin_ among them.
        ShowNoCaption();
    });
}

// Sets the arrow step and the upper limit of the margin, both kept in twips. With UnitID 1 and
// 1440 twips to the unit, the step is 72 and the limit 7200.
void ctlCaptionTool::SetupUnits()
{
    const double twips = gCurrentUnit->TwipsPerThis();
    if (gUniqueInfo.UnitID() == 1) {
        marginStep_ = 0.05 * twips;
        marginMax_ = 5 * twips;
    } else {
        marginStep_ = 0.1 * twips;
        marginMax_ = 13 * twips;
    }
}

// Binds a caption, or unbinds when given null. The caption has to stay alive while bound, because
// the handlers use theCaption_ whenever it is not null.
void ctlCaptionTool::SetCaption(clsCaption* caption)
{
    Traced("psfrmCaptionTool.SetCaption", [&] {
        // Binding the same caption again does nothing, so changes made to it elsewhere are not
        // shown by this call.
        if (caption == theCaption_)
            return;
        if (!caption) {
            ClearCaption();
            return;
        }
        theCaption_ = caption;
        EnableAll();
        // The tools window is told after the panel has its new state. The cast gives null when the
        // parent is not a frmTools, and the notice is then skipped.
        if (auto* tools = qobject_cast<frmTools*>(parentWidget()))
            tools->SelectionChanged();
    });
}

void ctlCaptionTool::ClearCaption()
{
    Traced("psfrmCaptionTool.ClearCaption", [&] {
        // Makes a repeated call harmless to the display and sends no second selection notice.
        if (!theCaption_)
            return;
        theCaption_ = nullptr;
        ShowNoCaption();
        if (auto* tools = qobject_cast<frmTools*>(parentWidget()))
            tools->SelectionChanged();
    });
}

void ctlCaptionTool::ShowNoCaption()
{
    // setPlainText and setChecked below emit signals; the flag keeps their handlers from treating
    // these changes as edits.
    updating_ = true;
    SetNoRefresh(true);
    txtCaption_->setPlainText(kNoCaptionText);
    // Starts from the box's present font, so only family, bold and italic are reset and the size
    // is kept.
    QFont plain = txtCaption_->font();
    plain.setFamily(kPlainFamily);
    plain.setBold(false);
    plain.setItalic(false);
    txtCaption_->setFont(plain);
    txtCaption_->setEnabled(false);
    pbutFont_->SetEnabled(false);
    cpbucColor_->SetEnabled(false);
    cpbucBackColor_->SetEnabled(false);
    chkInvis_->setChecked(false);
    chkInvis_->setEnabled(false);
    for (ctlPushButtonText* align : pbutAlign_)
        align->SetEnabled(false);
    pbutMargin_->SetEnabled(false);
    for (const char* face : kCaptionButtons)
        buttons_.at(face)->SetEnabled(false);
    updating_ = false;
    SetNoRefresh(false);
    RefreshMe();
}

// Fills the controls from the bound caption and switches them on. theCaption_ must not be null
// here; SetCaption sets it just before the call.
void ctlCaptionTool::EnableAll()
{
    Traced("psfrmCaptionTool.EnableAll", [&] {
        clsCaption& caption = *theCaption_;
        // Without the flag, putting the text in the box would store it back into the caption and
        // start the redraw timer.
        updating_ = true;
        SetNoRefresh(true);
        PutTextInBox(caption.Text());
        txtCaption_->setEnabled(true);
        AlignBox(caption.Alignment());
        ShowFontInfo();
        pbutFont_->SetEnabled(true);
        ShowColors();
        cpbucColor_->SetEnabled(true);
        cpbucBackColor_->SetEnabled(true);
        chkInvis_->setEnabled(true);
        for (ctlPushButtonText* align : pbutAlign_)
            align->SetEnabled(true);
        ShowMargin();
        pbutMargin_->SetEnabled(true);
        for (const char* face : kCaptionButtons)
            buttons_.at(face)->SetEnabled(true);
        updating_ = false;
        SetNoRefresh(false);
        RefreshMe();
    });
}

// Replaces the whole text but keeps the caret where it was, so that a text corrected during typing
// does not throw the user back to the start.
void ctlCaptionTool::PutTextInBox(const std::string& text)
{
    const int position = txtCaption_->textCursor().position();
    txtCaption_->setPlainText(ToBoxText(text));
    QTextCursor cursor = txtCaption_->textCursor();
    // characterCount() includes the closing paragraph mark, so the last valid position is one
    // less: 3 for "abc", 0 for an empty box. The old position is cut to that when the new text is
    // shorter.
    cursor.setPosition(std::min(position, static_cast<int>(txtCaption_->document()->characterCount()) - 1));
    txtCaption_->setTextCursor(cursor);
}

// Changes only how the box shows its text; storing the alignment in the caption is up to
// AlignClick. Values other than 1 to 3 leave the box as it is.
void ctlCaptionTool::AlignBox(int32_t alignment)
{
    Qt::Alignment align;
    switch (alignment) {
    case 1: align = Qt::AlignLeft; break;
    case 2: align = Qt::AlignHCenter; break;
    case 3: align = Qt::AlignRight; break;
    default: return;
    }
    QTextOption option = txtCaption_->document()->defaultTextOption();
    option.setAlignment(align);
    txtCaption_->document()->setDefaultTextOption(option);
}

// Stores the typed text in the caption at once and puts off only the redraw, so a run of quick
// keystrokes ends in one redraw.
void ctlCaptionTool::txtCaption_Change()
{
    Command("txtCaption_Change", [&] {
        if (!theCaption_ || updating_)
            return;
        timerRenderDelay_->stop();
        theCaption_->Text(FromBoxText(txtCaption_->toPlainText()));
        // When the caption reports that the text was changed, the box is refilled from the caption
        // so that both agree. The flag stops the refill from entering this handler's work again.
        if (theCaption_->TextChanged()) {
            updating_ = true;
            PutTextInBox(theCaption_->Text());
            updating_ = false;
        }
        // Started anew on each change, so the delay counts from the last one.
        timerRenderDelay_->start();
    });
}

void ctlCaptionTool::TimerRenderDelay_Timer()
{
    // The timer is not single-shot, so without this stop it would redraw again after each
    // interval. No caption is used here, so a timeout after the binding has changed still just
    // redraws the page.
    timerRenderDelay_->stop();
    RedrawPageNow();
}

// Adds one caption or, for a count other than 1, five, at the window's default caption position,
// or at 0, 0 when there is no current size.
void ctlCaptionTool::AddCaptions(int32_t count)
{
    PictureWindowInterface& pw = PictureWindow();
    const clsWindowSize* size = pw.currentSize();
    const int32_t left = size ? size->DefCaptionLeft() : 0;
    const int32_t top = size ? size->DefCaptionTop() : 0;
    if (count == 1)
        pw.addCaption("New Caption", left, top);
    else
        pw.add5Captions(left, top);
    clsPage& page = CurrentPage();
    page.UnSelectAll();
    // The last z-order is the top of the stack, so only the topmost element ends up selected, even
    // after five were added. The caption tab is refreshed after this, once the selection has
    // changed.
    page.PageElementByZOrder(page.PageElementCount())->SelectIt();
    RedrawPage();
    page.RefreshCaptionTab();
}

void ctlCaptionTool::pbu1New_Click()
{
    Command("pbu1New_Click", [&] { AddCaptions(1); });
}

void ctlCaptionTool::pbu5New_Click()
{
    Command("pbu5New_Click", [&] { AddCaptions(5); });
}

void ctlCaptionTool::ToTop()
{
    PictureWindow().captionsToTop();
    RedrawPage();
    clsPage& page = CurrentPage();
    page.RefreshCaptionTab();
    // Raising the captions also changes where the pictures stand in the stack, so both tabs are
    // refreshed.
    page.RefreshPictureTab();
}

void ctlCaptionTool::pbuToTop_Click()
{
    Command("pbuToTop_Click", [&] { ToTop(); });
}

// ---------------------------------------------------------------- format

void ctlCaptionTool::ShowFontInfo()
{
    const clsCaption& caption = *theCaption_;
    std::string text = caption.FontName();
    if (caption.FontBold())
        text += " Bold";
    if (caption.FontItalic())
        text += " Italic";
    text += " " + SizeText(caption.FontSize()) + " pt";
    pbutFont_->SetTextContent(text);
    QFont font = txtCaption_->font();
    font.setFamily(QString::fromStdString(caption.FontName()));
    font.setBold(caption.FontBold());
    font.setItalic(caption.FontItalic());
    txtCaption_->setFont(font);
}

void ctlCaptionTool::ShowColors()
{
    const clsCaption& caption = *theCaption_;
    cpbucColor_->SetSwatchColor(ColourValue(caption.FgRed(), caption.FgGreen(), caption.FgBlue()));
    cpbucColor_->SetSwatchVisible(true);
    cpbucBackColor_->SetSwatchColor(ColourValue(caption.BgRed(), caption.BgGreen(), caption.BgBlue()));
    cpbucBackColor_->SetSwatchVisible(true);
    // Ticking the box from here is no click of the user's.
    const bool wasUpdating = updating_;
    // The old value is put back at the end instead of false, because EnableAll calls this with the
    // flag already raised and still has controls to fill.
    updating_ = true;
    if (caption.BgTransparent()) {
        chkInvis_->setChecked(true);
        // A transparent background has no colour to show, so the swatch made visible above is
        // hidden again.
        cpbucBackColor_->SetSwatchVisible(false);
    } else {
        chkInvis_->setChecked(false);
    }
    updating_ = wasUpdating;
}

// The margin is stored in twips and shown in the current unit: 360 twips at 1440 to the unit is
// 0.25.
void ctlCaptionTool::ShowMargin()
{
    const double twips = gCurrentUnit->TwipsPerThis();
    pbutMargin_->SetTextContent(NumberText(theCaption_->Margin() / twips, 2, 2) + " " + gCurrentUnit->Abbreviation() +
                                ".");
}

void ctlCaptionTool::pbutFont_Click()
{
    Command("pbutFont_Click", [&] {
        if (!theCaption_)
            return;
        // A false result ends the command before the display, the screen fonts or the page are
        // touched.
        if (!ChooseFont(*theCaption_))
            return;
        ShowFontInfo();
        PictureWindow().screenFontRecalcRequest();
        RedrawPage();
    });
}

void ctlCaptionTool::cpbucColor_Click()
{
    Command("cpbucColor_Click", [&] {
        if (!theCaption_)
            return;
        clsCaption& caption = *theCaption_;
        // gColorEdit is shared with the background button, so it has to be loaded with this
        // caption's colour before each edit. The caption is written only after Edit() returns
        // true, so a refused edit leaves it as it was.
        gColorEdit.SetRed(caption.FgRed());
        gColorEdit.SetGreen(caption.FgGreen());
        gColorEdit.SetBlue(caption.FgBlue());
        if (!gColorEdit.Edit())
            return;
        caption.FgRed(gColorEdit.Red());
        caption.FgGreen(gColorEdit.Green());
        caption.FgBlue(gColorEdit.Blue());
        ShowColors();
        RedrawPage();
    });
}

void ctlCaptionTool::cpbucBackColor_Click()
{
    Command("cpbucBackColor_Click", [&] {
        // There is no background colour to edit while the caption is transparent; the box must be
        // unticked first.
        if (!theCaption_ || theCaption_->BgTransparent())
            return;
        clsCaption& caption = *theCaption_;
        gColorEdit.SetRed(caption.BgRed());
        gColorEdit.SetGreen(caption.BgGreen());
        gColorEdit.SetBlue(caption.BgBlue());
        if (!gColorEdit.Edit())
            return;
        caption.BgRed(gColorEdit.Red());
        caption.BgGreen(gColorEdit.Green());
        caption.BgBlue(gColorEdit.Blue());
        ShowColors();
        RedrawPage();
    });
}

void ctlCaptionTool::chkInvis_Click()
{
    Command("chkInvis_Click", [&] {
        if (!theCaption_ || updating_)
            return;
        const bool transparent = chkInvis_->isChecked();
        theCaption_->BgTransparent(transparent);
        cpbucBackColor_->SetSwatchVisible(!transparent);
        // Reads the state back from the caption, so the tick and the swatch follow what it holds.
        // The colour itself is kept while transparent and shows again when the box is unticked.
        ShowColors();
        RedrawPage();
    });
}

// Shared by the three alignment buttons; handler is the name passed on to Command. Clicking the
// alignment already in force causes no redraw.
void ctlCaptionTool::AlignClick(const char* handler, int32_t alignment)
{
    Command(handler, [&] {
        if (!theCaption_ || theCaption_->Alignment() == alignment)
            return;
        theCaption_->Alignment(alignment);
        // Realigning touches the box's document; the flag keeps a change signal from it from being
        // handled as typing.
        updating_ = true;
        AlignBox(alignment);
        updating_ = false;
        RedrawPage();
    });
}

// Takes a margin in twips that the caller has already limited, and needs a bound caption, which
// its callers test for.
void ctlCaptionTool::StoreMargin(double margin)
{
    theCaption_->Margin(margin);
    ShowMargin();
    RedrawPage();
}

// With a step of 72 and a limit of 7200, a margin of 7180 goes to 7200, not 7252. A margin already
// above the limit is brought down to it.
void ctlCaptionTool::pbuMarginUp_Click()
{
    Command("pbuMarginUp_Click", [&] {
        if (theCaption_)
            StoreMargin(std::min(theCaption_->Margin() + marginStep_, marginMax_));
    });
}

// Stops at zero: a margin of 30 less a step of 72 gives 0, not -42.
void ctlCaptionTool::pbuMarginDown_Click()
{
    Command("pbuMarginDown_Click", [&] {
        if (theCaption_)
            StoreMargin(std::max(theCaption_->Margin() - marginStep_, 0.0));
    });
}

void ctlCaptionTool::pbutMargin_Click()
{
    Command("pbutMargin_Click", [&] {
        if (!theCaption_)
            return;
        const double twips = gCurrentUnit->TwipsPerThis();
        // The dialog works in the current unit, so the margin and its limit are divided by the
        // twips per unit here and the answer is multiplied back below. An empty answer changes
        // nothing.
        const std::optional<double> typed = GetToolDialogs().margin(theCaption_->Margin() / twips, marginMax_ / twips);
        if (!typed)
            return;
        // Limits the typed value as well: with 1440 twips to the unit and a limit of 7200, typing
        // 6 gives 8640 and is stored as 7200.
        const double margin = std::clamp(*typed * twips, 0.0, marginMax_);
        if (margin != theCaption_->Margin())
            StoreMargin(margin);
    });
}

void ctlCaptionTool::pbuSaveFormat_Click()
{
    Command("pbuSaveFormat_Click", [&] {
        if (theCaption_)
            GetToolDialogs().formatSave(*theCaption_);
    });
}

// A format loaded onto the bound caption reaches the other selected captions too; a
// cancelled load changes nothing, here or there.
void ctlCaptionTool::pbuLoadFormat_Click()
{
    Command("pbuLoadFormat_Click", [&] {
        if (!theCaption_)
            return;
        if (!GetToolDialogs().formatLoad(*theCaption_))
            return;
        ShowFontInfo();
        ShowColors();
        ShowMargin();
        // Runs after the load has succeeded, since it copies from the bound caption, which by then
        // holds the new format.
        CopyFormatToSelected();
        PictureWindow().screenFontRecalcRequest();
        RedrawPage();
    });
}

void ctlCaptionTool::CopyFormatToSelected()
{
    Traced("psfrmCaptionTool.CopyFormatToSelected", [&] {
        clsPage& page = CurrentPage();
        std::vector<int32_t> ids;
        const int32_t n = page.SelectedIDArray(ids);
        // The IDs stand in slots 1 to n, so the index starts at 1 and slot 0 is not read.
        for (int32_t i = 1; i <= n; ++i) {
            const auto element = page.PageElementByID(ids[static_cast<size_t>(i)]);
            // Selected pictures have no caption format and are passed over, as is the bound
            // caption, which is the source of the copy.
            if (element->IsCaption() && element->ID() != theCaption_->PageElementID())
                CopyCaptionFormat(*element->Caption(), *theCaption_);
        }
    });
}

// Copies the bound caption's format into the program-wide default, and into the current album's
// default when it has one. An album without its own default is not given one. The first argument
// of CopyCaptionFormat is the target, the second the source.
void ctlCaptionTool::pbuMakeDefault_Click()
{
    Command("pbuMakeDefault_Click", [&] {
        if (!theCaption_)
            return;
        if (gCurrentAlbum->HasDefaultFormat())
            CopyCaptionFormat(gCurrentAlbum->DefaultFormat(), *theCaption_);
        CopyCaptionFormat(gUniqueInfo.DefaultFormat(), *theCaption_);
    });
}
