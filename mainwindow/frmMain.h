#pragma once
// The picture window: a borderless window with its own title bar (tiled picture, album
// name, help, minimise and close), the page tab strip under it and the white page area in
// which the canvas shows the printable area of the screen page at screen scale. It owns the
// four window layouts, the screen page, the redraw loop, the hit labels over the elements,
// their selection outlines and the sizing handles. The model, the tool window and the
// dialogs reach it through the picture window's interface, registered when it loads.

#include <QImage>
#include <QLabel>
#include <QLineF>
#include <QPen>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/clsVLSizer.h"
#include "output/clsWindowSize.h"
#include "platform/gdi/DeviceContext.h"

class clsPage;
class clsPageElement;
class ctlPushButton;
class SSPage;
class QKeyEvent;
class frmMain;
class PictureWindowPopups;
class PictureWindowCalls;
class PictureWindowInterface;

namespace mainwindow_detail {

// The canvas: a persistent image shown in its paint event; the page is drawn into it.
class Canvas : public QWidget {
public:
    Canvas(frmMain& owner, QWidget* parent);
    QImage image;
    std::unique_ptr<gdi::DeviceContext> dc;
    void Resize(int width, int height);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    frmMain& owner_;
};

// The window's own face (its frame, title bar and page area around the canvas): drawn whole
// when the layout changes, then kept only around the canvas, which covers the rest of it, and
// there as rows, each run of like rows as one. The box around the printable area is drawn over
// it at each paint, along its whole outline, so that a dashed pen's pattern runs on unbroken.
class WindowFace {
public:
    // A whole face of the size, filled with the colour, without a box.
    void Reset(const QSize& size, const QColor& fill);
    // A context over the whole face, until the face is cut or drawn on through Draw.
    gdi::DeviceContext& WholeDC();
    // Keeps only the part of the face outside `covered`.
    void Cut(const QRect& covered);
    // Draws on the face, in window coordinates; what is drawn is kept as the face is.
    void Draw(const std::function<void(QPainter&)>& draw);
    // The box drawn over the face from now on, in place of any before.
    void SetBox(const QRect& box, const QPen& pen);
    // Paints the area of the face as kept, and the box.
    void Paint(QPainter& painter, const QRect& area) const;
    // The face at its full size with its box; a part cut away is black.
    QImage Composed() const { return FullSize(true); }

private:
    // A row of the face drawn on `count` rows from `at` down.
    struct Run {
        QPoint at;
        QImage row;
        int count = 1;
    };
    void PaintKept(QPainter& painter, const QRect& area) const;
    QImage FullSize(bool withBox) const;

    QSize size_;
    QImage whole_;              // until the face is cut
    std::vector<Run> runs_;     // once it is cut
    QRect covered_;
    std::unique_ptr<gdi::DeviceContext> dc_;
    std::optional<std::pair<QRect, QPen>> box_;
};

// A hit label: transparent, laid over one element; its presses go to the window.
class ClickerLabel : public QLabel {
public:
    ClickerLabel(frmMain& owner, int32_t index, QWidget* parent);
    const int32_t index;

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    frmMain& owner_;
};

// A rectangle outline (selection outline, sizing-handle shape) that lets the mouse through.
class ShapeOutline : public QWidget {
public:
    explicit ShapeOutline(QWidget* parent);
    void SetBorder(int32_t width, uint32_t rgb);
    void SetFilled(bool filled) { filled_ = filled; update(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int32_t width_ = 2;
    uint32_t rgb_ = 0;
    bool filled_ = false;
};

// The title bar's drag label: moves the window with the mouse.
class TitleDrag : public QLabel {
public:
    explicit TitleDrag(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QPoint pressAt_;
    QPoint grab_;
    bool pressed_ = false;
    bool moving_ = false;
};

} // namespace mainwindow_detail

class frmMain : public QWidget, public SizerHost {
public:
    frmMain();
    ~frmMain() override;

    // Load and unload handlers (the unload stores the page shown and the modification time).
    void Form_Load();
    void Form_Unload();

    // Album, layouts, title bar.
    void SwitchToAlbum(int32_t albumID);
    void CalcSizesFromPrinter();
    void RefreshName();
    void RefreshTitleBar();
    void SetWindowPolygon();
    bool ClickShiftDown() const { return (ClickShift & 1) != 0; }
    bool ClickCtrlDown() const { return (ClickShift & 2) != 0; }
    void ExplainSamePage();

    // Screen page and tab strip.
    void SetPagePlus(int32_t ordinal);
    // Sizes the tab strip to the album's page count, then fills it around the screen page.
    void RebuildTabStrip();
    void FillTabStrip();
    clsPage* CurrentPage() const { return objCurrentPage.get(); }
    // The window as its commands and the other windows see it (made with the window's load).
    PictureWindowInterface& Calls();
    const clsWindowSize* CurrentSize() const { return objCurrentSize.get(); }
    double PixPerPrnTwipX() const;
    double PixPerPrnTwipY() const;
    int32_t PageTopPix() const;

    // Redraw.
    void RenderPage();
    // Tells the pictures of the page on the screen that cannot be used and were not told yet
    // this run, in one message; nothing while the window loads or is hidden.
    void TellUnreadablePictures();
    bool RenderInProgress() const { return RenderBusy; }
    int32_t ScreenFontRecalc() const { return ScreenFontRecalcCount; }
    void ScreenFontRecalcRequest();

    // Hit labels, selection and sizing handles.
    int32_t AllocClicker();
    void FreeClicker(int32_t index);
    // The sizing handles' host: the drag surface and grab labels on the canvas, and the
    // handles' shapes, painted by the canvas over its page image.
    QLabel* lblDragSurface() override { return sizerLabels_[0]; }
    QLabel* lblGrabTop() override { return sizerLabels_[1]; }
    QLabel* lblGrabBottom() override { return sizerLabels_[2]; }
    QLabel* lblGrabLeft() override { return sizerLabels_[3]; }
    QLabel* lblGrabRight() override { return sizerLabels_[4]; }
    QLabel* lblGrabTopLeft() override { return sizerLabels_[5]; }
    QLabel* lblGrabTopRight() override { return sizerLabels_[6]; }
    QLabel* lblGrabBottomLeft() override { return sizerLabels_[7]; }
    QLabel* lblGrabBottomRight() override { return sizerLabels_[8]; }
    SizerShape* NextShape() override;
    void SetSelectOption();
    void RemoveSizer();
    void SetSizerToImage(int32_t index);
    void PageUnSelectAll();
    void PageSelectPictures();
    void PageSelectCaptions();
    void PageSelectAll();
    void DeleteAllSelected();
    void CaptionsToTop();
    void objImageSizer_ReSizeDone(int32_t left, int32_t top, int32_t width, int32_t height);

    // Mouse handlers (public so that the child widgets and tests reach them).
    void lblClicker_MouseDown(int32_t index, int32_t button, int32_t shift, int32_t x, int32_t y);
    // The pressed label keeps the mouse while its button is down (Qt's implicit grab), so it
    // carries the drag: moves show the element's outline at the pointer's travel, and the
    // release, wherever it is, ends the drag at the widget under the pointer (global point).
    void lblClicker_MouseMove(int32_t index, QPoint global);
    void lblClicker_MouseUp(int32_t index, int32_t button, QPoint global);
    void lblClicker_Click(int32_t index);
    void picCanvas_MouseDown(int32_t button, int32_t shift, int32_t x, int32_t y);
    void picCanvas_Click();
    void picCanvas_MouseMove();
    void SSPage_MouseDown(int32_t button, int32_t shift, int32_t x, int32_t y);
    void SSPage_MouseUp(int32_t button, int32_t shift, int32_t x, int32_t y);
    void SSPage_MouseMove(int32_t button, int32_t shift, int32_t x, int32_t y);

    // Drops of a dragged hit label (source): on a hit label (x, y in that label's pixels),
    // on the empty canvas (canvas pixels), on the page tab strip (strip pixels). Anything
    // but one of this window's hit labels is ignored.
    void lblClicker_DragDrop(int32_t index, QWidget* source, double x, double y);
    void picCanvas_DragDrop(QWidget* source, double x, double y);
    void SSPage_DragDrop(QWidget* source, double x, double y);
    // Moves the screen page's selected elements on top of the page of the ordinal (clamped
    // to the album), at most MaxPicturesPerPage pictures there; not redrawn here.
    void MoveSelectedToPage(int32_t ordinal);

    // Shown and brought forward (restored when minimised), hidden unless minimised.
    void ShowWindow();
    void HideWindow();
    gdi::DeviceContext& CanvasDC();
    void SetClickerToolTip(int32_t index, const std::string& text);

    // What tests and the screen shots look at.
    SSPage& TabStrip() { return *SSPage_; }
    QWidget& CanvasWidget();
    const QImage& CanvasImage() const;
    QImage FaceImage() const { return face_.Composed(); }
    QLabel& TitleText() { return *lblTitleBarText; }
    QLabel& LockedNotice() { return *lblLocked; }
    // The words of the notice, a child of the notice placed clear of the page's elements.
    QLabel& LockedNoticeText() { return *lblLockedText; }
    QLabel* Clicker(int32_t index) const;
    QWidget* Selector(int32_t index) const;
    int32_t ClickerCountValue() const { return ClickerCount; }
    bool ClickerIsInUse(int32_t index) const;
    int32_t MaxPageTabsValue() const { return MaxPageTabs; }
    int32_t FirstTabOrdinalValue() const { return FirstTabOrdinal; }
    int32_t SizerClickerIndexValue() const { return SizerClickerIndex; }
    int32_t RenderPasses() const { return renderPasses_; }
    int32_t LayoutChanges() const { return layoutChanges_; }
    clsVLSizer& Sizer() { return *objImageSizer; }
    // The hit label being dragged (0 none), the outline that follows the pointer, and the
    // line from the drag's start to the tab strip shown while a move to another page runs.
    int32_t DraggedClicker() const { return dragIndex_; }
    const SizerShape& DragOutline() const { return *dragOutline_; }
    bool LineDropVisible() const { return lineDropVisible_; }
    QLineF LineDrop() const { return lineDrop_; }
    const clsWindowSize* Layout(bool big, bool portrait) const;
    // Locks or unlocks the canvas (the locked notice); the page's own flag is the caller's.
    // While the screen page is locked the canvas places no sizing handles and the Delete key
    // deletes nothing.
    void LockPage();
    void UnlockPage();
    bool CanvasLocked() const;

    // The four right-click menus (built by Form_Load), and the presses they pop up at and
    // act on: the last press on the empty canvas, the last on a hit label (canvas pixels),
    // that label's index and the last press on the tab strip (its pixels).
    PictureWindowPopups& Popups() { return *popups_; }
    QPoint CanvasPress() const { return QPoint(CanvasX, CanvasY); }
    QPoint ClickPress() const { return QPoint(ClickX, ClickY); }
    int32_t ClickIndexValue() const { return ClickIndex; }
    QPoint TabPress() const { return QPoint(int(TabPressX), int(TabPressY)); }
    // The window's minimise and restore (the owner window hides and shows the windows).
    std::function<void(bool minimized)> onWindowStateChange;
    // Keys the window does not take itself (the hot keys); true when taken.
    std::function<bool(QKeyEvent*)> onKey;
    // Reads the desktop work area into gWorkArea (tests give their own).
    std::function<void()> refreshWorkArea;
    int32_t TipsSet() const { return tipsSet_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void changeEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    friend class mainwindow_detail::Canvas;
    void SetScreenPage(int32_t ordinal);
    void SizeTabStrip();
    void LoadPageImages();
    void FreeAllClickers();
    void PlaceSizer();
    void PlaceLockedNotice();
    void RenderLoop();
    void RenderPass();
    void DrawPrintAreaBox();
    void TabStripLeftClick();
    void DropDraggedClicker(int32_t index, QPoint global);
    void DropPageElement();
    void EndClickerDrag();
    QRect LineDropBounds() const;
    void ShowProgressMessage(const std::string& message);
    void SplashOrProgress(const std::string& splash, const std::string& progress);
    QPoint CanvasPosition() const;

    std::shared_ptr<clsPage> objCurrentPage;
    std::shared_ptr<clsWindowSize> objSizeSmallPortrait, objSizeSmallLandscape, objSizeBigPortrait, objSizeBigLandscape;
    std::shared_ptr<clsWindowSize> objCurrentSize;
    bool FormLoading = false;
    int32_t MaxPicturesPerPage = 64;
    int32_t ClickerCount = 0;
    std::vector<bool> ClickerInUse{false};
    int32_t UtilityShapeCount = 0;
    int32_t TipTabIndex = -1;
    int32_t ScreenFontRecalcCount = 1;
    bool RenderBusy = false;
    bool RenderRequested = false;
    int32_t MaxPageTabs = 0;
    int32_t FirstTabOrdinal = 1;
    int32_t SizerClickerIndex = -1;
    int32_t ClickButton = 0, ClickShift = 0, ClickX = 0, ClickY = 0, ClickIndex = 0;
    int32_t CanvasButton = 0, CanvasX = 0, CanvasY = 0;
    int32_t TabButton = 0, TabUnderPress = 0;
    double TabPressX = 0, TabPressY = 0;
    int32_t renderPasses_ = 0;
    int32_t layoutChanges_ = 0;
    int32_t dragIndex_ = 0;
    int32_t DropX = 0, DropY = 0;
    bool lineDropVisible_ = false;
    QLineF lineDrop_;
    int32_t tipsSet_ = 0;

    mainwindow_detail::WindowFace face_;
    QLabel* lblTitleBarText = nullptr;
    mainwindow_detail::TitleDrag* lblTitleBarDrag = nullptr;
    ctlPushButton* pbuHelp = nullptr;
    ctlPushButton* pbuMinimize = nullptr;
    ctlPushButton* pbuClose = nullptr;
    SSPage* SSPage_ = nullptr;
    QLabel* lblFormLiner = nullptr;
    mainwindow_detail::Canvas* picCanvas = nullptr;
    QLabel* lblLocked = nullptr;
    QLabel* lblLockedText = nullptr;
    std::vector<mainwindow_detail::ClickerLabel*> lblClicker{nullptr};
    std::vector<mainwindow_detail::ShapeOutline*> shpSelector{nullptr};
    std::vector<mainwindow_detail::ShapeOutline*> shpUtility{nullptr};
    QTimer TimerSizer;
    std::unique_ptr<clsVLSizer> objImageSizer;
    std::unique_ptr<PictureWindowPopups> popups_;
    QLabel* sizerLabels_[9] = {};
    std::vector<std::unique_ptr<SizerShape>> sizerShapes_;
    std::unique_ptr<SizerShape> dragOutline_;
    QImage tabPictures_[4];
    // Last, so that the window stops being the registered one before anything else goes.
    std::unique_ptr<PictureWindowCalls> calls_;
};

// The one picture window of the process (null before LoadForms made it and after unload).
frmMain* PictureWindow();
void SetPictureWindow(std::unique_ptr<frmMain> window);
std::unique_ptr<frmMain> TakePictureWindow();
