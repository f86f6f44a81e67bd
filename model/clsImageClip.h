#pragma once
// A picture element: one row of tblImageClip, owned by one page element. It names the
// picture file (through its source image), the part of the picture shown (crop rectangle in
// pixels of the turned picture), where and how wide it is printed (twips of the sheet; the
// height follows from the crop's aspect), the processing, the outline shape and the frame.
//
// Reading and processing the picture itself is not built yet: LoadImage and the image makers
// do nothing, and a picture is never usable, so the crop keeps what is stored.

#include <cstdint>
#include <memory>
#include <string>

#include "model/clsImageFrame.h"
#include "model/clsSourceImage.h"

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
    int32_t CropTop() const { return cropTop_; }
    int32_t CropLeft() const { return cropLeft_; }
    int32_t CropHeight() const { return cropHeight_; }
    int32_t CropWidth() const { return cropWidth_; }
    double RenderTop() const { return renderTop_; }
    void RenderTop(double value);
    double RenderLeft() const { return renderLeft_; }
    void RenderLeft(double value);
    double RenderWidth() const { return renderWidth_; }
    void RenderWidth(double value);
    // CropHeight / CropWidth x RenderWidth; never stored.
    double RenderHeight() const { return renderHeight_; }
    int32_t Rotation() const { return rotation_; }
    bool FlipH() const { return flipH_; }
    bool FlipV() const { return flipV_; }
    bool MakeGray() const { return makeGray_; }
    int32_t BSEffect() const { return bsEffect_; }
    double BSMagnitude() const { return bsMagnitude_; }
    double Brightness() const { return brightness_; }
    double Contrast() const { return contrast_; }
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

    void LoadImage() {}
    void UnLoadImage() {}
    void CreateProcessedImage() {}
    void CreateViewingImage() {}
    void RenderToViewingWindow() {}
    void RenderToPreview() {}
    void RenderToPrinter() {}
    void RenderToFile(gdi::DeviceContext&, double /*pixPerTwipX*/, double /*pixPerTwipY*/) {}

private:
    void GoToMe();
    void LoadFrame();
    void UpdateRenderHeight();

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
};

// The picture file's folder and name for the album summary, with a tab and "**MISSING"
// when no file is there.
std::string StringFullDetails(const clsImageClip& clip);
