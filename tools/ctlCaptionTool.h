#pragma once
// The caption panel: edits the topmost selected caption of the page on the canvas (its
// text, font, colours, transparent background, alignment and margin), saves and loads
// named formats, makes the default format, and adds one or five captions or brings every
// caption to the top. The model binds the caption (SetCaption) and unbinds it
// (ClearCaption); every edit is stored at once and the page redrawn. Typing stores the text
// at every keystroke but redraws only once, 500 ms after the last one.
//
// Unlike the picture and effects panels it has no cover: without a caption it disables its
// format controls one by one, and only the add and to-top buttons work.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "tools/ToolPanel.h"

class QCheckBox;
class QTextEdit;
class QTimer;
class clsButtonFace;
class clsCaption;
class ctlPushButtonColor;
class ctlPushButtonText;

class ctlCaptionTool : public ToolPanel {
    Q_OBJECT
public:
    static constexpr int32_t kRenderDelay = 500;  // milliseconds

    explicit ctlCaptionTool(QWidget* parent = nullptr);
    ~ctlCaptionTool() override;

    void PseudoFormLoad() override;
    // The margin step and maximum of the current unit; the margin shown keeps its unit
    // until it is shown again.
    void SetupUnits() override;

    // Binds the caption and shows it (nothing when it is bound already).
    void SetCaption(clsCaption* caption);
    // Unbinds and shows the no-caption state (nothing when none is bound).
    void ClearCaption();
    clsCaption* theCaption() const { return theCaption_; }
    // Every caption of the current page to the top of the foreground layer.
    void ToTop();

    // The commands, as the controls run them.
    void pbu1New_Click();
    void pbu5New_Click();
    void pbuToTop_Click();
    void txtCaption_Change();
    void TimerRenderDelay_Timer();
    void pbutFont_Click();
    void cpbucColor_Click();
    void cpbucBackColor_Click();
    void chkInvis_Click();
    void pbutAlignLeft_Click() { AlignClick("pbutAlignLeft_Click", 1); }
    void pbutAlignCenter_Click() { AlignClick("pbutAlignCenter_Click", 2); }
    void pbutAlignRight_Click() { AlignClick("pbutAlignRight_Click", 3); }
    void pbutMargin_Click();
    void pbuMarginUp_Click();
    void pbuMarginDown_Click();
    void pbuSaveFormat_Click();
    void pbuLoadFormat_Click();
    void pbuMakeDefault_Click();

    // The controls, for the tests and the screen sheet.
    QTextEdit* CaptionBox() const { return txtCaption_; }
    ctlPushButtonText* FontButton() const { return pbutFont_; }
    ctlPushButtonColor* ColorButton() const { return cpbucColor_; }
    ctlPushButtonColor* BackColorButton() const { return cpbucBackColor_; }
    QCheckBox* TransparentBox() const { return chkInvis_; }
    // 1 left, 2 centre, 3 right.
    ctlPushButtonText* AlignButton(int32_t alignment) const;
    clsPushButtonText& MarginButton() const { return *pbutMargin_; }
    // A class button by its face name ("CaptionAdd1" ...).
    clsPushButton& Button(const std::string& face) const;
    QTimer* RenderDelayTimer() const { return timerRenderDelay_; }
    double MarginStep() const { return marginStep_; }
    double MarginMax() const { return marginMax_; }
    bool Updating() const { return updating_; }

private:
    void ShowNoCaption();
    void EnableAll();
    void ShowFontInfo();
    void ShowColors();
    void ShowMargin();
    void CopyFormatToSelected();
    void AlignClick(const char* handler, int32_t alignment);
    void StoreMargin(double margin);
    // Shows the text in the box (its line breaks as the box keeps them) with the caret kept.
    void PutTextInBox(const std::string& text);
    // The box's alignment for 1, 2 or 3; any other value leaves it.
    void AlignBox(int32_t alignment);
    void AddCaptions(int32_t count);

    clsCaption* theCaption_ = nullptr;
    bool updating_ = false;
    double marginStep_ = 0.0;
    double marginMax_ = 0.0;

    std::map<std::string, std::unique_ptr<clsPushButton>> buttons_;
    std::unique_ptr<clsPushButtonText> pbutMargin_;
    std::shared_ptr<clsButtonFace> fontFace_;
    std::shared_ptr<clsButtonFace> alignFace_;
    QTextEdit* txtCaption_;
    ctlPushButtonText* pbutFont_;
    ctlPushButtonColor* cpbucColor_;
    ctlPushButtonColor* cpbucBackColor_;
    QCheckBox* chkInvis_;
    ctlPushButtonText* pbutAlign_[3];
    QTimer* timerRenderDelay_;
};
