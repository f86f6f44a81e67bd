/*
 * Lays out the picture window for one page: it derives a scale for each axis from window and
 * paper, then places the printable area and the starting points of new pictures and captions. The
 * steps build on each other, so the scales come first and the canvas size before the defaults.
 */
#include "output/clsWindowSize.h"

#include "frame/modCommon.h"
#include "imaging/ScreenTwips.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"

void clsWindowSize::SetData(int32_t formWidthPix, int32_t formHeightPix, bool isPortrait)
{
    const clsPrinterInfo& paper = *gPrinterInfo;
    formWidthPix_ = formWidthPix;
    formHeightPix_ = formHeightPix;
    isPortrait_ = isPortrait;
    formWidthTwips_ = RoundToLong(static_cast<double>(gTwipsPerPixelX) * formWidthPix);
    formHeightTwips_ = RoundToLong(static_cast<double>(formHeightPix) * gTwipsPerPixelY);
    // The band above the page is not paper, so it is taken off before scaling.
    const double pageHeight = formHeightPix - GetPictureWindow().pageTopPix();
    const double pageWidth = formWidthPix;
    scrPixPerPrnTwipX_ = pageWidth / paper.PaperWidth(isPortrait);
    scrPixPerPrnTwipY_ = pageHeight / paper.PaperHeight(isPortrait);
    // A page 816 pixels wide for 12240 twips gives 1/15 pixel per twip, so a 360 twip margin is 24
    // pixels.
    canvasLeftPix_ = RoundToLong(paper.LeftMargin(isPortrait) * scrPixPerPrnTwipX_);
    canvasTopPix_ = RoundToLong(paper.TopMargin(isPortrait) * scrPixPerPrnTwipY_);
    canvasWidthPix_ = RoundToLong(paper.PrintWidth(isPortrait) * scrPixPerPrnTwipX_);
    canvasHeightPix_ = RoundToLong(paper.PrintHeight(isPortrait) * scrPixPerPrnTwipY_);
    defImageLeft_ = RoundToLong(canvasWidthPix_ / 4.0);
    defImageTop_ = RoundToLong(canvasHeightPix_ / 10.0);
    defCaptionLeft_ = defImageLeft_;
    defCaptionTop_ = defImageTop_;
    defCaptionVertSpace_ = defImageTop_;
}
