/*
 * Hands the frame's error report and the printer code functions that read the model. What is
 * stored are lambdas, not values: each looks up gCurrentAlbum, the shown page or gUniqueInfo when
 * it is called, so one registration stays right after the user changes album or page. The lambdas
 * capture nothing and keep no state of their own.
 */
#include "model/ModelServices.h"

#include "frame/FrameServices.h"
#include "model/clsAlbum.h"
#include "model/clsPage.h"
#include "model/clsUniqueInfo.h"
#include "output/modPrinting.h"
#include "output/WindowServices.h"

namespace {

// The page on the canvas; none before the picture window is registered (the error report may
// be written at any time).
const clsPage* ShownPage()
{
    PictureWindowInterface* window = RegisteredWindow<PictureWindowInterface>();
    return window ? window->currentPage() : nullptr;
}

}  // namespace

void RegisterModelFrameServices()
{
    FrameServices& services = GetFrameServices();
    services.currentAlbumID = []() -> std::optional<int32_t> {
        if (!gCurrentAlbum)
            return std::nullopt;
        return gCurrentAlbum->ID();
    };
    // Answers nullopt for no page, so that the report can tell this from a real ordinal.
    services.currentPageOrdinal = []() -> std::optional<int32_t> {
        const clsPage* page = ShownPage();
        if (!page)
            return std::nullopt;
        return page->Ordinal();
    };
    // Without a page the report gets a default-made PageElementCounts, not an empty optional as in
    // the two lambdas above.
    services.currentPageCounts = [] {
        PageElementCounts counts;
        if (const clsPage* page = ShownPage()) {
            counts.pageElementCount = page->PageElementCount();
            counts.missingImageCount = page->MissingImageCount();
            counts.countCaptions = page->CountCaptions();
            counts.countPictures = page->CountPictures();
            counts.countShapes = page->CountShapes();
            counts.isPortrait = page->IsPortrait();
        }
        return counts;
    };
}

void RegisterModelPrinterSettings()
{
    PrinterSettingsAccess& access = GetPrinterSettingsAccess();
    access.printerName = [] { return gUniqueInfo.PrinterName(); };
    // PrinterName is overloaded: called with an argument it sets, without one it reads.
    access.setPrinterName = [](const std::string& name) { gUniqueInfo.PrinterName(name); };
    access.savePrnSettings = [] { return gUniqueInfo.SavePrnSettings(); };
}
