#include "model/modPrintJob.h"

#include <QCoreApplication>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "model/clsAlbum.h"
#include "model/clsPage.h"
#include "output/WindowServices.h"
#include "output/modPrinting.h"
#include "output/modUtilities.h"

void DoPrint(int32_t firstPage, int32_t lastPage, int32_t copies)
{
    Traced("modPrinting.DoPrint", [&] {
        ProgressServices& progress = GetWindowServices().progress;
        progress.startOperation();
        progress.allowCancel();
        for (int32_t copy = 1; copy <= copies && !gCancelRequested; ++copy) {
            gPrintLine1.clear();
            gPrintLine2.clear();
            UpdateProgressMessage();
            QCoreApplication::processEvents();
            for (int32_t page = firstPage; page <= lastPage && !gCancelRequested; ++page)
                PrintPage(page);
        }
        progress.endOperation();
    });
}

void PrintPage(int32_t pageNumber)
{
    Traced("modPrinting.PrintPage", [&] {
        gPrintLine1 = "Printing Page " + std::to_string(pageNumber);
        UpdateProgressMessage();
        QCoreApplication::processEvents();
        if (gCancelRequested)
            return;
        const std::shared_ptr<clsPage> page = gCurrentAlbum->PageByOrdinal(pageNumber);
        if (page->RenderToPrinter())
            return;
        ShowMessageBox("Velmora Warning",
                       "A problem has been detected while printing.\r\nThe current print job has been terminated.");
        gCancelRequested = true;
    });
}
