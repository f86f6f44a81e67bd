// The align panel's nudge group: the selected elements moved by the nudge distance, and the
// distance set one step at a time or typed in, within the current unit's step and limit.

#include <QString>

#include "controls/clsPushButton.h"
#include "frame/modCallStack.h"
#include "model/clsCaption.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "output/WindowServices.h"
#include "tools/ToolDialogs.h"
#include "tools/ctlAlignTool.h"
#include "platform/NumberText.h"

// The distance is stored in twips and turned into the current unit only for display. Without a
// unit the text is empty.
std::string ctlAlignTool::NudgeText() const
{
    if (!gCurrentUnit)
        return {};
    const double units = gUniqueInfo.NudgeTwips() / gCurrentUnit->TwipsPerThis();
    return NumberText(units, 2, 2) + " " + gCurrentUnit->Abbreviation();
}

// Returns what the button shows now, not a fresh calculation, and an empty text while there is no
// button.
std::string ctlAlignTool::NudgeSizeText() const
{
    return pbutNudgeSize_ ? pbutNudgeSize_->TextContent() : std::string();
}

void ctlAlignTool::ShowNudgeSize()
{
    Traced("psfrmAlignTool.ShowNudgeSize", [&] { pbutNudgeSize_->SetTextContent(NudgeText()); });
}

// Sets the step and limit that the size buttons and the dialog use, so it must run before them and
// again after a change of unit. The stored distance itself is not altered, only shown anew.
void ctlAlignTool::SetupUnits()
{
    Traced("psfrmAlignTool.SetupUnits", [&] {
        const double perUnit = gCurrentUnit->TwipsPerThis();
        // The ID comes from gUniqueInfo and the size from gCurrentUnit, so both must already stand
        // for the same unit. At 1440 twips per unit, ID 1 gives a step of 72 and a limit of 4320.
        if (gUniqueInfo.UnitID() == 1) {
            nudgeStepTwips_ = 0.05 * perUnit;
            nudgeMaxTwips_ = 3 * perUnit;
        } else {
            nudgeStepTwips_ = 0.1 * perUnit;
            nudgeMaxTwips_ = 8 * perUnit;
        }
        ShowNudgeSize();
    });
}

// Takes twips, positive to the right and down. An axis with 0 is not written at all, and with
// nothing selected the page is not redrawn.
void ctlAlignTool::Nudge(double dx, double dy)
{
    clsPage& page = *GetPictureWindow().currentPage();
    if (page.CountSelected() < 1)
        return;
    for (int32_t z = 1; z <= page.PageElementCount(); ++z) {
        const auto e = page.PageElementByZOrder(z);
        if (!e->IsSelected())
            continue;
        // Whatever is not a picture is taken to be a caption and must have one.
        if (e->IsPicture()) {
            clsImageClip& clip = *e->ImageClip();
            if (dx != 0)
                clip.RenderLeft(clip.RenderLeft() + dx);
            if (dy != 0)
                clip.RenderTop(clip.RenderTop() + dy);
        } else {
            clsCaption& caption = *e->Caption();
            if (dx != 0)
                caption.FrameLeft(caption.FrameLeft() + dx);
            if (dy != 0)
                caption.FrameTop(caption.FrameTop() + dy);
        }
    }
    RedrawPage();
}

void ctlAlignTool::pbuNudgeLeft_Click()
{
    Command("pbuNudgeLeft_Click", [&] { Nudge(-gUniqueInfo.NudgeTwips(), 0); });
}

void ctlAlignTool::pbuNudgeRight_Click()
{
    Command("pbuNudgeRight_Click", [&] { Nudge(gUniqueInfo.NudgeTwips(), 0); });
}

void ctlAlignTool::pbuNudgeUp_Click()
{
    Command("pbuNudgeUp_Click", [&] { Nudge(0, -gUniqueInfo.NudgeTwips()); });
}

void ctlAlignTool::pbuNudgeDown_Click()
{
    Command("pbuNudgeDown_Click", [&] { Nudge(0, gUniqueInfo.NudgeTwips()); });
}

void ctlAlignTool::pbuNudgeSizeUp_Click()
{
    Command("pbuNudgeSizeUp_Click", [&] {
        // Stops at the limit: 4300 plus a step of 72 gives 4320, not 4372.
        gUniqueInfo.NudgeTwips(std::min(gUniqueInfo.NudgeTwips() + nudgeStepTwips_, nudgeMaxTwips_));
        ShowNudgeSize();
    });
}

void ctlAlignTool::pbuNudgeSizeDown_Click()
{
    Command("pbuNudgeSizeDown_Click", [&] {
        // The smallest distance is one step, so it cannot reach 0 or turn negative, which would
        // reverse the arrows: 100 less 72 gives 72, not 28.
        gUniqueInfo.NudgeTwips(std::max(gUniqueInfo.NudgeTwips() - nudgeStepTwips_, nudgeStepTwips_));
        ShowNudgeSize();
    });
}

void ctlAlignTool::pbutNudgeSize_Click()
{
    Command("pbutNudgeSize_Click", [&] {
        const double perUnit = gCurrentUnit->TwipsPerThis();
        // The dialog works in the current unit, so value, step and limit are divided here and the
        // answer is multiplied back. No answer leaves the distance as it is.
        const std::optional<double> typed = GetToolDialogs().nudge(
            gUniqueInfo.NudgeTwips() / perUnit, nudgeStepTwips_ / perUnit, nudgeMaxTwips_ / perUnit);
        if (!typed)
            return;
        // Typing 5 at 1440 twips per unit gives 7200, which is cut to a limit of 4320.
        const double twips = std::clamp(*typed * perUnit, nudgeStepTwips_, nudgeMaxTwips_);
        if (twips != gUniqueInfo.NudgeTwips()) {
            gUniqueInfo.NudgeTwips(twips);
            ShowNudgeSize();
        }
    });
}
