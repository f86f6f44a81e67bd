// The align panel's whole-page arrangements: Cascade lays every element of the page out in
// overlapping diagonal runs, Tile packs them edge to edge in rows and, past the lower part of
// the printable area, in further layers. Background elements keep their place.

#include <string>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "model/clsCaption.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "platform/Rounding.h"
#include "tools/ctlAlignTool.h"

namespace {

// Where Cascade and Tile put an element: a caption by its frame, anything else by its
// picture's own rectangle.
struct Placed {
    // A reference, not a copy: Placed owns nothing and is made on the spot for one element, which
    // must outlive it.
    clsPageElement& e;
    bool caption() const { return e.IsCaption(); }
    // Const because only the element behind the reference changes. An element with neither a
    // caption nor a clip is left where it is, and its width and height count as 0.
    void Set(double left, double top) const
    {
        if (e.Caption()) {
            e.Caption()->FrameTop(top);
            e.Caption()->FrameLeft(left);
        } else if (e.ImageClip()) {
            e.ImageClip()->RenderTop(top);
            e.ImageClip()->RenderLeft(left);
        }
    }
    double Width() const
    {
        return e.Caption() ? e.Caption()->FrameWidth() : e.ImageClip() ? e.ImageClip()->RenderWidth() : 0.0;
    }
    double Height() const
    {
        return e.Caption() ? e.Caption()->FrameHeight() : e.ImageClip() ? e.ImageClip()->RenderHeight() : 0.0;
    }
};

}  // namespace

void ctlAlignTool::Cascade()
{
    Command("Cascade", [&] {
        clsPage& page = *GetPictureWindow().currentPage();
        int32_t captions = 0, pictures = 0;
        // The sort fills in both counts, and the walks below rely on its order: captions at
        // positions 1 to captions, pictures straight after them.
        page.SortElementsForCascade(captions, pictures);
        const bool portrait = page.IsPortrait();
        const double paperHeight = gPrinterInfo->PaperHeight(portrait);
        const double paperWidth = gPrinterInfo->PaperWidth(portrait);
        double startTop = RoundHalfEven(paperHeight / 20 + gPrinterInfo->TopMargin(portrait));
        const double stepDown = paperHeight / 64;
        const double startLeft = RoundHalfEven(paperWidth / 15 + gPrinterInfo->LeftMargin(portrait));
        const double stepAcross = paperWidth / 16;
        const double runOffset = 5 * stepDown;
        // With a paper width of 12000 and a left margin of 200, startLeft is 1000, stepAcross 750
        // and the limit 10000. The thirteenth element of a run lands exactly on 10000 and is still
        // allowed; the next step, 10750, begins a new run.
        const double rightLimit = 0.75 * paperWidth + startLeft;
        double top = startTop, left = startLeft;

        // Works on top, left and startTop by reference, so the second walk carries on from the run
        // the first one reached. With endsEarly the last position is placed without stepping on,
        // so a caption that just fills a run does not push startTop down for a run nobody uses.
        const auto walk = [&](int32_t from, int32_t to, bool endsEarly) {
            for (int32_t position = from; position <= to; ++position) {
                clsPageElement& e = *page.PageElementByZOrder(position);
                // Skipped before any step is taken, so a background element leaves no gap in the
                // diagonal.
                if (e.BackgroundFlag())
                    continue;
                Placed{e}.Set(left, top);
                if (endsEarly && position == to)
                    break;
                top += stepDown;
                left += stepAcross;
                if (left > rightLimit) {
                    // A new run starts five steps below the start of the run before, not below its
                    // last element, which is what makes the runs overlap.
                    startTop = RoundHalfEven(startTop + runOffset);
                    top = startTop;
                    left = startLeft;
                }
            }
        };
        walk(1, captions, true);
        // Pictures start ten steps below the start of the last caption run: with a paper height of
        // 12800 a step is 200, so 2000 lower. Without captions the first walk does nothing, but
        // this offset still applies.
        startTop = RoundHalfEven(startTop + runOffset + runOffset);
        top = startTop;
        left = startLeft;
        walk(captions + 1, captions + pictures, false);
        RedrawPage();
    });
}

void ctlAlignTool::Tile()
{
    Command("Tile", [&] {
        clsPage& page = *GetPictureWindow().currentPage();
        const bool portrait = page.IsPortrait();
        const double topMargin = gPrinterInfo->TopMargin(portrait);
        // Compared with the top of a row, not its bottom. With a print height of 9500 and a top
        // margin of 500 the limit is 9000, so a row starting at 8900 stays on this layer however
        // tall it is.
        const double lowerLimit = 0.9 * (gPrinterInfo->PrintHeight(portrait) + topMargin);
        // Taken from the paper width but used both across and down, so each layer is shifted
        // diagonally.
        const double layerOffset = 0.05 * gPrinterInfo->PaperWidth(portrait);
        const double rightEdge = gPrinterInfo->PaperWidth(portrait);
        const double startTop = RoundHalfEven(topMargin);
        const double startLeft = RoundHalfEven(gPrinterInfo->LeftMargin(portrait));
        int32_t captions = 0, pictures = 0;
        page.SortElementsForTile(captions, pictures);

        int32_t layer = 1;
        double top = startTop, rowHeight = 0, left = startLeft;
        const auto walk = [&](int32_t from, int32_t to) {
            for (int32_t position = from; position <= to; ++position) {
                clsPageElement& e = *page.PageElementByZOrder(position);
                if (e.BackgroundFlag())
                    continue;
                const Placed placed{e};
                placed.Set(left, top);
                // The tallest element so far decides how far down the next row starts.
                rowHeight = std::max(rowHeight, placed.Height());
                // Stops before looking at position + 1, which after the last picture would be past
                // the sorted elements. It also keeps rowHeight for the step below the captions.
                if (position == to)
                    break;
                left += placed.Width();
                // Looks ahead to the next element's width: at left 9000 with 3500 to come and an
                // edge of 12000, the row ends. Touching the edge exactly still fits, and an
                // element wider than the paper gets placed all the same.
                if (left + Placed{*page.PageElementByZOrder(position + 1)}.Width() > rightEdge) {
                    top += rowHeight;
                    rowHeight = 0;
                    left = (layer - 1) * layerOffset + startLeft;
                    // With a paper width of 12000 the offset is 600, so the second layer starts
                    // 600 right of and 600 below the first.
                    if (top > lowerLimit) {
                        ++layer;
                        top = (layer - 1) * layerOffset + startTop;
                        left = (layer - 1) * layerOffset + startLeft;
                    }
                }
            }
        };
        walk(1, captions);
        // Closes the last caption row so that pictures begin on a row of their own. Without
        // captions rowHeight is 0 and pictures start at startTop.
        top += rowHeight;
        rowHeight = 0;
        left = startLeft;
        walk(captions + 1, captions + pictures);
        // The user sees the new layout before the message about it.
        RedrawPageNow();
        if (layer > 1)
            // Above the picture window that shows the layers, as the other messages, not over
            // the tool window whose button asked for the tiling.
            ShowMessageBox("Velmora Warning",
                           "There were too many Photos and Captions to fit on a single page. "
                           "Therefore, they have been put into " +
                               std::to_string(layer) +
                               " layers. It is likely that Photos and/or Captions are hidden. "
                               "You should probably Cascade them, and move some to other pages.",
                           GetPictureWindow().window());
    });
}
