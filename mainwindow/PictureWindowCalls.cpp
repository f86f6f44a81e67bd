/*
 * Passes each call made on the picture window interface to the frmMain behind it. Most calls go
 * straight through; the clicker and selector calls first look up a widget by index and do nothing
 * when there is none. Page, caption and picture-adding commands go to free functions that receive
 * this object, so their work comes back through the same interface.
 */
#include "mainwindow/PictureWindowCalls.h"

#include <QLabel>

#include "mainwindow/PageCommands.h"
#include "mainwindow/PictureAdding.h"
#include "mainwindow/frmImage.h"
#include "mainwindow/frmMain.h"
#include "output/modUtilities.h"

// Members are set up in the order they are declared, so the window reference is bound before this
// object is registered and can be called.
PictureWindowCalls::PictureWindowCalls(frmMain& window) : window_(window), registration_(this) {}

clsPage* PictureWindowCalls::currentPage() { return window_.CurrentPage(); }
double PictureWindowCalls::scrPixPerPrnTwipX() { return window_.PixPerPrnTwipX(); }
double PictureWindowCalls::scrPixPerPrnTwipY() { return window_.PixPerPrnTwipY(); }
int32_t PictureWindowCalls::allocClicker() { return window_.AllocClicker(); }
void PictureWindowCalls::freeClicker(int32_t index) { window_.FreeClicker(index); }

// The box goes to setGeometry unchanged, so it must already be in the pixel coordinates of the
// label's parent.
void PictureWindowCalls::setClickerBox(int32_t index, const ClickerBox& b)
{
    if (QLabel* label = window_.Clicker(index))
        label->setGeometry(b.left, b.top, b.width, b.height);
}

void PictureWindowCalls::setClickerCaption(int32_t index, const std::string& text)
{
    if (QLabel* label = window_.Clicker(index))
        label->setText(QString::fromStdString(text));
}

void PictureWindowCalls::setClickerToolTip(int32_t index, const std::string& text)
{
    window_.SetClickerToolTip(index, text);
}

// Raising puts a widget above its siblings, so the last one raised wins. The selector goes first
// to let the label end up above it where both share a parent; swapping the two calls would let the
// selector cover the label.
void PictureWindowCalls::raiseClicker(int32_t index)
{
    if (QWidget* selector = window_.Selector(index))
        selector->raise();
    if (QLabel* label = window_.Clicker(index))
        label->raise();
}

void PictureWindowCalls::setSelectorBox(int32_t index, const ClickerBox& b)
{
    if (QWidget* selector = window_.Selector(index))
        selector->setGeometry(b.left, b.top, b.width, b.height);
}

// Raised only when shown; hiding leaves the stacking order as it was.
void PictureWindowCalls::setSelectorVisible(int32_t index, bool visible)
{
    if (QWidget* selector = window_.Selector(index)) {
        selector->setVisible(visible);
        if (visible)
            selector->raise();
    }
}

int32_t PictureWindowCalls::screenFontRecalc() { return window_.ScreenFontRecalc(); }
void PictureWindowCalls::screenFontRecalcRequest() { window_.ScreenFontRecalcRequest(); }
gdi::DeviceContext& PictureWindowCalls::canvasDC() { return window_.CanvasDC(); }
void PictureWindowCalls::renderPage() { window_.RenderPage(); }
bool PictureWindowCalls::renderInProgress() { return window_.RenderInProgress(); }
// Only asks Qt for a repaint, which comes later from the event loop; the page is not rendered
// again, as it is by renderPage.
void PictureWindowCalls::refreshCanvas() { window_.CanvasWidget().update(); }
const clsWindowSize* PictureWindowCalls::currentSize() { return window_.CurrentSize(); }
int32_t PictureWindowCalls::pageTopPix() { return window_.PageTopPix(); }
void PictureWindowCalls::setPagePlus(int32_t ordinal) { window_.SetPagePlus(ordinal); }
void PictureWindowCalls::rebuildTabStrip() { window_.RebuildTabStrip(); }
void PictureWindowCalls::switchToAlbum(int32_t albumID) { window_.SwitchToAlbum(albumID); }
void PictureWindowCalls::refreshName() { window_.RefreshName(); }
void PictureWindowCalls::calcSizesFromPrinter() { window_.CalcSizesFromPrinter(); }
void PictureWindowCalls::setSelectOption() { window_.SetSelectOption(); }
void PictureWindowCalls::pageUnSelectAll() { window_.PageUnSelectAll(); }
void PictureWindowCalls::pageSelectPictures() { window_.PageSelectPictures(); }
void PictureWindowCalls::pageSelectCaptions() { window_.PageSelectCaptions(); }
void PictureWindowCalls::pageSelectAll() { window_.PageSelectAll(); }
void PictureWindowCalls::deleteAllSelected() { window_.DeleteAllSelected(); }
void PictureWindowCalls::captionsToTop() { window_.CaptionsToTop(); }
// Adds without redrawing or selecting, so the caller has to do both afterwards.
void PictureWindowCalls::addCaption(const std::string& text, int32_t x, int32_t y) { AddCaption(*this, text, x, y); }
void PictureWindowCalls::add5Captions(int32_t x, int32_t y) { Add5Captions(*this, x, y); }
void PictureWindowCalls::removeSizer() { window_.RemoveSizer(); }
void PictureWindowCalls::setSizerToImage(int32_t index) { window_.SetSizerToImage(index); }
void PictureWindowCalls::commonDialogAddPictures(int32_t x, int32_t y) { CommonDialogAddPictures(*this, x, y); }
// Hands out a plain pointer for use as a parent or for placing dialogs; the window keeps its
// owner.
QWidget* PictureWindowCalls::window() { return &window_; }
void PictureWindowCalls::show() { window_.ShowWindow(); }
void PictureWindowCalls::hide() { window_.HideWindow(); }
void PictureWindowCalls::setEnabled(bool enabled) { window_.setEnabled(enabled); }
bool PictureWindowCalls::isEnabled() { return window_.isEnabled(); }
QRect PictureWindowCalls::frameGeometry() { return window_.frameGeometry(); }
// For a top-level window Qt places the corner of the frame, so left and top match what
// frameGeometry reports.
void PictureWindowCalls::move(int32_t left, int32_t top) { window_.move(left, top); }
void PictureWindowCalls::minimizeApp() { window_.showMinimized(); }
// Without an owner window the answer is false, and the second call is not made.
bool PictureWindowCalls::appIsMinimized() { return OwnerWindow() && OwnerWindow()->AppIsMinimized(); }
void PictureWindowCalls::addNewPages(int32_t ordinal, int32_t count) { AddNewPages(*this, ordinal, count); }
void PictureWindowCalls::deleteCurrentPage() { DeleteCurrentPage(*this); }
// Leaves the loading argument at false, so the page panel is told of the change; unlockPage does
// the same.
void PictureWindowCalls::lockPage() { LockPage(*this); }
void PictureWindowCalls::unlockPage() { UnlockPage(*this); }
void PictureWindowCalls::moveSelectedToPage(int32_t ordinal) { window_.MoveSelectedToPage(ordinal); }
