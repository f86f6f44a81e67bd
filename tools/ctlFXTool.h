#pragma once
// The effects panel: the matting, quarter turns, flips, brightness, contrast, blur or sharpen
// and grey scale of one picture, the one the picture panel hands it (the topmost selected
// picture); covered while there is none.
//
// A change that alters how the picture is processed does not redraw at once: it starts the
// render timer and waits, letting events run, until the timer's render step has rebuilt the
// picture's processed and screen images and the picture window has redrawn the page; then
// the picture goes back to the picture panel, which hands it here again, so that both panels
// show the stored values. A change that starts while another waits restarts the timer; the
// one render step that follows releases both waits, the inner first. Grey scale only starts
// the timer; matting redraws at once. The tone (brightness, contrast, blur or sharpen, grey
// scale) is in FXTone.cpp.

#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "tools/ToolPanel.h"

class QLabel;
class QScrollBar;
class clsImageClip;
class clsPushButton;
class clsPushButtonText;
class clsPushButtonRadio;
class clsPushButtonBiState;
class ctlPushButtonColor;

class ctlFXTool : public ToolPanel {
    Q_OBJECT
public:
    explicit ctlFXTool(QWidget* parent = nullptr);
    ~ctlFXTool() override;

    void PseudoFormLoad() override;
    // The matting step and largest width of the current unit.
    void SetupUnits() override;

    // The picture panel's hand-over of its picture, and its withdrawal.
    void SetImageClip(clsImageClip* clip);
    void ClearImageClip();
    clsImageClip* CurrentClip() const { return currentClip_; }

    void ShowAllValues();
    void ShowPictureInfo();
    void ShowMatting();
    void ShowRotation();
    void ShowFlips();
    void ShowBrightness();
    void ShowContrast();
    void ShowBlurSharp();
    void ShowGreyScale();

    // Matting.
    void pbuMattingUp_Click();
    void pbuMattingDown_Click();
    void pbutMatting_Click();
    void cpbucMattingColor_Click();
    // Gives the other selected pictures of the page the panel picture's matting.
    void CopyMattingToSelected();

    // Rotation (quarter turns 0 to 3) and flips.
    void pburRotation_Click(int32_t quarterTurns);
    void pburRotation0_Click() { pburRotation_Click(0); }
    void pburRotation90_Click() { pburRotation_Click(1); }
    void pburRotation180_Click() { pburRotation_Click(2); }
    void pburRotation270_Click() { pburRotation_Click(3); }
    void Rotate(int32_t quarterTurns);
    void pbubFlipHorz_Click();
    void pbubFlipVert_Click();

    // Tone: brightness and contrast -100 to 100, blur (1) or sharpen (2) 0 to 100 percent.
    void SetBrightness(int32_t value);
    void SetContrast(int32_t value);
    void SetBlurSharp(int32_t effect, int32_t magnitude);
    void pbutBrightness_Click();
    void pbutContrast_Click();
    void pbuBrightnessReset_Click();
    void pbuContrastReset_Click();
    void HScrollBrightness_Change();
    void HScrollContrast_Change();
    void pburBlur_Click();
    void pburSharpen_Click();
    void pbutBlurSharpen_Click();
    void pbuBlurSharpReset_Click();
    void HScrollBlurSharp_Change();
    void pbuGreyScale_Click();
    void pbuColor_Click();

    // The render handshake: the timer started with the render step still to come; the step
    // itself (the timer's tick).
    void StartRender();
    void RenderImageClip();
    bool RenderDone() const { return renderDone_; }
    bool Updating() const { return updating_; }
    double MattingStep() const { return mattingStep_; }
    double MattingMax() const { return mattingMax_; }

    // The controls, by face name ("FXBrightness", "Fx90", ...).
    clsPushButton& Button(const std::string& face) const;
    clsPushButtonText& TextButton(const std::string& face) const;
    clsPushButtonRadio& Radio(const std::string& face) const;
    clsPushButtonBiState& BiState(const std::string& face) const;
    QScrollBar* HScrollBrightness() const { return hScrollBrightness_; }
    QScrollBar* HScrollContrast() const { return hScrollContrast_; }
    QScrollBar* HScrollBlurSharp() const { return hScrollBlurSharp_; }
    ctlPushButtonColor* MattingColorButton() const { return cpbucMattingColor_; }
    QLabel* PictureInfo() const { return lblPictureInfo_; }
    QTimer* TimerRender() { return &timerRender_; }

    // Brightness and contrast run from -kToneLimit to kToneLimit, blur or sharpen from 0 to
    // kMagnitudeLimit percent.
    static constexpr int32_t kToneLimit = 100;
    static constexpr int32_t kMagnitudeLimit = 100;

    // The quarter-turn radio button faces, 0 to 3.
    static const char* const kRotationFaces[4];

protected:
    // The colour button and the three scroll bars, off while the panel is covered.
    void EnableSubjectControls(bool enabled) override;

private:
    enum class Tone { Brightness, Contrast };
    struct ToneControls;
    const ToneControls& ToneOf(Tone tone) const;
    void SetTone(Tone tone, int32_t value);
    void ShowTone(Tone tone);
    void ToneButtonClick(Tone tone);
    void ToneScrollChange(Tone tone);

    // Steps 2 to 5 of a change: the render step started and waited for, the picture handed
    // back to the picture panel.
    void RenderAndHandBack();
    void SetFlip(bool vertical);
    // True when the picture was read from its file; else the refusal to turn or flip it is
    // explained.
    bool PictureReadForTurning() const;
    void MattingChanged();
    void SetWindowsEnabled(bool enabled);

    struct Buttons;
    std::unique_ptr<Buttons> b_;
    QLabel* lblPictureInfo_;
    ctlPushButtonColor* cpbucMattingColor_;
    QScrollBar* hScrollBrightness_;
    QScrollBar* hScrollContrast_;
    QScrollBar* hScrollBlurSharp_;
    QTimer timerRender_;

    bool renderDone_ = true;
    clsImageClip* currentClip_ = nullptr;
    bool updating_ = false;
    double mattingStep_ = 72.0;
    double mattingMax_ = 7200.0;
};
