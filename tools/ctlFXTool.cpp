/*
 * Fills and runs the panel that shows the bound picture's matting, rotation, flips and tone
 * values, and writes matting, rotation and flip edits back to it. PseudoFormLoad has to run before
 * any button is looked up, because it fills the button maps; SetImageClip and ClearImageClip then
 * bind and unbind currentClip_, a borrowed pointer that is null when no picture is bound. A
 * matting edit is copied to the other selected pictures and needs just a page redraw. A turn or
 * flip rebuilds the picture's images: StartRender arms a timer, RenderImageClip does the work, and
 * RenderAndHandBack runs a nested event loop until renderDone_ is set.
 */
#include "tools/ctlFXTool.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "controls/clsColorEdit.h"
#include "controls/clsPushButton.h"
#include "controls/ctlPushButton.h"
#include "dialogs/frmBigNumIn.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsSourceImage.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "output/WindowServices.h"
#include "tools/PanelButtonRow.h"
#include "tools/ToolDialogs.h"

// The index is the number of quarter turns, the same value the clip keeps as its rotation: index 2
// is Fx180. ShowRotation and pburRotation_Click both rely on this order.
const char* const ctlFXTool::kRotationFaces[4] = {"Fx0", "Fx90", "Fx180", "Fx270"};

// Owns the panel's buttons, keyed by face name. There is one map per button type, so a lookup
// gives back the concrete type without a cast.
struct ctlFXTool::Buttons {
    std::map<std::string, std::unique_ptr<clsPushButton>> push;
    std::map<std::string, std::unique_ptr<clsPushButtonText>> text;
    std::map<std::string, std::unique_ptr<clsPushButtonRadio>> radio;
    std::map<std::string, std::unique_ptr<clsPushButtonBiState>> biState;
};

namespace {

// A matting narrower than this shows as none.
constexpr double kLeastMatting = 0.0001;

using Row = PanelButtonRow<ctlFXTool>;

// In these rows the first number is the top and the second the left, the reverse of MakeLabel,
// which takes the left first. The text after the handler is what the button shows until a
// picture's value replaces it.
const Row kMattingWidth[] = {
    {"FXSetMattingWidth", 119, 124, "Type in how much matting you want around the edge of this picture",
     &ctlFXTool::pbutMatting_Click, "0 (no matting)"},
};
const Row kMattingSteps[] = {
    {"FXMattingUp", 119, 213, "", &ctlFXTool::pbuMattingUp_Click},
    {"FXMattingDown", 132, 213, "", &ctlFXTool::pbuMattingDown_Click},
};
// The faces are ctlFXTool::kRotationFaces.
const Row kRotations[] = {
    {"Fx0", 164, 112, "Set this picture's rotation to 0 degrees (no rotation)", &ctlFXTool::pburRotation0_Click},
    {"Fx90", 164, 157, "Set this picture's rotation to 90 degrees", &ctlFXTool::pburRotation90_Click},
    {"Fx180", 164, 202, "Set this picture's rotation to 180 degrees", &ctlFXTool::pburRotation180_Click},
    {"Fx270", 164, 247, "Set this picture's rotation to 270 degrees", &ctlFXTool::pburRotation270_Click},
};
const Row kFlips[] = {
    {"FXFlipHorizontal", 224, 110, "Reverse this picture horizontally", &ctlFXTool::pbubFlipHorz_Click},
    {"FXFlipVertical", 224, 202, "Reverse this picture vertically", &ctlFXTool::pbubFlipVert_Click},
};
const Row kBrightness[] = {
    {"FXBrightness", 268, 80, "Type in a new brightness level for this picture", &ctlFXTool::pbutBrightness_Click,
     "no change"},
};
const Row kBrightnessReset[] = {
    {"FXResetBrightness", 268, 330, "Reset this picture's brightness to normal", &ctlFXTool::pbuBrightnessReset_Click},
};
const Row kContrast[] = {
    {"FXContrast", 297, 80, "Type in a new contrast level for this picture", &ctlFXTool::pbutContrast_Click,
     "no change"},
};
const Row kContrastReset[] = {
    {"FXResetContrast", 297, 330, "Reset this picture's contrast to normal", &ctlFXTool::pbuContrastReset_Click},
};
const Row kBlurOrSharpen[] = {
    {"FXBlur", 328, 21, "Blur this picture instead of sharpening", &ctlFXTool::pburBlur_Click},
    {"FXSharpen", 353, 21, "Sharpen this picture instead of blurring", &ctlFXTool::pburSharpen_Click},
};
const Row kBlurSharpen[] = {
    {"FXSetBlurSharpen", 342, 80, "Type in how much you want this picture blurred or sharpened",
     &ctlFXTool::pbutBlurSharpen_Click, "no change"},
};
// The grey-scale and colour buttons share one place.
const Row kBlurSharpenResetAndGrey[] = {
    {"FXResetBlurSharpen", 341, 330, "Reset blur/sharpen to zero", &ctlFXTool::pbuBlurSharpReset_Click},
    {"FXGreyScale", 391, 156, "Make this into a black and white picture", &ctlFXTool::pbuGreyScale_Click},
    {"FXColor", 391, 156, "Put the color back in this picture", &ctlFXTool::pbuColor_Click},
};

}  // namespace

// Creates just the label, colour button, scroll bars and timer; the face buttons do not exist
// until PseudoFormLoad.
ctlFXTool::ctlFXTool(QWidget* parent)
    : ToolPanel("psfrmFXTool", "FX", "Special Effects Tab", parent), b_(std::make_unique<Buttons>()),
      lblPictureInfo_(new QLabel(this)), cpbucMattingColor_(new ctlPushButtonColor(this)),
      hScrollBrightness_(new QScrollBar(Qt::Horizontal, this)), hScrollContrast_(new QScrollBar(Qt::Horizontal, this)),
      hScrollBlurSharp_(new QScrollBar(Qt::Horizontal, this))
{
    lblPictureInfo_->setObjectName("lblPictureInfo");
    cpbucMattingColor_->setObjectName("cpbucMattingColor");
    hScrollBrightness_->setObjectName("HScrollBrightness");
    hScrollContrast_->setObjectName("HScrollContrast");
    hScrollBlurSharp_->setObjectName("HScrollBlurSharp");
    timerRender_.setObjectName("TimerRender");
    // Starting a single-shot timer that is still pending restarts its 50 ms, so requests that
    // follow each other closely end in one render.
    timerRender_.setSingleShot(true);
    timerRender_.setInterval(50);
    connect(&timerRender_, &QTimer::timeout, this, [this] { RenderImageClip(); });
}

ctlFXTool::~ctlFXTool() = default;

// The face must be one that PseudoFormLoad has built: at() throws std::out_of_range for an unknown
// name, for a face kept in another map, or before loading. The three lookups below behave the same
// way.
clsPushButton& ctlFXTool::Button(const std::string& face) const
{
    return *b_->push.at(face);
}

clsPushButtonText& ctlFXTool::TextButton(const std::string& face) const
{
    return *b_->text.at(face);
}

clsPushButtonRadio& ctlFXTool::Radio(const std::string& face) const
{
    return *b_->radio.at(face);
}

clsPushButtonBiState& ctlFXTool::BiState(const std::string& face) const
{
    return *b_->biState.at(face);
}


void ctlFXTool::PseudoFormLoad()
{
    Traced("psfrmFXTool.PseudoFormLoad", [&] {
        LoadFrame();
        // Takes the top before the left, as the button rows do, while setGeometry wants the left
        // first.
        const auto placeScroll = [](QScrollBar* bar, int top, int left, int minimum, int maximum) {
            bar->setGeometry(left, top, 200, 16);
            bar->setRange(minimum, maximum);
            bar->setSingleStep(1);
            bar->setPageStep(10);
            // A drag ends in one change, when the thumb is let go.
            bar->setTracking(false);
        };

        QFont infoFont("Liberation Sans");
        infoFont.setPointSizeF(11.25);
        infoFont.setBold(true);
        // Plain text keeps a file name that contains markup characters from being interpreted as
        // rich text.
        lblPictureInfo_->setTextFormat(Qt::PlainText);
        lblPictureInfo_->setFont(infoFont);
        lblPictureInfo_->setGeometry(15, 87, 370, QFontMetrics(infoFont).height() + 2);
        // Mouse clicks pass through the label to what lies beneath it.
        lblPictureInfo_->setAttribute(Qt::WA_TransparentForMouseEvents);

        MakeLabel("Matting:", 76, 123);
        RowButtons(this, &ctlFXTool::MakeTextButton, kMattingWidth, b_->text);
        RowButtons(this, &ctlFXTool::MakePushButton, kMattingSteps, b_->push);
        cpbucMattingColor_->ButtonSetup(114, 239, "FXSetMattingColor", "png", ColourValue(0, 0, 0), 8, 8, 34, 19, true);
        connect(cpbucMattingColor_, &ctlButtonBase::Click, this, [this] { cpbucMattingColor_Click(); });
        HandFocusToTitleBar(cpbucMattingColor_);

        MakeLabel("Rotation:", 58, 176);
        RowButtons(this, &ctlFXTool::MakeRadioButton, kRotations, b_->radio);
        Radio("Fx0").SetPressed(true);

        MakeLabel("Flip:", 82, 228);
        RowButtons(this, &ctlFXTool::MakeBiStateButton, kFlips, b_->biState);

        MakeLabel("Brightness:", 13, 272);
        RowButtons(this, &ctlFXTool::MakeTextButton, kBrightness, b_->text);
        placeScroll(hScrollBrightness_, 273, 127, -kToneLimit, kToneLimit);
        RowButtons(this, &ctlFXTool::MakePushButton, kBrightnessReset, b_->push);
        MakeLabel("Contrast:", 26, 301);
        RowButtons(this, &ctlFXTool::MakeTextButton, kContrast, b_->text);
        placeScroll(hScrollContrast_, 301, 127, -kToneLimit, kToneLimit);
        RowButtons(this, &ctlFXTool::MakePushButton, kContrastReset, b_->push);

        RowButtons(this, &ctlFXTool::MakeRadioButton, kBlurOrSharpen, b_->radio);
        Radio("FXBlur").SetPressed(true);
        RowButtons(this, &ctlFXTool::MakeTextButton, kBlurSharpen, b_->text);
        // The amount runs from 0 upwards because the FXBlur and FXSharpen radio buttons carry the
        // direction; brightness and contrast have no such pair and use a range on both sides of 0.
        placeScroll(hScrollBlurSharp_, 346, 127, 0, kMagnitudeLimit);
        RowButtons(this, &ctlFXTool::MakePushButton, kBlurSharpenResetAndGrey, b_->push);
        // The two share one place: until a picture says which, the grey-scale one shows.
        Button("FXColor").SetVisible(false);

        // Connected after the ranges are set, so that a value adjusted by setRange while the panel
        // is being built reaches no handler.
        connect(hScrollBrightness_, &QScrollBar::valueChanged, this, [this] { HScrollBrightness_Change(); });
        connect(hScrollContrast_, &QScrollBar::valueChanged, this, [this] { HScrollContrast_Change(); });
        connect(hScrollBlurSharp_, &QScrollBar::valueChanged, this, [this] { HScrollBlurSharp_Change(); });
        // These are the same four widgets that EnableSubjectControls switches, so a control added
        // to one list belongs in the other as well.
        for (QWidget* control : std::initializer_list<QWidget*>{cpbucMattingColor_, hScrollBrightness_,
                                                                hScrollContrast_, hScrollBlurSharp_})
            KeepAboveCover(control);
        SetCoverRect(QRect(10, 113, 364, 303));
        // Comes last because it covers the controls, which needs the cover rectangle and the
        // finished widgets.
        ClearImageClip();
    });
}

// Step and maximum are kept in twips, like the clip's frame thickness, so the handlers can add and
// compare without converting. With unit 1 at 1440 twips, for example, the step is 72 and the
// maximum 7200. Widths already stored in clips are not touched.
void ctlFXTool::SetupUnits()
{
    const double twips = gCurrentUnit->TwipsPerThis();
    if (gUniqueInfo.UnitID() == 1) {
        mattingStep_ = 0.05 * twips;
        mattingMax_ = 5 * twips;
    } else {
        mattingStep_ = 0.1 * twips;
        mattingMax_ = 13 * twips;
    }
}

// ---- binding ----

void ctlFXTool::SetImageClip(clsImageClip* clip)
{
    Traced("psfrmFXTool.SetImageClip", [&] {
        // The clip must not be null: the controls are uncovered whatever is passed. Binding the
        // same clip again is not skipped, so a repeated call rereads its values.
        currentClip_ = clip;
        ShowAllValues();
        UncoverControls();
        RefreshMe();
    });
}

void ctlFXTool::ClearImageClip()
{
    Traced("psfrmFXTool.ClearImageClip", [&] {
        // Cleared before ShowAllValues, which then shows the no-picture text and stops; the other
        // controls keep their last values under the cover.
        currentClip_ = nullptr;
        CoverControls();
        ShowAllValues();
    });
}

void ctlFXTool::EnableSubjectControls(bool enabled)
{
    cpbucMattingColor_->SetEnabled(enabled);
    hScrollBrightness_->setEnabled(enabled);
    hScrollContrast_->setEnabled(enabled);
    hScrollBlurSharp_->setEnabled(enabled);
}

void ctlFXTool::ShowAllValues()
{
    // The information line has a text for the unbound state too, so it is updated before the null
    // check; the calls after that check read the clip.
    ShowPictureInfo();
    if (!currentClip_)
        return;
    // Holds back repainting while the controls change one after another; the single RefreshMe at
    // the end shows them together.
    SetNoRefresh(true);
    ShowMatting();
    ShowRotation();
    ShowFlips();
    ShowBrightness();
    ShowContrast();
    ShowBlurSharp();
    ShowGreyScale();
    SetNoRefresh(false);
    RefreshMe();
}

// The missing and unloadable states are tested first, so the source image is asked for its name
// and size just when neither applies. A usable file reads like "name.jpg (4000 X 3000)".
void ctlFXTool::ShowPictureInfo()
{
    std::string info;
    if (!currentClip_)
        info = "No Picture Selected";
    else if (currentClip_->SourceImageMissing())
        info = "Original Photo File is missing.";
    else if (currentClip_->SourceImageUnLoadable())
        info = "Original Photo File cannot be loaded.";
    else {
        const clsSourceImage& source = currentClip_->SourceImage();
        info = source.FileName() + " (" + std::to_string(source.PixelsWide()) + " X " +
               std::to_string(source.PixelsHigh()) + ")";
    }
    lblPictureInfo_->setText(QString::fromStdString(info));
}

// ---- the render handshake ----

void ctlFXTool::StartRender()
{
    // Cleared before the timer starts, so a waiting caller cannot take the end of an earlier
    // render for this one.
    renderDone_ = false;
    timerRender_.start();
}

void ctlFXTool::RenderImageClip()
{
    Traced("psfrmFXTool.RenderImageClip", [&] {
        // Drops a pending timeout when this is called directly, so the same request is not
        // rendered twice.
        timerRender_.stop();
        if (currentClip_) {
            currentClip_->CreateProcessedImage();
            currentClip_->CreateViewingImage();
        }
        PictureWindowInterface& window = GetPictureWindow();
        // Inside a redraw that lets events run, the request is served by that redraw's next
        // pass once this returns; waiting for it here would never end.
        const bool insideRedraw = window.renderInProgress();
        // insideRedraw is read before this call because a redraw started here could make the same
        // flag true, and the two cases would look alike.
        window.renderPage();
        if (!insideRedraw)
            while (window.renderInProgress())
                QCoreApplication::processEvents();
        // Set even when no clip is bound; otherwise RenderAndHandBack would wait forever if the
        // picture were unbound during the 50 ms delay.
        renderDone_ = true;
    });
}

// Returns after the render has finished, although the render itself runs from the timer. Other
// events are handled meanwhile, so callers must expect the panel's state to have changed on
// return.
void ctlFXTool::RenderAndHandBack()
{
    StartRender();
    while (!renderDone_)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Read after the wait, since an event handled in the loop may have bound another clip or none.
    clsImageClip* clip = currentClip_;
    if (!clip)
        return;
    GetToolPanels().setImageClip(clip, true);
    // Bound again here so that the clip stays current whatever the call above did to currentClip_.
    currentClip_ = clip;
}

void ctlFXTool::SetWindowsEnabled(bool enabled)
{
    GetToolWindow().setEnabled(enabled);
    GetPictureWindow().setEnabled(enabled);
}

// ---- matting ----

void ctlFXTool::ShowMatting()
{
    // The width is in twips and is compared with kLeastMatting before conversion, so a tiny
    // rounding remainder left by repeated steps reads as no matting. A width of 720 with a unit of
    // 1440 twips shows as half a unit.
    const double width = currentClip_->FrameThickness();
    std::string text = "0 (no matting)";
    if (width >= kLeastMatting)
        text = FormatTwoDecimals(width / gCurrentUnit->TwipsPerThis()) + " " + gCurrentUnit->Abbreviation();
    TextButton("FXSetMattingWidth").SetTextContent(text);
    cpbucMattingColor_->SetSwatchColor(
        ColourValue(currentClip_->FrameRed(), currentClip_->FrameGreen(), currentClip_->FrameBlue()));
}

// The redraw comes last so that it includes the pictures the matting was copied to. The clip's
// images are not rebuilt.
void ctlFXTool::MattingChanged()
{
    ShowMatting();
    CopyMattingToSelected();
    RedrawPage();
}

void ctlFXTool::pbuMattingUp_Click()
{
    Command("pbuMattingUp_Click", [&] {
        if (!currentClip_)
            return;
        currentClip_->FrameThickness(currentClip_->FrameThickness() + mattingStep_);
        // Limits after adding: with a step of 72 and a maximum of 7200, 7150 becomes 7222 and is
        // cut to 7200.
        if (currentClip_->FrameThickness() > mattingMax_)
            currentClip_->FrameThickness(mattingMax_);
        MattingChanged();
    });
}

void ctlFXTool::pbuMattingDown_Click()
{
    Command("pbuMattingDown_Click", [&] {
        if (!currentClip_)
            return;
        currentClip_->FrameThickness(currentClip_->FrameThickness() - mattingStep_);
        // A width smaller than one step ends at 0: 30 less 72 gives -42, which is raised to 0.
        if (currentClip_->FrameThickness() < 0)
            currentClip_->FrameThickness(0);
        MattingChanged();
    });
}

void ctlFXTool::pbutMatting_Click()
{
    Command("pbutMatting_Click", [&] {
        if (!currentClip_)
            return;
        const double twips = gCurrentUnit->TwipsPerThis();
        // The dialog works in the current unit, so the width and the maximum are divided by the
        // twips per unit here and the answer is multiplied back below. An empty answer leaves the
        // matting as it was.
        const std::optional<double> answer =
            GetToolDialogs().matting(currentClip_->FrameThickness() / twips, mattingMax_ / twips);
        if (!answer)
            return;
        const double width = std::clamp(*answer * twips, 0.0, mattingMax_);
        // An unchanged width also skips the copying, so the other selected pictures keep their own
        // matting.
        if (width == currentClip_->FrameThickness())
            return;
        currentClip_->FrameThickness(width);
        MattingChanged();
    });
}

void ctlFXTool::cpbucMattingColor_Click()
{
    Command("cpbucMattingColor_Click", [&] {
        if (!currentClip_)
            return;
        // gColorEdit is shared, so it is loaded with this clip's colour before it opens. Its
        // values are read back just when Edit returns true; otherwise the clip keeps its colour.
        gColorEdit.SetRed(currentClip_->FrameRed());
        gColorEdit.SetGreen(currentClip_->FrameGreen());
        gColorEdit.SetBlue(currentClip_->FrameBlue());
        if (!gColorEdit.Edit())
            return;
        currentClip_->FrameRed(gColorEdit.Red());
        currentClip_->FrameGreen(gColorEdit.Green());
        currentClip_->FrameBlue(gColorEdit.Blue());
        MattingChanged();
    });
}

// Copies width and colour together whichever of them was edited, so one step of the width also
// gives the other selected pictures this clip's matting colour.
void ctlFXTool::CopyMattingToSelected()
{
    clsPage& page = CurrentPage();
    std::vector<int32_t> ids;
    const int32_t count = page.SelectedIDArray(ids);
    // The ids start at index 1: with a count of 3 they are ids[1] to ids[3], and ids[0] is not
    // read.
    for (int32_t k = 1; k <= count; ++k) {
        const std::shared_ptr<clsPageElement> element = page.PageElementByID(ids[size_t(k)]);
        if (!element->IsPicture() || element->ID() == currentClip_->PageElementID())
            continue;
        clsImageClip& other = *element->ImageClip();
        other.FrameThickness(currentClip_->FrameThickness());
        other.FrameRed(currentClip_->FrameRed());
        other.FrameGreen(currentClip_->FrameGreen());
        other.FrameBlue(currentClip_->FrameBlue());
    }
}

// ---- rotation and flips ----

void ctlFXTool::pburRotation_Click(int32_t quarterTurns)
{
    // quarterTurns runs from 0 to 3 and also forms the handler name, so 2 gives
    // pburRotation180_Click.
    Command("pburRotation" + std::to_string(90 * quarterTurns) + "_Click", [&] {
        if (!currentClip_ || updating_)
            return;
        // Both windows stay disabled while Rotate waits in its event loop, so the user cannot
        // start another command in them meanwhile. Rotate's refusals return normally, so the
        // windows are enabled again after those too.
        SetWindowsEnabled(false);
        for (int32_t turns = 0; turns < 4; ++turns)
            if (turns != quarterTurns)
                Radio(kRotationFaces[turns]).SetPressed(false);
        Rotate(quarterTurns);
        SetWindowsEnabled(true);
    });
}

void ctlFXTool::Rotate(int32_t quarterTurns)
{
    Traced("psfrmFXTool.Rotate", [&] {
        // By now the click has changed the radio buttons, so each refusal calls ShowRotation to
        // put back the rotation the clip really has.
        if (currentClip_->FlipH() || currentClip_->FlipV()) {
            ShowMessageBox("Velmora Explanation",
                           "Only un-flipped Photos may be rotated.\nUn-flip this Photo first, if you want to rotate it.");
            ShowRotation();
            return;
        }
        if (!PictureReadForTurning()) {
            ShowRotation();
            return;
        }
        // An absolute setting, not an added turn: 3 means 270 degrees whatever the rotation was
        // before.
        currentClip_->Rotation(quarterTurns);
        RenderAndHandBack();
    });
}

// Tells the user itself when the answer is false, so callers just restore their buttons and
// return.
bool ctlFXTool::PictureReadForTurning() const
{
    // A turn or a flip remaps the crop on the picture's size, which only its file gives.
    if (currentClip_->SourceImageIsLoaded() && currentClip_->SourceImageUsable())
        return true;
    ShowMessageBox("Velmora Explanation", "Only Photos whose file can be read may be rotated or flipped.\n"
                                          "The file of this Photo is missing or cannot be read.");
    return false;
}

// Releases the four buttons before pressing one. A stored rotation outside 0 to 3 leaves them all
// released.
void ctlFXTool::ShowRotation()
{
    for (const char* face : kRotationFaces)
        Radio(face).SetPressed(false);
    const int32_t rotation = currentClip_->Rotation();
    if (rotation >= 0 && rotation <= 3)
        Radio(kRotationFaces[rotation]).SetPressed(true);
}

// Sets the buttons from the clip, which also undoes a click that SetFlip has refused.
void ctlFXTool::ShowFlips()
{
    BiState("FXFlipHorizontal").SetPressed(currentClip_->FlipH());
    BiState("FXFlipVertical").SetPressed(currentClip_->FlipV());
}

void ctlFXTool::SetFlip(bool vertical)
{
    if (!currentClip_ || updating_)
        return;
    // The button has already toggled when its handler runs, so its pressed state is the wanted
    // flip. If the clip is not flipped and the button is now pressed, the two differ and the flip
    // is stored; if they agree there is nothing to render.
    const bool pressed = BiState(vertical ? "FXFlipVertical" : "FXFlipHorizontal").Pressed();
    if ((vertical ? currentClip_->FlipV() : currentClip_->FlipH()) == pressed)
        return;
    if (!PictureReadForTurning()) {
        ShowFlips();
        return;
    }
    if (vertical)
        currentClip_->FlipV(pressed);
    else
        currentClip_->FlipH(pressed);
    // Reached just for a real change, since this rebuilds the images and waits for the redraw.
    RenderAndHandBack();
}

void ctlFXTool::pbubFlipHorz_Click()
{
    Command("pbubFlipHorz_Click", [&] { SetFlip(false); });
}

void ctlFXTool::pbubFlipVert_Click()
{
    Command("pbubFlipVert_Click", [&] { SetFlip(true); });
}
