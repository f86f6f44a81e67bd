#pragma once
// One layout of the picture window: its size, where the page's printable area (the canvas)
// lies on it, the scale between canvas pixels and printer twips, and where new pictures and
// captions go. Filled once by SetData from the window size, the printer geometry of the
// orientation and the screen's twips per pixel; only read after that.

#include <cstdint>

class clsWindowSize {
public:
    // Window width and height in pixels (the height includes the band above the page) and
    // the orientation. Needs gPrinterInfo, gTwipsPerPixelX/Y and the picture window's
    // PageTopPix. A paper size of 0 divides by zero, as the caller must not allow.
    void SetData(int32_t formWidthPix, int32_t formHeightPix, bool isPortrait);

    int32_t FormWidthPix() const { return formWidthPix_; }
    int32_t FormHeightPix() const { return formHeightPix_; }
    int32_t FormWidthTwips() const { return formWidthTwips_; }
    int32_t FormHeightTwips() const { return formHeightTwips_; }
    int32_t CanvasLeftPix() const { return canvasLeftPix_; }
    int32_t CanvasTopPix() const { return canvasTopPix_; }
    int32_t CanvasWidthPix() const { return canvasWidthPix_; }
    int32_t CanvasHeightPix() const { return canvasHeightPix_; }
    int32_t DefImageLeft() const { return defImageLeft_; }
    int32_t DefImageTop() const { return defImageTop_; }
    int32_t DefCaptionLeft() const { return defCaptionLeft_; }
    int32_t DefCaptionTop() const { return defCaptionTop_; }
    int32_t DefCaptionVertSpace() const { return defCaptionVertSpace_; }
    // Canvas pixels per twip of the printed sheet, across and down; never rounded.
    double ScrPixPerPrnTwipX() const { return scrPixPerPrnTwipX_; }
    double ScrPixPerPrnTwipY() const { return scrPixPerPrnTwipY_; }
    bool IsPortrait() const { return isPortrait_; }

private:
    int32_t formWidthPix_ = 0;
    int32_t formHeightPix_ = 0;
    int32_t formWidthTwips_ = 0;
    int32_t formHeightTwips_ = 0;
    int32_t canvasLeftPix_ = 0;
    int32_t canvasTopPix_ = 0;
    int32_t canvasWidthPix_ = 0;
    int32_t canvasHeightPix_ = 0;
    int32_t defImageLeft_ = 0;
    int32_t defImageTop_ = 0;
    int32_t defCaptionLeft_ = 0;
    int32_t defCaptionTop_ = 0;
    int32_t defCaptionVertSpace_ = 0;
    double scrPixPerPrnTwipX_ = 0;
    double scrPixPerPrnTwipY_ = 0;
    bool isPortrait_ = true;
};
