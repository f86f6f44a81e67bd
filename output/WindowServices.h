#pragma once
// What the model, the page output and the windows need of the windows beside and above them:
// the picture window (page on the canvas, canvas scale, hit labels, screen-font recalculation,
// canvas device context, page commands), the tool window and its panels, the print preview
// and the progress window. Each is a small interface here; the window that implements it
// registers it once when it loads and takes it away when it goes. Asking for a window that is
// not registered is a fault of the program, reported as fatal with the window's name: nothing
// silently stands in for a window that was never registered.

#include <cstdint>
#include <string>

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

class PictureWindowInterface {
public:
    static constexpr const char* kWindowName = "picture window";
    virtual ~PictureWindowInterface() = default;

    // The page on the canvas (frmMain.CurrentPage); null when none is shown.
    virtual clsPage* currentPage() = 0;
    // The canvas's pixels per printer twip for the screen page, across and down.
    virtual double scrPixPerPrnTwipX() = 0;
    virtual double scrPixPerPrnTwipY() = 0;
    // Hit labels: the lowest free index from 1 up (the arrays grow when none is free), and
    // giving one back (label and outline hidden, entry free).
    virtual int32_t allocClicker() = 0;
    virtual void freeClicker(int32_t index) = 0;
    // A hit label's box, caption (shown text), tool tip and raise to the front of the canvas.
    virtual void setClickerBox(int32_t index, const ClickerBox& box) = 0;
    virtual void setClickerCaption(int32_t index, const std::string& text) = 0;
    virtual void setClickerToolTip(int32_t index, const std::string& text) = 0;
    virtual void raiseClicker(int32_t index) = 0;
    // The selection outline of the same index: its box and whether it shows.
    virtual void setSelectorBox(int32_t index, const ClickerBox& box) = 0;
    virtual void setSelectorVisible(int32_t index, bool visible) = 0;
    // The screen-font recalculation counter, and the request that raises it.
    virtual int32_t screenFontRecalc() = 0;
    virtual void screenFontRecalcRequest() = 0;
    // The canvas's device context (frmMain.picCanvas).
    virtual gdi::DeviceContext& canvasDC() = 0;
    // The redraw request (frmMain.RenderPage), and whether a redraw runs (RenderInProgress).
    virtual void renderPage() = 0;
    virtual bool renderInProgress() = 0;
    // Shows what has been drawn on the canvas so far (picCanvas.Refresh).
    virtual void refreshCanvas() = 0;

    // The window layout in use (frmMain.CurrentSize); null between a printer change and the
    // next page shown.
    virtual const clsWindowSize* currentSize() = 0;
    // The top row of the page area under the tab strip, in window pixels (frmMain.PageTopPix).
    virtual int32_t pageTopPix() = 0;
    // Makes the page of the ordinal the screen page and redraws (clamped to the album).
    virtual void setPagePlus(int32_t ordinal) = 0;
    // Sizes the page tab strip to the album's page count and fills it around the screen page.
    virtual void rebuildTabStrip() = 0;
    virtual void switchToAlbum(int32_t albumID) = 0;
    virtual void refreshName() = 0;
    virtual void calcSizesFromPrinter() = 0;
    virtual void setSelectOption() = 0;
    // Page-wide selection commands and the sizing handles.
    virtual void pageUnSelectAll() = 0;
    virtual void pageSelectPictures() = 0;
    virtual void pageSelectCaptions() = 0;
    virtual void pageSelectAll() = 0;
    virtual void deleteAllSelected() = 0;
    virtual void captionsToTop() = 0;
    // A caption of the text on top of the screen page at canvas pixels x, y (frmMain.AddCaption),
    // and five of them stacked down from x, y (frmMain.Add5Captions); neither redraws nor selects.
    virtual void addCaption(const std::string& text, int32_t x, int32_t y) = 0;
    virtual void add5Captions(int32_t x, int32_t y) = 0;
    virtual void removeSizer() = 0;
    virtual void setSizerToImage(int32_t index) = 0;
    // The add-pictures command (frmMain.CommonDialogAddPictures) at a place in canvas pixels.
    virtual void commonDialogAddPictures(int32_t x, int32_t y) = 0;
    // The window itself: the widget that messages about its work lie above, shown and brought
    // forward, hidden, enabled (the progress window disables it), its frame in screen pixels,
    // and moving it.
    virtual QWidget* window() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() = 0;
    virtual QRect frameGeometry() = 0;
    virtual void move(int32_t left, int32_t top) = 0;
    // The owner window's minimise (hides the picture and tool windows) and AppIsMinimized.
    virtual void minimizeApp() = 0;
    virtual bool appIsMinimized() = 0;
    // The page commands of the page panel (frmMain.AddNewPages, DeleteCurrentPage, LockPage,
    // UnlockPage, MoveSelectedToPage).
    virtual void addNewPages(int32_t ordinal, int32_t count) = 0;
    virtual void deleteCurrentPage() = 0;
    virtual void lockPage() = 0;
    virtual void unlockPage() = 0;
    virtual void moveSelectedToPage(int32_t ordinal) = 0;
};

// The tool window's tabs, in the order of its tab icons.
enum class ToolTab { Album, Page, Picture, Caption, Align, FX, Printing };

// The tool window (frmTools) and the members of its panels that the picture window, the
// start-up and the owner window call. Before the window is loaded, and after it is unloaded,
// its members do nothing (queries answer "", false or an empty rectangle).
class ToolWindowInterface {
public:
    static constexpr const char* kWindowName = "tool window";
    virtual ~ToolWindowInterface() = default;

    // Loads the tool window hidden (start-up), naming each panel to the splash as it goes when
    // given one, and unloads it (the orderly end).
    using SplashReport = void (*)(const std::string& message);
    virtual void load(SplashReport splash) = 0;
    virtual void unload() = 0;
    // Shows it modeless and brings it forward, hides it, enables it, its frame and moving it.
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isVisible() = 0;
    virtual QRect frameGeometry() = 0;
    virtual void move(int32_t left, int32_t top) = 0;
    // frmTools.ToAlbumTab ... ToPrintingTab (show), and CurrentTab: "Album", "Page", "Picture",
    // "Caption", "Align", "FX", "Printing", or "" before the first switch.
    virtual void toTab(ToolTab tab, bool show) = 0;
    virtual std::string currentTab() = 0;
    // Panel members (the picture and caption panels' subjects are ToolPanelsInterface below).
    virtual void albumFocusToList() = 0;                   // psfrmAlbumTool.FocusToList
    virtual void albumNotifyChange() = 0;                  // psfrmAlbumTool.NotifyAlbumChange
    virtual void pageSetPage() = 0;                        // psfrmPageTool.SetPage
    virtual void pageShowLockUnlock() = 0;                 // psfrmPageTool.ShowLockUnlock
    virtual void pictureExternalSetWidth(double twips) = 0; // psfrmPictureTool.ExternalSetWidth
    virtual void pictureCropToPrintable() = 0;             // psfrmPictureTool.CropToPrintable
    virtual void pictureShapePickComplete() = 0;           // psfrmPictureTool.ShapePickComplete
    virtual void captionToTop() = 0;                       // psfrmCaptionTool.ToTop
    virtual void printingCurrentPageOnly() = 0;            // psfrmPrintingTool.CurrentPageOnly
    virtual void printingResetWindowPositions() = 0;       // psfrmPrintingTool.ResetWindowPositions
};

// The subjects of the tool window's picture and caption panels.
class ToolPanelsInterface {
public:
    static constexpr const char* kWindowName = "tool window's panels";
    virtual ~ToolPanelsInterface() = default;

    // The picture panel: make the clip its subject (unless it already is and force is off),
    // or forget its picture.
    virtual void setImageClip(clsImageClip* clip, bool force) = 0;
    virtual void clearImageClip() = 0;
    // The caption panel: make the caption its subject, or forget it.
    virtual void setCaption(clsCaption* caption) = 0;
    virtual void clearCaption() = 0;
};

class PreviewInterface {
public:
    static constexpr const char* kWindowName = "print preview";
    virtual ~PreviewInterface() = default;

    // The preview canvas's device context and its pixels per printer twip.
    virtual gdi::DeviceContext& previewDC() = 0;
    virtual double pixPerTwipX() = 0;
    virtual double pixPerTwipY() = 0;
    // Shows what has been drawn on the preview canvas so far.
    virtual void refreshPreview() = 0;
    // The full-window print preview of the current page (frmPreview.DoIt).
    virtual void doIt() = 0;
};

class ProgressInterface {
public:
    static constexpr const char* kWindowName = "progress window";
    virtual ~ProgressInterface() = default;

    // Shows the window and clears gCancelRequested (output/modUtilities.h), which its Cancel
    // button sets.
    virtual void startOperation() = 0;
    virtual void setMessage(const std::string& text) = 0;
    virtual std::string getMessage() = 0;
    virtual void allowCancel() = 0;
    // For work over several items: how many are done of how many, shown as a count and a bar
    // below the message until the operation ends.
    virtual void setCount(int32_t done, int32_t total) = 0;
    virtual void endOperation() = 0;
    // The window's own hide (before a message box it would cover) and whether it shows.
    virtual void hide() = 0;
    virtual bool visible() = 0;
};

// The registry: one window of each interface at a time. Registering null takes it away.
// Defined for the five interfaces above.
template <class Interface>
void RegisterWindow(Interface* window);
// The registered window, or null: for the few callers that work with or without it.
template <class Interface>
Interface* RegisteredWindow();
// The registered window; none registered is a fatal fault naming the window.
template <class Interface>
Interface& TheWindow();

inline PictureWindowInterface& GetPictureWindow() { return TheWindow<PictureWindowInterface>(); }
inline ToolWindowInterface& GetToolWindow() { return TheWindow<ToolWindowInterface>(); }
inline ToolPanelsInterface& GetToolPanels() { return TheWindow<ToolPanelsInterface>(); }
inline PreviewInterface& GetPreview() { return TheWindow<PreviewInterface>(); }
inline ProgressInterface& GetProgressWindow() { return TheWindow<ProgressInterface>(); }

// Registers a window for as long as this lives, then puts back the one registered before
// (unless another has been registered since).
template <class Interface>
class WindowRegistration {
public:
    explicit WindowRegistration(Interface* window) : window_(window), previous_(RegisteredWindow<Interface>())
    {
        RegisterWindow<Interface>(window);
    }
    ~WindowRegistration()
    {
        if (RegisteredWindow<Interface>() == window_)
            RegisterWindow<Interface>(previous_);
    }
    WindowRegistration(const WindowRegistration&) = delete;
    WindowRegistration& operator=(const WindowRegistration&) = delete;

private:
    Interface* window_;
    Interface* previous_;
};
