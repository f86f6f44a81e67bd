// The picture panel's crop commands: zoom, the crop step, the edge buttons, uncrop and the
// trim to the printable area, each moving the crop rectangle of the crop widget
// (ctlPictureToolCrop.cpp) and applying it.

#include "tools/PictureCrop.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "model/clsPage.h"
#include "model/clsUniqueInfo.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "output/clsWindowSize.h"
#include "output/modUtilities.h"
#include "platform/Picture.h"
#include "tools/PanelButtonRow.h"
#include "tools/ToolDialogs.h"

namespace {

// The arrows and the typed step share this upper limit; the lower limit of both is 1.
constexpr int32_t kMaxCropStep = 20;
// The trim to the printable area needs this much overlap (twips) across and down.
constexpr double kMinOverlapTwips = 100.0;
// The bottom trim stops after this many passes even if the last row has still not come inside the
// canvas.
constexpr int32_t kMaxBottomPasses = 1000;

using CropRow = PanelButtonRow<ctlPictureTool>;

// The row gives no text, so the button starts with the empty default and SetUpCropControls writes
// the current step into it right after making it.
const CropRow kStepBox = {"PictureCroppingSetIncrement", 473, 200,
                          "Choose how many pixels to adjust the cropping rectangle", &ctlPictureTool::pbutJump_Click};
const CropRow kStepArrows[] = {
    {"PictureCroppingIncrementUp", 473, 232, "", &ctlPictureTool::pbuJumpUp_Click},
    {"PictureCroppingIncrementDown", 486, 232, "", &ctlPictureTool::pbuJumpDown_Click},
};
// In pairs, the one pointing left or up first, 62 pixels from pair to pair.
const CropRow kEdgeButtons[] = {
    {"PictureLeftEdgeLeft", 503, 16, "", &ctlPictureTool::pbuLeftSideToLeft_Click},
    {"PictureLeftEdgeRight", 503, 52, "", &ctlPictureTool::pbuLeftSideToRight_Click},
    {"PictureRightEdgeLeft", 503, 78, "", &ctlPictureTool::pbuRightSideToLeft_Click},
    {"PictureRightEdgeRight", 503, 114, "", &ctlPictureTool::pbuRightSideToRight_Click},
    {"PictureTopEdgeUp", 503, 140, "", &ctlPictureTool::pbuTopSideUp_Click},
    {"PictureTopEdgeDown", 503, 176, "", &ctlPictureTool::pbuTopSideDown_Click},
    {"PictureBottomEdgeUp", 503, 202, "", &ctlPictureTool::pbuBottomSideUp_Click},
    {"PictureBottomEdgeDown", 503, 238, "", &ctlPictureTool::pbuBottomSideDown_Click},
};
// The side's mark between the two buttons of each pair.
const char* const kEdgeMarks[] = {"PictureMoveLeftEdge.png", "PictureMoveRightEdge.png", "PictureMoveTopEdge.png",
                                  "PictureMoveBottomEdge.png"};
// The numbers are top first, then left, as in every row table here: zoom in and zoom out share the
// line at 527, under the first two edge buttons.
const CropRow kWholeCropButtons[] = {
    {"PictureZoomIn", 527, 16, "Move all four edges of the cropping rectangle inward",
     &ctlPictureTool::pbuZoomIn_Click},
    {"PictureZoomOut", 527, 52, "Move all four edges of the cropping rectangle outward",
     &ctlPictureTool::pbuZoomOut_Click},
    {"PictureRemoveCropping", 473, 296, "Show the entire picture", &ctlPictureTool::pbuUnCrop_Click},
    {"PictureCropToPrintable", 503, 296, "Crop out areas of the picture that are outside the printable area",
     &ctlPictureTool::CropToPrintable},
};

}  // namespace

// Needs crop_ to exist already. Each button made from a row table is moved into the crop state,
// which then owns it; the step button is kept apart in pbutJump because its text changes later.
void ctlPictureTool::SetUpCropControls()
{
    Crop& c = *crop_;
    c.boxAspect = double(kBoxWidth) / kBoxHeight;
    // Starts from the stored setting, the same one that StoreCropStep writes, so a step chosen
    // earlier is taken up again.
    c.cropStep = gUniqueInfo.CropAdjustPixels();

    // The crop step, with its prompts on either side.
    MakeLabel("Adjust cropping by increments of:", 16, 479);
    c.pbutJump = RowButton(this, &ctlPictureTool::MakeTextButton, kStepBox);
    c.pbutJump->SetTextContent(std::to_string(c.cropStep));
    for (const CropRow& row : kStepArrows)
        c.buttons.push_back(RowButton(this, &ctlPictureTool::MakePushButton, row));
    MakeLabel("pixels", 254, 479);

    for (size_t k = 0; k < std::size(kEdgeButtons); ++k) {
        c.buttons.push_back(RowButton(this, &ctlPictureTool::MakePushButton, kEdgeButtons[k]));
        // An even k is the first button of a pair, so the mark is painted once per pair. For k = 4
        // this is mark 2, the top edge, at 140 + 22 = 162, between the buttons at 140 and 176.
        if (k % 2 == 0)
            PaintProgramGraphic(kEdgeMarks[k / 2], kEdgeButtons[k].left + 22, 507);
    }
    for (const CropRow& row : kWholeCropButtons)
        c.buttons.push_back(RowButton(this, &ctlPictureTool::MakePushButton, row));
    RefreshMe();
    SetUpCropSizer();
}

// At the limit of 20 the click does nothing: the step neither wraps round nor is stored again.
void ctlPictureTool::pbuJumpUp_Click()
{
    Command("pbuJumpUp_Click", [&] {
        if (crop_->cropStep < kMaxCropStep)
            crop_->StoreCropStep(crop_->cropStep + 1);
    });
}

void ctlPictureTool::pbuJumpDown_Click()
{
    Command("pbuJumpDown_Click", [&] {
        if (crop_->cropStep > 1)
            crop_->StoreCropStep(crop_->cropStep - 1);
    });
}

void ctlPictureTool::pbuZoomIn_Click()
{
    Command("pbuZoomIn_Click", [&] { crop_->ZoomIn(); });
}

void ctlPictureTool::pbuZoomOut_Click()
{
    Command("pbuZoomOut_Click", [&] { crop_->ZoomOut(); });
}

void ctlPictureTool::pbuUnCrop_Click()
{
    Command("pbuUnCrop_Click", [&] { crop_->UnCrop(); });
}

// The handler's name is also turned into the string given to Command, so the two cannot drift
// apart.
#define VL_EDGE_BUTTON(handler, side, outward)                              \
    void ctlPictureTool::handler()                                          \
    {                                                                       \
        Command(#handler, [&] { crop_->MoveSide(side, outward); });         \
    }

// The last argument is true where the arrow points away from the crop. The same direction can
// therefore mean opposite things: to the left is outward for the left side but inward for the
// right side.
VL_EDGE_BUTTON(pbuLeftSideToLeft_Click, Side::Left, true)
VL_EDGE_BUTTON(pbuLeftSideToRight_Click, Side::Left, false)
VL_EDGE_BUTTON(pbuRightSideToLeft_Click, Side::Right, false)
VL_EDGE_BUTTON(pbuRightSideToRight_Click, Side::Right, true)
VL_EDGE_BUTTON(pbuTopSideUp_Click, Side::Top, true)
VL_EDGE_BUTTON(pbuTopSideDown_Click, Side::Top, false)
VL_EDGE_BUTTON(pbuBottomSideUp_Click, Side::Bottom, false)
VL_EDGE_BUTTON(pbuBottomSideDown_Click, Side::Bottom, true)

#undef VL_EDGE_BUTTON

// ---- zoom ----

void ctlPictureTool::Crop::ZoomIn()
{
    if (!Usable())
        return;
    const int32_t w = p.cropColRight_ - p.cropColLeft_ + 1, h = p.cropRowBottom_ - p.cropRowTop_ + 1;
    // Returns only when both directions are at the minimum; if just one is, the other still
    // shrinks below.
    if (w <= kMinCrop && h <= kMinCrop)
        return;
    if (h > kMinCrop) {
        // The cut is limited to what is left above the minimum, then split so that both parts add
        // up to exactly d, however the half is rounded. With 28 rows and a step of 6, d is 4, each
        // end moves by 2 and 24 rows remain.
        const int32_t d = std::min(h - kMinCrop, cropStep), half = RoundToLong(d / 2.0);
        p.cropRowTop_ += d - half;
        p.cropRowBottom_ -= half;
    }
    if (w > kMinCrop) {
        const int32_t d = std::min(w - kMinCrop, cropStep), half = RoundToLong(d / 2.0);
        p.cropColLeft_ += d - half;
        p.cropColRight_ -= half;
    }
    p.ApplyCropRect(true);
}

void ctlPictureTool::Crop::ZoomOut()
{
    // An uncropped picture has nothing to give back, so it is left alone and not applied again.
    if (!Usable() || !Clip()->IsCropped())
        return;
    // Each end moves by at least one pixel. A step of 6 gives 3 and 3, while a step of 1 gives 1
    // and 1, so the crop then grows by two pixels in all. Each end is held at the picture's edge
    // by itself, so near an edge the growth can be lopsided.
    const int32_t half = std::max(RoundToLong(cropStep / 2.0), 1);
    const int32_t rest = std::max(cropStep - half, 1);
    p.cropRowTop_ = std::max(p.cropRowTop_ - rest, 0);
    p.cropRowBottom_ = std::min(p.cropRowBottom_ + half, H() - 1);
    p.cropColLeft_ = std::max(p.cropColLeft_ - rest, 0);
    p.cropColRight_ = std::min(p.cropColRight_ + half, W() - 1);
    p.ApplyCropRect(true);
}

// ---- crop commands ----

void ctlPictureTool::Crop::ShowCropStep()
{
    pbutJump->SetTextContent(std::to_string(cropStep));
}

// Changes the step in use, the stored setting and the button's text together. It does not check
// the range; the handlers here do that before calling. The crop rectangle itself stays as it is.
void ctlPictureTool::Crop::StoreCropStep(int32_t step)
{
    cropStep = step;
    gUniqueInfo.CropAdjustPixels(step);
    ShowCropStep();
}

void ctlPictureTool::pbutJump_Click()
{
    Command("pbutJump_Click", [&] {
        Crop& c = *crop_;
        if (!c.Clip())
            return;
        // No value means the question was cancelled, and the step stays. A typed number outside
        // the range is not refused but pulled to the nearest limit: 50 becomes 20 and 0 becomes 1.
        const std::optional<int32_t> typed = GetToolDialogs().pixIncrement(c.cropStep);
        if (!typed)
            return;
        const int32_t step = std::clamp(*typed, 1, kMaxCropStep);
        if (step != c.cropStep)
            c.StoreCropStep(step);
    });
}

// One routine serves all four sides: it picks the moving end, the opposite end and the sign of the
// outward direction, and the arithmetic below is then the same for each.
void ctlPictureTool::Crop::MoveSide(Side side, bool outward)
{
    if (!Usable())
        return;
    const bool first = side == Side::Left || side == Side::Top;
    const bool across = side == Side::Left || side == Side::Right;
    // A reference, so that assigning to it moves the panel's own crop edge; the opposite end is
    // only read and is taken as a copy.
    int32_t& end = across ? (first ? p.cropColLeft_ : p.cropColRight_) : (first ? p.cropRowTop_ : p.cropRowBottom_);
    const int32_t other = across ? (first ? p.cropColRight_ : p.cropColLeft_) : (first ? p.cropRowBottom_ : p.cropRowTop_);
    const int32_t size = across ? W() : H();
    // The outward direction of this side.
    const int32_t out = first ? -1 : 1;
    if (outward) {
        // An outward move stops at the first or last pixel instead of being refused, so a step
        // larger than the remaining room still uses that room.
        end = std::clamp(end + out * cropStep, 0, size - 1);
    } else {
        const int32_t span = std::abs(other - end) + 1;
        if (span <= kMinCrop)
            return;
        // When a full step would go below the minimum, the end is placed from the opposite side
        // instead. With columns 100 to 127 and a step of 6, the span of 28 is less than 30, so the
        // left end becomes 127 - 23 = 104, leaving 24 columns.
        end = span >= cropStep + kMinCrop ? end - out * cropStep : other + out * (kMinCrop - 1);
    }
    p.ApplyCropRect(true);
}

void ctlPictureTool::Crop::UnCrop()
{
    if (!Usable())
        return;
    // Both ends are inclusive, hence the minus one: a source 4000 pixels wide gets columns 0 to
    // 3999.
    p.cropRowTop_ = 0;
    p.cropRowBottom_ = Clip()->SourcePixelsHigh() - 1;
    p.cropColLeft_ = 0;
    p.cropColRight_ = Clip()->SourcePixelsWide() - 1;
    p.ApplyCropRect(true);
}

// Trims the picture to the printable area: the parts hanging over the top, left, right and
// bottom margins (as the canvas shows them) are cut from the crop. Cutting the top or left
// keeps the rest where it was on the page; cutting the right or bottom keeps the top-left
// corner. A side that is 0 pixels on the canvas is not trimmed (there is no crop per pixel
// to take from it).
void ctlPictureTool::CropToPrintable()
{
    Command("CropToPrintable", [&] {
        Crop& c = *crop_;
        if (!c.Usable())
            return;
        PictureWindowInterface& pw = GetPictureWindow();
        const clsWindowSize* size = pw.currentSize();
        clsPage* page = pw.currentPage();
        if (!size || !page)
            return;
        clsImageClip& clip = *ImageClip();
        const bool portrait = page->IsPortrait();
        const double lm = gPrinterInfo->LeftMargin(portrait), tm = gPrinterInfo->TopMargin(portrait);
        const double printWidth = gPrinterInfo->PrintWidth(portrait), printHeight = gPrinterInfo->PrintHeight(portrait);
        const double rl = clip.RenderLeft(), rt = clip.RenderTop(), rw = clip.RenderWidth(), rh = clip.RenderHeight();
        // The picture must overlap the printable area by at least 100 twips in both directions.
        // Otherwise trimming would leave next to nothing or nothing at all, so it beeps and
        // changes nothing.
        if (!(rl + rw >= lm + kMinOverlapTwips && rl <= lm + printWidth - kMinOverlapTwips &&
              rt + rh >= tm + kMinOverlapTwips && rt <= tm + printHeight - kMinOverlapTwips)) {
            GetToolDialogs().beep();
            return;
        }
        // The picture is placed in twips but the overhang is measured in canvas pixels, and these
        // factors convert between them. The bounds are inclusive: a canvas starting at 50 and 700
        // wide ends at 749.
        const double xs = size->ScrPixPerPrnTwipX(), ys = size->ScrPixPerPrnTwipY();
        const int32_t leftBound = size->CanvasLeftPix(), rightBound = leftBound + size->CanvasWidthPix() - 1;
        const int32_t topBound = size->CanvasTopPix(), bottomBound = topBound + size->CanvasHeightPix() - 1;

        // Top.
        const int32_t hPix = RoundToLong(rh * ys), topPix = RoundToLong(rt * ys);
        if (hPix > 0 && topPix < topBound) {
            // Crop rows per canvas pixel turn the overhang into source rows: 3000 rows shown on
            // 600 pixels give 5, so 20 pixels over the top cut 100 rows.
            const double rowsPerPix = double(clip.CropHeight()) / hPix;
            clip.RenderTop(tm);
            cropRowTop_ += RoundToLong((topBound - topPix) * rowsPerPix);
            clip.CropTop(cropRowTop_);
        }
        // Left.
        int32_t wPix = RoundToLong(clip.RenderWidth() * xs);
        const int32_t leftPix = RoundToLong(clip.RenderLeft() * xs);
        if (wPix > 0 && leftPix < leftBound) {
            const double colsPerPix = double(clip.CropWidth()) / wPix;
            // The width must shrink before the left edge moves, because the amount is the distance
            // from the old left edge to the margin. Both changes together keep the right edge in
            // place.
            clip.RenderWidth(clip.RenderWidth() - (lm - clip.RenderLeft()));
            clip.RenderLeft(lm);
            cropColLeft_ += RoundToLong((leftBound - leftPix) * colsPerPix);
            clip.CropLeft(cropColLeft_);
        }
        // Right.
        wPix = RoundToLong(clip.RenderWidth() * xs);
        const int32_t rightPix = RoundToLong(clip.RenderLeft() * xs) + wPix - 1;
        if (wPix > 0 && rightPix > rightBound) {
            const double colsPerPix = double(clip.CropWidth()) / wPix;
            const int32_t d = rightPix - rightBound;
            cropColRight_ -= RoundToLong(d * colsPerPix);
            clip.CropWidth(cropColRight_ - cropColLeft_ + 1);
            // Here the overhang goes back from pixels to twips: 20 pixels at 0.05 pixels per twip
            // take 400 twips off the width.
            clip.RenderWidth(clip.RenderWidth() - d / xs);
        }
        ApplyCropRect(false);
        // Bottom: each pass cuts the rows the overhang stands for and lets the printed
        // height follow, until the last row is inside. A pass that cuts nothing (an overhang
        // of half a row or less) would be repeated unchanged, so it ends the passes.
        for (int32_t pass = 0; pass < kMaxBottomPasses; ++pass) {
            // Pending events are handled before each pass, and the sizes are then read from the
            // clip anew, not carried over from the pass before.
            QApplication::processEvents();
            const int32_t heightPix = RoundToLong(clip.RenderHeight() * ys);
            const int32_t bottomPix = RoundToLong(clip.RenderTop() * ys) + heightPix - 1;
            if (heightPix <= 0 || bottomPix <= bottomBound)
                break;
            const double rowsPerPix = double(clip.CropHeight()) / heightPix;
            const int32_t cut = RoundToLong((bottomPix - bottomBound) * rowsPerPix);
            if (cut == 0)
                break;
            cropRowBottom_ -= cut;
            clip.CropHeight(cropRowBottom_ - cropRowTop_ + 1);
        }
        // The rounded cuts can leave a crop that is too small or starts too far in. In 1000
        // columns, 500 to 510 becomes 500 to 523, and a start at 990 becomes 976 to 999. Only the
        // limited edges are applied at the end.
        LimitCropSpan(cropColLeft_, cropColRight_, c.W());
        LimitCropSpan(cropRowTop_, cropRowBottom_, c.H());
        ApplyCropRect(true);
    });
}
