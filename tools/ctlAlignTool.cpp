/*
 * Lines up, centres and spaces out the selected elements of the current page, and builds the
 * buttons that start this. A click handler runs Align, Centre or SpaceOut inside Command; these
 * take the page from CurrentPage(), set new positions and ask for a redraw once the last element
 * is placed. The Box helpers hide whether an element is a picture or a caption, so Align and
 * SpaceOut treat both alike. The same-size buttons hand their click to the picture panel instead.
 * PseudoFormLoad has to run before there are buttons to click.
 */
#include "tools/ctlAlignTool.h"

#include <QEvent>
#include <QString>
#include <algorithm>

#include "controls/clsPushButton.h"
#include "controls/ctlMarkUnMark.h"
#include "frame/modCallStack.h"
#include "model/clsCaption.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "tools/PanelButtonRow.h"
#include "tools/ToolDialogs.h"
#include "tools/ctlPictureTool.h"
#include "tools/frmTools.h"

namespace {

// An element's box: a picture's framed box, a caption's frame (anything not a picture is
// handled as a caption).
double BoxLeft(const clsPageElement& e)
{
    // IsPicture() has to be asked first: it decides whether the image clip or the caption is the
    // object that holds the position.
    return e.IsPicture() ? e.ImageClip()->MattingLeft() : e.Caption()->FrameLeft();
}
double BoxTop(const clsPageElement& e)
{
    return e.IsPicture() ? e.ImageClip()->MattingTop() : e.Caption()->FrameTop();
}
// Must measure the same box as BoxLeft, because Align and SpaceOut add the two to get the right
// edge.
double BoxWidth(const clsPageElement& e)
{
    return e.IsPicture() ? e.ImageClip()->MattingWidth() : e.Caption()->FrameWidth();
}
double BoxHeight(const clsPageElement& e)
{
    return e.IsPicture() ? e.ImageClip()->MattingHeight() : e.Caption()->FrameHeight();
}
// Sets the edge that BoxLeft reads, so that SpaceOut can read a position back after placing an
// element.
void SetBoxLeft(clsPageElement& e, double v)
{
    if (e.IsPicture())
        e.ImageClip()->MattingLeft(v);
    else
        e.Caption()->FrameLeft(v);
}
void SetBoxTop(clsPageElement& e, double v)
{
    if (e.IsPicture())
        e.ImageClip()->MattingTop(v);
    else
        e.Caption()->FrameTop(v);
}

// The selected elements, bottom to top.
std::vector<std::shared_ptr<clsPageElement>> Selected(const clsPage& page)
{
    // Z-orders run from 1 to PageElementCount(), both included. The list holds shared pointers, so
    // the elements stay alive while a command moves them; it is empty when nothing is selected.
    std::vector<std::shared_ptr<clsPageElement>> chosen;
    for (int32_t z = 1; z <= page.PageElementCount(); ++z) {
        auto e = page.PageElementByZOrder(z);
        if (e->IsSelected())
            chosen.push_back(std::move(e));
    }
    return chosen;
}

using ButtonRow = PanelButtonRow<ctlAlignTool>;

// In these tables the first number is the top and the second the left, the reverse of MakeLabel
// and move(), which take the left first.
const ButtonRow kAlignButtons[] = {
    {"AlignLeftOfLeftmost", 75, 112, "Move all selected items to line up along the left edge",
     &ctlAlignTool::pbuAlignLeft_Click},
    {"AlignRightOfRightmost", 103, 112, "Move all selected items to line up along the right edge",
     &ctlAlignTool::pbuAlignRight_Click},
    {"AlignTopOfHighest", 131, 112, "Move all selected items to line up along the top edge",
     &ctlAlignTool::pbuAlignTop_Click},
    {"AlignBottomOfLowest", 159, 112, "Move all selected items to line up along the bottom edge",
     &ctlAlignTool::pbuAlignBottom_Click},
};
const ButtonRow kSameSizeButtons[] = {
    {"PictureTallAsTallest", 202, 157, "", &ctlAlignTool::pbuSynTallest_Click},
    {"PictureWideAsWidest", 224, 157, "", &ctlAlignTool::pbuSynWidest_Click},
    {"PictureShortAsShortest", 202, 272, "", &ctlAlignTool::pbuSynShortest_Click},
    {"PictureNarrowAsNarrowest", 224, 272, "", &ctlAlignTool::pbuSynThinnest_Click},
};
const ButtonRow kNudgeButtons[] = {
    {"AlignNudgeIncrementUp", 282, 197, "", &ctlAlignTool::pbuNudgeSizeUp_Click},
    {"AlignNudgeIncrementDown", 295, 197, "", &ctlAlignTool::pbuNudgeSizeDown_Click},
    {"AlignNudgeLeft", 280, 219, "Nudge all selected items leftwards", &ctlAlignTool::pbuNudgeLeft_Click},
    {"AlignNudgeRight", 280, 269, "Nudge all selected items rightwards", &ctlAlignTool::pbuNudgeRight_Click},
    {"AlignNudgeUp", 266, 243, "Nudge all selected items upwards", &ctlAlignTool::pbuNudgeUp_Click},
    {"AlignNudgeDown", 295, 243, "Nudge all selected items downwards", &ctlAlignTool::pbuNudgeDown_Click},
};
// Kept out of kNudgeButtons because it shows text: it is made by MakeTextButton and held in
// pbutNudgeSize_ rather than in buttons_.
const ButtonRow kNudgeSizeButton = {"AlignSetNudgeIncrement", 282, 108, "Type in how far to move items when nudged",
                                     &ctlAlignTool::pbutNudgeSize_Click};
const ButtonRow kCentreButtons[] = {
    {"AlignCenterHorizontal", 343, 108, "Move all selected items to the horizontal center of this page",
     &ctlAlignTool::pbuCenterHorz_Click},
    {"AlignCenterVertical", 343, 204, "Move all selected items to the vertical center of this page",
     &ctlAlignTool::pbuCenterVert_Click},
};
const ButtonRow kArrangeButtons[] = {
    {"AlignSpaceOutHorizontal", 399, 108, "Arrange all selected items evenly across the page",
     &ctlAlignTool::pbuSpaceHorz_Click},
    {"AlignSpaceOutVertical", 399, 204, "Arrange all selected items evenly up and down the page",
     &ctlAlignTool::pbuSpaceVert_Click},
    {"AlignCascade", 455, 108, "Arrange everything on the page in an overlapping diagonal line",
     &ctlAlignTool::Cascade},
    {"AlignTile", 455, 204, "Arrange everything on the page in a non-overlapping tiled pattern",
     &ctlAlignTool::Tile},
};

// Finds the picture panel through the top-level window. The result is null when that window is not
// a frmTools, so callers must test it; the same-size buttons then do nothing.
ctlPictureTool* PicturePanel(QWidget* panel)
{
    auto* tools = qobject_cast<frmTools*>(panel->window());
    return tools ? tools->psfrmPictureTool() : nullptr;
}

}  // namespace

// The mark control is a Qt child of the panel, which deletes it; the push buttons are owned by
// buttons_ instead.
ctlAlignTool::ctlAlignTool(QWidget* parent)
    : ToolPanel("psfrmAlignTool", "Align", "Align Tab", parent), cMuM_(new ctlMarkUnMark(this))
{
    cMuM_->setObjectName("cMuM");
}

// Defined here, where clsPushButton is a complete type: the header only declares it, and the
// unique_ptr members need the full type to delete their buttons.
ctlAlignTool::~ctlAlignTool() = default;

void ctlAlignTool::PseudoFormLoad()
{
    Traced("psfrmAlignTool.PseudoFormLoad", [&] {
        LoadFrame();
        cMuM_->move(318, 76);
        cMuM_->PseudoFormLoad();
        HandFocusToTitleBar(cMuM_);
        // Placed relative to the mark control moved to 318, 76 above: 14 to the right of its left
        // edge and 15 above its top, so the two have to be moved together.
        MakeLabel("Select...", 318 + 14, 76 - 15);
        MakeLabel("Line up selected items on...", 115, 59);
        RowButtons(this, &ctlAlignTool::MakePushButton, kAlignButtons, buttons_);
        MakeLabel("make all selected pictures:", 12, 213);
        RowButtons(this, &ctlAlignTool::MakePushButton, kSameSizeButtons, buttons_);
        MakeLabel("Nudge selected items...", 111, 266);
        pbutNudgeSize_ = RowButton(this, &ctlAlignTool::MakeTextButton, kNudgeSizeButton);
        // The table row holds no distance, so the text is put in as soon as the button exists.
        pbutNudgeSize_->SetTextContent(NudgeText());
        RowButtons(this, &ctlAlignTool::MakePushButton, kNudgeButtons, buttons_);
        MakeLabel("Center selected items...", 110, 327);
        RowButtons(this, &ctlAlignTool::MakePushButton, kCentreButtons, buttons_);
        MakeLabel("Evenly space out selected items...", 110, 383);
        RowButtons(this, &ctlAlignTool::MakePushButton, kArrangeButtons, buttons_);
    });
}

// ------------------------------------------------------------------ align, centre, space

void ctlAlignTool::Align(Edge edge)
{
    clsPage& page = CurrentPage();
    // One element has nothing to line up with. The test also guarantees that chosen.front() below
    // exists.
    if (page.CountSelected() < 2)
        return;
    const auto chosen = Selected(page);
    const auto edgeOf = [edge](const clsPageElement& e) {
        switch (edge) {
        case Edge::Left: return BoxLeft(e);
        case Edge::Right: return BoxLeft(e) + BoxWidth(e);
        case Edge::Top: return BoxTop(e);
        case Edge::Bottom: return BoxTop(e) + BoxHeight(e);
        }
        return 0.0;
    };
    // Starts from a real element's edge rather than 0, which could lie further out than the
    // elements themselves and would then win.
    double reference = edgeOf(*chosen.front());
    for (const auto& e : chosen) {
        const double v = edgeOf(*e);
        // The outermost edge is the smallest value for left and top, and the largest for right and
        // bottom.
        const bool further = (edge == Edge::Left || edge == Edge::Top) ? v < reference : v > reference;
        if (further)
            reference = v;
    }
    // A second pass, because the reference is known only after all edges have been compared. Right
    // and bottom subtract the element's own size: with right edges at 3000 and 5000 the reference
    // is 5000, and an element 1200 wide goes to left 3800.
    for (const auto& e : chosen) {
        switch (edge) {
        case Edge::Left: SetBoxLeft(*e, reference); break;
        case Edge::Right: SetBoxLeft(*e, reference - BoxWidth(*e)); break;
        case Edge::Top: SetBoxTop(*e, reference); break;
        case Edge::Bottom: SetBoxTop(*e, reference - BoxHeight(*e)); break;
        }
    }
    RedrawPage();
}

void ctlAlignTool::pbuAlignLeft_Click()
{
    Command("pbuAlignLeft_Click", [&] { Align(Edge::Left); });
}

void ctlAlignTool::pbuAlignRight_Click()
{
    Command("pbuAlignRight_Click", [&] { Align(Edge::Right); });
}

void ctlAlignTool::pbuAlignTop_Click()
{
    Command("pbuAlignTop_Click", [&] { Align(Edge::Top); });
}

void ctlAlignTool::pbuAlignBottom_Click()
{
    Command("pbuAlignBottom_Click", [&] { Align(Edge::Bottom); });
}

// Centres each selected element on its own, so several selected elements end up sharing one centre
// line and may overlap.
void ctlAlignTool::Centre(bool across)
{
    clsPage& page = CurrentPage();
    if (page.CountSelected() < 1)
        return;
    const bool portrait = page.IsPortrait();
    // The extent is that of the whole paper, not of the printable area, and follows the page's
    // orientation. On paper 12240 wide, an element 3240 wide gets its left at (12240 - 3240) / 2 =
    // 4500.
    const double extent = across ? gPrinterInfo->PaperWidth(portrait) : gPrinterInfo->PaperHeight(portrait);
    for (const auto& e : Selected(page)) {
        if (e->IsPicture()) {
            // A picture is centred by its rendered box, while Align and SpaceOut work with its
            // matting box.
            clsImageClip& clip = *e->ImageClip();
            if (across)
                clip.RenderLeft((extent - clip.RenderWidth()) / 2);
            else
                clip.RenderTop((extent - clip.RenderHeight()) / 2);
        } else {
            clsCaption& caption = *e->Caption();
            if (across)
                caption.FrameLeft((extent - caption.FrameWidth()) / 2);
            else
                caption.FrameTop((extent - caption.FrameHeight()) / 2);
        }
    }
    RedrawPage();
}

void ctlAlignTool::pbuCenterHorz_Click()
{
    Command("pbuCenterHorz_Click", [&] { Centre(true); });
}

void ctlAlignTool::pbuCenterVert_Click()
{
    Command("pbuCenterVert_Click", [&] { Centre(false); });
}

// Places the selected elements in their present order along one axis with equal gaps. It first
// tries equal gaps at the paper's edges too, and falls back to filling the printable area from
// margin to margin.
void ctlAlignTool::SpaceOut(bool across)
{
    clsPage& page = CurrentPage();
    const int32_t n = page.CountSelected();
    if (n == 0)
        return;
    // A single element is centred, which also keeps n - 1 in the fallback below from being 0.
    // Centre does the redraw.
    if (n == 1) {
        Centre(across);
        return;
    }
    const auto key = [across](const clsPageElement& e) { return across ? BoxLeft(e) : BoxTop(e); };
    const auto size = [across](const clsPageElement& e) { return across ? BoxWidth(e) : BoxHeight(e); };
    const auto place = [across](clsPageElement& e, double v) { across ? SetBoxLeft(e, v) : SetBoxTop(e, v); };

    // Slot 0 stays unused, because the items are filled and sorted from 1 to n; hence the extra
    // entry.
    work_.assign(size_t(n) + 1, SortItem{});
    double total = 0;
    int32_t k = 0;
    for (int32_t z = 1; z <= page.PageElementCount() && k < n; ++z) {
        const auto e = page.PageElementByZOrder(z);
        if (!e->IsSelected())
            continue;
        ++k;
        // The z-order is stored beside the position so that the element can be found again after
        // the sort has reordered the items.
        work_[size_t(k)] = SortItem{key(*e), z};
        total += size(*e);
    }
    // Sorting by left or top keeps the elements in the order seen on the page, whatever their
    // stacking.
    QuickSort(work_, 1, n);

    const bool portrait = page.IsPortrait();
    const double marginLow = across ? gPrinterInfo->LeftMargin(portrait) : gPrinterInfo->TopMargin(portrait);
    const double marginHigh = across ? gPrinterInfo->RightMargin(portrait) : gPrinterInfo->BottomMargin(portrait);
    const double whole = across ? gPrinterInfo->PaperWidth(portrait) : gPrinterInfo->PaperHeight(portrait);
    const double printable = across ? gPrinterInfo->PrintWidth(portrait) : gPrinterInfo->PrintHeight(portrait);
    // There are n + 1 gaps: one before each element and one after the last. Three elements
    // totalling 9000 on paper 12240 wide give (12240 - 9000) / 4 = 810.
    double gap = (whole - total) / (n + 1);
    // The outer gaps must cover both margins, or the first or last element would reach outside the
    // printable area.
    if (gap >= marginLow && gap >= marginHigh) {
        double running = 0;
        for (int32_t i = 1; i <= n; ++i) {
            const auto e = page.PageElementByZOrder(work_[size_t(i)].Index);
            place(*e, running + gap);
            // Read back from the element after placing it, so the next gap starts from where it
            // really stands.
            running = key(*e) + size(*e);
        }
    } else {
        // Now only the n - 1 gaps between elements count. With a total of 11000, paper 12240,
        // margins 360 and printable width 11520, the first try gives 310, less than the margin;
        // this gives (11520 - 11000) / 2 = 260. When the total exceeds the printable extent the
        // gap is negative and the elements overlap.
        gap = (printable - total) / (n - 1);
        double running = 0;
        for (int32_t i = 1; i <= n; ++i) {
            const auto e = page.PageElementByZOrder(work_[size_t(i)].Index);
            // The first element starts on the low margin; the gap applies only from the second one
            // on.
            place(*e, i == 1 ? marginLow : running + gap);
            running = key(*e) + size(*e);
        }
    }
    RedrawPage();
}

void ctlAlignTool::pbuSpaceHorz_Click()
{
    Command("pbuSpaceHorz_Click", [&] { SpaceOut(true); });
}

void ctlAlignTool::pbuSpaceVert_Click()
{
    Command("pbuSpaceVert_Click", [&] { SpaceOut(false); });
}

// The picture panel does the resizing; this handler and the three after it only forward the click,
// and do nothing when no picture panel is found.
void ctlAlignTool::pbuSynTallest_Click()
{
    if (ctlPictureTool* picture = PicturePanel(this))
        picture->SynTallest();
}

void ctlAlignTool::pbuSynWidest_Click()
{
    if (ctlPictureTool* picture = PicturePanel(this))
        picture->SynWidest();
}

void ctlAlignTool::pbuSynShortest_Click()
{
    if (ctlPictureTool* picture = PicturePanel(this))
        picture->SynShortest();
}

void ctlAlignTool::pbuSynThinnest_Click()
{
    if (ctlPictureTool* picture = PicturePanel(this))
        picture->SynThinnest();
}
