#pragma once
// One element (a picture or a caption) drawn on one surface as a page's composition hands it
// there: the surface's device context and the surface MakePageSurface makes of the registered
// picture window, the registered preview, the printer, or a bitmap at a scale.

#include "output/PageComposition.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "platform/gdi/DeviceContext.h"

template <class Element>
void DrawOnCanvas(Element& element, bool portrait = true)
{
    PictureWindowInterface& window = GetPictureWindow();
    gdi::DeviceContext& dc = window.canvasDC();
    element.Render(dc, MakePageSurface(SurfaceKind::Canvas, window.scrPixPerPrnTwipX(), window.scrPixPerPrnTwipY(),
                                       dc.width(), dc.height(), gPrinterInfo->PrintHeight(portrait)));
}

template <class Element>
void DrawOnPreview(Element& element, bool portrait = true)
{
    PreviewInterface& preview = GetPreview();
    gdi::DeviceContext& dc = preview.previewDC();
    element.Render(dc, MakePageSurface(SurfaceKind::Preview, preview.pixPerTwipX(), preview.pixPerTwipY(), dc.width(),
                                       dc.height(), gPrinterInfo->PrintHeight(portrait)));
}

template <class Element>
void DrawOnPrinter(Element& element, bool portrait = true)
{
    const clsPrinterInfo& p = *gPrinterInfo;
    element.Render(gVLPrinter->DC(),
                   MakePageSurface(SurfaceKind::Printer, p.PixPerTwipX(portrait), p.PixPerTwipY(portrait),
                                   p.PrintWidthPix(portrait), p.PrintHeightPix(portrait), p.PrintHeight(portrait),
                                   p.PixPerInchY(portrait)));
}

template <class Element>
void DrawOnBitmap(Element& element, gdi::DeviceContext& dc, double pixPerTwipX, double pixPerTwipY)
{
    element.Render(dc, MakePageSurface(SurfaceKind::Bitmap, pixPerTwipX, pixPerTwipY, dc.width(), dc.height(), 0));
}
