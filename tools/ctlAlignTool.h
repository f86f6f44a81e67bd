#pragma once
// The align panel: lines the selected elements of the page on the canvas up on a common
// edge, centres them on the paper, spaces them out, makes the selected pictures the same size
// (through the picture panel), nudges them, and cascades or tiles every element of the page.
// Elements are lined up and spaced by their boxes: a picture's framed box, a caption's frame.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/modQSort.h"
#include "tools/ToolPanel.h"

class clsPage;
class clsPushButton;
class clsPushButtonText;
class ctlMarkUnMark;

class ctlAlignTool : public ToolPanel {
    Q_OBJECT
public:
    explicit ctlAlignTool(QWidget* parent = nullptr);
    ~ctlAlignTool() override;

    void PseudoFormLoad() override;
    // The nudge step and limit for the current unit, and the distance shown in it.
    void SetupUnits() override;
    void Cascade();
    void Tile();

    void pbuAlignLeft_Click();
    void pbuAlignRight_Click();
    void pbuAlignTop_Click();
    void pbuAlignBottom_Click();
    void pbuCenterHorz_Click();
    void pbuCenterVert_Click();
    void pbuSpaceHorz_Click();
    void pbuSpaceVert_Click();
    void pbuSynTallest_Click();
    void pbuSynWidest_Click();
    void pbuSynShortest_Click();
    void pbuSynThinnest_Click();
    void pbuNudgeLeft_Click();
    void pbuNudgeRight_Click();
    void pbuNudgeUp_Click();
    void pbuNudgeDown_Click();
    void pbuNudgeSizeUp_Click();
    void pbuNudgeSizeDown_Click();
    void pbutNudgeSize_Click();

    double NudgeStepTwips() const { return nudgeStepTwips_; }
    double NudgeMaxTwips() const { return nudgeMaxTwips_; }
    std::string NudgeSizeText() const;

private:
    enum class Edge { Left, Right, Top, Bottom };
    void Align(Edge edge);
    void Centre(bool across);
    void SpaceOut(bool across);
    void Nudge(double dx, double dy);
    void ShowNudgeSize();
    std::string NudgeText() const;

    std::map<std::string, std::unique_ptr<clsPushButton>> buttons_;
    std::unique_ptr<clsPushButtonText> pbutNudgeSize_;
    ctlMarkUnMark* cMuM_;
    double nudgeStepTwips_ = 0;
    double nudgeMaxTwips_ = 0;
    std::vector<SortItem> work_;
};
