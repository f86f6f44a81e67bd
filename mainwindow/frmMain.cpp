// The picture window itself: building it, loading and unloading, the album it shows, its
// layouts and title bar, the redraw loop with the window's own events, and what its interface
// asks of it. Its child widgets, hit labels and page tabs have files of their own.

#include "mainwindow/frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include "controls/ctlPushButton.h"
#include "frame/EndProgram.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "database/tblAlbum.h"
#include "mainwindow/PopupMenus.h"
#include "mainwindow/frmLoading.h"
#include "mainwindow/PictureWindowCalls.h"
#include "mainwindow/frmMainDetail.h"
#include "model/clsAlbum.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "model/UnreadablePictures.h"
#include "output/ProgramGlobals.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "output/modUtilities.h"
#include "platform/SSPage.h"

using namespace mainwindow_detail;

namespace {

constexpr int32_t kTitleBarHeight = 15;
constexpr int32_t kTabStripLeft = 1;
constexpr int32_t kTabStripDesignHeight = 27;
constexpr int32_t kTabMaxWidth = 25;

std::unique_ptr<frmMain>& Instance()
{
    // Holds null until SetPictureWindow fills it, so PictureWindow() can return null before the
    // window is made and after it is taken.
    static std::unique_ptr<frmMain> window;
    return window;
}

// which must be 0 to 3, as it indexes the names directly.
QImage NavigationPicture(int which)
{
    // First, previous, next, last: 12 x 12 pictures of the strip's navigation tabs.
    static const char* const names[] = {"TabFirst.png", "TabPrevious.png", "TabNext.png", "TabLast.png"};
    return LoadProgramPicture(names[which])->image();
}

} // namespace

namespace mainwindow_detail {

// The text is escaped so that a "<" in it is not read as markup, and the pre style keeps its line
// breaks and stops Qt from wrapping it. Empty text gives a null string, which means no tooltip.
QString PlainToolTip(const std::string& text)
{
    if (text.empty())
        return QString();
    return QStringLiteral("<p style='white-space:pre'>") + QString::fromStdString(text).toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace mainwindow_detail

// ---- the window ----

frmMain::frmMain() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Velmora"));
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // exposed area from face_.
    setAttribute(Qt::WA_OpaquePaintEvent);
    face_.Reset(QSize(400, 300), palette().color(QPalette::Button));

    lblFormLiner = new QLabel(this);
    lblFormLiner->setTextFormat(Qt::PlainText);
    lblFormLiner->setAttribute(Qt::WA_TranslucentBackground);
    picCanvas = new Canvas(*this, this);
    lblLocked = new QLabel(picCanvas);
    lblLocked->setTextFormat(Qt::PlainText);
    lblLocked->setAttribute(Qt::WA_TranslucentBackground);
    lblLocked->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The notice takes the clicks of the whole locked page; its words lie where they hide no
    // element (PlaceLockedNotice).
    lblLockedText = new QLabel(lblLocked);
    lblLockedText->setTextFormat(Qt::PlainText);
    lblLockedText->setAlignment(Qt::AlignCenter);
    lblLockedText->setAttribute(Qt::WA_TranslucentBackground);
    lblLockedText->setAttribute(Qt::WA_TransparentForMouseEvents);
    {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSize(14);
        f.setBold(true);
        lblLockedText->setFont(f);
        QPalette pal = lblLockedText->palette();
        pal.setColor(QPalette::WindowText, QColor(200, 0, 0));
        lblLockedText->setPalette(pal);
    }
    lblLocked->hide();
    SSPage_ = new SSPage(this);
    SSPage_->setToolTip(QStringLiteral("Left click selects a Page, Right click pops up Page functions"));
    // The three mouse hooks turn Qt's button and modifiers into the numbers the handlers take, and
    // split the point into x and y.
    SSPage_->onMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at) {
        SSPage_MouseDown(ButtonNumber(b), ShiftState(m), at.x(), at.y());
    };
    SSPage_->onMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at) {
        SSPage_MouseUp(ButtonNumber(b), ShiftState(m), at.x(), at.y());
    };
    SSPage_->onMouseMove = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at) {
        SSPage_MouseMove(ButtonNumber(b), ShiftState(m), at.x(), at.y());
    };
    lblTitleBarText = new QLabel(this);
    lblTitleBarText->setTextFormat(Qt::PlainText);
    lblTitleBarText->setAttribute(Qt::WA_TranslucentBackground);
    {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSize(9);
        f.setBold(true);
        lblTitleBarText->setFont(f);
        QPalette pal = lblTitleBarText->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        lblTitleBarText->setPalette(pal);
    }
    lblTitleBarDrag = new TitleDrag(this);
    pbuHelp = new ctlPushButton(this);
    pbuMinimize = new ctlPushButton(this);
    pbuClose = new ctlPushButton(this);
    TimerSizer.setSingleShot(false);
    dragOutline_ = std::make_unique<SizerShape>(picCanvas);
    dragOutline_->SetBorderWidth(2);
    dragOutline_->SetBorderColor(QColor(96, 96, 96));
}

frmMain::~frmMain() = default;

PictureWindowInterface& frmMain::Calls()
{
    // Made at the first call and kept by the window, so the reference holds as long as the window
    // does.
    if (!calls_)
        calls_ = std::make_unique<PictureWindowCalls>(*this);
    return *calls_;
}

void frmMain::Form_Load()
{
    Traced("frmMain.Form_Load", [&] {
        // While this is set, SwitchToAlbum reports to the splash instead of the progress window,
        // SetWindowPolygon leaves the window hidden and unreadable pictures are not announced.
        FormLoading = true;
        ClickerCount = 0;
        ClickerInUse.assign(1, false);
        MaxPicturesPerPage = 64;
        ScreenFontRecalcCount = 1;
        RenderBusy = false;
        RenderRequested = false;
        // Called for its effect: it creates the interface object before the rest of the loading
        // runs.
        Calls();
        SplashMessage("Picture Window");
        lblTitleBarText->setGeometry(8, -1, 200, 17);
        lblTitleBarText->setText(QString());
        lblTitleBarDrag->setGeometry(0, 0, width(), kTitleBarHeight);
        lblTitleBarDrag->raise();
        pbuHelp->setToolTip(QStringLiteral("Help"));
        pbuMinimize->setToolTip(QStringLiteral("Minimize"));
        pbuClose->setToolTip(QStringLiteral("Exit"));
        pbuHelp->ButtonSetup(2, 351, "OtherHelp", "png");
        pbuMinimize->ButtonSetup(2, 365, "OtherMinimize", "png");
        pbuClose->ButtonSetup(2, 379, "OtherClose", "png");
        connect(pbuHelp, &ctlButtonBase::Click, this, [this] { PostKeyDown(this, 112); });
        connect(pbuMinimize, &ctlButtonBase::Click, this, [this] { showMinimized(); });
        connect(pbuClose, &ctlButtonBase::Click, this, [] { EndProgram(); });
        // Raised after the drag strip, which spans the whole title bar and would otherwise lie
        // over the buttons and take their presses.
        for (QWidget* b : {static_cast<QWidget*>(pbuHelp), static_cast<QWidget*>(pbuMinimize),
                           static_cast<QWidget*>(pbuClose)})
            b->raise();
        SSPage_->setGeometry(kTabStripLeft, kTabStripTop, 398, kTabStripDesignHeight);
        SSPage_->SetTabMaxWidth(kTabMaxWidth);
        // The first four tabs, 0 to 3, are the navigation tabs; SetTabs must make them before
        // their pictures can be set.
        for (int i = 0; i < 4; ++i)
            tabPictures_[i] = NavigationPicture(i);
        SSPage_->SetTabs(4);
        for (int i = 0; i < 4; ++i)
            SSPage_->SetTabPicture(i, tabPictures_[i]);
        TipTabIndex = -1;
        lblLockedText->setText(QStringLiteral("This Page is Locked"));
        CalcSizesFromPrinter();
        popups_ = std::make_unique<PictureWindowPopups>(*this);
        popups_->SetPopups();
        UtilityShapeCount = 0;
        for (QLabel*& label : sizerLabels_)
            label = new QLabel(picCanvas);
        objImageSizer = std::make_unique<clsVLSizer>();
        objImageSizer->SetControls(*this, picCanvas, &TimerSizer);
        objImageSizer->SetShapeParams(4, 2, 12, 32, true);
        connect(objImageSizer.get(), &clsVLSizer::ReSizeDone, this,
                [this](int32_t l, int32_t t, int32_t w, int32_t h) { objImageSizer_ReSizeDone(l, t, w, h); });
        RemoveSizer();
        SplashMessage("Current Album");
        SwitchToAlbum(gUniqueInfo.LastAlbumID());
        SetSelectOption();
        // Cleared last, so the album and its first page load under the splash without showing the
        // window.
        FormLoading = false;
    });
}

void frmMain::Form_Unload()
{
    try {
        if (objCurrentPage) {
            // The page's number is stored in the album while both still exist; it is the page
            // SwitchToAlbum opens the next time. The images are unloaded before the reference to
            // the page is dropped.
            if (gCurrentAlbum)
                gCurrentAlbum->DefPageNumber(objCurrentPage->Ordinal());
            objCurrentPage->UnLoadImages();
            objCurrentPage.reset();
        }
        if (gCurrentAlbum) {
            gCurrentAlbum->WhenModified(QDateTime::currentDateTime());
            gCurrentAlbum.reset();
        }
    } catch (...) {
        // Shutting down always proceeds.
    }
}

// The album to open: the one asked for, or, when no album of that ID is left, the first
// album that is not deleted (a stale LastAlbumID must not end every start).
static int32_t UsableAlbumID(int32_t albumID)
{
    bool isNull = false;
    // The order matters: the search comes first, as the deleted mark is read from the record it
    // found, and isNull has its value only after that read. A null mark makes the album unusable,
    // like a set one.
    if (tblAlbumFindByID(albumID) && !tblAlbumGetIsDeleted(isNull) && !isNull)
        return albumID;
    std::vector<ListItem> albums;
    tblAlbumFillList(albums);
    // With no album left to choose, the ID asked for is returned and loading it decides what
    // happens.
    return albums.empty() ? albumID : albums.front().itemData;
}

void frmMain::SwitchToAlbum(int32_t albumID)
{
    Traced("frmMain.SwitchToAlbum", [&] {
        ProgressInterface& progress = GetProgressWindow();
        if (!FormLoading) {
            progress.startOperation();
            progress.setMessage("Loading Album...");
        }
        // The album being left is closed as in Form_Unload: its page number and time are stored
        // before the reference is dropped and the new album loads.
        if (gCurrentAlbum) {
            if (objCurrentPage)
                gCurrentAlbum->DefPageNumber(objCurrentPage->Ordinal());
            gCurrentAlbum->WhenModified(QDateTime::currentDateTime());
            gCurrentAlbum.reset();
        }
        // The replacement ID goes on from here, so the ID remembered below is that of the album
        // really opened.
        albumID = UsableAlbumID(albumID);
        gCurrentAlbum = std::make_shared<clsAlbum>();
        gCurrentAlbum->Load(albumID);
        gCurrentAlbum->WhenModified(QDateTime::currentDateTime());
        RefreshName();
        if (!FormLoading)
            progress.setMessage("Loading Album " + gCurrentAlbum->Name());
        else
            SplashMessage("Current Page");
        SetPagePlus(gCurrentAlbum->DefPageNumber());
        // Stored after the album and its page are set: a load that throws leaves the earlier ID in
        // place.
        gUniqueInfo.LastAlbumID(albumID);
        if (!FormLoading) {
            progress.endOperation();
            ShowWindow();
        }
    });
}

void frmMain::CalcSizesFromPrinter()
{
    Traced("frmMain.CalcSizesFromPrinter", [&] {
        // The hook, when set, takes the place of GetWorkArea; either way gWorkArea must be up to
        // date before it is copied below.
        if (refreshWorkArea)
            refreshWorkArea();
        else
            GetWorkArea();
        const WorkAreaRect w = gWorkArea;
        const int32_t H = w.Bottom - w.Top;
        const int32_t T = PageTopPix();
        // Fits the page to the full height first and, if that is too wide, to the width limit.
        // Take a work height of 1000, a page top of 50 and 8.5 x 11 paper: the page is 950 high
        // and 734 wide. With a limit of 600 the width becomes 600, the page 776 high and the
        // window 826.
        auto make = [&](bool portrait, int32_t limit) {
            const double pw = gPrinterInfo->PaperWidth(portrait);
            const double ph = gPrinterInfo->PaperHeight(portrait);
            int32_t h = H;
            int32_t a = H - T;
            int32_t width = RoundToLong(pw / ph * a);
            if (width > limit) {
                width = limit;
                a = RoundToLong(ph / pw * width);
                h = T + a;
            }
            auto size = std::make_shared<clsWindowSize>();
            size->SetData(width, h, portrait);
            return size;
        };
        // The small layouts leave 400 pixels free at the right; the big ones may fill the work
        // area. For an area from 0 to 1920 the limits are 1520 and 1920.
        objSizeSmallPortrait = make(true, w.Right - 400);
        objSizeSmallLandscape = make(false, w.Right - 400);
        objSizeBigPortrait = make(true, w.Right - w.Left);
        objSizeBigLandscape = make(false, w.Right - w.Left);
        // The chosen layout belonged to the old sizes. A new one must be chosen before
        // SetWindowPolygon or RefreshTitleBar runs, as both use it without a null check.
        objCurrentSize.reset();
    });
}

// The pointer is borrowed from the window's own layouts: null before CalcSizesFromPrinter has run,
// and not to be kept across its next run, which replaces them.
const clsWindowSize* frmMain::Layout(bool big, bool portrait) const
{
    if (big)
        return portrait ? objSizeBigPortrait.get() : objSizeBigLandscape.get();
    return portrait ? objSizeSmallPortrait.get() : objSizeSmallLandscape.get();
}

void frmMain::RefreshName()
{
    lblTitleBarText->setText(gCurrentAlbum ? QString::fromStdString(gCurrentAlbum->Name()) : QString());
    lblTitleBarText->adjustSize();
}

void frmMain::SetWindowPolygon()
{
    Traced("frmMain.SetWindowPolygon", [&] {
        // The window is hidden while its shape changes and shown again below, except during
        // loading.
        hide();
        const int32_t w = objCurrentSize->FormWidthPix();
        const int32_t h = objCurrentSize->FormHeightPix();
        // Bevels the two upper corners by two pixels and leaves the lower ones square.
        const QPolygon vertices({QPoint(0, 2), QPoint(1, 1), QPoint(2, 0), QPoint(w - 2, 0), QPoint(w - 1, 1),
                                 QPoint(w, 2), QPoint(w, h), QPoint(0, h)});
        setMask(QRegion(vertices, Qt::OddEvenFill));
        if (!FormLoading)
            show();
    });
}

void frmMain::RefreshTitleBar()
{
    // First, because it sets the window's shape from the same layout whose width the title bar is
    // drawn to.
    SetWindowPolygon();
    const QImage tile = LoadProgramPicture("PictureWindowTitleBar.png")->image();
    const int32_t w = objCurrentSize->FormWidthPix();
    if (!tile.isNull() && tile.width() > 0)
        face_.Draw([&](QPainter& p) {
            // The last tile is clipped to what is left: a 150-pixel tile on a width of 400 is
            // drawn at 0, 150 and 300, the last one 100 wide.
            for (int32_t x = 0; x < w; x += tile.width())
                p.drawImage(QPoint(x, 0), tile, QRect(0, 0, std::min(tile.width(), w - x), tile.height()));
        });
    lblTitleBarDrag->setGeometry(0, 0, w, kTitleBarHeight);
    // Placed from the right edge, 14 pixels apart; a width of 400 gives 351, 365 and 379, the
    // places set in Form_Load.
    pbuHelp->move(w - 49, 2);
    pbuMinimize->move(w - 35, 2);
    pbuClose->move(w - 21, 2);
    update();
}

void frmMain::ExplainSamePage()
{
    ShowMessageBox("Velmora Explanation", "You can't move things to the Page they are already on.");
}

// ---- redraw ----

void frmMain::RenderPage()
{
    // Set before the busy test, so a call arriving during a pass is not lost: it returns at once
    // and the running loop makes another pass for it.
    RenderRequested = true;
    if (RenderBusy)
        return;
    RenderLoop();
    // The loop has ended and RenderBusy is false again, so a redraw asked for while the message
    // box is up can run.
    TellUnreadablePictures();
}

void frmMain::TellUnreadablePictures()
{
    // Under the splash the page is read, not shown: the start-up tells once the window shows.
    if (FormLoading || !isVisible() || !objCurrentPage)
        return;
    std::vector<std::string> paths;
    const QString list = QString::fromStdString(objCurrentPage->UnloadableImageList());
    for (const QString& path : list.split("\r\n", Qt::SkipEmptyParts))
        paths.push_back(path.toStdString());
    const std::string message = TakeUnreadablePicturesMessage(paths);
    // The box is not the window's child: as one, it kept the window's own face (title bar,
    // frame) from being painted when it came up as the window first showed.
    if (!message.empty())
        ShowMessageBox("Velmora Explanation", message);
}

void frmMain::RenderLoop()
{
    RenderBusy = true;
    // Clears the busy flag also when a pass throws; left set, it would make every later RenderPage
    // return without drawing.
    struct Idle {
        bool& busy;
        ~Idle() { busy = false; }
    } idle{RenderBusy};
    while (RenderRequested) {
        // Cleared before the pass, not after, so that a request made during it survives and keeps
        // the loop going.
        RenderRequested = false;
        RenderPass();
    }
}

void frmMain::ScreenFontRecalcRequest()
{
    // At the largest value an error is raised, because one more step would overflow the signed
    // count.
    if (ScreenFontRecalcCount == std::numeric_limits<int32_t>::max())
        RaiseError(6, "Overflow", "frmMain.ScreenFontRecalcRequest");
    ++ScreenFontRecalcCount;
}

void frmMain::RenderPass()
{
    ++renderPasses_;
    // Waiting events run before the page is read, so the pass draws the page they leave current. A
    // RenderPage among them just sets the request flag.
    QCoreApplication::processEvents();
    // The pass holds its own reference: events run during it may change the screen page.
    const std::shared_ptr<clsPage> page = objCurrentPage;
    if (!page)
        return;
    // Backgrounds go to the bottom of the z-order before drawing, or they could cover other
    // elements.
    page->BackGroundsToBot();
    // The page's background and elements, as on every other surface.
    page->RenderToViewingWindow();
    DrawPrintAreaBox();
    // Raised at each pass to stay above widgets added to the canvas since the last one. isHidden
    // tells whether the notice itself was hidden, so it is also placed while the window is not on
    // screen yet.
    lblLocked->raise();
    if (!lblLocked->isHidden())
        PlaceLockedNotice();
    // A negative index means that no element carries the sizer.
    if (SizerClickerIndex < 0)
        objImageSizer->DeActivate();
    else
        PlaceSizer();
    picCanvas->update();
}

void frmMain::DrawPrintAreaBox()
{
    Traced("frmMain.DrawPrintAreaBox", [&] {
        // The box starts one pixel outside the canvas, so the canvas does not cover its line. The
        // area updated below is a pixel larger again on each side. Without the blue line a white
        // one is set, which replaces the earlier box.
        const QRect box(picCanvas->x() - 1, picCanvas->y() - 1, picCanvas->width() + 1, picCanvas->height() + 1);
        const QPen pen = gUniqueInfo.BlueLine() ? QPen(QColor(0, 0, 255), 1, Qt::DashDotDotLine)
                                                : QPen(Qt::white, 1, Qt::SolidLine);
        face_.SetBox(box, pen);
        update(box.adjusted(-1, -1, 2, 2));
    });
}

void frmMain::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    face_.Paint(p, event->rect());
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // The event is refused so that Qt does not close the window by itself; EndProgram does the
    // ending, as for the Exit button.
    event->ignore();
    EndProgram();
}

void frmMain::changeEvent(QEvent* event)
{
    // Reports minimising and restoring to whoever set the hook; other state changes arrive here
    // too, with false unless the window is minimised.
    if (event->type() == QEvent::WindowStateChange && onWindowStateChange)
        onWindowStateChange(isMinimized());
    // A drag the window loses without a release (another window took the mouse) ends here.
    if (event->type() == QEvent::ActivationChange && dragIndex_ != 0 && !isActiveWindow())
        EndClickerDrag();
    QWidget::changeEvent(event);
}

void frmMain::keyPressEvent(QKeyEvent* event)
{
    // F1 is taken before the hook, so onKey does not see it. A key for which onKey returns true
    // goes no further.
    if (event->key() == Qt::Key_F1) {
        ShowHelpContext(1);
        return;
    }
    if (onKey && onKey(event))
        return;
    QWidget::keyPressEvent(event);
}

QWidget& frmMain::CanvasWidget()
{
    return *picCanvas;
}

const QImage& frmMain::CanvasImage() const
{
    return picCanvas->image;
}

// ---- what the picture window's interface asks of the window ----

void frmMain::ShowWindow()
{
    // A plain show() would leave a minimised window minimised.
    if (isMinimized())
        showNormal();
    else
        show();
    // Raising the window while a modal box is up could put it in front of the box that blocks it.
    if (!QApplication::activeModalWidget())
        raise();
}

void frmMain::HideWindow()
{
    // A minimised window is left alone, since hiding it would also take away the taskbar entry
    // needed to restore it.
    if (!isMinimized())
        hide();
}

gdi::DeviceContext& frmMain::CanvasDC()
{
    return *picCanvas->dc;
}

void frmMain::SetClickerToolTip(int32_t index, const std::string& text)
{
    // An index without a label is passed over.
    if (QLabel* label = Clicker(index))
        label->setToolTip(PlainToolTip(text));
}

frmMain* PictureWindow()
{
    return Instance().get();
}

void SetPictureWindow(std::unique_ptr<frmMain> window)
{
    // A window already held is destroyed by the assignment.
    Instance() = std::move(window);
}

std::unique_ptr<frmMain> TakePictureWindow()
{
    // The caller becomes the owner and the holder is left null, so PictureWindow() returns null
    // even while the window is being destroyed.
    return std::move(Instance());
}
