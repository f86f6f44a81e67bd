#pragma once
// What the model and the page output need of the windows above them: the picture window
// (page on the canvas, canvas scale, hit labels, screen-font recalculation, canvas device
// context), the print preview, the picture and caption panels and the progress window.
// Those windows register their services here when they load, as the frame's services are
// registered in frame/FrameServices.h. Until a window registers, its members are the least
// versions of LeastWindows below, which keep what they are given so that tests can read it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

class QWidget;
class clsPage;
class clsWindowSize;
class clsImageClip;
class clsCaption;
namespace gdi {
class DeviceContext;
}

// A box on the canvas in canvas pixels.
struct ClickerBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const ClickerBox&) const = default;
};

struct PictureWindowServices {
    // The page on the canvas (frmMain.CurrentPage); null when none is shown.
    std::function<clsPage*()> currentPage;
    // The current window layout's canvas pixels per printer twip, across and down.
    std::function<double()> scrPixPerPrnTwipX;
    std::function<double()> scrPixPerPrnTwipY;
    // The canvas's pixels per printer twip for the screen page (frmMain.PixPerPrnTwipX/Y).
    std::function<double()> pixPerPrnTwipX;
    std::function<double()> pixPerPrnTwipY;
    // Hit labels: the lowest free index from 1 up (the arrays grow when none is free), and
    // giving one back (label and outline hidden, entry free).
    std::function<int32_t()> allocClicker;
    std::function<void(int32_t)> freeClicker;
    // A hit label's box, caption (shown text), tool tip and raise to the front of the canvas.
    std::function<void(int32_t, const ClickerBox&)> setClickerBox;
    std::function<void(int32_t, const std::string&)> setClickerCaption;
    std::function<void(int32_t, const std::string&)> setClickerToolTip;
    std::function<void(int32_t)> raiseClicker;
    // The selection outline of the same index: its box and whether it shows.
    std::function<void(int32_t, const ClickerBox&)> setSelectorBox;
    std::function<void(int32_t, bool)> setSelectorVisible;
    // The screen-font recalculation counter, and the request that raises it.
    std::function<int32_t()> screenFontRecalc;
    std::function<void()> screenFontRecalcRequest;
    // The canvas's device context (frmMain.picCanvas).
    std::function<gdi::DeviceContext&()> canvasDC;
    // The redraw request (frmMain.RenderPage), and whether a redraw runs (RenderInProgress).
    std::function<void()> renderPage;
    std::function<bool()> renderInProgress;
    // Shows what has been drawn on the canvas so far (picCanvas.Refresh).
    std::function<void()> refreshCanvas;

    // What the tool window, the dialogs and the preview ask of the picture window.
    // The window layout in use (frmMain.CurrentSize); null between a printer change and the
    // next page shown.
    std::function<const clsWindowSize*()> currentSize;
    // The top row of the page area under the tab strip, in window pixels (frmMain.PageTopPix).
    std::function<int32_t()> pageTopPix;
    // Makes the page of the ordinal the screen page and redraws (clamped to the album).
    std::function<void(int32_t)> setPagePlus;
    // Sizes the page tab strip to the album's page count and fills it around the screen page.
    std::function<void()> rebuildTabStrip;
    std::function<void(int32_t)> switchToAlbum;
    std::function<void()> refreshName;
    std::function<void()> calcSizesFromPrinter;
    std::function<void()> setSelectOption;
    // Page-wide selection commands and the sizing handles.
    std::function<void()> pageUnSelectAll;
    std::function<void()> pageSelectPictures;
    std::function<void()> pageSelectCaptions;
    std::function<void()> pageSelectAll;
    std::function<void()> deleteAllSelected;
    std::function<void()> captionsToTop;
    // A caption of the text on top of the screen page at canvas pixels x, y (frmMain.AddCaption),
    // and five of them stacked down from x, y (frmMain.Add5Captions); neither redraws nor selects.
    std::function<void(const std::string&, int32_t, int32_t)> addCaption;
    std::function<void(int32_t, int32_t)> add5Captions;
    std::function<void()> removeSizer;
    std::function<void(int32_t)> setSizerToImage;
    // The add-pictures command (frmMain.CommonDialogAddPictures) at a place in canvas pixels.
    std::function<void(int32_t, int32_t)> commonDialogAddPictures;
    // The window itself: the widget that messages about its work lie above (null while none
    // is loaded), shown and brought forward, hidden, enabled (the progress window disables
    // it), its frame in screen pixels, and moving it.
    std::function<QWidget*()> window;
    std::function<void()> show;
    std::function<void()> hide;
    std::function<void(bool)> setEnabled;
    std::function<bool()> isEnabled;
    std::function<QRect()> frameGeometry;
    std::function<void(int32_t, int32_t)> move;
    // The owner window's minimise (hides the picture and tool windows) and AppIsMinimized.
    std::function<void()> minimizeApp;
    std::function<bool()> appIsMinimized;
    // The page commands of the page panel (frmMain.AddNewPages, DeleteCurrentPage, LockPage,
    // UnlockPage, MoveSelectedToPage).
    std::function<void(int32_t ordinal, int32_t count)> addNewPages;
    std::function<void()> deleteCurrentPage;
    std::function<void()> lockPage;
    std::function<void()> unlockPage;
    std::function<void(int32_t ordinal)> moveSelectedToPage;
};

// The tool window's tabs, in the order of its tab icons.
enum class ToolTab { Album, Page, Picture, Caption, Align, FX, Printing };

// The tool window (frmTools) and the members of its panels that the picture window, the
// start-up and the owner window call. The tool window fills these when it loads; until then
// every member does nothing (queries answer "", false or an empty rectangle).
struct ToolWindowServices {
    // Loads the tool window hidden (start-up) and unloads it (the orderly end).
    std::function<void()> load;
    std::function<void()> unload;
    // Shows it modeless and brings it forward, hides it, enables it, its frame and moving it.
    std::function<void()> show;
    std::function<void()> hide;
    std::function<void(bool)> setEnabled;
    std::function<bool()> isVisible;
    std::function<QRect()> frameGeometry;
    std::function<void(int32_t, int32_t)> move;
    // frmTools.ToAlbumTab ... ToPrintingTab (show), and CurrentTab: "Album", "Page", "Picture",
    // "Caption", "Align", "FX", "Printing", or "" before the first switch.
    std::function<void(ToolTab, bool)> toTab;
    std::function<std::string()> currentTab;
    // Panel members (the picture and caption panels' subjects are PanelServices above).
    std::function<void()> albumFocusToList;        // psfrmAlbumTool.FocusToList
    std::function<void()> albumNotifyChange;       // psfrmAlbumTool.NotifyAlbumChange
    std::function<void()> pageSetPage;             // psfrmPageTool.SetPage
    std::function<void()> pageShowLockUnlock;      // psfrmPageTool.ShowLockUnlock
    std::function<void(double)> pictureExternalSetWidth;  // psfrmPictureTool.ExternalSetWidth (twips)
    std::function<void()> pictureCropToPrintable;  // psfrmPictureTool.CropToPrintable
    std::function<void()> pictureShapePickComplete; // psfrmPictureTool.ShapePickComplete (the shape picker closed)
    std::function<void()> captionToTop;            // psfrmCaptionTool.ToTop
    std::function<void()> printingCurrentPageOnly; // psfrmPrintingTool.CurrentPageOnly
    std::function<void()> printingResetWindowPositions; // psfrmPrintingTool.ResetWindowPositions
};

struct PreviewServices {
    // The preview canvas's device context and its pixels per printer twip.
    std::function<gdi::DeviceContext&()> previewDC;
    std::function<double()> pixPerTwipX;
    std::function<double()> pixPerTwipY;
    // Shows what has been drawn on the preview canvas so far.
    std::function<void()> refreshPreview;
    // The full-window print preview of the current page (frmPreview.DoIt).
    std::function<void()> doIt;
};

struct PanelServices {
    // The picture panel: make the clip its subject (unless it already is and force is off),
    // or forget its picture.
    std::function<void(clsImageClip*, bool)> setImageClip;
    std::function<void()> clearImageClip;
    // The caption panel: make the caption its subject, or forget it.
    std::function<void(clsCaption*)> setCaption;
    std::function<void()> clearCaption;
};

struct ProgressServices {
    // Shows the window and clears gCancelRequested (output/modUtilities.h), which its Cancel
    // button sets.
    std::function<void()> startOperation;
    std::function<void(const std::string&)> setMessage;
    std::function<std::string()> getMessage;
    std::function<void()> allowCancel;
    std::function<void()> endOperation;
    // The window's own hide (before a message box it would cover) and whether it shows.
    std::function<void()> hide;
    std::function<bool()> visible;
};

struct WindowServices {
    PictureWindowServices pictureWindow;
    PreviewServices preview;
    PanelServices panels;
    ProgressServices progress;
    ToolWindowServices toolWindow;
};

// The one registry of the process.
WindowServices& GetWindowServices();

// The least windows: an offscreen canvas image, hit labels as a table, panels and a
// progress window that keep what they were given.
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
    double scrPixPerPrnTwipX = 0.05;
    double scrPixPerPrnTwipY = 0.05;
    int32_t screenFontRecalc = 0;
    int32_t renderRequests = 0;
    int32_t pageTopPix = 40;
    bool pictureWindowEnabled = true;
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

    std::unique_ptr<gdi::DeviceContext> canvasDC;
    std::unique_ptr<gdi::DeviceContext> previewDC;

    LeastWindows();
    ~LeastWindows();
    int32_t ClickersInUse() const;
};

// The least windows' state, which the registry's unset members use.
LeastWindows& GetLeastWindows();

// Puts the picture window's members back to the least ones (the window was unloaded).
void ResetPictureWindowServices();

// Puts every member back to the least windows, with fresh state (tests start from here).
void ResetWindowServices();
