// The picture window's screen page and page tab strip: showing a page (its layout, its
// pictures and hit labels), sizing and numbering the tabs, and the clicks and tool tips on them.

#include "mainwindow/frmMain.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRegion>

#include <algorithm>
#include <vector>

#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "imaging/modShapes.h"
#include "mainwindow/PopupMenus.h"
#include "mainwindow/frmLoading.h"
#include "mainwindow/frmMainDetail.h"
#include "model/CanvasPictures.h"
#include "model/clsAlbum.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "output/ProgramGlobals.h"
#include "output/WindowServices.h"
#include "platform/SSPage.h"

using namespace mainwindow_detail;

namespace {

// Turning to a page runs in a fixed order: the old page is released, window and canvas are fitted
// to the new one, its pictures are loaded, then the tab strip is sized and numbered and the page
// rendered. The strip holds two navigation tabs, a run of numbered tabs and two more navigation
// tabs, so a numbered tab t stands for page FirstTabOrdinal + t - 2. A press on the strip only
// records tab and button; the release acts on them. The lock has no flag here: whether lblLocked
// is hidden is the lock state.
constexpr int32_t kTabStripHeight = 26;

} // namespace

// ---- screen page and tab strip ----

void frmMain::ShowProgressMessage(const std::string& message)
{
    GetProgressWindow().setMessage(message);
}

// SetScreenPage must come first, since the strip is built from the objCurrentPage and MaxPageTabs
// it sets.
void frmMain::SetPagePlus(int32_t ordinal)
{
    SetScreenPage(ordinal);
    RebuildTabStrip();
    RenderPage();
}

// The sizing sets how many tabs there are, and the filling loops over that count, so the two
// cannot change places.
void frmMain::RebuildTabStrip()
{
    SizeTabStrip();
    FillTabStrip();
}

void frmMain::SetScreenPage(int32_t ordinal)
{
    Traced("frmMain.SetScreenPage", [&] {
        // With 5 pages, 0 becomes 1 and 9 becomes 5. The inner max keeps the upper bound at 1 or
        // more, because std::clamp needs bounds in ascending order.
        ordinal = std::clamp(ordinal, 1, std::max(1, gCurrentAlbum->PageCount()));
        // The message found on entry is the base for every step's text, so each step replaces the
        // one before instead of adding to it. The base alone is put back at the end.
        std::string kept;
        if (!FormLoading) {
            kept = GetProgressWindow().getMessage();
            ShowProgressMessage(kept + "\r\nUnloading Previous Page Images");
        }
        // The old page lets go of its pictures, selection and labels while it is still held here.
        if (objCurrentPage) {
            objCurrentPage->UnLoadImages();
            objCurrentPage->UnSelectAll();
            objCurrentPage->RemoveClickers();
        }
        // Hides every label still in use and marks it free, so that the new page's elements are
        // given indexes from 1 up again.
        FreeAllClickers();
        if (!FormLoading)
            ShowProgressMessage(kept + "\r\nLoading new Page from Database");
        // Dropping the reference first means this member does not keep the old page alive while
        // the new one is fetched.
        objCurrentPage.reset();
        objCurrentPage = gCurrentAlbum->PageByOrdinal(ordinal);

        const bool portrait = objCurrentPage->IsPortrait();
        std::shared_ptr<clsWindowSize> wanted;
        if (gUniqueInfo.WindowBig())
            wanted = portrait ? objSizeBigPortrait : objSizeBigLandscape;
        else
            wanted = portrait ? objSizeSmallPortrait : objSizeSmallLandscape;
        // The four sizes are shared objects, so comparing pointers is enough. Pages of the same
        // orientation in the same window size skip the whole relayout; the first page always runs
        // it while objCurrentSize is still null.
        if (objCurrentSize != wanted) {
            ++layoutChanges_;
            objCurrentSize = wanted;
            const int32_t w = objCurrentSize->FormWidthPix();
            const int32_t h = objCurrentSize->FormHeightPix();
            setFixedSize(w, h);
            const int32_t T = RoundToLong(SSPage_->height() + kTabStripTop - 1);
            lblFormLiner->setGeometry(0, T, w, h - T);
            // The face is redrawn from scratch in the new size. The black shape over the whole
            // window comes last, because the white area reaches the same left, right and bottom
            // edges.
            face_.Reset(QSize(w, h), palette().color(QPalette::Button));
            VLDrawShape(0, face_.WholeDC(), 0, T, w, h - T, kColorWhite, 1, true);
            VLDrawShape(0, face_.WholeDC(), 0, 0, w, h, kColorBlack, 1, false);
            RefreshTitleBar();
            // The face is cut before the canvas is made, so that the canvas takes the memory of
            // the whole face just let go instead of memory never touched.
            const QRect canvasArea(objCurrentSize->CanvasLeftPix(),
                                   SSPage_->y() + SSPage_->height() + objCurrentSize->CanvasTopPix(),
                                   std::max(1, objCurrentSize->CanvasWidthPix()),
                                   std::max(1, objCurrentSize->CanvasHeightPix()));
            // The area cut out of the face is the very rectangle the canvas takes, so the two have
            // to be computed once and used for both.
            face_.Cut(canvasArea);
            picCanvas->move(canvasArea.topLeft());
            picCanvas->Resize(canvasArea.width(), canvasArea.height());
            lblLocked->setGeometry(0, 0, picCanvas->width(), picCanvas->height());
            // The strip is brought down to its four navigation tabs before its width and the
            // widest tab are used to work out how many page tabs fit.
            SSPage_->SetTabs(4);
            SSPage_->SetTabCaption(2, QString());
            SSPage_->SetTabCaption(3, QString());
            for (int i = 0; i < 4; ++i)
                SSPage_->SetTabPicture(i, tabPictures_[i]);
            SSPage_->resize(w - 2, SSPage_->height());
            // Of the tabs that fit in a row, four go to navigation and one is left spare. A strip
            // 798 wide with tabs of at most 42 gives 19 in a row and 14 page tabs, so SizeTabStrip
            // makes 18 at most.
            const int32_t perRow = SSPage_->width() / SSPage_->TabMaxWidth();
            MaxPageTabs = perRow - 5;
            ScreenFontRecalcRequest();
        }
        // This follows the relayout because LockPage fits the lock label to the canvas size of the
        // moment.
        if (objCurrentPage->Locked())
            LockPage();
        else
            UnlockPage();
        repaint();
        if (!FormLoading)
            ShowProgressMessage(kept + "\r\nLoading Pictures from disk");
        else
            SplashMessage("Current Pictures");
        LoadPageImages();
        if (FormLoading)
            SplashMessage("Current Layout");
        objCurrentPage->InstallClickers();
        if (!FormLoading) {
            ToolWindowInterface& tools = GetToolWindow();
            tools.printingCurrentPageOnly();
            tools.pageSetPage();
            GetToolPanels().clearCaption();
            GetToolPanels().clearImageClip();
            ShowProgressMessage(kept);
        }
    });
}

void frmMain::LoadPageImages()
{
    Traced("frmMain.LoadPageImages", [&] {
        ProgressInterface& progress = GetProgressWindow();
        const std::string kept = progress.getMessage();
        const int32_t pictures = objCurrentPage->CountPictures();
        std::vector<std::shared_ptr<clsPageElement>> elements;
        // Z-order positions count from 1, so the vector runs in the same order, starting at its
        // index 0.
        for (int32_t i = 1; i <= objCurrentPage->PageElementCount(); ++i)
            elements.push_back(objCurrentPage->PageElementByZOrder(i));
        // The pictures are read and processed on worker threads, and taken here in z-order.
        CanvasPictureReads reads(elements);
        // Counts pictures only. For a picture, a caption and a picture the messages say 1 of 2 and
        // 2 of 2, as the caption is passed over.
        int32_t k = 0;
        for (const std::shared_ptr<clsPageElement>& element : elements) {
            if (!element->IsPicture())
                continue;
            ++k;
            progress.setMessage(kept + "\r\nLoading Photo " + std::to_string(k) + " of " + std::to_string(pictures));
            reads.Load(*element->ImageClip());
        }
        progress.setMessage(kept);
    });
}

void frmMain::SizeTabStrip()
{
    Traced("frmMain.SizeTabStrip", [&] {
        // Four navigation tabs are added to the page tabs: 30 pages with room for 14 give 18 tabs,
        // 3 pages give 7.
        const int32_t n = std::min(gCurrentAlbum->PageCount(), MaxPageTabs) + 4;
        // The navigation pictures belong to the two first and the two last tabs.
        SSPage_->SetTabs(n);
        // When the strip grows, a former next or last tab becomes a page tab. Going from 7 to 8
        // tabs, tab 5 turns from next into a page tab and must lose its picture.
        for (int32_t t = 2; t < n - 2; ++t)
            SSPage_->SetTabPicture(t, QImage());
        SSPage_->SetTabPicture(0, tabPictures_[0]);
        SSPage_->SetTabPicture(1, tabPictures_[1]);
        // When the strip shrinks, the last two tabs may still carry page numbers, which would show
        // beside the navigation pictures.
        SSPage_->SetTabCaption(n - 2, QString());
        SSPage_->SetTabCaption(n - 1, QString());
        SSPage_->SetTabPicture(n - 2, tabPictures_[2]);
        SSPage_->SetTabPicture(n - 1, tabPictures_[3]);
        SSPage_->resize(SSPage_->width(), kTabStripHeight);
    });
}

void frmMain::FillTabStrip()
{
    Traced("frmMain.FillTabStrip", [&] {
        const int32_t C = gCurrentAlbum->PageCount();
        const int32_t M = MaxPageTabs;
        if (C <= M) {
            FirstTabOrdinal = 1;
        } else {
            // The current page is kept near the middle. With M 14 and C 30, h is 7 and page 20
            // gives f 14, so tabs run from 14 to 27. Page 3 would give -3 and starts at 1; page 28
            // would give 22, past the end, and starts at 17.
            const int32_t h = RoundToLong(M / 2.0);
            int32_t f = objCurrentPage->Ordinal() - h + 1;
            if (f < 1)
                f = 1;
            else if (f + M - 1 > C)
                f = C - M + 1;
            FirstTabOrdinal = f;
        }
        // Page tabs lie between index 2 and Tabs() - 3, leaving the two navigation tabs at either
        // end without a number.
        for (int32_t i = 2; i <= SSPage_->Tabs() - 3; ++i)
            SSPage_->SetTabCaption(i, QString::number(FirstTabOrdinal + i - 2));
        // The same offset the captions use: page 20 with the first tab at 14 is tab 8.
        SSPage_->SetCurrentTab(objCurrentPage->Ordinal() - FirstTabOrdinal + 2);
    });
}

// Gives 0.0 until SetScreenPage has chosen a layout, so a caller that divides by it must check
// first.
double frmMain::PixPerPrnTwipX() const
{
    return objCurrentSize ? objCurrentSize->ScrPixPerPrnTwipX() : 0.0;
}

// Gives 0.0 before the first layout, like its horizontal counterpart.
double frmMain::PixPerPrnTwipY() const
{
    return objCurrentSize ? objCurrentSize->ScrPixPerPrnTwipY() : 0.0;
}

// This is the strip's last pixel row, not the one below it: a strip at y 30 and 26 high gives 55.
int32_t frmMain::PageTopPix() const
{
    return SSPage_->y() + SSPage_->height() - 1;
}

void frmMain::PlaceLockedNotice()
{
    // The areas of the page's elements, as their hit labels cover them.
    QRegion elements;
    // Freed labels keep their old geometry while hidden, so counting them would block places that
    // are empty now.
    for (int32_t i = 1; i <= ClickerCount; ++i)
        if (const QLabel* clicker = Clicker(i); clicker && !clicker->isHidden())
            elements += clicker->geometry();
    const QFontMetrics metrics(lblLockedText->font());
    const QSize size(metrics.horizontalAdvance(lblLockedText->text()) + 8, metrics.height() + 4);
    const int w = lblLocked->width(), h = lblLocked->height();
    // The first place clear of every element: centred, from the notice's usual place three
    // lines down the page to the foot, then above it; then at the left and right edges.
    const int usualTop = 3 * metrics.height();
    // Half a text height per try, and at least 1 so that the loops below always advance.
    const int step = std::max(1, metrics.height() / 2);
    std::vector<int> tops;
    for (int y = usualTop; y + size.height() <= h; y += step)
        tops.push_back(y);
    // With a text height of 16, a notice 20 high and a canvas of 300, the tops run 48, 56 up to
    // 280, then 40 down to 0. The min serves a low canvas: at 50 high the first loop adds nothing
    // and this one starts at 22.
    for (int y = std::min(usualTop, h - size.height()) - step; y >= 0; y -= step)
        tops.push_back(y);
    // The fallback when no place is clear: centred at the usual height, pushed up if it would pass
    // the foot, and at 0 if the canvas is lower than the notice.
    QRect place(QPoint((w - size.width()) / 2, std::clamp(usualTop, 0, std::max(0, h - size.height()))), size);
    bool clear = false;
    // Every height is tried in the centre before the left edge is, and the right edge comes last.
    for (const int left : {(w - size.width()) / 2, 0, w - size.width()}) {
        for (const int top : tops) {
            const QRect candidate(QPoint(left, top), size);
            if (!elements.intersects(candidate)) {
                place = candidate;
                clear = true;
                break;
            }
        }
        if (clear)
            break;
    }
    lblLockedText->setGeometry(place);
    // Where no place is clear, the words leave out what lies over an element.
    const QRegion shown = QRegion(lblLockedText->rect()) - elements.translated(-place.topLeft());
    // A notice lying wholly under elements is hidden.
    lblLockedText->setVisible(!shown.isEmpty());
    // A mask from an earlier placement must go once the notice stands clear, or it would go on
    // cutting the words.
    if (clear)
        lblLockedText->clearMask();
    else if (!shown.isEmpty())
        lblLockedText->setMask(shown);
}

void frmMain::LockPage()
{
    // The size is set first because PlaceLockedNotice searches within lblLocked's width and
    // height.
    lblLocked->setGeometry(0, 0, picCanvas->width(), picCanvas->height());
    lblLocked->show();
    lblLocked->raise();
    PlaceLockedNotice();
    // The handles would lie above the notice and resize what the lock keeps.
    if (objImageSizer)
        objImageSizer->DeActivate();
}

// isHidden reports the label's own state. isVisible would also be false while the window itself is
// not shown, and a locked page would then pass for unlocked.
bool frmMain::CanvasLocked() const
{
    return !lblLocked->isHidden();
}

void frmMain::UnlockPage()
{
    // The label must be hidden before PlaceSizer runs, which does nothing while CanvasLocked is
    // true.
    lblLocked->hide();
    // The handles the lock took from the selected picture come back with the unlock.
    if (objImageSizer && SizerClickerIndex >= 1)
        PlaceSizer();
}

// ---- tab strip clicks and tips ----

void frmMain::SSPage_MouseDown(int32_t button, int32_t, int32_t x, int32_t y)
{
    Traced("frmMain.SSPage_MouseDown", [&] {
        TabPressX = x;
        TabPressY = y;
        // The tab is fixed at the press, so the release acts on it wherever the pointer has gone
        // since.
        TabUnderPress = SSPage_->TabAt(x);
        TabButton = button;
    });
}

void frmMain::SSPage_MouseUp(int32_t, int32_t, int32_t, int32_t)
{
    Traced("frmMain.SSPage_MouseUp", [&] {
        // An index at or above the tab count names no tab, so the release does nothing.
        if (TabUnderPress >= SSPage_->Tabs())
            return;
        if (TabButton == 1)
            TabStripLeftClick();
        else if (TabButton == 2)
            popups_->TabStripRightClick();
    });
}

void frmMain::TabStripLeftClick()
{
    Traced("frmMain.TabStripLeftClick", [&] {
        const int32_t t = TabUnderPress;
        const int32_t n = SSPage_->Tabs();
        const int32_t ordinal = objCurrentPage->Ordinal();
        int32_t target;
        if (t == 0)
            target = 1;
        else if (t == 1)
            target = ordinal - 1;
        else if (t == n - 2)
            target = ordinal + 1;
        else if (t == n - 1)
            target = gCurrentAlbum->PageCount();
        else
            target = FirstTabOrdinal + t - 2;
        // Previous on page 1 gives 0 and next on the last page gives one too many; both come back
        // to the current page and so load nothing.
        target = std::clamp(target, 1, std::max(1, gCurrentAlbum->PageCount()));
        if (target != ordinal) {
            GetProgressWindow().startOperation();
            GetProgressWindow().setMessage("Loading Page " + std::to_string(target));
            SetPagePlus(target);
            GetProgressWindow().endOperation();
            ShowWindow();
        } else {
            // No page is turned, so the strip's selection is set back to the current page's tab,
            // such as tab 2 on page 1 after a click on previous.
            SSPage_->SetCurrentTab(ordinal - FirstTabOrdinal + 2);
        }
    });
}

void frmMain::SSPage_MouseMove(int32_t, int32_t, int32_t x, int32_t)
{
    Traced("frmMain.SSPage_MouseMove", [&] {
        const int32_t t = SSPage_->TabAt(x);
        // The tip is built only when the pointer reaches another tab, not on each move within one.
        if (t == TipTabIndex)
            return;
        TipTabIndex = t;
        const int32_t n = SSPage_->Tabs();
        // Stays empty for a position at or past the tab count, which clears the previous tab's
        // tip.
        std::string tip;
        if (t == 0)
            tip = "Click here to go to the first page.";
        else if (t == 1)
            tip = "Click here to go to the previous page.";
        else if (t == n - 2)
            tip = "Click here to go to the next page.";
        else if (t == n - 1)
            tip = "Click here to go to the last page.";
        else if (t < n)
            tip = gCurrentAlbum->PageByOrdinal(FirstTabOrdinal + t - 2)->PageTabToolTip();
        SSPage_->setToolTip(PlainToolTip(tip));
        ++tipsSet_;
    });
}
