/*
 * Lets code that knows only PictureWindowInterface drive a frmMain without including its header.
 * The class keeps no state of its own about pages or elements: it holds a reference to the window
 * and a registration that makes it findable, and every answer is fetched from the window at the
 * time of the call.
 */
#pragma once
// The picture window as the model, the tool window and the dialogs see it: each member of
// the interface answered by the window it was made for. The window makes one when it loads;
// it is the registered picture window for as long as it lives.

#include "output/WindowServices.h"

class frmMain;

// A new member of the interface needs an override here and a forwarding body in the source file;
// the override keyword makes the compiler catch a signature that no longer matches.
class PictureWindowCalls : public PictureWindowInterface {
public:
    // Explicit, so a frmMain is never turned into a registered adapter by an implicit conversion.
    explicit PictureWindowCalls(frmMain& window);

    clsPage* currentPage() override;
    double scrPixPerPrnTwipX() override;
    double scrPixPerPrnTwipY() override;
    int32_t allocClicker() override;
    void freeClicker(int32_t index) override;
    void setClickerBox(int32_t index, const ClickerBox& box) override;
    void setClickerCaption(int32_t index, const std::string& text) override;
    void setClickerToolTip(int32_t index, const std::string& text) override;
    void raiseClicker(int32_t index) override;
    void setSelectorBox(int32_t index, const ClickerBox& box) override;
    void setSelectorVisible(int32_t index, bool visible) override;
    int32_t screenFontRecalc() override;
    void screenFontRecalcRequest() override;
    gdi::DeviceContext& canvasDC() override;
    void renderPage() override;
    bool renderInProgress() override;
    void refreshCanvas() override;
    const clsWindowSize* currentSize() override;
    int32_t pageTopPix() override;
    void setPagePlus(int32_t ordinal) override;
    void rebuildTabStrip() override;
    void switchToAlbum(int32_t albumID) override;
    void refreshName() override;
    void calcSizesFromPrinter() override;
    void setSelectOption() override;
    void pageUnSelectAll() override;
    void pageSelectPictures() override;
    void pageSelectCaptions() override;
    void pageSelectAll() override;
    void deleteAllSelected() override;
    void captionsToTop() override;
    void addCaption(const std::string& text, int32_t x, int32_t y) override;
    void add5Captions(int32_t x, int32_t y) override;
    void removeSizer() override;
    void setSizerToImage(int32_t index) override;
    void commonDialogAddPictures(int32_t x, int32_t y) override;
    QWidget* window() override;
    void show() override;
    void hide() override;
    void setEnabled(bool enabled) override;
    bool isEnabled() override;
    QRect frameGeometry() override;
    void move(int32_t left, int32_t top) override;
    void minimizeApp() override;
    bool appIsMinimized() override;
    void addNewPages(int32_t ordinal, int32_t count) override;
    void deleteCurrentPage() override;
    void lockPage() override;
    void unlockPage() override;
    void moveSelectedToPage(int32_t ordinal) override;

private:
    // Not owned: the window must outlive this object, since nearly every call goes through the
    // reference.
    frmMain& window_;
    // Declared after window_ on purpose of order: it is set up last and destroyed first, so the
    // object is registered only while its reference is bound.
    WindowRegistration<PictureWindowInterface> registration_;
};
