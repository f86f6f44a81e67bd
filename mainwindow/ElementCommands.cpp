/*
 * Runs the right-click commands on one page element. Each command finds the element on the
 * window's current page by its click index, makes its checks, and then works between Begin and
 * End, which open and close the progress display and show the window again. Checks that can refuse
 * a command come before Begin, so a refusal leaves no operation open. The file dialog only picks a
 * path and leaves the checking and the database work to ChangePicture.
 */
#include "mainwindow/ElementCommands.h"

#include "database/tblSourceImage.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "mainwindow/PictureAdding.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsSourceImage.h"
#include "output/ProgramGlobals.h"
#include "output/WindowServices.h"
#include "output/clsCommonDialog.h"
#include "output/modUtilities.h"
#include "platform/VLError.h"

namespace {

clsPage& Page(PictureWindowInterface& window)
{
    return *window.currentPage();
}

// The callers use the result without a test, so clickIndex must belong to an element of the
// current page.
std::shared_ptr<clsPageElement> Clicked(PictureWindowInterface& window, int32_t clickIndex)
{
    return Page(window).PageElementByClickerIndex(clickIndex);
}

void Begin(const std::string& message)
{
    GetProgressWindow().startOperation();
    GetProgressWindow().setMessage(message);
}

void End(PictureWindowInterface& window)
{
    GetProgressWindow().endOperation();
    window.show();
}

}  // namespace

void DuplicatePageElement(PictureWindowInterface& window, int32_t clickIndex)
{
    Traced("frmMain.DuplicatePageElement", [&] {
        const auto element = Clicked(window, clickIndex);
        // A copy of a picture is one more picture on the page; captions do not count.
        if (element->IsPicture() && !RoomForPictures(Page(window)))
            return;
        Begin("Duplicating Page Element");
        element->UnSelectIt();
        const int32_t newID = Page(window).DuplicatePageElementByID(element->ID());
        Page(window).UnSelectAll();
        // Selecting comes after UnSelectAll, which would otherwise clear the copy's selection too.
        Page(window).PageElementByID(newID)->SelectIt();
        End(window);
    });
}

void DeleteRightClickedElement(PictureWindowInterface& window, int32_t clickIndex)
{
    Traced("frmMain.DeleteRightClickedElement", [&] {
        Begin("Deleting Page Element");
        // The temporary shared pointer lives to the end of the statement, so the element object
        // outlasts its own deletion from the page.
        Page(window).DeletePageElementByID(Clicked(window, clickIndex)->ID());
        End(window);
    });
}

void CommonDialogChangeImage(PictureWindowInterface& window, int32_t clickIndex)
{
    Traced("frmMain.CommonDialogChangeImage", [&] {
        // The dialog object is shared, so title, flags and filter are set anew before it is shown.
        clsCommonDialog& dialog = *gCommonDialog;
        dialog.DialogTitle = "Change the selected photo";
        dialog.Flags = 2627588;
        dialog.Filter = gPictureFileFilter;
        if (!dialog.Accepted(clsCommonDialog::Kind::Open))
            return;
        // One file only: a multi-selection text (folder and names after NULs) is not asked for.
        if (!dialog.FileName.empty() && dialog.FileName.find('\0') == std::string::npos)
            ChangePicture(window, clickIndex, dialog.FileName);
    });
}

void ChangePicture(PictureWindowInterface& window, int32_t clickIndex, const std::string& path)
{
    Traced("frmMain.ChangePicture", [&] {
        // A plain reference does not keep the element alive, so nothing below may remove it from
        // the page.
        clsImageClip& clip = *Clicked(window, clickIndex)->ImageClip();
        // The database stores 64 characters of name and 128 of folder: longer ones are
        // refused with the adding road's explanations before anything is written.
        if (!PictureNameStorable(path) || !PictureFolderStorable(path))
            return;
        {
            // The inner block ends the trial object's life before the real load begins.
            clsSourceImage check;
            check.CheckImageFile(path);
            if (!check.SourceImageUsable())
                return;
        }
        Begin("Loading Photo File \r\n" + path);
        std::string folder;
        const std::string fileName = SplitUpFullPath(path, folder);
        // The stripped folder serves both the search and a new row; using the full folder in one
        // of them would make later searches miss the row.
        folder = StripAppPath(folder);
        bool isNull = false;
        // The ID is read from the row the search has just found, so no other table call may come
        // between. Search and create take folder and name in opposite order.
        const int32_t sourceID = tblSourceImageFindByPathName(folder, fileName) ? tblSourceImageGetID(isNull)
                                                                                : tblSourceImageCreate(fileName, folder);
        // The new ID goes in first, so that the load after the unload works from the new source.
        clip.SourceImageID(sourceID);
        clip.UnLoadImage();
        clip.LoadForCanvas();
        End(window);
    });
}
