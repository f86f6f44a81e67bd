#pragma once
// The least windows: an offscreen canvas image, hit labels as a table, panels and a progress
// window that keep what they were given, for tests to read. UseLeastWindows() registers them
// as the five window interfaces with fresh state; a test that needs something else of one
// window derives from its least class and registers that for its own lifetime
// (WindowRegistration).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

#include "output/WindowServices.h"

struct LeastWindows {
    struct Clicker {
        bool inUse = false;
        ClickerBox box;
        std::string caption;
        std::string toolTip;
        ClickerBox selectorBox;
        bool selectorVisible = false;
        int32_t raisedAt = 0;  // order of the last raise; 0 = never raised
    };

    clsPage* currentPage = nullptr;
    const clsWindowSize* currentSize = nullptr;
    double scrPixPerPrnTwipX = 0.05;
    double scrPixPerPrnTwipY = 0.05;
    int32_t screenFontRecalc = 0;
    int32_t renderRequests = 0;
    int32_t pageTopPix = 40;
    bool pictureWindowEnabled = true;
    // The widget the picture window answers as its window (none by default).
    QWidget* pictureWindowWidget = nullptr;
    int32_t canvasRefreshes = 0;
    int32_t previewRefreshes = 0;
    QImage canvas{600, 780, QImage::Format_RGB32};
    QImage previewCanvas{900, 1170, QImage::Format_RGB32};
    double previewPixPerTwip = 0.075;
    std::vector<Clicker> clickers{1};  // index 0 unused
    int32_t raiseCount = 0;

    clsImageClip* pictureSubject = nullptr;
    clsCaption* captionSubject = nullptr;
    int32_t pictureRefreshes = 0;
    int32_t captionRefreshes = 0;

    bool progressVisible = false;
    bool cancelAllowed = false;
    std::string progressMessage;
    std::vector<std::string> progressMessages;
    std::vector<std::pair<int32_t, int32_t>> progressCounts;  // every count set: done, total

    std::unique_ptr<gdi::DeviceContext> canvasDC;
    std::unique_ptr<gdi::DeviceContext> previewDC;

    LeastWindows();
    ~LeastWindows();
    int32_t ClickersInUse() const;
};

// The least windows' state, which the least classes below read and write.
LeastWindows& GetLeastWindows();

// Registers the least windows, with fresh state (tests that need windows start from here).
void UseLeastWindows();

// The picture window: the page and scale of the state, hit labels in its table, counted
// redraw requests and refreshes; the window's own commands do nothing.
class LeastPictureWindow : public PictureWindowInterface {
public:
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
    bool renderInProgress() override { return false; }
    void refreshCanvas() override;
    const clsWindowSize* currentSize() override;
    int32_t pageTopPix() override;
    void setPagePlus(int32_t) override {}
    void rebuildTabStrip() override {}
    void switchToAlbum(int32_t) override {}
    void refreshName() override {}
    void calcSizesFromPrinter() override {}
    void setSelectOption() override {}
    void pageUnSelectAll() override {}
    void pageSelectPictures() override {}
    void pageSelectCaptions() override {}
    void pageSelectAll() override {}
    void deleteAllSelected() override {}
    void captionsToTop() override {}
    void addCaption(const std::string&, int32_t, int32_t) override {}
    void add5Captions(int32_t, int32_t) override {}
    void removeSizer() override {}
    void setSizerToImage(int32_t) override {}
    void commonDialogAddPictures(int32_t, int32_t) override {}
    QWidget* window() override;
    void show() override {}
    void hide() override {}
    void setEnabled(bool enabled) override;
    bool isEnabled() override;
    QRect frameGeometry() override { return QRect(); }
    void move(int32_t, int32_t) override {}
    void minimizeApp() override {}
    bool appIsMinimized() override { return false; }
    void addNewPages(int32_t, int32_t) override {}
    void deleteCurrentPage() override {}
    void lockPage() override {}
    void unlockPage() override {}
    void moveSelectedToPage(int32_t) override {}
};

// A tool window that is not loaded: every member does nothing.
class LeastToolWindow : public ToolWindowInterface {
public:
    void load(SplashReport) override {}
    void unload() override {}
    void show() override {}
    void hide() override {}
    void setEnabled(bool) override {}
    bool isVisible() override { return false; }
    QRect frameGeometry() override { return QRect(); }
    void move(int32_t, int32_t) override {}
    void toTab(ToolTab, bool) override {}
    std::string currentTab() override { return std::string(); }
    void albumFocusToList() override {}
    void albumNotifyChange() override {}
    void pageSetPage() override {}
    void pageShowLockUnlock() override {}
    void pictureExternalSetWidth(double) override {}
    void pictureCropToPrintable() override {}
    void pictureShapePickComplete() override {}
    void captionToTop() override {}
    void printingCurrentPageOnly() override {}
    void printingResetWindowPositions() override {}
};

// Panels that keep their subjects and count how often they were made to show one.
class LeastToolPanels : public ToolPanelsInterface {
public:
    void setImageClip(clsImageClip* clip, bool force) override;
    void clearImageClip() override;
    void setCaption(clsCaption* caption) override;
    void clearCaption() override;
};

class LeastPreview : public PreviewInterface {
public:
    gdi::DeviceContext& previewDC() override;
    double pixPerTwipX() override;
    double pixPerTwipY() override;
    void refreshPreview() override;
    void doIt() override {}
};

// A progress window that keeps its message, every message set, whether it shows and whether
// Cancel is offered.
class LeastProgress : public ProgressInterface {
public:
    void startOperation() override;
    void setMessage(const std::string& text) override;
    std::string getMessage() override;
    void allowCancel() override;
    void setCount(int32_t done, int32_t total) override;
    void endOperation() override;
    void hide() override;
    bool visible() override;
};

// A least picture window that writes its page and window commands into a log as text
// ("pageSelectAll", "moveSelectedToPage 3"), answers AppIsMinimized with `minimized` and keeps
// its frame in `frame`. Registered while it lives.
class RecordingPictureWindow : public LeastPictureWindow {
public:
    explicit RecordingPictureWindow(std::vector<std::string>& log) : log_(log) {}

    bool minimized = false;
    QRect frame;

    void refreshName() override { log_.emplace_back("refreshName"); }
    void calcSizesFromPrinter() override { log_.emplace_back("calcSizesFromPrinter"); }
    void setSelectOption() override { log_.emplace_back("setSelectOption"); }
    void pageUnSelectAll() override { log_.emplace_back("pageUnSelectAll"); }
    void pageSelectAll() override { log_.emplace_back("pageSelectAll"); }
    void pageSelectPictures() override { log_.emplace_back("pageSelectPictures"); }
    void pageSelectCaptions() override { log_.emplace_back("pageSelectCaptions"); }
    void deleteAllSelected() override { log_.emplace_back("deleteAllSelected"); }
    void captionsToTop() override { log_.emplace_back("captionsToTop"); }
    void minimizeApp() override { log_.emplace_back("minimizeApp"); }
    void deleteCurrentPage() override { log_.emplace_back("deleteCurrentPage"); }
    void moveSelectedToPage(int32_t ordinal) override { log_.push_back("moveSelectedToPage " + std::to_string(ordinal)); }
    bool appIsMinimized() override { return minimized; }
    QRect frameGeometry() override { return frame; }
    void move(int32_t left, int32_t top) override { frame.moveTo(left, top); }

protected:
    std::vector<std::string>& log_;

private:
    WindowRegistration<PictureWindowInterface> registration_{this};
};

// A least preview whose full-window preview writes "preview" into a log. Registered while it
// lives.
class RecordingPreview : public LeastPreview {
public:
    explicit RecordingPreview(std::vector<std::string>& log) : log_(log) {}
    void doIt() override { log_.emplace_back("preview"); }

private:
    std::vector<std::string>& log_;
    WindowRegistration<PreviewInterface> registration_{this};
};
