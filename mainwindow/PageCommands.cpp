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

void Finish()
{
    GetToolWindow().albumNotifyChange();
    GetProgressWindow().endOperation();
    GetPictureWindow().show();
}

}  // namespace

void AddCaption(const std::string& text, int32_t x, int32_t y)
{
    Traced("frmMain.AddCaption", [&] {
        PictureWindowInterface& pw = GetPictureWindow();
        const auto left = static_cast<float>(x / pw.scrPixPerPrnTwipX());
        const auto top = static_cast<float>(y / pw.scrPixPerPrnTwipY());
        pw.currentPage()->AddPageElement(2, left, top, "", text);
    });
}

void Add5Captions(int32_t x, int32_t y)
{
    Traced("frmMain.Add5Captions", [&] {
        const clsWindowSize& size = *GetPictureWindow().currentSize();
        for (int32_t i = 1; i <= 5; ++i) {
            AddCaption("New Caption " + std::to_string(i), x, y);
            y += size.DefCaptionVertSpace();
            if (size.CanvasHeightPix() - size.DefCaptionVertSpace() < y) {
                y = size.DefCaptionTop();
                x += 10;
            }
        }
    });
}

void AddNewPages(int32_t ordinal, int32_t count)
{
    Traced("frmMain.AddNewPages", [&] {
        GetProgressWindow().startOperation();
        for (int32_t i = 0; i < count; ++i) {
            Progress("Adding New Page " + std::to_string(ordinal));
            gCurrentAlbum->AddPageAtOrdinal(ordinal);
        }
        if (gUniqueInfo.GoToNewPage())
            GetPictureWindow().setPagePlus(ordinal);
        else
            GetPictureWindow().rebuildTabStrip();
        Finish();
    });
}

void DeleteCurrentPage()
{
    Traced("frmMain.DeleteCurrentPage", [&] {
        if (gCurrentAlbum->PageCount() <= 1) {
            ShowMessageBox(kTitle, "You may not delete the only Page in an Album.");
            return;
        }
        if (!frmConfirm::ConfirmDeletePage())
            return;
        GetProgressWindow().startOperation();
        const int32_t ordinal = GetPictureWindow().currentPage()->Ordinal();
        Progress("Deleting Page " + std::to_string(ordinal));
        const int32_t next = ordinal < gCurrentAlbum->PageCount() ? ordinal : ordinal - 1;
        gCurrentAlbum->DeletePageAtOrdinal(ordinal);
        Progress("Loading Page " + std::to_string(next));
        GetPictureWindow().setPagePlus(next);
        Finish();
    });
}

void DeleteBlankPages()
{
    Traced("frmMain.DeleteBlankPages", [&] {
        const int32_t n = gCurrentAlbum->PageCount();
        if (n < 2)
            return;
        std::vector<int32_t> blank;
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
            for (int32_t i = n; i >= 2; --i)
                gCurrentAlbum->DeletePageAtOrdinal(i);
        }
        Progress("Loading Page 1");
        GetPictureWindow().setPagePlus(1);
        Finish();
    });
}

void LockPage(bool loading)
{
    Traced("frmMain.LockPage", [&] {
        if (clsPage* page = GetPictureWindow().currentPage())
            page->Locked(true);
        if (frmMain* window = PictureWindow())
            window->LockPage();
        if (!loading)
            GetToolWindow().pageShowLockUnlock();
    });
}

void UnlockPage(bool loading)
{
    Traced("frmMain.UnlockPage", [&] {
        if (clsPage* page = GetPictureWindow().currentPage())
            page->Locked(false);
        if (frmMain* window = PictureWindow())
            window->UnlockPage();
        if (!loading)
            GetToolWindow().pageShowLockUnlock();
    });
}

void LockedNoticeClicked()
{
    Traced("frmMain.lblLocked_Click", [&] {
        QApplication::beep();
        if (AskYesNo(kTitle, "This Page is Locked. Would you like to unlock it?"))
            UnlockPage();
    });
}
