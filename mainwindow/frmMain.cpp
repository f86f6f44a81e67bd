#include "mainwindow/frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QWindow>

#include "controls/ctlPushButton.h"
#include "frame/EndProgram.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "database/tblAlbum.h"
#include "imaging/ScreenTwips.h"
#include "imaging/modShapes.h"
#include "dialogs/frmConfirm.h"
#include "mainwindow/PictureAdding.h"
#include "mainwindow/PopupMenus.h"
#include "mainwindow/frmLoading.h"
#include "mainwindow/PageCommands.h"
#include "mainwindow/PictureWindowCalls.h"
#include "model/CanvasPictures.h"
#include "model/clsAlbum.h"
#include "model/clsCaption.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "output/ProgramGlobals.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "output/modUtilities.h"
#include "platform/SSPage.h"

using namespace mainwindow_detail;

namespace {

constexpr int32_t kTitleBarHeight = 15;
constexpr int32_t kTabStripTop = 15;
constexpr int32_t kTabStripLeft = 1;
constexpr int32_t kTabStripHeight = 26;
constexpr int32_t kTabStripDesignHeight = 27;
constexpr int32_t kTabMaxWidth = 25;

std::unique_ptr<frmMain>& Instance()
{
    static std::unique_ptr<frmMain> window;
    return window;
}

QColor FromColorRef(uint32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

uint32_t ColorRef(int r, int g, int b)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

// A tool tip shows the text as it stands: Qt reads tool tips as rich text when they look
// like it, so user text is escaped inside a paragraph that keeps its spaces and breaks.
QString PlainToolTip(const std::string& text)
{
    if (text.empty())
        return QString();
    return QStringLiteral("<p style='white-space:pre'>") + QString::fromStdString(text).toHtmlEscaped() +
           QStringLiteral("</p>");
}

int32_t ButtonNumber(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int32_t ShiftState(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

QImage NavigationPicture(int which)
{
    // First, previous, next, last: 12 x 12 pictures of the strip's navigation tabs.
    static const char* const names[] = {"TabFirst.png", "TabPrevious.png", "TabNext.png", "TabLast.png"};
    return LoadProgramPicture(names[which])->image();
}

} // namespace

// ---- child widgets ----

Canvas::Canvas(frmMain& owner, QWidget* parent) : QWidget(parent), owner_(owner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    Resize(1, 1);
}

void Canvas::Resize(int width, int height)
{
    dc.reset();
    image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(Qt::white);
    dc = std::make_unique<gdi::DeviceContext>(image);
    resize(image.size());
}

void Canvas::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.drawImage(event->rect().topLeft(), image, event->rect());
    for (const auto& shape : owner_.sizerShapes_)
        shape->Paint(p);
    if (owner_.dragOutline_)
        owner_.dragOutline_->Paint(p);
    if (owner_.lineDropVisible_) {
        p.setPen(QPen(QColor(0, 0, 128), 2));
        p.drawLine(owner_.lineDrop_);
    }
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    owner_.picCanvas_MouseDown(ButtonNumber(event->button()), ShiftState(event->modifiers()), at.x(), at.y());
}

void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        owner_.picCanvas_Click();
}

void Canvas::mouseMoveEvent(QMouseEvent*)
{
    owner_.picCanvas_MouseMove();
}

ClickerLabel::ClickerLabel(frmMain& owner, int32_t i, QWidget* parent) : QLabel(parent), index(i), owner_(owner)
{
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hide();
}

void ClickerLabel::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    owner_.lblClicker_MouseDown(index, ButtonNumber(event->button()), ShiftState(event->modifiers()), at.x(), at.y());
}

void ClickerLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        owner_.lblClicker_MouseMove(index, event->globalPosition().toPoint());
}

void ClickerLabel::mouseReleaseEvent(QMouseEvent* event)
{
    owner_.lblClicker_MouseUp(index, ButtonNumber(event->button()), event->globalPosition().toPoint());
}

ShapeOutline::ShapeOutline(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

void ShapeOutline::SetBorder(int32_t width, uint32_t rgb)
{
    width_ = width;
    rgb_ = rgb;
    update();
}

void ShapeOutline::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (filled_)
        p.fillRect(rect(), FromColorRef(rgb_));
    for (int i = 0; i < width_; ++i) {
        p.setPen(FromColorRef(rgb_));
        p.drawRect(rect().adjusted(i, i, -1 - i, -1 - i));
    }
}

TitleDrag::TitleDrag(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TranslucentBackground);
    setToolTip(QStringLiteral("Drag to move this window"));
}

void TitleDrag::mousePressEvent(QMouseEvent* event)
{
    QWidget* top = window();
    byHand_ = false;
    if (QWindow* handle = top->windowHandle(); handle && handle->startSystemMove())
        return;
    // No window manager to move it (as under a bare X server): move it by the mouse's travel.
    byHand_ = true;
    grab_ = event->globalPosition().toPoint() - top->pos();
}

void TitleDrag::mouseMoveEvent(QMouseEvent* event)
{
    if (byHand_ && (event->buttons() & Qt::LeftButton))
        window()->move(event->globalPosition().toPoint() - grab_);
}

void TitleDrag::mouseReleaseEvent(QMouseEvent*)
{
    byHand_ = false;
}

// ---- the window ----

frmMain::frmMain() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Velmora"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    face_ = QImage(400, 300, QImage::Format_RGB32);
    face_.fill(palette().color(QPalette::Button));
    faceDC_ = std::make_unique<gdi::DeviceContext>(face_);

    lblFormLiner = new QLabel(this);
    lblFormLiner->setTextFormat(Qt::PlainText);
    lblFormLiner->setAttribute(Qt::WA_TranslucentBackground);
    picCanvas = new Canvas(*this, this);
    lblLocked = new QLabel(picCanvas);
    lblLocked->setTextFormat(Qt::PlainText);
    lblLocked->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblLocked->setAttribute(Qt::WA_TranslucentBackground);
    lblLocked->setAttribute(Qt::WA_TransparentForMouseEvents);
    {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSize(14);
        f.setBold(true);
        lblLocked->setFont(f);
        lblLocked->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0)"));
    }
    lblLocked->hide();
    SSPage_ = new SSPage(this);
    SSPage_->setToolTip(QStringLiteral("Left click selects a Page, Right click pops up Page functions"));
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
        lblTitleBarText->setStyleSheet(QStringLiteral("color: white"));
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
    if (!calls_)
        calls_ = std::make_unique<PictureWindowCalls>(*this);
    return *calls_;
}

void frmMain::Form_Load()
{
    Traced("frmMain.Form_Load", [&] {
        FormLoading = true;
        ClickerCount = 0;
        ClickerInUse.assign(1, false);
        MaxPicturesPerPage = 64;
        ScreenFontRecalcCount = 1;
        RenderBusy = false;
        RenderRequested = false;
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
        for (QWidget* b : {static_cast<QWidget*>(pbuHelp), static_cast<QWidget*>(pbuMinimize),
                           static_cast<QWidget*>(pbuClose)})
            b->raise();
        SSPage_->setGeometry(kTabStripLeft, kTabStripTop, 398, kTabStripDesignHeight);
        SSPage_->SetTabMaxWidth(kTabMaxWidth);
        for (int i = 0; i < 4; ++i)
            tabPictures_[i] = NavigationPicture(i);
        SSPage_->SetTabs(4);
        for (int i = 0; i < 4; ++i)
            SSPage_->SetTabPicture(i, tabPictures_[i]);
        TipTabIndex = -1;
        lblLocked->setText(QStringLiteral("\n\n\nThis Page is Locked"));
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
        FormLoading = false;
    });
}

void frmMain::Form_Unload()
{
    try {
        if (objCurrentPage) {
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
    if (tblAlbumFindByID(albumID) && !tblAlbumGetIsDeleted(isNull) && !isNull)
        return albumID;
    std::vector<ListItem> albums;
    tblAlbumFillList(albums);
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
        if (gCurrentAlbum) {
            if (objCurrentPage)
                gCurrentAlbum->DefPageNumber(objCurrentPage->Ordinal());
            gCurrentAlbum->WhenModified(QDateTime::currentDateTime());
            gCurrentAlbum.reset();
        }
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
        if (refreshWorkArea)
            refreshWorkArea();
        else
            GetWorkArea();
        const WorkAreaRect w = gWorkArea;
        const int32_t H = w.Bottom - w.Top;
        const int32_t T = PageTopPix();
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
        objSizeSmallPortrait = make(true, w.Right - 400);
        objSizeSmallLandscape = make(false, w.Right - 400);
        objSizeBigPortrait = make(true, w.Right - w.Left);
        objSizeBigLandscape = make(false, w.Right - w.Left);
        objCurrentSize.reset();
    });
}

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
        hide();
        const int32_t w = objCurrentSize->FormWidthPix();
        const int32_t h = objCurrentSize->FormHeightPix();
        const QPolygon vertices({QPoint(0, 2), QPoint(1, 1), QPoint(2, 0), QPoint(w - 2, 0), QPoint(w - 1, 1),
                                 QPoint(w, 2), QPoint(w, h), QPoint(0, h)});
        setMask(QRegion(vertices, Qt::OddEvenFill));
        if (!FormLoading)
            show();
    });
}

void frmMain::RefreshTitleBar()
{
    SetWindowPolygon();
    const QImage tile = LoadProgramPicture("PictureWindowTitleBar.png")->image();
    const int32_t w = objCurrentSize->FormWidthPix();
    if (QPainter* p = faceDC_->painter(); p && !tile.isNull() && tile.width() > 0)
        for (int32_t x = 0; x < w; x += tile.width())
            p->drawImage(QPoint(x, 0), tile, QRect(0, 0, std::min(tile.width(), w - x), tile.height()));
    lblTitleBarDrag->setGeometry(0, 0, w, kTitleBarHeight);
    pbuHelp->move(w - 49, 2);
    pbuMinimize->move(w - 35, 2);
    pbuClose->move(w - 21, 2);
    update();
}

void frmMain::ExplainSamePage()
{
    ShowMessageBox("Velmora Explanation", "You can't move things to the Page they are already on.");
}

// ---- screen page and tab strip ----

void frmMain::ShowProgressMessage(const std::string& message)
{
    GetProgressWindow().setMessage(message);
}

void frmMain::SetPagePlus(int32_t ordinal)
{
    SetScreenPage(ordinal);
    RebuildTabStrip();
    RenderPage();
}

void frmMain::RebuildTabStrip()
{
    SizeTabStrip();
    FillTabStrip();
}

void frmMain::SetScreenPage(int32_t ordinal)
{
    Traced("frmMain.SetScreenPage", [&] {
        ordinal = std::clamp(ordinal, 1, std::max(1, gCurrentAlbum->PageCount()));
        std::string kept;
        if (!FormLoading) {
            kept = GetProgressWindow().getMessage();
            ShowProgressMessage(kept + "\r\nUnloading Previous Page Images");
        }
        if (objCurrentPage) {
            objCurrentPage->UnLoadImages();
            objCurrentPage->UnSelectAll();
            objCurrentPage->RemoveClickers();
        }
        FreeAllClickers();
        if (!FormLoading)
            ShowProgressMessage(kept + "\r\nLoading new Page from Database");
        objCurrentPage.reset();
        objCurrentPage = gCurrentAlbum->PageByOrdinal(ordinal);

        const bool portrait = objCurrentPage->IsPortrait();
        std::shared_ptr<clsWindowSize> wanted;
        if (gUniqueInfo.WindowBig())
            wanted = portrait ? objSizeBigPortrait : objSizeBigLandscape;
        else
            wanted = portrait ? objSizeSmallPortrait : objSizeSmallLandscape;
        if (objCurrentSize != wanted) {
            ++layoutChanges_;
            objCurrentSize = wanted;
            const int32_t w = objCurrentSize->FormWidthPix();
            const int32_t h = objCurrentSize->FormHeightPix();
            setFixedSize(w, h);
            const int32_t T = RoundToLong(SSPage_->height() + kTabStripTop - 1);
            lblFormLiner->setGeometry(0, T, w, h - T);
            faceDC_.reset();
            face_ = QImage(w, h, QImage::Format_RGB32);
            face_.fill(palette().color(QPalette::Button));
            faceDC_ = std::make_unique<gdi::DeviceContext>(face_);
            VLDrawShape(0, *faceDC_, 0, T, w, h - T, kColorWhite, 1, true);
            VLDrawShape(0, *faceDC_, 0, 0, w, h, kColorBlack, 1, false);
            RefreshTitleBar();
            picCanvas->move(objCurrentSize->CanvasLeftPix(),
                            SSPage_->y() + SSPage_->height() + objCurrentSize->CanvasTopPix());
            picCanvas->Resize(objCurrentSize->CanvasWidthPix(), objCurrentSize->CanvasHeightPix());
            lblLocked->setGeometry(0, 0, picCanvas->width(), picCanvas->height());
            SSPage_->SetTabs(4);
            SSPage_->SetTabCaption(2, QString());
            SSPage_->SetTabCaption(3, QString());
            for (int i = 0; i < 4; ++i)
                SSPage_->SetTabPicture(i, tabPictures_[i]);
            SSPage_->resize(w - 2, SSPage_->height());
            const int32_t perRow = SSPage_->width() / SSPage_->TabMaxWidth();
            MaxPageTabs = perRow - 5;
            ScreenFontRecalcRequest();
        }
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
        for (int32_t i = 1; i <= objCurrentPage->PageElementCount(); ++i)
            elements.push_back(objCurrentPage->PageElementByZOrder(i));
        // The pictures are read and processed on worker threads, and taken here in z-order.
        CanvasPictureReads reads(elements);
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
        const int32_t n = std::min(gCurrentAlbum->PageCount(), MaxPageTabs) + 4;
        // The navigation pictures belong to the two first and the two last tabs.
        SSPage_->SetTabs(n);
        for (int32_t t = 2; t < n - 2; ++t)
            SSPage_->SetTabPicture(t, QImage());
        SSPage_->SetTabPicture(0, tabPictures_[0]);
        SSPage_->SetTabPicture(1, tabPictures_[1]);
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
            const int32_t h = RoundToLong(M / 2.0);
            int32_t f = objCurrentPage->Ordinal() - h + 1;
            if (f < 1)
                f = 1;
            else if (f + M - 1 > C)
                f = C - M + 1;
            FirstTabOrdinal = f;
        }
        for (int32_t i = 2; i <= SSPage_->Tabs() - 3; ++i)
            SSPage_->SetTabCaption(i, QString::number(FirstTabOrdinal + i - 2));
        SSPage_->SetCurrentTab(objCurrentPage->Ordinal() - FirstTabOrdinal + 2);
    });
}

double frmMain::PixPerPrnTwipX() const
{
    return objCurrentSize ? objCurrentSize->ScrPixPerPrnTwipX() : 0.0;
}

double frmMain::PixPerPrnTwipY() const
{
    return objCurrentSize ? objCurrentSize->ScrPixPerPrnTwipY() : 0.0;
}

int32_t frmMain::PageTopPix() const
{
    return SSPage_->y() + SSPage_->height() - 1;
}

void frmMain::LockPage()
{
    lblLocked->setGeometry(0, 0, picCanvas->width(), picCanvas->height());
    lblLocked->show();
    lblLocked->raise();
    // The handles would lie above the notice and resize what the lock keeps.
    if (objImageSizer)
        objImageSizer->DeActivate();
}

bool frmMain::CanvasLocked() const
{
    return !lblLocked->isHidden();
}

void frmMain::UnlockPage()
{
    lblLocked->hide();
}

// ---- redraw ----

void frmMain::RenderPage()
{
    RenderRequested = true;
    if (!RenderBusy)
        RenderLoop();
}

void frmMain::RenderLoop()
{
    RenderBusy = true;
    struct Idle {
        bool& busy;
        ~Idle() { busy = false; }
    } idle{RenderBusy};
    while (RenderRequested) {
        RenderRequested = false;
        RenderPass();
    }
}

void frmMain::ScreenFontRecalcRequest()
{
    if (ScreenFontRecalcCount == std::numeric_limits<int32_t>::max())
        RaiseError(6, "Overflow", "frmMain.ScreenFontRecalcRequest");
    ++ScreenFontRecalcCount;
}

void frmMain::RenderPass()
{
    ++renderPasses_;
    QCoreApplication::processEvents();
    // The pass holds its own reference: events run during it may change the screen page.
    const std::shared_ptr<clsPage> page = objCurrentPage;
    if (!page)
        return;
    page->BackGroundsToBot();
    picCanvas->image.fill(Qt::white);
    DrawPageBackground();
    page->RenderToViewingWindow();
    DrawPrintAreaBox();
    lblLocked->raise();
    if (SizerClickerIndex < 0)
        objImageSizer->DeActivate();
    else
        PlaceSizer();
    picCanvas->update();
}

void frmMain::DrawPageBackground()
{
    Traced("frmMain.DrawPageBackground", [&] {
        objCurrentPage->SetBgColor();
        VLDrawShape(0, *picCanvas->dc, 0, 0, RoundToLong(picCanvas->width()), RoundToLong(picCanvas->height()),
                    static_cast<int32_t>(objCurrentPage->BgColor()), 1, true);
    });
}

void frmMain::DrawPrintAreaBox()
{
    Traced("frmMain.DrawPrintAreaBox", [&] {
        QPainter& p = *faceDC_->painter();
        const QRect box(picCanvas->x() - 1, picCanvas->y() - 1, picCanvas->width() + 1, picCanvas->height() + 1);
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
        if (gUniqueInfo.BlueLine())
            p.setPen(QPen(QColor(0, 0, 255), 1, Qt::DashDotDotLine));
        else
            p.setPen(QPen(Qt::white, 1, Qt::SolidLine));
        p.drawRect(box);
        p.restore();
        update(box.adjusted(-1, -1, 2, 2));
    });
}

void frmMain::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.drawImage(event->rect().topLeft(), face_, event->rect());
}

void frmMain::closeEvent(QCloseEvent* event)
{
    event->ignore();
    EndProgram();
}

void frmMain::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && onWindowStateChange)
        onWindowStateChange(isMinimized());
    // A drag the window loses without a release (another window took the mouse) ends here.
    if (event->type() == QEvent::ActivationChange && dragIndex_ != 0 && !isActiveWindow())
        EndClickerDrag();
    QWidget::changeEvent(event);
}

void frmMain::keyPressEvent(QKeyEvent* event)
{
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

// ---- hit labels and selection ----

QLabel* frmMain::Clicker(int32_t index) const
{
    return index >= 1 && index <= ClickerCount ? lblClicker[index] : nullptr;
}

QWidget* frmMain::Selector(int32_t index) const
{
    return index >= 1 && index <= ClickerCount ? shpSelector[index] : nullptr;
}

bool frmMain::ClickerIsInUse(int32_t index) const
{
    return index >= 1 && index <= ClickerCount && ClickerInUse[index];
}

int32_t frmMain::AllocClicker()
{
    return Traced("frmMain.AllocClicker", [&] {
        int32_t index = 0;
        for (int32_t i = 1; i <= ClickerCount; ++i)
            if (!ClickerInUse[i]) {
                index = i;
                break;
            }
        if (index == 0) {
            ++ClickerCount;
            ClickerInUse.push_back(false);
            lblClicker.push_back(new ClickerLabel(*this, ClickerCount, picCanvas));
            shpSelector.push_back(new ShapeOutline(picCanvas));
            index = ClickerCount;
        }
        ClickerLabel* label = lblClicker[index];
        label->setProperty("tag", QStringLiteral("TargetLabel"));
        label->show();
        shpSelector[index]->SetBorder(2, ColorRef(gUniqueInfo.SelectRed(), gUniqueInfo.SelectGreen(),
                                                  gUniqueInfo.SelectBlue()));
        ClickerInUse[index] = true;
        return index;
    });
}

void frmMain::FreeClicker(int32_t index)
{
    if (index < 1 || index > ClickerCount)
        return;
    ClickerInUse[index] = false;
    lblClicker[index]->hide();
    shpSelector[index]->hide();
}

void frmMain::FreeAllClickers()
{
    for (int32_t i = 1; i <= ClickerCount; ++i)
        FreeClicker(i);
}

SizerShape* frmMain::NextShape()
{
    ++UtilityShapeCount;
    sizerShapes_.push_back(std::make_unique<SizerShape>(picCanvas));
    return sizerShapes_.back().get();
}

void frmMain::SetSelectOption()
{
    Traced("frmMain.SetSelectOption", [&] {
        const uint32_t color = ColorRef(gUniqueInfo.SelectRed(), gUniqueInfo.SelectGreen(), gUniqueInfo.SelectBlue());
        objImageSizer->SetColor(int32_t(color));
        for (int32_t i = 1; i <= ClickerCount; ++i)
            shpSelector[i]->SetBorder(2, color);
    });
}

void frmMain::RemoveSizer()
{
    SizerClickerIndex = -1;
    objImageSizer->DeActivate();
}

void frmMain::SetSizerToImage(int32_t index)
{
    SizerClickerIndex = index;
    PlaceSizer();
}

void frmMain::PlaceSizer()
{
    objImageSizer->DeActivate();
    QLabel* label = Clicker(SizerClickerIndex);
    // A locked page keeps its element the handles are meant for; they come back once unlocked.
    if (!label || CanvasLocked())
        return;
    objImageSizer->PlaceAllShapes(label->x(), label->y(), label->width(), label->height());
    objImageSizer->PlaceAllGrabbers();
    objImageSizer->Activate();
}

void frmMain::lblClicker_MouseDown(int32_t index, int32_t button, int32_t shift, int32_t x, int32_t y)
{
    Traced("frmMain.lblClicker_MouseDown", [&] {
        if (RenderInProgress())
            return;
        QLabel* label = Clicker(index);
        ClickButton = button;
        ClickShift = shift;
        ClickX = label ? label->x() + x : x;
        ClickY = label ? label->y() + y : y;
        ClickIndex = index;
        dragIndex_ = 0;
        std::shared_ptr<clsPageElement> element = objCurrentPage->PageElementByClickerIndex(index);
        RemoveSizer();
        if (!element)
            return;
        auto selectOnly = [&] {
            objCurrentPage->UnSelectAll();
            element->SelectIt();
            objCurrentPage->ElementToTopByClickerIndex(index);
        };
        if (button == 2) {
            selectOnly();
        } else if (button == 1 && !ClickShiftDown() && !ClickCtrlDown()) {
            selectOnly();
            dragIndex_ = index;
        } else if (button == 1) {
            if (element->IsSelected()) {
                element->UnSelectIt();
                return;
            }
            element->SelectIt();
            objCurrentPage->ElementToTopByClickerIndex(index);
            dragIndex_ = index;
        }
    });
}

void frmMain::lblClicker_MouseUp(int32_t index, int32_t button, QPoint global)
{
    if (button == 1 && dragIndex_ == index)
        DropDraggedClicker(index, global);
    lblClicker_Click(index);
}

void frmMain::lblClicker_Click(int32_t index)
{
    Traced("frmMain.lblClicker_Click", [&] {
        if (RenderInProgress() || ClickButton != 2)
            return;
        std::shared_ptr<clsPageElement> element = objCurrentPage->PageElementByClickerIndex(index);
        if (!element)
            return;
        if (element->IsCaption())
            popups_->CaptionRightClick();
        else
            popups_->PictureRightClick();
    });
}

void frmMain::picCanvas_MouseDown(int32_t button, int32_t, int32_t x, int32_t y)
{
    Traced("frmMain.picCanvas_MouseDown", [&] {
        CanvasButton = button;
        CanvasX = x;
        CanvasY = y;
        if (objCurrentPage && objCurrentPage->CountSelected() > 0) {
            objCurrentPage->UnSelectAll();
            GetToolPanels().clearCaption();
            GetToolPanels().clearImageClip();
        }
    });
}

void frmMain::picCanvas_Click()
{
    if (CanvasButton == 2 && popups_)
        popups_->CanvasRightClick();
}

void frmMain::picCanvas_MouseMove()
{
    if (gCursorClipped)
        ReleaseCursorClip();
}

void frmMain::PageUnSelectAll()
{
    Traced("frmMain.PageUnSelectAll", [&] {
        objCurrentPage->UnSelectAll();
        GetToolPanels().clearCaption();
        GetToolPanels().clearImageClip();
    });
}

void frmMain::PageSelectPictures()
{
    Traced("frmMain.PageSelectPictures", [&] {
        objCurrentPage->UnSelectAll();
        objCurrentPage->SelectPictures();
        GetToolPanels().clearCaption();
        objCurrentPage->RefreshPictureTab();
    });
}

void frmMain::PageSelectCaptions()
{
    Traced("frmMain.PageSelectCaptions", [&] {
        objCurrentPage->UnSelectAll();
        objCurrentPage->SelectCaptions();
        GetToolPanels().clearImageClip();
        objCurrentPage->RefreshCaptionTab();
    });
}

void frmMain::PageSelectAll()
{
    Traced("frmMain.PageSelectAll", [&] {
        objCurrentPage->SelectAll();
        objCurrentPage->RefreshCaptionTab();
        objCurrentPage->RefreshPictureTab();
    });
}

void frmMain::CaptionsToTop()
{
    Traced("frmMain.CaptionsToTop", [&] { objCurrentPage->CaptionsToTop(); });
}

void frmMain::DeleteAllSelected()
{
    Traced("frmMain.DeleteAllSelected", [&] {
        if (CanvasLocked())
            return;
        const int32_t n = objCurrentPage->CountSelected();
        if (n == 0)
            return;
        if (gUniqueInfo.ConfMultiDel() && n >= 2 && !frmConfirm::ConfirmMultiDelete())
            return;
        GetProgressWindow().startOperation();
        GetProgressWindow().setMessage("Deleting Marked Page Elements.");
        GetToolPanels().clearImageClip();
        GetToolPanels().clearCaption();
        objCurrentPage->DeleteSelectedElements();
        RenderPage();
        GetProgressWindow().endOperation();
        ShowWindow();
    });
}

void frmMain::objImageSizer_ReSizeDone(int32_t left, int32_t top, int32_t width, int32_t height)
{
    (void)height;
    try {
        if (SizerClickerIndex < 1)
            RaiseError(-1, "Clicker Index below 1", "frmMain.objImageSizer_ReSizeDone");
        QLabel* label = Clicker(SizerClickerIndex);
        if (!label || width == label->width())
            return;
        objImageSizer->DeActivate();
        picCanvas->repaint();
        if (top != label->y() || left != label->x())
            objCurrentPage->ElementToXYByClickerIndex(SizerClickerIndex,
                                                      RoundToLong(left / objCurrentSize->ScrPixPerPrnTwipX()),
                                                      RoundToLong(top / objCurrentSize->ScrPixPerPrnTwipY()));
        GetToolWindow().pictureExternalSetWidth(width / objCurrentSize->ScrPixPerPrnTwipX());
    } catch (...) {
        // A failed resize takes the handles and the selection away and redraws; no report.
        RemoveSizer();
        if (objCurrentPage) {
            objCurrentPage->UnSelectAll();
            RenderPage();
            objCurrentPage->RefreshCaptionTab();
            objCurrentPage->RefreshPictureTab();
        }
    }
}

// ---- tab strip clicks and tips ----

void frmMain::SSPage_MouseDown(int32_t button, int32_t, int32_t x, int32_t y)
{
    Traced("frmMain.SSPage_MouseDown", [&] {
        TabPressX = x;
        TabPressY = y;
        TabUnderPress = SSPage_->TabAt(x);
        TabButton = button;
    });
}

void frmMain::SSPage_MouseUp(int32_t, int32_t, int32_t, int32_t)
{
    Traced("frmMain.SSPage_MouseUp", [&] {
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
        target = std::clamp(target, 1, std::max(1, gCurrentAlbum->PageCount()));
        if (target != ordinal) {
            GetProgressWindow().startOperation();
            GetProgressWindow().setMessage("Loading Page " + std::to_string(target));
            SetPagePlus(target);
            GetProgressWindow().endOperation();
            ShowWindow();
        } else {
            SSPage_->SetCurrentTab(ordinal - FirstTabOrdinal + 2);
        }
    });
}

void frmMain::SSPage_MouseMove(int32_t, int32_t, int32_t x, int32_t)
{
    Traced("frmMain.SSPage_MouseMove", [&] {
        const int32_t t = SSPage_->TabAt(x);
        if (t == TipTabIndex)
            return;
        TipTabIndex = t;
        const int32_t n = SSPage_->Tabs();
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

// ---- what the picture window's interface asks of the window ----

void frmMain::ShowWindow()
{
    if (isMinimized())
        showNormal();
    else
        show();
    if (!QApplication::activeModalWidget())
        raise();
}

void frmMain::HideWindow()
{
    if (!isMinimized())
        hide();
}

gdi::DeviceContext& frmMain::CanvasDC()
{
    return *picCanvas->dc;
}

void frmMain::SetClickerToolTip(int32_t index, const std::string& text)
{
    if (QLabel* label = Clicker(index))
        label->setToolTip(PlainToolTip(text));
}

frmMain* PictureWindow()
{
    return Instance().get();
}

void SetPictureWindow(std::unique_ptr<frmMain> window)
{
    Instance() = std::move(window);
}

std::unique_ptr<frmMain> TakePictureWindow()
{
    return std::move(Instance());
}
