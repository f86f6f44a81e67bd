// The effects panel's tone of the picture: brightness and contrast (a text button, a scroll
// bar and a reset each), blur or sharpen with its magnitude, and grey scale.

#include "tools/ctlFXTool.h"

#include <QScrollBar>
#include <QString>
#include <algorithm>

#include "controls/clsPushButton.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "model/clsImageClip.h"
#include "tools/ToolDialogs.h"

// What brightness and contrast each have: the value's text button, scroll bar, model
// property and question.
struct ctlFXTool::ToneControls {
    const char* face;
    // Completes the trace names, psfrmFXTool.Set and psfrmFXTool.Show, for SetTone and ShowTone.
    const char* trace;
    // The handlers of the text button's click and of the scroll bar's change.
    const char* buttonClick;
    const char* scrollChange;
    // A pointer to member rather than to a widget, because the table in ToneOf is static and
    // shared by all panels; each use binds it to its own panel with this->*.
    QScrollBar* ctlFXTool::*scroll;
    // Getter and setter share one name in clsImageClip; the types of these two fields pick the
    // right overload from the table.
    double (clsImageClip::*get)() const;
    void (clsImageClip::*set)(double);
    EffectQuestion question;
};

namespace {

// The values BSEffect holds. A clip may also hold 0, which ShowBlurSharp and pbutBlurSharpen_Click
// turn into kBlur.
constexpr int32_t kBlur = 1;
constexpr int32_t kSharpen = 2;

// A number as the general number format writes it: no trailing zeros, no thousands marks.
std::string GeneralNumber(double value)
{
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3.
    return QString::number(value, 'g', 15).toStdString();
}

}  // namespace

const ctlFXTool::ToneControls& ctlFXTool::ToneOf(Tone tone) const
{
    static const ToneControls kTones[] = {
        {"FXBrightness", "Brightness", "pbutBrightness_Click", "HScrollBrightness_Change",
         &ctlFXTool::hScrollBrightness_, &clsImageClip::Brightness, &clsImageClip::Brightness,
         EffectQuestion::Brightness},
        {"FXContrast", "Contrast", "pbutContrast_Click", "HScrollContrast_Change", &ctlFXTool::hScrollContrast_,
         &clsImageClip::Contrast, &clsImageClip::Contrast, EffectQuestion::Contrast},
    };
    return kTones[tone == Tone::Brightness ? 0 : 1];
}

// ---- brightness and contrast ----

void ctlFXTool::SetTone(Tone tone, int32_t value)
{
    // Button, scroll bar and dialog changes all end in SetTone, which brings the controls and the
    // clip to one value. ShowTone goes the other way, from clip to controls, and never writes to
    // the clip.
    const ToneControls& t = ToneOf(tone);
    Traced(("psfrmFXTool.Set" + std::string(t.trace)).c_str(), [&] {
        if (!currentClip_)
            return;
        // Must be set before the scroll bar is moved: ToneScrollChange returns while it is set, so
        // a move made here does not come back as a user's change and call SetTone again.
        updating_ = true;
        SetWindowsEnabled(false);
        value = std::clamp(value, -kToneLimit, kToneLimit);
        TextButton(t.face).SetTextContent(std::to_string(value));
        (this->*t.scroll)->setValue(value);
        // Compared after rounding, so a stored 12.4 set to 12 keeps its fraction and nothing is
        // rendered.
        if (RoundToLong((currentClip_->*t.get)()) != value) {
            (currentClip_->*t.set)(value);
            RenderAndHandBack();
        }
        // Cleared only after the render, so scroll changes arriving until then are ignored too.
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
        // The button shows the stored value with its fraction while the bar gets the rounded one:
        // for 12.6 they show 12.6 and 13.
        TextButton(t.face).SetTextContent(GeneralNumber(stored));
        // A stored value beyond the range puts the thumb at the bar's end.
        (this->*t.scroll)->setValue(RoundToLong(stored));
        updating_ = false;
    });
}

void ctlFXTool::ToneButtonClick(Tone tone)
{
    const ToneControls& t = ToneOf(tone);
    Command(t.buttonClick, [&] {
        if (!currentClip_)
            return;
        // The dialog starts from the rounded value, so giving back the number it offered changes
        // nothing, even when the clip holds a fraction.
        const int32_t current = RoundToLong((currentClip_->*t.get)());
        const std::optional<int32_t> answer = GetToolDialogs().effectNumber(t.question, current);
        if (!answer)
            return;
        // Limited before the comparison: with the tone already at the limit, a larger answer
        // counts as no change.
        const int32_t value = std::clamp(*answer, -kToneLimit, kToneLimit);
        if (value != current)
            SetTone(tone, value);
    });
}

void ctlFXTool::ToneScrollChange(Tone tone)
{
    const ToneControls& t = ToneOf(tone);
    Command(t.scrollChange, [&] {
        // Tells a move by the user from one made by SetTone or ShowTone.
        if (!currentClip_ || updating_)
            return;
        QScrollBar* bar = this->*t.scroll;
        // The bar takes no input while SetTone works on the value just read from it.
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
    // Goes through SetTone, so a clip whose brightness already rounds to 0 is not rendered again.
    Command("pbuBrightnessReset_Click", [&] {
        if (currentClip_)
            SetBrightness(0);
    });
}

void ctlFXTool::pbuContrastReset_Click()
{
    Command("pbuContrastReset_Click", [&] {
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
        // As in SetTone, keeps HScrollBlurSharp_Change from answering the bar's move below.
        updating_ = true;
        // Unlike the tones, a magnitude has no negative side; the direction lies in the effect.
        magnitude = std::clamp(magnitude, 0, kMagnitudeLimit);
        hScrollBlurSharp_->setValue(magnitude);
        Radio("FXBlur").SetPressed(effect == kBlur);
        Radio("FXSharpen").SetPressed(effect != kBlur);
        TextButton("FXSetBlurSharpen").SetTextContent(std::to_string(magnitude) + "%");
        // A change of effect alone is enough: going from blur 0 to sharpen 0 still writes both
        // values and renders.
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
        // A clip without an effect is made blur at 0 in the model, so that one of the two radio
        // buttons can be pressed. Nothing is rendered for this.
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
    Command("pburBlur_Click", [&] {
        Radio("FXSharpen").SetPressed(false);
        // Choosing an effect starts it at 0, so the magnitude of the other one is not carried
        // over. pburSharpen_Click does the same.
        SetBlurSharp(kBlur, 0);
    });
}

void ctlFXTool::pburSharpen_Click()
{
    Command("pburSharpen_Click", [&] {
        Radio("FXBlur").SetPressed(false);
        SetBlurSharp(kSharpen, 0);
    });
}

void ctlFXTool::HScrollBlurSharp_Change()
{
    Command("HScrollBlurSharp_Change", [&] {
        if (!currentClip_ || updating_)
            return;
        hScrollBlurSharp_->setEnabled(false);
        // The effect is read from the radio button, not from the clip, so the buttons must match
        // the clip whenever the bar can be moved.
        SetBlurSharp(Radio("FXSharpen").Pressed() ? kSharpen : kBlur, hScrollBlurSharp_->value());
        hScrollBlurSharp_->setEnabled(true);
    });
}

void ctlFXTool::pbutBlurSharpen_Click()
{
    Command("pbutBlurSharpen_Click", [&] {
        if (!currentClip_)
            return;
        // Settles the effect before the question is chosen; otherwise 0 would ask about sharpening
        // and be passed on to SetBlurSharp. It stays blur even if the dialog gives no answer.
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
    Command("pbuBlurSharpReset_Click", [&] {
        // Resets the effect as well as the magnitude: sharpen at 40 becomes blur at 0.
        if (currentClip_)
            SetBlurSharp(kBlur, 0);
    });
}

// ---- grey scale ----

void ctlFXTool::pbuGreyScale_Click()
{
    Command("pbuGreyScale_Click", [&] {
        if (!currentClip_)
            return;
        currentClip_->MakeGray(true);
        // Only one of the two buttons shows at a time, the one leading to the other state: a grey
        // picture offers colour. updating_ is not needed, as no scroll bar moves.
        Button("FXGreyScale").SetVisible(false);
        Button("FXColor").SetVisible(true);
        StartRender();
    });
}

void ctlFXTool::pbuColor_Click()
{
    Command("pbuColor_Click", [&] {
        if (!currentClip_)
            return;
        // Set before StartRender, so that the render starts with the new setting.
        currentClip_->MakeGray(false);
        Button("FXColor").SetVisible(false);
        Button("FXGreyScale").SetVisible(true);
        StartRender();
    });
}

void ctlFXTool::ShowGreyScale()
{
    // Hides both before showing one, so the two are not visible together in between. The caller
    // must make sure there is a current clip, as it is read directly.
    Button("FXGreyScale").SetVisible(false);
    Button("FXColor").SetVisible(false);
    if (currentClip_->MakeGray())
        Button("FXColor").SetVisible(true);
    else
        Button("FXGreyScale").SetVisible(true);
}
