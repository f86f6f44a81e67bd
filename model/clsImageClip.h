#pragma once
// A picture element: one row of tblImageClip, owned by one page element. It names the
// picture file (through its source image), the part of the picture shown (crop rectangle in
// pixels of the turned picture), where and how wide it is printed (twips of the sheet; the
// height follows from the crop's aspect), the processing, the outline shape and the frame.
//
// For the canvas the clip keeps a screen-size viewing image of its crop, made from the
// source image's picture read at the coarsest reduction that still fills the screen box; the
// picture is let go once the viewing image is made and read again for the next change. The printer, the preview and page
// images start from the whole picture, read and processed for that call. A picture that fails
// while being prepared is marked unloadable, named once in a message and left out (the canvas
// shows its placeholder) until its page is loaded again.

#include <cstdint>
#include <memory>
#include <string>

#include <QImage>

#include "model/clsImageFrame.h"
#include "model/clsSourceImage.h"

class ImgX;
struct PictureProcessing;
struct PageSurface;
struct ViewingPlan;

class clsPage;
namespace gdi {
class DeviceContext;
}

class clsImageClip {
public:
    clsImageClip();
    ~clsImageClip();

    // Reads the row (Null optional fields get their defaults, written back), the source
    // image's row and the frame (made when the clip has none).
    void Load(int32_t id, clsPage* page);
    // Deletes the frame row and the clip's row; the source image row stays (clips share it).
    void Delete();
    void SetParentPage(clsPage* page) { page_ = page; }
    clsPage* ParentPage() const { return page_; }

    int32_t ID() const { return id_; }
    int32_t PageElementID() const { return pageElementID_; }
    void PageElementID(int32_t value);
    int32_t SourceImageID() const { return sourceImageID_; }
    void SourceImageID(int32_t value);
    // The crop and width setters write nothing themselves: CheckSizes limits and writes.
    int32_t CropTop() const { return cropTop_; }
    void CropTop(int32_t value);
    int32_t CropLeft() const { return cropLeft_; }
    void CropLeft(int32_t value);
    int32_t CropHeight() const { return cropHeight_; }
    void CropHeight(int32_t value);
    int32_t CropWidth() const { return cropWidth_; }
    void CropWidth(int32_t value);
    double RenderTop() const { return renderTop_; }
    void RenderTop(double value);
    double RenderLeft() const { return renderLeft_; }
    void RenderLeft(double value);
    double RenderWidth() const { return renderWidth_; }
    void RenderWidth(double value);
    // CropHeight / CropWidth x RenderWidth; never stored.
    double RenderHeight() const { return renderHeight_; }
    int32_t Rotation() const { return rotation_; }
    // Turns a usable, loaded picture (quarter turns clockwise): the crop follows the same part
    // of the picture and a quarter turn makes the old printed height the printed width.
    void Rotation(int32_t value);
    // A flip of a cropped picture mirrors the crop's edge so the same part stays shown; like a
    // turn, only of a usable, loaded picture.
    bool FlipH() const { return flipH_; }
    void FlipH(bool value);
    bool FlipV() const { return flipV_; }
    void FlipV(bool value);
    bool MakeGray() const { return makeGray_; }
    void MakeGray(bool value);
    int32_t BSEffect() const { return bsEffect_; }
    void BSEffect(int32_t value);
    double BSMagnitude() const { return bsMagnitude_; }
    void BSMagnitude(double value);
    double Brightness() const { return brightness_; }
    void Brightness(double value);
    double Contrast() const { return contrast_; }
    void Contrast(double value);

    // All four crop fields at once, then CheckSizes.
    void AdjustCropping(int32_t left, int32_t top, int32_t width, int32_t height);
    // Keeps the width, crop and height within the unit's hundredths, the size limits, the
    // picture and the printable width; writes the width and the crop whenever it ends.
    void CheckSizes();
    bool IsCropped() const;
    int32_t ShapeNumber() const { return shapeNumber_; }
    void ShapeNumber(int32_t value);

    // The frame, forwarded to the frame object (which writes through).
    int32_t FrameRed() const { return frame_->Red(); }
    void FrameRed(int32_t value);
    int32_t FrameGreen() const { return frame_->Green(); }
    void FrameGreen(int32_t value);
    int32_t FrameBlue() const { return frame_->Blue(); }
    void FrameBlue(int32_t value);
    double FrameThickness() const { return frame_->Thickness(); }
    void FrameThickness(double value) { frame_->Thickness(value); }
    // The printed box grown by the frame width on every side.
    double MattingLeft() const { return renderLeft_ - FrameThickness(); }
    void MattingLeft(double value) { RenderLeft(value + FrameThickness()); }
    double MattingTop() const { return renderTop_ - FrameThickness(); }
    void MattingTop(double value) { RenderTop(value + FrameThickness()); }
    double MattingWidth() const { return renderWidth_ + 2 * FrameThickness(); }
    double MattingHeight() const { return renderHeight_ + 2 * FrameThickness(); }

    clsSourceImage& SourceImage() const { return *sourceImage_; }
    // The picture file's name without surrounding blanks.
    std::string Name() const;
    // The hit-label index of the owning element (through the parent page).
    int32_t ClickerIndex() const;

    // Picture state: not loaded (after Load and UnLoadImage), usable, missing or unloadable.
    bool SourceImageIsLoaded() const { return loaded_; }
    bool SourceImageMissing() const { return missing_; }
    bool SourceImageUnLoadable() const { return unloadable_; }
    bool SourceImageUsable() const { return !missing_ && !unloadable_; }
    int32_t SourcePixelsWide() const { return SourceImageUsable() ? sourceImage_->PixelsWide() : 0; }
    int32_t SourcePixelsHigh() const { return SourceImageUsable() ? sourceImage_->PixelsHigh() : 0; }

    // Reads the picture (at the reduction the canvas box needs) and brings a crop that the
    // picture cannot give to at least 24 x 24 pixels inside it.
    void LoadImage();
    // Frees the picture and every image made of it; back to not loaded.
    void UnLoadImage();

    // What the canvas image is made of with the clip's values now.
    ViewingPlan CanvasPlan() const;
    // LoadImage, CreateProcessedImage and CreateViewingImage in one. `made`, when given, is
    // the viewing picture of `plan` made on a worker thread (see CanvasPictures.h): it is
    // taken when the plan is the clip's and the load leaves it so.
    void LoadForCanvas(const ViewingPlan* plan = nullptr, ImgX* made = nullptr, ImgX* madeOpacity = nullptr);

    // Drops the processed picture and, when the settings keep it, makes it again.
    void CreateProcessedImage();
    // The whole picture, processed, at full size (for the picture panel); kept until
    // DeleteProcessedBitmap. An empty image when the picture is not usable or fails.
    QImage ProceessedBitmap();
    void DeleteProcessedBitmap();
    // The crop resampled to the element's size on the canvas.
    void CreateViewingImage();
    int32_t ViewingWidth() const { return viewingWidth_; }
    int32_t ViewingHeight() const { return viewingHeight_; }
    const QImage& ViewingImage() const { return viewing_; }
    // The reduction of the picture the screen image was made from (1: full size).
    int32_t ViewingReduction() const { return viewingReduction_; }

    // Draws the picture on the surface: on the canvas its screen image (CreateViewingImage),
    // elsewhere the crop read and processed for the surface's scale (on a printer read here
    // when the picture is not held, and let go after).
    void Render(gdi::DeviceContext& dc, const PageSurface& surface);

private:
    void GoToMe();
    // The setter of FlipV (vertical) or FlipH.
    void Flip(bool vertical, bool value);
    void LoadFrame();
    void UpdateRenderHeight();
    void WriteSizes();
    PictureProcessing Processing() const;
    void LoadPicture(int32_t reduction);
    // The reduction the held picture may have for the canvas box.
    int32_t CanvasReduction(int32_t boxWidth, int32_t boxHeight) const;
    void CreateProcessedImagePrivate(bool fullSize);
    // The processed picture read from the file at the reduction (1: full size).
    void CreateProcessedImageAt(int32_t reduction);
    void MarkUnLoadable();
    // A failure while preparing or drawing the picture: unloadable, progress window hidden,
    // the user told once.
    void FailedToShow();
    void RenderViewingImage(gdi::DeviceContext& dc, double px, double py);
    void RenderToOutput(gdi::DeviceContext& dc, double px, double py, bool loadHere);

    int32_t id_ = 0;
    int32_t pageElementID_ = 0;
    int32_t sourceImageID_ = 0;
    int32_t cropTop_ = 0, cropLeft_ = 0, cropHeight_ = 100, cropWidth_ = 100;
    double renderTop_ = 0.0, renderLeft_ = 0.0, renderWidth_ = 3000.0, renderHeight_ = 0.0;
    int32_t bsEffect_ = 0;
    double bsMagnitude_ = 0.0, brightness_ = 0.0, contrast_ = 0.0;
    int32_t rotation_ = 0;
    bool flipH_ = false, flipV_ = false, makeGray_ = false;
    int32_t shapeNumber_ = 0;
    bool loaded_ = false, missing_ = true, unloadable_ = true;
    clsPage* page_ = nullptr;
    std::unique_ptr<clsSourceImage> sourceImage_;
    std::unique_ptr<clsImageFrame> frame_;
    // The processed picture and its reduction (1: full size); none unless being used or kept.
    std::unique_ptr<ImgX> processed_;
    // Its transparency processed alike (OpacityProcessing); none for an opaque picture.
    std::unique_ptr<ImgX> processedOpacity_;
    int32_t processedReduction_ = 0;
    QImage viewing_;
    QImage viewingOpacity_;   // null for an opaque picture
    int32_t viewingWidth_ = 0, viewingHeight_ = 0;
    int32_t viewingReduction_ = 0;
};

// The picture file's folder and name for the album summary, with a tab and "**MISSING"
// when no file is there.
std::string StringFullDetails(const clsImageClip& clip);
