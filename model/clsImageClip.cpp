/*
 * Keeps a picture element's values in memory in step with its database row, and holds its width
 * and crop within their limits. Load reads the row, the source image's row and the frame; after
 * that a setter changes its field and writes it back. The printed width and the four crop fields
 * depend on each other, so their setters go through CheckSizes, which corrects them together,
 * works out the printed height and lets WriteSizes store the result. The table calls act on the
 * current row, which is why GoToMe comes before them.
 */
#include "model/clsImageClip.h"

#include "database/tblImageClip.h"
#include "database/tblImageFrame.h"
#include "database/tblSourceImage.h"
#include "frame/modCommon.h"
#include "model/WriteThrough.h"
#include "model/clsPage.h"
#include "imaging/ImgX.h"
#include "model/clsImageSizer.h"
#include "model/clsPageElement.h"
#include "model/clsUnit.h"
#include "output/clsPrinterInfo.h"

#include <cmath>

clsImageClip::clsImageClip() = default;
clsImageClip::~clsImageClip() = default;

void clsImageClip::GoToMe()
{
    Traced("clsImageClip.GoToMe", [&] { tblImageClipGoToID(id_); });
}

void clsImageClip::Load(int32_t id, clsPage* page)
{
    Traced("clsImageClip.Load", [&] {
        // Set before CheckSizes runs below, which asks the page for its orientation; a null page
        // counts as portrait there.
        page_ = page;
        id_ = id;
        GoToMe();
        bool isNull = false;
        pageElementID_ = tblImageClipGetPageElementID(isNull);
        if (isNull)
            NullFieldFatal("PageElementID", id);
        sourceImageID_ = tblImageClipGetSourceImageID(isNull);
        if (isNull)
            NullFieldFatal("SourceImageID", id);
        cropTop_ = ReadOrFill(tblImageClipGetCropTop, tblImageClipPutCropTop, 0);
        cropLeft_ = ReadOrFill(tblImageClipGetCropLeft, tblImageClipPutCropLeft, 0);
        cropHeight_ = ReadOrFill(tblImageClipGetCropHeight, tblImageClipPutCropHeight, 100);
        cropWidth_ = ReadOrFill(tblImageClipGetCropWidth, tblImageClipPutCropWidth, 100);
        renderTop_ = ReadOrFill(tblImageClipGetRenderTop, tblImageClipPutRenderTop, 0.0);
        renderLeft_ = ReadOrFill(tblImageClipGetRenderLeft, tblImageClipPutRenderLeft, 0.0);
        renderWidth_ = ReadOrFill(tblImageClipGetRenderWidth, tblImageClipPutRenderWidth, 3000.0);
        bsEffect_ = ReadOrFill(tblImageClipGetBSEffect, tblImageClipPutBSEffect, 0);
        bsMagnitude_ = ReadOrFill(tblImageClipGetBSMagnitude, tblImageClipPutBSMagnitude, 0.0);
        brightness_ = ReadOrFill(tblImageClipGetBrightness, tblImageClipPutBrightness, 0.0);
        contrast_ = ReadOrFill(tblImageClipGetContrast, tblImageClipPutContrast, 0.0);
        rotation_ = ReadOrFill(tblImageClipGetRotate, tblImageClipPutRotate, 0);
        flipH_ = ReadOrFill(tblImageClipGetFlipH, tblImageClipPutFlipH, false);
        flipV_ = ReadOrFill(tblImageClipGetFlipV, tblImageClipPutFlipV, false);
        makeGray_ = ReadOrFill(tblImageClipGetMakeGray, tblImageClipPutMakeGray, false);
        shapeNumber_ = ReadOrFill(tblImageClipGetShapeNumber, tblImageClipPutShapeNumber, 0);

        sourceImage_ = std::make_unique<clsSourceImage>();
        sourceImage_->Load(sourceImageID_);
        // With these flags SourceImageUsable is false, so CheckSizes skips the limits that come
        // from the picture's pixels. It still has to run here, because it works out renderHeight_,
        // which is not read from the row.
        loaded_ = false;
        missing_ = true;
        unloadable_ = true;
        CheckSizes();
        LoadFrame();
    });
}

void clsImageClip::LoadFrame()
{
    Traced("clsImageClip.LoadFrame", [&] {
        // The later tblImageFrameGetID takes no clip id: it relies on the find, or else the
        // create, having left this clip's frame row current.
        if (!tblImageFrameFindByImageClipID(id_))
            tblImageFrameCreate(id_);
        bool isNull = false;
        frame_ = std::make_unique<clsImageFrame>();
        frame_->Load(tblImageFrameGetID(isNull));
    });
}

// Needs a crop width above 0, which CheckSizes ensures before calling. A crop 400 wide and 200
// high printed 3000 twips wide gives 200 / 400 x 3000 = 1500; the casts keep the division from
// being done in whole numbers.
void clsImageClip::UpdateRenderHeight()
{
    renderHeight_ = double(cropHeight_) / double(cropWidth_) * renderWidth_;
}

// The frame goes first, while the clip's row still exists. Afterwards frame_ is null, so the frame
// and matting accessors must no longer be called.
void clsImageClip::Delete()
{
    Traced("clsImageClip.Delete", [&] {
        if (frame_) {
            frame_->Delete();
            frame_.reset();
        }
        tblImageClipDeleteByID(id_);
    });
}

void clsImageClip::PageElementID(int32_t v)
{
    LetField("clsImageClip.Let PageElementID", pageElementID_, v, [&] {
        GoToMe();
        tblImageClipPutPageElementID(pageElementID_);
    });
}

// Changes the id and the row alone. The source image object goes on describing the old file until
// LoadPicture loads it again with the new id.
void clsImageClip::SourceImageID(int32_t v)
{
    LetField("clsImageClip.Let SourceImageID", sourceImageID_, v, [&] {
        GoToMe();
        tblImageClipPutSourceImageID(sourceImageID_);
    });
}

// Takes the position without limits. CheckSizes calls this setter itself, so calling CheckSizes
// from here would make the two call each other.
void clsImageClip::RenderTop(double v)
{
    LetField("clsImageClip.Let RenderTop", renderTop_, v, [&] {
        GoToMe();
        tblImageClipPutRenderTop(renderTop_);
    });
}

void clsImageClip::RenderLeft(double v)
{
    LetField("clsImageClip.Let RenderLeft", renderLeft_, v, [&] {
        GoToMe();
        tblImageClipPutRenderLeft(renderLeft_);
    });
}

// The width kept may differ from the one passed in, since CheckSizes rounds and limits it; read
// RenderWidth back after setting it.
void clsImageClip::RenderWidth(double v)
{
    LetField("clsImageClip.Let RenderWidth", renderWidth_, v, [&] { CheckSizes(); });
}

void clsImageClip::CropTop(int32_t v)
{
    LetField("clsImageClip.Let CropTop", cropTop_, v, [&] { CheckSizes(); });
}

void clsImageClip::CropLeft(int32_t v)
{
    LetField("clsImageClip.Let CropLeft", cropLeft_, v, [&] { CheckSizes(); });
}

void clsImageClip::CropHeight(int32_t v)
{
    LetField("clsImageClip.Let CropHeight", cropHeight_, v, [&] { CheckSizes(); });
}

void clsImageClip::CropWidth(int32_t v)
{
    LetField("clsImageClip.Let CropWidth", cropWidth_, v, [&] { CheckSizes(); });
}

// Sets the four fields before a single check. One at a time they would be cut against each other's
// old values: in a usable picture 1000 wide with left 600 and width 400, setting the width to 800
// first gets it cut to 400 again, even when the next call moves left to 100.
void clsImageClip::AdjustCropping(int32_t left, int32_t top, int32_t width, int32_t height)
{
    Traced("clsImageClip.AdjustCropping", [&] {
        cropLeft_ = left;
        cropTop_ = top;
        cropWidth_ = width;
        cropHeight_ = height;
        CheckSizes();
    });
}

// Sizes larger than the picture still count as the whole of it. While the picture is not usable
// its sizes read as 0, so a crop then counts as cropped only by a top or left of 1 or more.
bool clsImageClip::IsCropped() const
{
    return !(cropTop_ < 1 && cropLeft_ < 1 && cropHeight_ >= SourcePixelsHigh() && cropWidth_ >= SourcePixelsWide());
}

void clsImageClip::CheckSizes()
{
    Traced("clsImageClip.CheckSizes", [&] {
        const double unitTwips = gCurrentUnit->TwipsPerThis();
        const double minWidth = gImageSizer->MinWidthTwips();
        const double maxDimension = gImageSizer->MaxDimensionTwips();
        const double printWidth = gPrinterInfo->PrintWidth(page_ ? page_->IsPortrait() : true);
        // Each correction changes one value and starts again from the top; the pass that
        // finds nothing more to correct writes the result.
        for (;;) {
            // Rounds to hundredths of the current unit. With a unit of 1440 twips, 3000 twips is
            // 2.0833 units, becomes 2.08 and so 2995.2 twips.
            renderWidth_ = std::nearbyint(renderWidth_ / unitTwips * 100.0) / 100.0 * unitTwips;
            if (renderWidth_ < minWidth) {
                renderWidth_ = minWidth;
                continue;
            }
            if (renderWidth_ > maxDimension) {
                const double excess = renderWidth_ - maxDimension;
                renderWidth_ = maxDimension;
                double left = renderLeft_;
                if (left + renderWidth_ < printWidth) {
                    left += excess / 2;
                    if (left + renderWidth_ < printWidth)
                        left = 0;
                }
                // Goes through the setter because WriteSizes does not store the position; the row
                // gets the new left edge here.
                RenderLeft(left);
                continue;
            }
            if (cropTop_ < 0) { cropTop_ = 0; continue; }
            if (cropHeight_ < 1) { cropHeight_ = 1; continue; }
            if (cropLeft_ < 0) { cropLeft_ = 0; continue; }
            if (cropWidth_ < 1) { cropWidth_ = 1; continue; }
            if (SourceImageUsable()) {
                const int32_t high = SourcePixelsHigh(), wide = SourcePixelsWide();
                // The edge is brought inside before the extent is cut, because the extent is
                // measured from it. In a picture 600 high, top 500 with height 200 leaves a height
                // of 100.
                if (cropTop_ > high - 1) { cropTop_ = high - 1; continue; }
                if (cropHeight_ > high - cropTop_) { cropHeight_ = high - cropTop_; continue; }
                if (cropLeft_ > wide - 1) { cropLeft_ = wide - 1; continue; }
                if (cropWidth_ > wide - cropLeft_) { cropWidth_ = wide - cropLeft_; continue; }
            }
            // Comes after the width and crop have passed their checks, as the height is derived
            // from both.
            UpdateRenderHeight();
            if (renderHeight_ > maxDimension) {
                if (renderTop_ < 0)
                    RenderTop(0.0);
                // Too tall a picture loses crop height and keeps its width. With a limit of 10000,
                // a width of 5000 and a crop 400 wide, 10000 / 5000 x 400 - 1 = 799, which prints
                // 9987.5 high; the 1 taken off keeps rounding from going over the limit again.
                cropHeight_ = RoundToLong(maxDimension / renderWidth_ * cropWidth_) - 1;
                continue;
            }
            break;
        }
        WriteSizes();
    });
}

// The width and the crop, in this order, each written only where the row holds another value
// (or Null): a picture whose row is already within its limits is loaded and shown without a
// write, so looking at an album leaves its database as it was.
void clsImageClip::WriteSizes()
{
    // The getters and setters below carry no id, so this clip's row must be current before the
    // first comparison.
    GoToMe();
    const auto writeWhenChanged = [](const auto& get, const auto& put, const auto& value) {
        bool isNull = false;
        const auto stored = get(isNull);
        if (isNull || stored != value)
            put(value);
    };
    writeWhenChanged(tblImageClipGetRenderWidth, tblImageClipPutRenderWidth, renderWidth_);
    writeWhenChanged(tblImageClipGetCropTop, tblImageClipPutCropTop, cropTop_);
    writeWhenChanged(tblImageClipGetCropHeight, tblImageClipPutCropHeight, cropHeight_);
    writeWhenChanged(tblImageClipGetCropLeft, tblImageClipPutCropLeft, cropLeft_);
    writeWhenChanged(tblImageClipGetCropWidth, tblImageClipPutCropWidth, cropWidth_);
}

void clsImageClip::Rotation(int32_t v)
{
    Traced("clsImageClip.Let Rotation", [&] {
        if (v == rotation_)
            return;
        // Without a usable picture the pixel sizes read as 0 and the crop could not be carried
        // over to the turned picture.
        if (!SourceImageUsable() || !loaded_)
            ErrorHandler(-1, "No Image Available", "Let Rotation");
        // The old crop and picture sizes are copied before anything changes, since the formulas
        // below need them as they were before the turn.
        const int32_t l = cropLeft_, t = cropTop_, w = cropWidth_, h = cropHeight_;
        const int32_t wide = SourcePixelsWide(), high = SourcePixelsHigh();
        const bool inRange = v >= 0 && v <= 3 && rotation_ >= 0 && rotation_ <= 3;
        // Clockwise quarter turns from the old position to the new one. The added 4 is needed
        // because % keeps the sign: from 3 to 0 gives -3, then 1.
        const int32_t turn = inRange ? ((v - rotation_) % 4 + 4) % 4 : 0;
        int32_t newLeft = 0, newTop = 0, newWidth = 0, newHeight = 0;
        double newRenderWidth = renderWidth_;
        switch (turn) {
        case 1:
            // In a picture 1000 x 600, a crop at left 100, top 50, 300 wide and 200 high moves to
            // left 600 - 50 - 200 = 350, top 100, 200 wide and 300 high.
            newLeft = high - t - h, newTop = l, newWidth = h, newHeight = w;
            // The old printed height becomes the width, so the scale stays the same: 3000 x 2000
            // twips turns into 2000 wide, and CheckSizes then derives a height of 3000.
            newRenderWidth = renderHeight_;
            break;
        case 2:
            newLeft = wide - l - w, newTop = high - t - h, newWidth = w, newHeight = h;
            break;
        case 3:
            newLeft = t, newTop = wide - l - w, newWidth = h, newHeight = w;
            newRenderWidth = renderHeight_;
            break;
        default:
            break;
        }
        rotation_ = v;
        GoToMe();
        tblImageClipPutRotate(rotation_);
        sourceImage_->SetRotation(rotation_);
        cropLeft_ = newLeft;
        cropTop_ = newTop;
        cropWidth_ = newWidth;
        cropHeight_ = newHeight;
        renderWidth_ = newRenderWidth;
        // Limits the turned crop against the sizes the source image gives after SetRotation, then
        // stores it with the new width and height worked out.
        CheckSizes();
    });
}

void clsImageClip::FlipH(bool v)
{
    Flip(false, v);
}

void clsImageClip::FlipV(bool v)
{
    Flip(true, v);
}

void clsImageClip::Flip(bool vertical, bool v)
{
    bool& held = vertical ? flipV_ : flipH_;
    Traced(vertical ? "clsImageClip.Let FlipV" : "clsImageClip.Let FlipH", [&] {
        if (v == held)
            return;
        // The mirrored edge is measured on the picture's width or height: without the picture
        // it would leave the picture.
        if (!SourceImageUsable() || !loaded_)
            ErrorHandler(-1, "No Image Available", vertical ? "Let FlipV" : "Let FlipH");
        held = v;
        GoToMe();
        (vertical ? tblImageClipPutFlipV : tblImageClipPutFlipH)(held);
        if (IsCropped()) {
            int32_t& edge = vertical ? cropTop_ : cropLeft_;
            // The distance to the far edge becomes the distance to the near one. In a picture 1000
            // wide, left 100 with width 300 becomes 1000 - 300 - 100 = 600, and a second flip
            // brings back 100.
            edge = (vertical ? SourcePixelsHigh() - cropHeight_ : SourcePixelsWide() - cropWidth_) - edge;
            GoToMe();
            (vertical ? tblImageClipPutCropTop : tblImageClipPutCropLeft)(edge);
        }
    });
}

// Like the other processing setters, this leaves the images already made as they are. To show the
// change, call CreateProcessedImage, which drops the held picture, and then CreateViewingImage,
// which would otherwise reuse it.
void clsImageClip::MakeGray(bool v)
{
    LetField("clsImageClip.Let MakeGray", makeGray_, v, [&] {
        GoToMe();
        tblImageClipPutMakeGray(makeGray_);
    });
}

void clsImageClip::BSEffect(int32_t v)
{
    LetField("clsImageClip.Let BSEffect", bsEffect_, v, [&] {
        GoToMe();
        tblImageClipPutBSEffect(bsEffect_);
    });
}

void clsImageClip::BSMagnitude(double v)
{
    LetField("clsImageClip.Let BSMagnitude", bsMagnitude_, v, [&] {
        GoToMe();
        tblImageClipPutBSMagnitude(bsMagnitude_);
    });
}

void clsImageClip::Brightness(double v)
{
    LetField("clsImageClip.Let Brightness", brightness_, v, [&] {
        GoToMe();
        tblImageClipPutBrightness(brightness_);
    });
}

void clsImageClip::Contrast(double v)
{
    LetField("clsImageClip.Let Contrast", contrast_, v, [&] {
        GoToMe();
        tblImageClipPutContrast(contrast_);
    });
}

void clsImageClip::ShapeNumber(int32_t v)
{
    LetField("clsImageClip.Let ShapeNumber", shapeNumber_, v, [&] {
        GoToMe();
        tblImageClipPutShapeNumber(shapeNumber_);
    });
}

// The colour setters need the frame made by LoadFrame. The value is narrowed to 16 bits, so it has
// to fit in that range.
void clsImageClip::FrameRed(int32_t v) { frame_->Red(static_cast<int16_t>(v)); }
void clsImageClip::FrameGreen(int32_t v) { frame_->Green(static_cast<int16_t>(v)); }
void clsImageClip::FrameBlue(int32_t v) { frame_->Blue(static_cast<int16_t>(v)); }

std::string clsImageClip::Name() const
{
    const std::string& name = sourceImage_->FileName();
    const size_t first = name.find_first_not_of(' ');
    // A name that is empty or all blanks ends here, before the length is worked out from positions
    // that do not exist.
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

int32_t clsImageClip::ClickerIndex() const
{
    // Unlike CheckSizes, this has no answer for a clip without a page: page_ must be set and must
    // hold the element.
    return page_->PageElementByID(pageElementID_)->ClickerIndex();
}

std::string StringFullDetails(const clsImageClip& clip)
{
    return Traced("modUtilities.StringFullDetails", [&] {
        const clsSourceImage& source = clip.SourceImage();
        std::string text = source.Path() + "/" + source.FileName();
        // Looks for the file on disk at each call instead of using the clip's missing state, which
        // also reads as missing before the picture is loaded.
        if (!FileExists(source.FullPath()))
            text += "\t**MISSING";
        return text;
    });
}
