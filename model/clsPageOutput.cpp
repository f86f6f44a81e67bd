// The page on its surfaces: the canvas, the preview, the printer (straight, or as one bitmap)
// and an image file. Each caller looks up its device context once, makes its surface with
// MakePageSurface and hands both to the one page composition (output/PageComposition.h),
// which hands them to every element; the callers differ only in the surface and in what
// happens around each element (hit labels and canvas refreshes, preview refreshes, progress
// lines, pending events and the cancel flag).

#include <QCoreApplication>

#include <memory>
#include <new>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "imaging/Globals.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Export.h"
#include "imaging/ImgX_Import.h"
#include "model/CanvasPictures.h"
#include "model/clsAlbum.h"
#include "model/clsCaption.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "output/PageComposition.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "output/modPrinting.h"
#include "output/modUtilities.h"
#include "output/modWin32api.h"
#include "platform/VLError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/imglib/codecs/ISFormats.h"
#include "platform/print/VLPrint.h"

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr int32_t kFloatingPointDct = 3;

void LetEventsRun()
{
    QCoreApplication::processEvents();
}

// Between the steps of a print job: pending events run (the progress window's Cancel among
// them); false once the job is cancelled.
bool GoOnPrinting()
{
    LetEventsRun();
    return !gCancelRequested;
}

std::string DocumentName(int32_t ordinal)
{
    return "VLPage " + std::to_string(ordinal);
}

// The canvas's device context is the reference the page bitmaps are made compatible with;
// none where no picture window is registered.
const gdi::DeviceContext* CanvasReference()
{
    PictureWindowInterface* window = RegisteredWindow<PictureWindowInterface>();
    return window ? &window->canvasDC() : nullptr;
}

// cause, when known, names the file and why it could not be written; it comes first.
void ShowWriteFailure(const std::string& cause = {})
{
    ShowMessageBox("Velmora Error",
                   (cause.empty() ? std::string() : cause + "\r\n\r\n") +
                   "There was an error in attempting to write the page image.\r\n"
                   "It could be because of a full disk, a write-protected disk,\r\n"
                   "or a damaged or malfunctioning disk. Try saving to a different disk.");
}

}  // namespace

PageAnnotation clsPage::Annotation() const
{
    PageAnnotation a;
    if (!gCurrentAlbum)
        return a;
    a.pageOfPage = gCurrentAlbum->PageOfPage();
    a.albumTitle = gCurrentAlbum->AnnoteWithAlbumTitle();
    a.date = gCurrentAlbum->AnnoteWithDate();
    a.printerDetails = gCurrentAlbum->PrinterDetails();
    a.ordinal = ordinal_;
    a.pageCount = gCurrentAlbum->PageCount();
    a.albumName = gCurrentAlbum->Name();
    a.printerName = vlprint::CurrentSystemPrinter().deviceName;
    return a;
}

bool clsPage::StartsPrinting() const
{
    if (Elements().empty()) {
        ShowMessageBox("Velmora Explanation", "Page " + std::to_string(ordinal_) + " is blank. It will not be printed.");
        return false;
    }
    SetProgressLine("Rendering page background");
    return GoOnPrinting();
}

bool clsPage::RenderToViewingWindow()
{
    return Traced("clsPage.RenderToViewingWindow", [&] {
        PictureWindowInterface& window = GetPictureWindow();
        gdi::DeviceContext& dc = window.canvasDC();
        const PageSurface surface = MakePageSurface(SurfaceKind::Canvas, window.scrPixPerPrnTwipX(),
                                                    window.scrPixPerPrnTwipY(), dc.width(), dc.height(),
                                                    gPrinterInfo->PrintHeight(isPortrait_));
        SetBgColor();
        // Events run before each element may delete elements, move them in the order or
        // show another page. The pass holds the page and the elements it set out to draw,
        // so nothing it touches is freed under it, and it stops once they are no longer what
        // the canvas shows.
        const std::shared_ptr<const clsPage> keepPage = weak_from_this().lock();
        const std::vector<std::shared_ptr<clsPageElement>> drawn = Elements();
        const clsPage* shown = window.currentPage();
        auto unchanged = [&] {
            return Elements() == drawn && window.currentPage() == shown;
        };
        // Pictures not read yet are read and processed on worker threads meanwhile; each is
        // taken and drawn here in its turn.
        CanvasPictureReads reads(drawn);
        bool stopped = false;
        ElementPass pass;
        pass.count = static_cast<int32_t>(drawn.size());
        pass.draw = [&](int32_t i, gdi::DeviceContext& on, const PageSurface& s) {
            LetEventsRun();
            if (!unchanged()) {
                stopped = true;
                return;
            }
            clsPageElement& element = *drawn[i - 1];
            if (element.IsPicture() && !element.ImageClip()->SourceImageIsLoaded())
                reads.Load(*element.ImageClip());
            element.Render(on, s);
        };
        pass.after = [&](int32_t i) {
            // A picture's message box runs events too.
            if (stopped || !unchanged())
                return false;
            drawn[i - 1]->SynchronizeClicker();
            window.refreshCanvas();
            return true;
        };
        return ComposePage(dc, surface, BgColor(), pass, PageAnnotation{});
    });
}

void clsPage::RenderToPreview()
{
    Traced("clsPage.RenderToPreview", [&] {
        PreviewInterface& preview = GetPreview();
        gdi::DeviceContext& dc = preview.previewDC();
        const PageSurface surface = MakePageSurface(SurfaceKind::Preview, preview.pixPerTwipX(), preview.pixPerTwipY(),
                                                    dc.width(), dc.height(), gPrinterInfo->PrintHeight(isPortrait_));
        SetBgColor();
        const std::vector<std::shared_ptr<clsPageElement>> drawn = Elements();
        ElementPass pass;
        pass.count = static_cast<int32_t>(drawn.size());
        pass.before = [&](int32_t) { preview.refreshPreview(); };
        pass.draw = [&](int32_t i, gdi::DeviceContext& on, const PageSurface& s) { drawn[i - 1]->Render(on, s); };
        // The lines come after the last refresh of the elements.
        pass.finished = [&] { preview.refreshPreview(); };
        const PageAnnotation annotation = Annotation();
        ComposePage(dc, surface, BgColor(), pass, annotation);
        if (annotation.any())
            preview.refreshPreview();
    });
}

bool clsPage::RenderToPrinter()
{
    return gUniqueInfo.VirtualPrintRender() ? RenderToPrinterVirtual() : RenderToPrinterNormal();
}

bool clsPage::RenderToPrinterNormal()
{
    return Traced("clsPage.RenderToPrinterNormal", [&] {
        if (!StartsPrinting())
            return true;
        SetBgColor();
        if (!gVLPrinter->AStartDoc(isPortrait_, DocumentName(ordinal_)))
            return false;
        const clsPrinterInfo& geometry = *gPrinterInfo;
        const PageSurface surface = MakePageSurface(
            SurfaceKind::Printer, geometry.PixPerTwipX(isPortrait_), geometry.PixPerTwipY(isPortrait_),
            geometry.PrintWidthPix(isPortrait_), geometry.PrintHeightPix(isPortrait_), geometry.PrintHeight(isPortrait_),
            geometry.PixPerInchY(isPortrait_));
        const std::vector<std::shared_ptr<clsPageElement>> printed = Elements();
        ElementPass pass;
        pass.count = static_cast<int32_t>(printed.size());
        pass.before = [&](int32_t i) {
            const std::string line = printed[i - 1]->PrintingLine();
            if (line.empty())
                return;
            SetProgressLine(line);
            LetEventsRun();
        };
        pass.draw = [&](int32_t i, gdi::DeviceContext& on, const PageSurface& s) {
            if (!gCancelRequested)
                printed[i - 1]->Render(on, s);
        };
        pass.after = [](int32_t) { return GoOnPrinting(); };
        // A cancelled page comes out with what was drawn so far and no annotation lines.
        ComposePage(gVLPrinter->DC(), surface, BgColor(), pass, Annotation());
        // A document that could not be completed (a PDF that could not be written) is not
        // printed: the job is told so.
        return gVLPrinter->AEndDoc();
    });
}

bool clsPage::RenderToPrinterVirtual()
{
    return Traced("clsPage.RenderToPrinterVirtual", [&] {
        if (!StartsPrinting())
            return true;
        const clsPrinterInfo& geometry = *gPrinterInfo;
        // Never finer than the printer itself.
        int32_t resolution = gUniqueInfo.VirtualPrintDPI();
        if (resolution > RoundToLong(geometry.PixPerInchX(isPortrait_)))
            resolution = RoundToLong(geometry.PixPerInchX(isPortrait_));
        if (resolution > RoundToLong(geometry.PixPerInchY(isPortrait_)))
            resolution = RoundToLong(geometry.PixPerInchY(isPortrait_));
        const double w = geometry.PrintWidth(isPortrait_);
        const double h = geometry.PrintHeight(isPortrait_);
        const int32_t bitmapWidth = RoundToLong(resolution * w / kTwipsPerInch);
        const int32_t bitmapHeight = RoundToLong(resolution * h / kTwipsPerInch);

        QImage bitmap = VLCreateDIBSection(CanvasReference(), bitmapWidth, bitmapHeight);
        auto memory = std::make_unique<gdi::DeviceContext>(bitmap);
        const PageSurface surface =
            MakePageSurface(SurfaceKind::Bitmap, bitmapWidth / w, bitmapHeight / h, bitmapWidth, bitmapHeight, h);

        SetBgColor();
        const std::vector<std::shared_ptr<clsPageElement>> printed = Elements();
        const int32_t n = static_cast<int32_t>(printed.size());
        ElementPass pass;
        pass.count = n;
        pass.before = [n](int32_t i) {
            SetProgressLine("Rendering Page Element " + std::to_string(i) + " of " + std::to_string(n));
        };
        pass.draw = [&](int32_t i, gdi::DeviceContext& on, const PageSurface& s) {
            clsPageElement& element = *printed[i - 1];
            // A picture of a page not on the canvas is read for its drawing only.
            clsImageClip* clip = element.IsPicture() ? element.ImageClip().get() : nullptr;
            const bool loadedHere = clip && !clip->SourceImageIsLoaded();
            if (loadedHere)
                clip->LoadImage();
            element.Render(on, s);
            if (loadedHere)
                clip->UnLoadImage();
        };
        pass.after = [](int32_t) { return GoOnPrinting(); };
        // Cancelled while composing: nothing of the page reaches the printer.
        if (!ComposePage(*memory, surface, BgColor(), pass, Annotation()))
            return true;
        // Done drawing on: a bitmap still being painted on would be copied whole by the printer
        // that reads it.
        memory.reset();

        SetProgressLine("Sending completed page to printer");
        if (!GoOnPrinting())
            return true;
        if (!gVLPrinter->AStartDoc(isPortrait_, DocumentName(ordinal_)))
            return false;
        gVLPrinter->DC().stretchImage(0, 0, geometry.PrintWidthPix(isPortrait_), geometry.PrintHeightPix(isPortrait_),
                                      bitmap, 0, 0, bitmapWidth, bitmapHeight, gdi::SRCCOPY);
        return gVLPrinter->AEndDoc();
    });
}

bool clsPage::RenderToFile(const std::string& strFilePath, int32_t lngPixWide, int32_t ImgXSaveType,
                           int32_t lngJPGQuality, double dblTwipsWide, double dblTwipsHigh)
{
    return Traced("clsPage.RenderToFile", [&] {
        ProgressInterface& progress = GetProgressWindow();
        const std::string kept = progress.getMessage();
        auto status = [&](const std::string& text) { progress.setMessage(kept + "\r\n" + text); };

        const int32_t imageHeight = RoundToLong(lngPixWide * dblTwipsHigh / dblTwipsWide);
        const double scaleX = lngPixWide / dblTwipsWide;
        const double scaleY = imageHeight / dblTwipsHigh;
        status("Creating Page Background");

        // The output size has no upper limit: an image too large for memory is told to the
        // user as a page image that could not be written, and the program goes on.
        QImage bitmap;
        try {
            bitmap = VLCreateDIBSection(CanvasReference(), lngPixWide, imageHeight);
        } catch (const VLError&) {
            ShowWriteFailure();
            return false;
        }
        auto memory = std::make_unique<gdi::DeviceContext>(bitmap);
        const PageSurface surface = MakePageSurface(SurfaceKind::Bitmap, scaleX, scaleY, lngPixWide, imageHeight,
                                                    gPrinterInfo->PrintHeight(isPortrait_));
        SetBgColor();
        const std::vector<std::shared_ptr<clsPageElement>> drawn = Elements();
        const int32_t n = static_cast<int32_t>(drawn.size());
        ElementPass pass;
        pass.count = n;
        pass.before = [&](int32_t i) {
            status("Rendering Page Element " + std::to_string(i) + " of " + std::to_string(n));
        };
        pass.draw = [&](int32_t i, gdi::DeviceContext& on, const PageSurface& s) { drawn[i - 1]->Render(on, s); };
        ComposePage(*memory, surface, BgColor(), pass, Annotation());

        status("Writing Page to disk");
        ImgX image;
        try {
            image.Import().FromDeviceContext(memory.get(), 0, 0, lngPixWide, imageHeight);
        } catch (const VLError& e) {
            if (e.number != IMGX_ERR_OUT_OF_MEMORY)
                throw;
            ShowWriteFailure();
            return false;
        } catch (const std::bad_alloc&) {
            ShowWriteFailure();
            return false;
        }
        memory.reset();
        bitmap = QImage();

        image.SetAttrib(ixaDotsPerInchX, std::max(1, RoundToLong(lngPixWide * kTwipsPerInch / dblTwipsWide)));
        image.SetAttrib(ixaDotsPerInchY, std::max(1, RoundToLong(imageHeight * kTwipsPerInch / dblTwipsHigh)));
        if (ImgXSaveType == islib::kISJpegSaveType) {
            image.SetAttrib(ixaJPGDCT, kFloatingPointDct);
            image.SetAttrib(ixaJPGQuality, lngJPGQuality);
        }
        try {
            image.Export().ToFile(strFilePath, ImgXSaveType, 0);
        } catch (const VLError& e) {
            ShowWriteFailure(e.description.rfind("Can't write ", 0) == 0 ? e.description : std::string());
            return false;
        } catch (const std::bad_alloc&) {
            ShowWriteFailure();
            return false;
        }
        return true;
    });
}
