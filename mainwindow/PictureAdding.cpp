/*
 * Turns chosen or dropped file paths into picture elements on the current page. The dialog and the
 * drop each check first that the page has room and that the first path's folder can be stored,
 * then pass the whole list to one loop. That loop checks every file again by itself, so one bad
 * file is explained and skipped while the others go on. The remembered dialog folder in
 * gUniqueInfo is shared by both entries, and the page, the scale and the redraw are reached
 * through the window passed in.
 */
#include "mainwindow/PictureAdding.h"

#include <algorithm>
#include <optional>

#include <QMimeData>
#include <QString>
#include <QUrl>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsSourceImage.h"
#include "model/clsUniqueInfo.h"
#include "output/ProgramGlobals.h"
#include "output/WindowServices.h"
#include "output/clsCommonDialog.h"
#include "output/modUtilities.h"
#include "platform/VLError.h"

namespace {

const char* const kTitle = "Velmora Explanation";
const char* const kEol = "\r\n";
const char* const kNoFolderYet = "~~None~~";
constexpr int32_t kMaxDialogNames = 50;

// Counts UTF-16 units, not the bytes of the UTF-8 string: an accented letter stored in two bytes
// counts as one, while a character outside the basic plane counts as two. The length limits are
// compared with this count.
int32_t Characters(const std::string& text)
{
    return static_cast<int32_t>(QString::fromStdString(text).size());
}

void Explain(const std::string& text)
{
    ShowMessageBox(kTitle, text);
}

bool IsNetworkPath(const std::string& path)
{
    // A share's path, or a dropped address that is not a local file ("smb://host/...").
    return path.rfind("//", 0) == 0 || path.rfind("\\\\", 0) == 0 || path.find("://") != std::string::npos;
}

void ExplainNetworkPath(const std::string& path)
{
    Explain("Network paths are not supported by this software. The file you selected is '" + path + "'." +
            "You must copy it to a folder on this computer, or mount the share as a local folder.");
}

// The names a dialog's file-name text holds: one path, or a folder and names after NULs.
int32_t NamesInDialogText(const std::string& text)
{
    // A folder followed by two names holds two NULs, so the NUL count is the name count. A single
    // path holds none and still counts as one.
    const auto nuls = static_cast<int32_t>(std::count(text.begin(), text.end(), '\0'));
    return nuls == 0 ? 1 : nuls;
}

}  // namespace

bool RoomForPictures(const clsPage& page)
{
    // With 63 pictures the test passes and with 64 it fails. A pass promises room for one picture
    // only, so AddPicturesToPage tests again before each file.
    if (page.CountPictures() < kMaxPicturesPerPage)
        return true;
    Explain("There is a limit of " + std::to_string(kMaxPicturesPerPage) +
            " Photos per page. No more Photos may be added to this page." +
            " Add these Photos to a different page, or move some of the" +
            " Photos on this page to other pages, then try again.");
    return false;
}

bool PictureNameStorable(const std::string& path)
{
    std::string folder;
    // The return value is the file name and the folder comes back through the second argument;
    // only the name is measured here.
    const std::string name = SplitUpFullPath(path, folder);
    const int32_t length = Characters(name);
    if (length <= kMaxPictureFileNameLength)
        return true;
    Explain(std::string("The maximum length of file names in the database is 64 characters.") + kEol +
            "You tried to load a picture file named:" + kEol + name + kEol + "which is " + std::to_string(length) +
            " characters long." + kEol + "Re-name it to something shorter, and try again.");
    return false;
}

bool PictureFolderStorable(const std::string& path)
{
    // Network paths are refused before the folder is measured, so the user gets one explanation
    // per refusal, not two.
    if (IsNetworkPath(path)) {
        ExplainNetworkPath(path);
        return false;
    }
    std::string folder;
    SplitUpFullPath(path, folder);
    const int32_t length = Characters(folder);
    if (length <= kMaxPictureFolderLength)
        return true;
    Explain(std::string("The maximum length of folders in the database is 128 characters.") + kEol +
            "You tried to load pictures from a folder named:" + kEol + folder + kEol + "which is " +
            std::to_string(length) + " characters long." + kEol +
            "Move the image files to a folder with a shorter name, and try again.");
    return false;
}

bool CheckPictureFolder(const std::string& path)
{
    if (!PictureFolderStorable(path))
        return false;
    std::string folder;
    SplitUpFullPath(path, folder);
    // Reached only after the folder passed, so a refused folder never replaces the remembered one.
    gUniqueInfo.OpenDialogDir(folder);
    return true;
}

bool AddPictureToPage(PictureWindowInterface& window, const std::string& path, float left, float top)
{
    GetProgressWindow().setMessage(std::string("Adding Photo File ") + kEol + path);
    if (!PictureNameStorable(path))
        return false;
    // Every file's folder, not only the first one's: a drop may carry several folders.
    if (!PictureFolderStorable(path))
        return false;
    // The file is read once on the way: the element takes the facts its check learnt.
    std::optional<PictureFacts> facts;
    {
        // The checker lives only in this block, so it is gone before the element is created; the
        // facts are kept in the outer variable. They stay empty when the check yields none, and
        // the file is then refused.
        clsSourceImage check;
        check.CheckImageFile(path);
        facts = check.Facts();
    }
    if (!facts)
        return false;
    // The facts are passed by address to a local variable, so the pointer is good only until this
    // function returns.
    window.currentPage()->AddPageElement(1, left, top, path, "", &*facts);
    return true;
}

void AddPicturesToPage(PictureWindowInterface& window, const std::vector<std::string>& paths, int32_t x, int32_t y)
{
    Traced("frmMain.AddPicturesToPage", [&] {
        GetProgressWindow().startOperation();
        clsPage* page = window.currentPage();
        const int32_t existing = page->CountPictures();
        int32_t added = 0;
        // Goes down only when a file was added, so refused files are part of the number reported
        // at the limit.
        auto remaining = static_cast<int32_t>(paths.size());
        auto px = static_cast<float>(x);
        auto py = static_cast<float>(y);
        const auto total = static_cast<int32_t>(paths.size());
        int32_t done = 0;
        for (const std::string& path : paths) {
            // Each file counts as done once it was tried, added or refused.
            if (total > 1)
                GetProgressWindow().setCount(done, total);
            // Pictures already on the page and those added here count together. With 62 on the
            // page and five good files, two are added, the third meets 64, and the message reports
            // 3 not added.
            if (existing + added >= kMaxPicturesPerPage) {
                Explain("There is a limit of " + std::to_string(kMaxPicturesPerPage) + " Photos per page. Page " +
                        std::to_string(page->Ordinal()) + " has reached that limit. As a result, " +
                        std::to_string(remaining) + " selected Photos were not added to the page.");
                // Leaves only the loop: the redraw, the selection and the end of the progress
                // operation below must still run.
                break;
            }
            // The position is kept in canvas pixels, so the step looks the same at any scale, and
            // is turned into twips for each file.
            const auto left = static_cast<float>(px / window.scrPixPerPrnTwipX());
            const auto top = static_cast<float>(py / window.scrPixPerPrnTwipY());
            if (AddPictureToPage(window, path, left, top)) {
                --remaining;
                ++added;
                // Moves on only after a success, so a refused file leaves no gap: starting at 100
                // with the second of three refused, the pictures land at 100 and 110.
                px += kAddedPictureStep;
                py += kAddedPictureStep;
            }
            ++done;
        }
        if (total > 1)
            GetProgressWindow().setCount(done, total);
        // When every file was refused the page is neither redrawn nor is its selection touched.
        if (added >= 1) {
            window.renderPage();
            page->UnSelectAll();
            // New elements go on top, so the highest z-order, equal to the element count, is the
            // last picture added.
            page->PageElementByZOrder(page->PageElementCount())->SelectIt();
            page->RefreshCaptionTab();
            page->RefreshPictureTab();
        }
        GetProgressWindow().endOperation();
        window.show();
    });
}

void CommonDialogAddPictures(PictureWindowInterface& window, int32_t x, int32_t y)
{
    Traced("frmMain.CommonDialogAddPictures", [&] {
        clsPage* page = window.currentPage();
        if (!page || !RoomForPictures(*page))
            return;
        clsCommonDialog& dialog = *gCommonDialog;
        dialog.DialogTitle = "Add one or more photos to this page";
        dialog.Flags = 2628100;
        // The marker means no folder was remembered; it is replaced by the sample folder and
        // stored, so later calls find a real folder.
        if (gUniqueInfo.OpenDialogDir() == kNoFolderYet)
            gUniqueInfo.OpenDialogDir(ProgramFolder() + "/SamplePictures");
        dialog.InitDir = gUniqueInfo.OpenDialogDir();
        dialog.Filter = gPictureFileFilter;
        dialog.FileName.clear();
        if (!dialog.Accepted(clsCommonDialog::Kind::Open) || dialog.FileName.empty())
            return;
        std::vector<std::string> names;
        const int32_t count = CDlgParseNames(names, dialog.FileName);
        // The names start at index 1, which is why entry 0 is skipped here and in the copy below.
        // The first name's folder stands for the whole choice.
        if (count < 1 || !CheckPictureFolder(names[1]))
            return;
        AddPicturesToPage(window, std::vector<std::string>(names.begin() + 1, names.end()), x, y);
        // The dialog hands over at most 50 names at a time: say how many were left.
        if (const int32_t chosen = NamesInDialogText(dialog.FileName); chosen > kMaxDialogNames)
            Explain("At most " + std::to_string(kMaxDialogNames) + " Photos are added at a time. As a result, " +
                    std::to_string(chosen - kMaxDialogNames) + " selected Photos were not added to the page.");
    });
}

void DragDropAddPictures(PictureWindowInterface& window, const QMimeData& data, int32_t x, int32_t y)
{
    Traced("frmMain.DragDropAddPictures", [&] {
        if (!data.hasUrls())
            return;
        clsPage* page = window.currentPage();
        // A refused first path ends the whole drop, while a refused later one is skipped alone
        // inside the loop.
        if (page && RoomForPictures(*page)) {
            // An address that is not a local file is kept as it is: its check refuses it.
            std::vector<std::string> paths;
            for (const QUrl& url : data.urls())
                paths.push_back((url.isLocalFile() ? url.toLocalFile() : url.toString()).toStdString());
            if (!paths.empty() && CheckPictureFolder(paths.front()))
                AddPicturesToPage(window, paths, x, y);
        }
        // Outside the page test, so the panel turns even when the page was full or nothing was
        // added.
        if (gUniqueInfo.AutoTab())
            GetToolWindow().toTab(ToolTab::Picture, false);
    });
}
