// The picture of a picture element: reading it, the images made of it, and drawing it on the
// canvas, the preview, the printer and page images.

#include <algorithm>

#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Effects.h"
#include "imaging/ImgX_Import.h"
#include "model/CanvasPictures.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsUniqueInfo.h"
#include "output/PageComposition.h"
#include "output/PictureDrawing.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "platform/VLError.h"
#include "platform/gdi/DeviceContext.h"

namespace {

// The coarsest reduction, which the printer's own load uses: it reads the whole picture for
// its drawing anyway.
constexpr int32_t kCoarsestReduction = 8;

// Screen pixels for one twip of the sheet, asked from the picture window at each use, so a changed
// scale is picked up by the next plan.
double CanvasPixPerTwipX()
{
    return GetPictureWindow().scrPixPerPrnTwipX();
}

double CanvasPixPerTwipY()
{
    return GetPictureWindow().scrPixPerPrnTwipY();
}

// Runs a step of preparing or drawing a picture; false when the imaging library failed or
// memory ran short (the callers then leave the picture out, it is no fault of the program).
template <class Step>
bool Succeeded(Step&& step)
{
    // Only these two kinds of exception become false; others pass on to the caller. The step may
    // have been left half done, so callers follow a false with FailedToShow, which clears the
    // images.
    try {
        step();
        return true;
    } catch (const VLError&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

// Gathers the values that change pixels without moving the crop or size. The rotation is not among
// them: it is handed to the source image when the picture is read.
PictureProcessing clsImageClip::Processing() const
{
    PictureProcessing p;
    p.flipV = flipV_;
    p.flipH = flipH_;
    p.brightness = brightness_;
    p.contrast = contrast_;
    p.bsEffect = bsEffect_;
    p.bsMagnitude = bsMagnitude_;
    p.makeGray = makeGray_;
    return p;
}

int32_t clsImageClip::CanvasReduction(int32_t boxWidth, int32_t boxHeight) const
{
    // Some processing cannot work on a reduced picture, so it rules out a reduction whatever the
    // box size.
    if (Processing().NeedsFullPicture())
        return 1;
    // Compares the box with the crop, not the whole picture: a small crop shown large needs a
    // finer read than the full picture in the same box.
    return ReductionForBox(cropWidth_, cropHeight_, boxWidth, boxHeight);
}

// Two equal plans mean the same screen image, which is how LoadForCanvas decides whether a picture
// made elsewhere still fits. A new value that affects the canvas image has to be added here too.
ViewingPlan clsImageClip::CanvasPlan() const
{
    ViewingPlan plan;
    plan.path = sourceImage_->FullPath();
    plan.rotation = rotation_;
    plan.processing = Processing();
    plan.cropLeft = cropLeft_;
    plan.cropTop = cropTop_;
    plan.cropWidth = cropWidth_;
    plan.cropHeight = cropHeight_;
    plan.width = RoundToLong(CanvasPixPerTwipX() * renderWidth_);
    plan.height = RoundToLong(CanvasPixPerTwipY() * renderHeight_);
    plan.reduction = CanvasReduction(plan.width, plan.height);
    return plan;
}

void clsImageClip::LoadForCanvas(const ViewingPlan* plan, ImgX* made, ImgX* madeOpacity)
{
    // Taken before loading, because LoadPicture can change the crop and, through CheckSizes, the
    // size.
    const ViewingPlan before = CanvasPlan();
    // When processed pictures are to be kept, the ready image is not enough, since it brings no
    // processed picture with it; the clip then takes the full path.
    if (!plan || !made || *plan != before || gUniqueInfo.CacheProcessedImage()) {
        LoadImage();
        CreateProcessedImage();
        CreateViewingImage();
        return;
    }
    // The file is checked here as LoadImage checks it; its pixels are the ones made.
    Traced("clsImageClip.LoadImage", [&] { LoadPicture(0); });
    // Compared again because the load may have corrected the crop or size, and the ready image
    // would then show the wrong part.
    if (SourceImageUsable() && CanvasPlan() == before) {
        // A processed picture from earlier values must go, or a later CreateViewingImage could
        // build on it.
        DeleteProcessedBitmap();
        viewingWidth_ = before.width;
        viewingHeight_ = before.height;
        viewingReduction_ = before.reduction;
        viewing_ = BitmapOfImage(*made);
        viewingOpacity_ = madeOpacity ? BitmapOfImage(*madeOpacity) : QImage();
        return;
    }
    // The load moved the crop or the size: the picture read as LoadImage reads it.
    if (SourceImageUsable() && !sourceImage_->ReadPicture(before.reduction))
        unloadable_ = true;
    // Should the corrected plan need a finer picture than the one just read, CreateViewingImage
    // reads it again.
    CreateProcessedImage();
    CreateViewingImage();
}

void clsImageClip::LoadImage()
{
    Traced("clsImageClip.LoadImage", [&] {
        // The box comes from the size before loading. If the load then corrects the crop,
        // CreateViewingImage checks the reduction again.
        const int32_t boxWidth = RoundToLong(CanvasPixPerTwipX() * renderWidth_);
        const int32_t boxHeight = RoundToLong(CanvasPixPerTwipY() * renderHeight_);
        LoadPicture(CanvasReduction(boxWidth, boxHeight));
    });
}

void clsImageClip::LoadPicture(int32_t reduction)
{
    Traced("clsImageClip.LoadImage", [&] {
        // Set before the outcome is known: loaded_ says that a load was tried, not that it worked.
        // A missing file therefore also counts as loaded.
        loaded_ = true;
        sourceImage_->Load(sourceImageID_);
        sourceImage_->LoadImage(rotation_, reduction);
        missing_ = sourceImage_->SourceImageMissing();
        unloadable_ = sourceImage_->SourceImageUnLoadable();
        // Leaves the crop and the row untouched, so a missing file does not cost the clip its
        // crop.
        if (!SourceImageUsable())
            return;
        const int32_t wide = SourcePixelsWide(), high = SourcePixelsHigh();
        cropTop_ = std::max(cropTop_, 0);
        cropLeft_ = std::max(cropLeft_, 0);
        // In a picture 1000 wide, a left edge of 990 moves back to 976 with a width of 24. In one
        // only 10 wide, an edge of 0 becomes -14 with width 24, and CheckSizes below brings that
        // to left 0 and width 10.
        if (cropLeft_ > wide - kMinImagePixels) {
            cropLeft_ = wide - kMinImagePixels;
            cropWidth_ = kMinImagePixels;
        }
        if (cropTop_ > high - kMinImagePixels) {
            cropTop_ = high - kMinImagePixels;
            cropHeight_ = kMinImagePixels;
        }
        cropWidth_ = std::max(cropWidth_, kMinImagePixels);
        cropHeight_ = std::max(cropHeight_, kMinImagePixels);
        // Cuts a crop that still reaches past the picture, works out the printed height and stores
        // what changed.
        CheckSizes();
    });
}

// viewingWidth_ and viewingHeight_ are kept on purpose of use: the canvas placeholder is drawn
// with them.
void clsImageClip::UnLoadImage()
{
    sourceImage_->UnLoadImage();
    processed_.reset();
    processedOpacity_.reset();
    processedReduction_ = 0;
    viewing_ = QImage();
    viewingOpacity_ = QImage();
    viewingReduction_ = 0;
    loaded_ = false;
    missing_ = true;
    unloadable_ = true;
}

// Frees the images first, as UnLoadImage resets the flags too. loaded_ then goes back to true,
// which keeps RenderToOutput from reading the failed file again on the printer.
void clsImageClip::MarkUnLoadable()
{
    UnLoadImage();
    loaded_ = true;
    missing_ = false;
    unloadable_ = true;
}

// The clip is marked before the message opens, so a drawing that happens meanwhile finds the
// picture unusable and does not fail a second time.
void clsImageClip::FailedToShow()
{
    MarkUnLoadable();
    GetProgressWindow().hide();
    ShowMessageBox(gThisProgramName, "Can't load Image '" + sourceImage_->FileName() + "'.");
}

void clsImageClip::CreateProcessedImagePrivate(bool fullSize)
{
    if (!SourceImageUsable())
        return;
    // Uses the picture the source image holds at its reduction; when full size is asked for or
    // none is held, the full picture is taken and the reduction counts as 1.
    std::unique_ptr<ImgX> image = fullSize || sourceImage_->Reduction() == 0 ? sourceImage_->FullImageX()
                                                                              : sourceImage_->ImageX();
    const int32_t reduction = fullSize || sourceImage_->Reduction() == 0 ? 1 : sourceImage_->Reduction();
    ProcessPicture(*image, Processing());
    std::unique_ptr<ImgX> opacity = fullSize || sourceImage_->Reduction() == 0 ? sourceImage_->FullOpacityImageX()
                                                                                : sourceImage_->OpacityImageX();
    if (opacity)
        ProcessPicture(*opacity, OpacityProcessing(Processing()));
    // The members change only after both pictures are processed. If a step throws, the earlier
    // pair and its reduction still belong together.
    processed_ = std::move(image);
    processedOpacity_ = std::move(opacity);
    processedReduction_ = reduction;
}

// Differs from CreateProcessedImagePrivate in that the caller picks the reduction, whatever the
// source image holds; output needs this because its box is not the canvas box.
void clsImageClip::CreateProcessedImageAt(int32_t reduction)
{
    if (!SourceImageUsable())
        return;
    std::unique_ptr<ImgX> image = sourceImage_->FullImageX(reduction);
    ProcessPicture(*image, Processing());
    std::unique_ptr<ImgX> opacity = sourceImage_->FullOpacityImageX(reduction);
    if (opacity)
        ProcessPicture(*opacity, OpacityProcessing(Processing()));
    processed_ = std::move(image);
    processedOpacity_ = std::move(opacity);
    processedReduction_ = reduction;
}

// The reduction is cleared with the pictures, since a value below 1 stands for none held in the
// tests before drawing.
void clsImageClip::DeleteProcessedBitmap()
{
    processed_.reset();
    processedOpacity_.reset();
    processedReduction_ = 0;
}

void clsImageClip::CreateProcessedImage()
{
    Traced("clsImageClip.CreateProcessedImage", [&] {
        // Dropped even when nothing new is made, so that CreateViewingImage cannot reuse a picture
        // with old processing.
        DeleteProcessedBitmap();
        if (!gUniqueInfo.CacheProcessedImage())
            return;
        if (!Succeeded([&] { CreateProcessedImagePrivate(false); }))
            FailedToShow();
    });
}

QImage clsImageClip::ProceessedBitmap()
{
    return Traced("clsImageClip.ProceessedBitmap", [&] {
        QImage bitmap;
        if (!Succeeded([&] {
                // A reduced picture held for the canvas is replaced by the full-size one. For an
                // unusable picture nothing is made and the bitmap stays empty.
                if (!processed_ || processedReduction_ != 1)
                    CreateProcessedImagePrivate(true);
                if (processed_)
                    bitmap = BitmapOfImage(*processed_);
            }))
            FailedToShow();
        return bitmap;
    });
}

void clsImageClip::CreateViewingImage()
{
    Traced("clsImageClip.CreateViewingImage", [&] {
        // Set before the check for a usable picture, because the placeholder needs the box size as
        // well.
        viewingWidth_ = RoundToLong(CanvasPixPerTwipX() * renderWidth_);
        viewingHeight_ = RoundToLong(CanvasPixPerTwipY() * renderHeight_);
        if (!SourceImageUsable())
            return;
        bool builtHere = false;
        const bool made = Succeeded([&] {
            const ViewingPlan plan = CanvasPlan();
            // The picture must give the crop at least the box's pixels: read again, finer,
            // when the crop, width or layout has grown past what a held one gives.
            if (processed_ && (processedReduction_ < 1 || processedReduction_ > plan.reduction))
                DeleteProcessedBitmap();
            if (!processed_) {
                // A lower reduction means more pixels: a held 4 is too coarse for a plan of 2 and
                // is read again, while a held 2 serves a plan of 4 as it is.
                if (sourceImage_->Reduction() == 0 || sourceImage_->Reduction() > plan.reduction) {
                    if (!sourceImage_->ReadPicture(plan.reduction))
                        RaiseError(-1, "The picture file could not be read again.", "clsImageClip.CreateViewingImage");
                }
                CreateProcessedImagePrivate(false);
                builtHere = true;
            }
            viewing_ = BitmapOfImage(*ViewingOfProcessed(*processed_, processedReduction_, plan));
            viewingOpacity_ = processedOpacity_
                                  ? BitmapOfImage(*ViewingOfProcessed(*processedOpacity_, processedReduction_, plan))
                                  : QImage();
            viewingReduction_ = processedReduction_;
            // Lets go only of a processed picture made for this call; one kept by
            // CreateProcessedImage stays for the next change.
            if (builtHere)
                DeleteProcessedBitmap();
        });
        // A redraw needs the screen image alone: the picture read for it is let go, and read
        // again when a change needs it.
        sourceImage_->UnLoadImage();
        // Reported last, after the picture has been let go. On success missing_ and unloadable_
        // are unchanged, so the clip still counts as usable.
        if (!made)
            FailedToShow();
    });
}

// Only the printer loads a picture that is not held. The preview and page images need it loaded
// beforehand, or the clip draws nothing there.
void clsImageClip::Render(gdi::DeviceContext& dc, const PageSurface& surface)
{
    if (surface.kind == SurfaceKind::Canvas)
        RenderViewingImage(dc, surface.scaleX, surface.scaleY);
    else
        RenderToOutput(dc, surface.scaleX, surface.scaleY, surface.kind == SurfaceKind::Printer);
}

void clsImageClip::RenderViewingImage(gdi::DeviceContext& dc, double px, double py)
{
    Traced("clsImageClip.RenderToViewingWindow", [&] {
        const bool portrait = page_ ? page_->IsPortrait() : true;
        // Positions are kept from the sheet's edge but drawn from the margin. At 0.05 pixels a
        // twip, a left of 1440 with a margin of 360 gives 54.
        const int32_t x = RoundToLong((renderLeft_ - gPrinterInfo->LeftMargin(portrait)) * px);
        const int32_t y = RoundToLong((renderTop_ - gPrinterInfo->TopMargin(portrait)) * py);
        if (!SourceImageUsable()) {
            DrawPicturePlaceholder(dc, x, y, viewingWidth_, viewingHeight_, unloadable_, sourceImage_->FileName(),
                                   sourceImage_->FullPath());
            return;
        }
        if (!Succeeded([&] {
                DrawPictureFrame(dc, shapeNumber_, x, y, viewingWidth_, viewingHeight_, px, py,
                                 PictureFrameStyle{FrameRed(), FrameGreen(), FrameBlue(), FrameThickness()},
                                 !viewingOpacity_.isNull());
                // The frame is drawn first and the picture over it. The image is null until
                // CreateViewingImage has run, and then the frame appears alone.
                if (!viewing_.isNull())
                    DrawPictureBitmap(dc, viewing_, shapeNumber_, x, y, viewingWidth_, viewingHeight_,
                                      viewingOpacity_);
            }))
            FailedToShow();
    });
}

void clsImageClip::RenderToOutput(gdi::DeviceContext& dc, double px, double py, bool loadHere)
{
    Traced("clsImageClip.RenderToOutput", [&] {
        // Remembers whether this call did the loading, so that the end frees just that and leaves
        // a picture loaded by others in place. A picture marked as failed counts as loaded and is
        // not tried again.
        const bool loadedHere = loadHere && !loaded_;
        if (loadedHere)
            LoadPicture(kCoarsestReduction);
        bool builtHere = false, failed = false;
        if (SourceImageUsable()) {
            // A picture that fails here is left out of this output and of every later one
            // until its page is loaded again; the output goes on with the next element.
            failed = !Succeeded([&] {
                const bool portrait = page_ ? page_->IsPortrait() : true;
                const int32_t x = RoundToLong((renderLeft_ - gPrinterInfo->LeftMargin(portrait)) * px);
                const int32_t y = RoundToLong((renderTop_ - gPrinterInfo->TopMargin(portrait)) * py);
                // At least one pixel each way, so that a tiny picture at a small scale does not
                // give an empty box.
                const int32_t w = std::max(1, RoundToLong(px * renderWidth_));
                const int32_t h = std::max(1, RoundToLong(py * renderHeight_));
                // The picture is read no finer than the output box needs: a held processed
                // picture that gives the box its pixels is used as it is.
                const int32_t needed = CanvasReduction(w, h);
                // A held reduction of 2 serves a need of 4. A held 4 for a need of 2 is replaced,
                // and the finer picture is dropped at the end without bringing the coarser one
                // back.
                if (!processed_ || processedReduction_ < 1 || processedReduction_ > needed) {
                    CreateProcessedImageAt(needed);
                    builtHere = true;
                }
                DrawPictureFrame(dc, shapeNumber_, x, y, w, h, px, py,
                                 PictureFrameStyle{FrameRed(), FrameGreen(), FrameBlue(), FrameThickness()},
                                 processedOpacity_ != nullptr);
                // The crop is kept in pixels of the full picture, while the processed one may be
                // reduced, so the crop is brought to its scale first.
                const HeldCrop crop =
                    CropOnHeld(cropLeft_, cropTop_, cropWidth_, cropHeight_, processedReduction_, *processed_);
                // Fewer pixels than the crop: resampled by the library; more: stretched when drawn.
                const bool reduce = w < crop.width;
                // A held crop of 1200 x 800 for a box 600 x 400 is resampled to 600 x 400; for a
                // box 2400 wide it stays 1200 x 800 and is stretched in drawing. The transparency
                // below uses the same size, so the two match pixel for pixel.
                const int32_t bw = reduce ? w : crop.width, bh = reduce ? h : crop.height;
                const QImage bitmap = BitmapOfImage(*CropResampled(*processed_, crop, bw, bh));
                const QImage opacity =
                    processedOpacity_ ? BitmapOfImage(*CropResampled(*processedOpacity_, crop, bw, bh)) : QImage();
                DrawPictureBitmap(dc, bitmap, shapeNumber_, x, y, w, h, opacity);
            });
        }
        // A failed picture stays marked unloadable, so that it is named only once.
        if (failed)
            FailedToShow();
        else if (loadedHere)
            UnLoadImage();
        else if (builtHere)
            DeleteProcessedBitmap();
    });
}
