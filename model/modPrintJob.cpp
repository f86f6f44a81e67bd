/*
 * Runs a print job over a range of album pages and reports the files it produced. DoPrint repeats
 * the range for each copy and calls PrintPage, which shows progress, lets events through and
 * renders. The two share gCancelRequested: a cancel or a failed page sets it, and both loops then
 * end.
 */
#include "model/modPrintJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "model/clsAlbum.h"
#include "model/clsPage.h"
#include "output/WindowServices.h"
#include "output/clsVLPrinter.h"
#include "output/modPrinting.h"
#include "output/modUtilities.h"

std::string FolderAsShown(const std::string& folder)
{
    // Both paths are normalised, so a trailing slash or a ".." does not spoil the comparisons.
    const QString path = QDir::cleanPath(QString::fromStdString(folder));
    const QString home = QDir::cleanPath(QDir::homePath());
    // With the root as home, every absolute path would count as lying below it, so nothing is
    // shortened.
    if (home == QLatin1String("/") || home.isEmpty())
        return path.toStdString();
    if (path == home)
        return "~";
    // The added slash demands a whole folder name: with home /home/user, /home/user/Docs becomes
    // ~/Docs, but /home/user2 stays as it is.
    if (path.startsWith(home + QLatin1Char('/')))
        return "~" + path.mid(home.size()).toStdString();
    return path.toStdString();
}

std::string SavedFilesMessage(const std::vector<std::string>& files)
{
    if (files.empty())
        return {};
    const QFileInfo first(QString::fromStdString(files.front()));
    std::string names;
    for (const std::string& file : files) {
        if (!names.empty())
            names += ", ";
        names += QFileInfo(QString::fromStdString(file)).fileName().toStdString();
    }
    const std::string count = std::to_string(files.size());
    const std::string what = files.size() == 1 ? "1 page as a PDF file" : count + " pages as PDF files";
    return "Saved " + what + " in " + FolderAsShown(first.absolutePath().toStdString()) + ": " + names;
}

void DoPrint(int32_t firstPage, int32_t lastPage, int32_t copies)
{
    Traced("modPrinting.DoPrint", [&] {
        ProgressInterface& progress = GetProgressWindow();
        // The result is dropped on purpose: it clears names left from before, so the message at
        // the end lists only this job's files.
        gVLPrinter->TakeWrittenFiles();
        progress.startOperation();
        progress.allowCancel();
        // Pages 1 to 2 in two copies print as 1, 2, 1, 2. With copies below 1 nothing is printed.
        for (int32_t copy = 1; copy <= copies && !gCancelRequested; ++copy) {
            gPrintLine1.clear();
            gPrintLine2.clear();
            UpdateProgressMessage();
            QCoreApplication::processEvents();
            for (int32_t page = firstPage; page <= lastPage && !gCancelRequested; ++page)
                PrintPage(page);
        }
        progress.endOperation();
        // A printer that writes files tells where they went, once the progress window is gone.
        const std::string saved = SavedFilesMessage(gVLPrinter->TakeWrittenFiles());
        if (!saved.empty())
            ShowMessageBox("Velmora Explanation", saved, GetPictureWindow().window());
    });
}

void PrintPage(int32_t pageNumber)
{
    Traced("modPrinting.PrintPage", [&] {
        gPrintLine1 = "Printing Page " + std::to_string(pageNumber);
        UpdateProgressMessage();
        QCoreApplication::processEvents();
        // Checked after processEvents, since a click on Cancel is handled there and should stop
        // this page before it renders.
        if (gCancelRequested)
            return;
        const std::shared_ptr<clsPage> page = gCurrentAlbum->PageByOrdinal(pageNumber);
        if (page->RenderToPrinter())
            return;
        ShowMessageBox("Velmora Warning",
                       "A problem has been detected while printing.\r\nThe current print job has been terminated.");
        // Ends the remaining pages and copies in DoPrint through the same flag as a user's cancel.
        gCancelRequested = true;
    });
}
