#include "tools/ctlFXTool.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "controls/ClickCatcher.h"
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
#include "tools/ToolDialogs.h"

const char* const ctlFXTool::kRotationFaces[4] = {"Fx0", "Fx90", "Fx180", "Fx270"};

struct ctlFXTool::Buttons {
    std::map<std::string, std::unique_ptr<clsPushButton>> push;
    std::map<std::string, std::unique_ptr<clsPushButtonText>> text;
    std::map<std::string, std::unique_ptr<clsPushButtonRadio>> radio;
    std::map<std::string, std::unique_ptr<clsPushButtonBiState>> biState;
};

// What brightness and contrast each have: the value's text button, scroll bar, model
// property and question.
struct ctlFXTool::ToneControls {
    const char* face;
    const char* trace;
    QScrollBar* ctlFXTool::*scroll;
    double (clsImageClip::*get)() const;
    void (clsImageClip::*set)(double);
    EffectQuestion question;
};

namespace {

constexpr int32_t kToneLimit = 100;
constexpr int32_t kMagnitudeLimit = 100;
constexpr int32_t kBlur = 1;
constexpr int32_t kSharpen = 2;
// A matting narrower than this shows as none.
constexpr double kLeastMatting = 0.0001;

// A number as the general number format writes it: no trailing zeros, no thousands marks.
std::string GeneralNumber(double value)
{
    return QString::number(value, 'g', 15).toStdString();
}

struct PushRow {
    const char* face;
    int top, left;
    const char* toolTip;
    void (ctlFXTool::*command)();
};

const PushRow kMattingSteps[] = {
    {"FXMattingUp", 119, 213, "", &ctlFXTool::pbuMattingUp_Click},
    {"FXMattingDown", 132, 213, "", &ctlFXTool::pbuMattingDown_Click},
};

const char* const kRotationTips[4] = {
    "Set this picture's rotation to 0 degrees (no rotation)",
    "Set this picture's rotation to 90 degrees",
    "Set this picture's rotation to 180 degrees",
    "Set this picture's rotation to 270 degrees",
};

}  // namespace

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
    timerRender_.setSingleShot(true);
    timerRender_.setInterval(50);
    connect(&timerRender_, &QTimer::timeout, this, [this] { RenderImageClip(); });
}

ctlFXTool::~ctlFXTool() = default;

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

const ctlFXTool::ToneControls& ctlFXTool::ToneOf(Tone tone) const
{
    static const ToneControls kTones[] = {
        {"FXBrightness", "Brightness", &ctlFXTool::hScrollBrightness_, &clsImageClip::Brightness,
         &clsImageClip::Brightness, EffectQuestion::Brightness},
        {"FXContrast", "Contrast", &ctlFXTool::hScrollContrast_, &clsImageClip::Contrast, &clsImageClip::Contrast,
         EffectQuestion::Contrast},
    };
    return kTones[tone == Tone::Brightness ? 0 : 1];
}

void ctlFXTool::PseudoFormLoad()
{
    Traced("psfrmFXTool.PseudoFormLoad", [&] {
        LoadFrame();
        const auto wire = [this](ClassButton& button, auto command) {
            connect(&button, &ClassButton::Click, this, [this, command] { command(this); });
        };
        const auto addText = [&](int top, int left, const char* face, const char* text, const char* tip,
                                 void (ctlFXTool::*command)()) {
            b_->text[face] = MakeTextButton(top, left, face, text, tip);
            wire(*b_->text[face], std::mem_fn(command));
        };
        const auto addPush = [&](int top, int left, const char* face, const char* tip, void (ctlFXTool::*command)()) {
            b_->push[face] = MakePushButton(top, left, face, tip);
            wire(*b_->push[face], std::mem_fn(command));
        };
        const auto addRadio = [&](int top, int left, const char* face, const char* tip, auto command) {
            b_->radio[face] = MakeRadioButton(top, left, face, tip);
            wire(*b_->radio[face], command);
        };
        const auto addBiState = [&](int top, int left, const char* face, const char* tip,
                                    void (ctlFXTool::*command)()) {
            auto* catcher = new ClickCatcher(this);
            catcher->setObjectName(face);
            catcher->setToolTip(QString::fromUtf8(tip).toHtmlEscaped());
            auto button = std::make_unique<clsPushButtonBiState>();
            button->SetControls(catcher, this);
            button->ButtonSetup(top, left, face, "png");
            AddCoveredButton(button.get());
            b_->biState[face] = std::move(button);
            wire(*b_->biState[face], std::mem_fn(command));
        };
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
        lblPictureInfo_->setTextFormat(Qt::PlainText);
        lblPictureInfo_->setFont(infoFont);
        lblPictureInfo_->setGeometry(15, 87, 370, QFontMetrics(infoFont).height() + 2);
        lblPictureInfo_->setAttribute(Qt::WA_TransparentForMouseEvents);

        MakeLabel("Matting:", 76, 123);
        addText(119, 124, "FXSetMattingWidth", "0 (no matting)",
                "Type in how much matting you want around the edge of this picture", &ctlFXTool::pbutMatting_Click);
        for (const PushRow& row : kMattingSteps)
            addPush(row.top, row.left, row.face, row.toolTip, row.command);
        cpbucMattingColor_->ButtonSetup(114, 239, "FXSetMattingColor", "png", ColourValue(0, 0, 0), 8, 8, 34, 19, true);
        connect(cpbucMattingColor_, &ctlButtonBase::Click, this, [this] { cpbucMattingColor_Click(); });
        HandFocusToTitleBar(cpbucMattingColor_);

        MakeLabel("Rotation:", 58, 176);
        for (int32_t turns = 0; turns < 4; ++turns)
            addRadio(164, 112 + 45 * turns, kRotationFaces[turns], kRotationTips[turns],
                     [turns](ctlFXTool* panel) { panel->pburRotation_Click(turns); });
        Radio("Fx0").SetPressed(true);

        MakeLabel("Flip:", 82, 228);
        addBiState(224, 110, "FXFlipHorizontal", "Reverse this picture horizontally", &ctlFXTool::pbubFlipHorz_Click);
        addBiState(224, 202, "FXFlipVertical", "Reverse this picture vertically", &ctlFXTool::pbubFlipVert_Click);

        MakeLabel("Brightness:", 13, 272);
        addText(268, 80, "FXBrightness", "no change", "Type in a new brightness level for this picture",
                &ctlFXTool::pbutBrightness_Click);
        placeScroll(hScrollBrightness_, 273, 127, -kToneLimit, kToneLimit);
        addPush(268, 330, "FXResetBrightness", "Reset this picture's brightness to normal",
                &ctlFXTool::pbuBrightnessReset_Click);
        MakeLabel("Contrast:", 26, 301);
        addText(297, 80, "FXContrast", "no change", "Type in a new contrast level for this picture",
                &ctlFXTool::pbutContrast_Click);
        placeScroll(hScrollContrast_, 301, 127, -kToneLimit, kToneLimit);
        addPush(297, 330, "FXResetContrast", "Reset this picture's contrast to normal",
                &ctlFXTool::pbuContrastReset_Click);

        addRadio(328, 21, "FXBlur", "Blur this picture instead of sharpening", std::mem_fn(&ctlFXTool::pburBlur_Click));
        addRadio(353, 21, "FXSharpen", "Sharpen this picture instead of blurring",
                 std::mem_fn(&ctlFXTool::pburSharpen_Click));
        Radio("FXBlur").SetPressed(true);
        addText(342, 80, "FXSetBlurSharpen", "no change", "Type in how much you want this picture blurred or sharpened",
                &ctlFXTool::pbutBlurSharpen_Click);
        placeScroll(hScrollBlurSharp_, 346, 127, 0, kMagnitudeLimit);
        addPush(341, 330, "FXResetBlurSharpen", "Reset blur/sharpen to zero", &ctlFXTool::pbuBlurSharpReset_Click);

        addPush(391, 156, "FXGreyScale", "Make this into a black and white picture", &ctlFXTool::pbuGreyScale_Click);
        addPush(391, 156, "FXColor", "Put the color back in this picture", &ctlFXTool::pbuColor_Click);
        // The two share one place: until a picture says which, the grey-scale one shows.
        Button("FXColor").SetVisible(false);

        connect(hScrollBrightness_, &QScrollBar::valueChanged, this, [this] { HScrollBrightness_Change(); });
        connect(hScrollContrast_, &QScrollBar::valueChanged, this, [this] { HScrollContrast_Change(); });
        connect(hScrollBlurSharp_, &QScrollBar::valueChanged, this, [this] { HScrollBlurSharp_Change(); });
        for (QWidget* control : std::initializer_list<QWidget*>{cpbucMattingColor_, hScrollBrightness_,
                                                                hScrollContrast_, hScrollBlurSharp_})
            KeepAboveCover(control);
        SetCoverRect(QRect(10, 113, 364, 303));
        ClearImageClip();
    });
}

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
        currentClip_ = clip;
        ShowAllValues();
        UncoverControls();
        RefreshMe();
    });
}

void ctlFXTool::ClearImageClip()
{
    Traced("psfrmFXTool.ClearImageClip", [&] {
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
    ShowPictureInfo();
    if (!currentClip_)
        return;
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
    renderDone_ = false;
    timerRender_.start();
}

void ctlFXTool::RenderImageClip()
{
    Traced("psfrmFXTool.RenderImageClip", [&] {
        timerRender_.stop();
        if (currentClip_) {
            currentClip_->CreateProcessedImage();
            currentClip_->CreateViewingImage();
        }
        PictureWindowServices& window = GetWindowServices().pictureWindow;
        // Inside a redraw that lets events run, the request is served by that redraw's next
        // pass once this returns; waiting for it here would never end.
        const bool insideRedraw = window.renderInProgress();
        window.renderPage();
        if (!insideRedraw)
            while (window.renderInProgress())
                QCoreApplication::processEvents();
        renderDone_ = true;
    });
}

void ctlFXTool::RenderAndHandBack()
{
    StartRender();
    while (!renderDone_)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    clsImageClip* clip = currentClip_;
    if (!clip)
        return;
    GetWindowServices().panels.setImageClip(clip, true);
    currentClip_ = clip;
}

void ctlFXTool::SetWindowsEnabled(bool enabled)
{
    WindowServices& s = GetWindowServices();
    s.toolWindow.setEnabled(enabled);
    s.pictureWindow.setEnabled(enabled);
}

// ---- matting ----

void ctlFXTool::ShowMatting()
{
    const double width = currentClip_->FrameThickness();
    std::string text = "0 (no matting)";
    if (width >= kLeastMatting)
        text = FormatTwoDecimals(width / gCurrentUnit->TwipsPerThis()) + " " + gCurrentUnit->Abbreviation();
    TextButton("FXSetMattingWidth").SetTextContent(text);
    cpbucMattingColor_->SetSwatchColor(
        ColourValue(currentClip_->FrameRed(), currentClip_->FrameGreen(), currentClip_->FrameBlue()));
}

void ctlFXTool::MattingChanged()
{
    ShowMatting();
    CopyMattingToSelected();
    GetWindowServices().pictureWindow.renderPage();
}

void ctlFXTool::pbuMattingUp_Click()
{
    Traced("psfrmFXTool.pbuMattingUp_Click", [&] {
        if (!currentClip_)
            return;
        currentClip_->FrameThickness(currentClip_->FrameThickness() + mattingStep_);
        if (currentClip_->FrameThickness() > mattingMax_)
            currentClip_->FrameThickness(mattingMax_);
        MattingChanged();
    });
}

void ctlFXTool::pbuMattingDown_Click()
{
    Traced("psfrmFXTool.pbuMattingDown_Click", [&] {
        if (!currentClip_)
            return;
        currentClip_->FrameThickness(currentClip_->FrameThickness() - mattingStep_);
        if (currentClip_->FrameThickness() < 0)
            currentClip_->FrameThickness(0);
        MattingChanged();
    });
}

void ctlFXTool::pbutMatting_Click()
{
    Traced("psfrmFXTool.pbutMatting_Click", [&] {
        if (!currentClip_)
            return;
        const double twips = gCurrentUnit->TwipsPerThis();
        const std::optional<double> answer =
            GetToolDialogs().matting(currentClip_->FrameThickness() / twips, mattingMax_ / twips);
        if (!answer)
            return;
        const double width = std::clamp(*answer * twips, 0.0, mattingMax_);
        if (width == currentClip_->FrameThickness())
            return;
        currentClip_->FrameThickness(width);
        MattingChanged();
    });
}

void ctlFXTool::cpbucMattingColor_Click()
{
    Traced("psfrmFXTool.cpbucMattingColor_Click", [&] {
        if (!currentClip_)
            return;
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

void ctlFXTool::CopyMattingToSelected()
{
    clsPage& page = CurrentPage();
    std::vector<int32_t> ids;
    const int32_t count = page.SelectedIDArray(ids);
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
    const std::string trace = "psfrmFXTool.pburRotation" + std::to_string(90 * quarterTurns) + "_Click";
    Traced(trace.c_str(), [&] {
        if (!currentClip_ || updating_)
            return;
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
        currentClip_->Rotation(quarterTurns);
        RenderAndHandBack();
    });
}

bool ctlFXTool::PictureReadForTurning() const
{
    // A turn or a flip remaps the crop on the picture's size, which only its file gives.
    if (currentClip_->SourceImageIsLoaded() && currentClip_->SourceImageUsable())
        return true;
    ShowMessageBox("Velmora Explanation", "Only Photos whose file can be read may be rotated or flipped.\n"
                                          "The file of this Photo is missing or cannot be read.");
    return false;
}

void ctlFXTool::ShowRotation()
{
    for (const char* face : kRotationFaces)
        Radio(face).SetPressed(false);
    const int32_t rotation = currentClip_->Rotation();
    if (rotation >= 0 && rotation <= 3)
        Radio(kRotationFaces[rotation]).SetPressed(true);
}

void ctlFXTool::ShowFlips()
{
    BiState("FXFlipHorizontal").SetPressed(currentClip_->FlipH());
    BiState("FXFlipVertical").SetPressed(currentClip_->FlipV());
}

void ctlFXTool::SetFlip(bool vertical)
{
    if (!currentClip_ || updating_)
        return;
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
    RenderAndHandBack();
}

void ctlFXTool::pbubFlipHorz_Click()
{
    Traced("psfrmFXTool.pbubFlipHorz_Click", [&] { SetFlip(false); });
}

void ctlFXTool::pbubFlipVert_Click()
{
    Traced("psfrmFXTool.pbubFlipVert_Click", [&] { SetFlip(true); });
}

// ---- brightness and contrast ----

void ctlFXTool::SetTone(Tone tone, int32_t value)
{
    const ToneControls& t = ToneOf(tone);
    Traced(("psfrmFXTool.Set" + std::string(t.trace)).c_str(), [&] {
        if (!currentClip_)
            return;
        updating_ = true;
        SetWindowsEnabled(false);
        value = std::clamp(value, -kToneLimit, kToneLimit);
        TextButton(t.face).SetTextContent(std::to_string(value));
        (this->*t.scroll)->setValue(value);
        if (RoundToLong((currentClip_->*t.get)()) != value) {
            (currentClip_->*t.set)(value);
            RenderAndHandBack();
        }
        updating_ = false;
        SetWindowsEnabled(true);
    });
}

void ctlFXTool::ShowTone(Tone tone)
{
    const ToneControls& t = ToneOf(tone);
    Traced(("psfrmFXTool.Show" + std::string(t.trace)).c_str(), [&] {
        if (!currentClip_)
            return;
        updating_ = true;
        const double stored = (currentClip_->*t.get)();
        TextButton(t.face).SetTextContent(GeneralNumber(stored));
        // A stored value beyond the range puts the thumb at the bar's end.
        (this->*t.scroll)->setValue(RoundToLong(stored));
        updating_ = false;
    });
}

void ctlFXTool::ToneButtonClick(Tone tone)
{
    const ToneControls& t = ToneOf(tone);
    Traced(("psfrmFXTool.pbut" + std::string(t.trace) + "_Click").c_str(), [&] {
        if (!currentClip_)
            return;
        const int32_t current = RoundToLong((currentClip_->*t.get)());
        const std::optional<int32_t> answer = GetToolDialogs().effectNumber(t.question, current);
        if (!answer)
            return;
        const int32_t value = std::clamp(*answer, -kToneLimit, kToneLimit);
        if (value != current)
            SetTone(tone, value);
    });
}

void ctlFXTool::ToneScrollChange(Tone tone)
{
    const ToneControls& t = ToneOf(tone);
    Traced(("psfrmFXTool.HScroll" + std::string(t.trace) + "_Change").c_str(), [&] {
        if (!currentClip_ || updating_)
            return;
        QScrollBar* bar = this->*t.scroll;
        bar->setEnabled(false);
        SetTone(tone, bar->value());
        bar->setEnabled(true);
    });
}

void ctlFXTool::SetBrightness(int32_t value)
{
    SetTone(Tone::Brightness, value);
}

void ctlFXTool::SetContrast(int32_t value)
{
    SetTone(Tone::Contrast, value);
}

void ctlFXTool::ShowBrightness()
{
    ShowTone(Tone::Brightness);
}

void ctlFXTool::ShowContrast()
{
    ShowTone(Tone::Contrast);
}

void ctlFXTool::pbutBrightness_Click()
{
    ToneButtonClick(Tone::Brightness);
}

void ctlFXTool::pbutContrast_Click()
{
    ToneButtonClick(Tone::Contrast);
}

void ctlFXTool::HScrollBrightness_Change()
{
    ToneScrollChange(Tone::Brightness);
}

void ctlFXTool::HScrollContrast_Change()
{
    ToneScrollChange(Tone::Contrast);
}

void ctlFXTool::pbuBrightnessReset_Click()
{
    Traced("psfrmFXTool.pbuBrightnessReset_Click", [&] {
        if (currentClip_)
            SetBrightness(0);
    });
}

void ctlFXTool::pbuContrastReset_Click()
{
    Traced("psfrmFXTool.pbuContrastReset_Click", [&] {
        if (currentClip_)
            SetContrast(0);
    });
}

// ---- blur and sharpen ----

void ctlFXTool::SetBlurSharp(int32_t effect, int32_t magnitude)
{
    Traced("psfrmFXTool.SetBlurSharp", [&] {
        if (!currentClip_)
            return;
        updating_ = true;
        magnitude = std::clamp(magnitude, 0, kMagnitudeLimit);
        hScrollBlurSharp_->setValue(magnitude);
        Radio("FXBlur").SetPressed(effect == kBlur);
        Radio("FXSharpen").SetPressed(effect != kBlur);
        TextButton("FXSetBlurSharpen").SetTextContent(std::to_string(magnitude) + "%");
        if (currentClip_->BSEffect() != effect || RoundToLong(currentClip_->BSMagnitude()) != magnitude) {
            currentClip_->BSEffect(effect);
            currentClip_->BSMagnitude(magnitude);
            RenderAndHandBack();
        }
        updating_ = false;
    });
}

void ctlFXTool::ShowBlurSharp()
{
    Traced("psfrmFXTool.ShowBlurSharp", [&] {
        if (!currentClip_)
            return;
        updating_ = true;
        hScrollBlurSharp_->setValue(RoundToLong(currentClip_->BSMagnitude()));
        if (currentClip_->BSEffect() == 0) {
            currentClip_->BSEffect(kBlur);
            currentClip_->BSMagnitude(0);
        }
        const bool blur = currentClip_->BSEffect() == kBlur;
        Radio("FXBlur").SetPressed(blur);
        Radio("FXSharpen").SetPressed(!blur);
        TextButton("FXSetBlurSharpen").SetTextContent(GeneralNumber(currentClip_->BSMagnitude()) + "%");
        updating_ = false;
    });
}

void ctlFXTool::pburBlur_Click()
{
    Traced("psfrmFXTool.pburBlur_Click", [&] {
        Radio("FXSharpen").SetPressed(false);
        SetBlurSharp(kBlur, 0);
    });
}

void ctlFXTool::pburSharpen_Click()
{
    Traced("psfrmFXTool.pburSharpen_Click", [&] {
        Radio("FXBlur").SetPressed(false);
        SetBlurSharp(kSharpen, 0);
    });
}

void ctlFXTool::HScrollBlurSharp_Change()
{
    Traced("psfrmFXTool.HScrollBlurSharp_Change", [&] {
        if (!currentClip_ || updating_)
            return;
        hScrollBlurSharp_->setEnabled(false);
        SetBlurSharp(Radio("FXSharpen").Pressed() ? kSharpen : kBlur, hScrollBlurSharp_->value());
        hScrollBlurSharp_->setEnabled(true);
    });
}

void ctlFXTool::pbutBlurSharpen_Click()
{
    Traced("psfrmFXTool.pbutBlurSharpen_Click", [&] {
        if (!currentClip_)
            return;
        if (currentClip_->BSEffect() == 0)
            currentClip_->BSEffect(kBlur);
        const int32_t current = RoundToLong(currentClip_->BSMagnitude());
        const EffectQuestion question =
            currentClip_->BSEffect() == kBlur ? EffectQuestion::Blur : EffectQuestion::Sharpen;
        const std::optional<int32_t> answer = GetToolDialogs().effectNumber(question, current);
        if (!answer)
            return;
        const int32_t magnitude = std::clamp(*answer, 0, kMagnitudeLimit);
        if (magnitude != current)
            SetBlurSharp(currentClip_->BSEffect(), magnitude);
    });
}

void ctlFXTool::pbuBlurSharpReset_Click()
{
    Traced("psfrmFXTool.pbuBlurSharpReset_Click", [&] {
        if (currentClip_)
            SetBlurSharp(kBlur, 0);
    });
}

// ---- grey scale ----

void ctlFXTool::pbuGreyScale_Click()
{
    Traced("psfrmFXTool.pbuGreyScale_Click", [&] {
        if (!currentClip_)
            return;
        currentClip_->MakeGray(true);
        Button("FXGreyScale").SetVisible(false);
        Button("FXColor").SetVisible(true);
        StartRender();
    });
}

void ctlFXTool::pbuColor_Click()
{
    Traced("psfrmFXTool.pbuColor_Click", [&] {
        if (!currentClip_)
            return;
        currentClip_->MakeGray(false);
        Button("FXColor").SetVisible(false);
        Button("FXGreyScale").SetVisible(true);
        StartRender();
    });
}

void ctlFXTool::ShowGreyScale()
{
    Button("FXGreyScale").SetVisible(false);
    Button("FXColor").SetVisible(false);
    if (currentClip_->MakeGray())
        Button("FXColor").SetVisible(true);
    else
        Button("FXGreyScale").SetVisible(true);
}
