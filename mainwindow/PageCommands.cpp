/*
 * Carries out the page commands: adding captions and pages, deleting pages, and locking. The
 * commands that change the album's pages open a progress operation, change gCurrentAlbum by
 * ordinal, move the window to a valid page or rebuild its tabs, and end through Finish. Their
 * refusals return before the operation starts. Locking instead sets the state on the page, then on
 * the shown window, then on the tool window.
 */
#include "mainwindow/PageCommands.h"

#include <QApplication>
#include <vector>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "dialogs/frmConfirm.h"
#include "mainwindow/frmMain.h"
#include "model/clsAlbum.h"
#include "model/clsPage.h"
#include "model/clsUniqueInfo.h"
#include "output/WindowServices.h"
#include "output/clsWindowSize.h"

namespace {

const char* const kTitle = "Velmora Explanation";

void Progress(const std::string& message)
{
    GetProgressWindow().setMessage(message);
}

// Must follow a startOperation, which it closes; the tool window hears of the album change first.
void Finish(PictureWindowInterface& window)
{
    GetToolWindow().albumNotifyChange();
    GetProgressWindow().endOperation();
    window.show();
}

}  // namespace

void AddCaption(PictureWindowInterface& window, const std::string& text, int32_t x, int32_t y)
{
    Traced("frmMain.AddCaption", [&] {
        // Turns screen pixels into printer twips: at 0.05 pixels per twip, x = 100 becomes 2000.
        const auto left = static_cast<float>(x / window.scrPixPerPrnTwipX());
        const auto top = static_cast<float>(y / window.scrPixPerPrnTwipY());
        window.currentPage()->AddPageElement(2, left, top, "", text);
    });
}

void Add5Captions(PictureWindowInterface& window, int32_t x, int32_t y)
{
    Traced("frmMain.Add5Captions", [&] {
        const clsWindowSize& size = *window.currentSize();
        for (int32_t i = 1; i <= 5; ++i) {
            AddCaption(window, "New Caption " + std::to_string(i), x, y);
            y += size.DefCaptionVertSpace();
            // Wraps to a new column, 10 pixels to the right, once the next caption would start
            // less than one spacing above the canvas bottom. With a height of 400, a spacing of 50
            // and y = 300, captions land at 300 and 350, and the third goes to the default top.
            if (size.CanvasHeightPix() - size.DefCaptionVertSpace() < y) {
                y = size.DefCaptionTop();
                x += 10;
            }
        }
    });
}

void AddNewPages(PictureWindowInterface& window, int32_t ordinal, int32_t count)
{
    Traced("frmMain.AddNewPages", [&] {
        GetProgressWindow().startOperation();
        for (int32_t i = 0; i < count; ++i) {
            Progress("Adding New Page " + std::to_string(ordinal));
            // Each page goes in at the same ordinal, so the number in the message does not
            // advance. A count of 0 adds nothing but still runs the steps after the loop.
            gCurrentAlbum->AddPageAtOrdinal(ordinal);
        }
        if (gUniqueInfo.GoToNewPage())
            window.setPagePlus(ordinal);
        else
            window.rebuildTabStrip();
        Finish(window);
    });
}

void DeleteCurrentPage(PictureWindowInterface& window)
{
    Traced("frmMain.DeleteCurrentPage", [&] {
        if (gCurrentAlbum->PageCount() <= 1) {
            ShowMessageBox(kTitle, "You may not delete the only Page in an Album.");
            return;
        }
        if (!frmConfirm::ConfirmDeletePage())
            return;
        GetProgressWindow().startOperation();
        const int32_t ordinal = window.currentPage()->Ordinal();
        Progress("Deleting Page " + std::to_string(ordinal));
        // Worked out before the deletion, while PageCount still includes this page. Of 5 pages,
        // deleting page 3 shows the new page 3, and deleting page 5 shows page 4.
        const int32_t next = ordinal < gCurrentAlbum->PageCount() ? ordinal : ordinal - 1;
        gCurrentAlbum->DeletePageAtOrdinal(ordinal);
        Progress("Loading Page " + std::to_string(next));
        window.setPagePlus(next);
        Finish(window);
    });
}

void DeleteBlankPages(PictureWindowInterface& window)
{
    Traced("frmMain.DeleteBlankPages", [&] {
        const int32_t n = gCurrentAlbum->PageCount();
        if (n < 2)
            return;
        std::vector<int32_t> blank;
        // Collected from last to first, so that a deletion does not shift the ordinals still to
        // come: with 2 and 4 blank, 4 goes before 2.
        for (int32_t i = n; i >= 1; --i)
            if (gCurrentAlbum->PageByOrdinal(i)->PageElementCount() == 0)
                blank.push_back(i);
        if (blank.empty())
            return;
        GetProgressWindow().startOperation();
        Progress("Deleting Blank Pages");
        if (static_cast<int32_t>(blank.size()) < n) {
            for (const int32_t ordinal : blank)
                gCurrentAlbum->DeletePageAtOrdinal(ordinal);
        } else {
            // When all pages are blank, page 1 is kept, since an album must not lose its only
            // page.
            for (int32_t i = n; i >= 2; --i)
                gCurrentAlbum->DeletePageAtOrdinal(i);
        }
        Progress("Loading Page 1");
        window.setPagePlus(1);
        Finish(window);
    });
}

// The page and the shown window are each skipped when absent. While loading, the tool window is
// not told.
void LockPage(PictureWindowInterface& window, bool loading)
{
    Traced("frmMain.LockPage", [&] {
        if (clsPage* page = window.currentPage())
            page->Locked(true);
        if (frmMain* shown = PictureWindow())
            shown->LockPage();
        if (!loading)
            GetToolWindow().pageShowLockUnlock();
    });
}

void UnlockPage(PictureWindowInterface& window, bool loading)
{
    Traced("frmMain.UnlockPage", [&] {
        if (clsPage* page = window.currentPage())
            page->Locked(false);
        if (frmMain* shown = PictureWindow())
            shown->UnlockPage();
        if (!loading)
            GetToolWindow().pageShowLockUnlock();
    });
}

// Called by the canvas event filter when a mouse button is released over the notice; any answer
// but yes leaves the page locked.
void LockedNoticeClicked(PictureWindowInterface& window)
{
    Traced("frmMain.lblLocked_Click", [&] {
        QApplication::beep();
        if (AskYesNo(kTitle, "This Page is Locked. Would you like to unlock it?"))
            UnlockPage(window);
    });
}
