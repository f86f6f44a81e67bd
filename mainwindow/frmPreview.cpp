/*
 * Keeps a single preview window in a static holder, made when first needed and destroyed one
 * event-loop turn after a click or key hides it. DoIt computes the layout, stores the scale, sizes
 * the canvas image and only then has the page draw itself. Page output reaches the canvas and the
 * scale through the registered PreviewInterface, so both must be in place before RenderPage. The
 * drawing stays in the surface's image, and later paint events just copy it to the screen.
 */
#include "mainwindow/frmPreview.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "model/clsPage.h"
#include "output/ProgramGlobals.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "output/modUtilities.h"

namespace {

const char* const kHint = "Click a button or press a key to end Preview.";

// The holder is returned by reference so that callers can fill or reset it as well as look at it.
std::unique_ptr<frmPreview>& ThePreview()
{
    static std::unique_ptr<frmPreview> window;
    return window;
}

QSize ScreenSize()
{
    // The start-up metrics win when both are positive. Otherwise the primary screen is asked, and
    // 1024 x 768 stands in when there is none.
    if (gScreenWidthPixels > 0 && gScreenHeightPixels > 0)
        return {gScreenWidthPixels, gScreenHeightPixels};
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

// A label that closes the preview when clicked.
class FillerLabel : public QLabel {
public:
    FillerLabel(frmPreview& owner, QWidget* parent) : QLabel(parent), owner_(owner) {}

protected:
    void mousePressEvent(QMouseEvent*) override { owner_.CloseRequest(); }
    void mouseDoubleClickEvent(QMouseEvent*) override { owner_.CloseRequest(); }

private:
    frmPreview& owner_;
};

}  // namespace

namespace preview_detail {

// The printable area: a persistent image the page is drawn into, shown in its paint event.
class Surface : public QWidget {
public:
    Surface(frmPreview& owner, QWidget* parent) : QWidget(parent), owner_(owner) {}
    QImage image;
    // Draws into image, so the two are always replaced together.
    std::unique_ptr<gdi::DeviceContext> dc;

    void Resize(int width, int height)
    {
        // The old context was made on the old image and must go before that image is replaced.
        dc.reset();
        // A QImage with a zero side is null and could not be drawn on, so each side is at least
        // one pixel.
        image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
        image.fill(Qt::white);
        dc = std::make_unique<gdi::DeviceContext>(image);
        // The position is kept, which lets DoIt move the canvas before resizing it.
        setGeometry(x(), y(), width, height);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, image);
    }
    void mousePressEvent(QMouseEvent*) override { owner_.CloseRequest(); }
    void mouseDoubleClickEvent(QMouseEvent*) override { owner_.CloseRequest(); }

private:
    frmPreview& owner_;
};

}  // namespace preview_detail

PreviewLayout LayoutPreview(int32_t screenWidth, int32_t screenHeight, double paperWidth, double paperHeight,
                            double leftMargin, double topMargin, double printWidth, double printHeight)
{
    PreviewLayout l;
    // The width the sheet would have at full screen height. Paper of 12240 x 15840 twips on a 1920
    // x 1080 screen gives 835, which fits, so the sheet starts at (1920 - 835) / 2 = 542.5.
    const int32_t w = RoundToLong(screenHeight * paperWidth / paperHeight);
    if (w > screenWidth) {
        // Too wide, so the width decides. Paper of 15840 x 12240 on 1280 x 1024 would need 1325
        // pixels across; it becomes 1280 x 989 with 17.5 pixels above.
        const int32_t h = RoundToLong(screenWidth * paperHeight / paperWidth);
        l.sheetWidth = screenWidth;
        l.sheetHeight = h;
        l.sheetTop = (screenHeight - h) / 2.0;
    } else {
        l.sheetWidth = w;
        l.sheetHeight = screenHeight;
        l.sheetLeft = (screenWidth - w) / 2.0;
    }
    // Taken from the rounded sheet, so the two scales can differ slightly: 835 / 12240 against
    // 1080 / 15840 in the first example.
    l.pixPerTwipX = l.sheetWidth / paperWidth;
    l.pixPerTwipY = l.sheetHeight / paperHeight;
    l.canvasTop = l.sheetTop + RoundToLong(topMargin * l.pixPerTwipY);
    l.canvasHeight = RoundToLong(printHeight * l.pixPerTwipY);
    l.canvasLeft = l.sheetLeft + RoundToLong(leftMargin * l.pixPerTwipX);
    l.canvasWidth = RoundToLong(printWidth * l.pixPerTwipX);
    return l;
}

frmPreview::frmPreview() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Window)
{
    // The static holder owns the window; if Qt deleted it on close as well, it would be destroyed
    // twice.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    lblPaper = new QLabel(this);
    lblFiller = new FillerLabel(*this, this);
    picCanvas = new preview_detail::Surface(*this, this);
    // Must come last, because it sets up the three children made above.
    Form_Load();
}

frmPreview::~frmPreview() = default;

void frmPreview::Form_Load()
{
    Traced("frmPreview.Form_Load", [&] {
        const QSize screen = ScreenSize();
        setGeometry(0, 0, screen.width(), screen.height());
        background_ = LoadProgramPicture("PreviewBackground.jpg")->image();

        lblFiller->setAttribute(Qt::WA_TranslucentBackground);
        lblFiller->setText(QString());
        lblFiller->setToolTip(QString::fromLatin1(kHint));
        // Covers the whole window, so clicks beside the canvas land here and the hint shows there
        // too.
        lblFiller->setGeometry(0, 0, screen.width(), screen.height());

        // Without this the label would not paint its white, and the tiled background would show
        // through.
        lblPaper->setAutoFillBackground(true);
        QPalette paper = lblPaper->palette();
        paper.setColor(QPalette::Window, Qt::white);
        lblPaper->setPalette(paper);
        lblPaper->setText(QString());
        // Below the filler, which therefore also takes the clicks on the sheet's margins.
        lblPaper->lower();

        picCanvas->raise();
        picCanvas->setToolTip(QString::fromLatin1(kHint));
        // Gives the canvas an image and a context at once, since previewDC may ask for them before
        // any DoIt.
        picCanvas->Resize(1, 1);
    });
}

void frmPreview::DoIt()
{
    Traced("frmPreview.DoIt", [&] {
        clsPage* page = GetPictureWindow().currentPage();
        if (!page || page->PageElementCount() < 1) {
            ShowMessageBox("Velmora Explanation", "This page is blank, there is nothing to preview.");
            return;
        }
        const QSize screen = ScreenSize();
        lblPaper->setGeometry(0, 0, screen.width(), screen.height());
        const bool portrait = page->IsPortrait();
        const PreviewLayout l =
            LayoutPreview(screen.width(), screen.height(), gPrinterInfo->PaperWidth(portrait),
                          gPrinterInfo->PaperHeight(portrait), gPrinterInfo->LeftMargin(portrait),
                          gPrinterInfo->TopMargin(portrait), gPrinterInfo->PrintWidth(portrait),
                          gPrinterInfo->PrintHeight(portrait));
        lblPaper->setGeometry(RoundToLong(l.sheetLeft), RoundToLong(l.sheetTop), RoundToLong(l.sheetWidth),
                              RoundToLong(l.sheetHeight));
        // Stored before RenderPage, as the page output reads the scale through PreviewInterface.
        pixPerTwipX_ = l.pixPerTwipX;
        pixPerTwipY_ = l.pixPerTwipY;
        picCanvas->move(RoundToLong(l.canvasLeft), RoundToLong(l.canvasTop));
        picCanvas->Resize(l.canvasWidth, l.canvasHeight);
        show();
        raise();
        activateWindow();
        setFocus();
        // Paints the background and the empty sheet right away, before the page starts drawing.
        repaint();
        RenderPage();
    });
}

void frmPreview::RenderPage()
{
    Traced("frmPreview.RenderPage", [&] {
        if (clsPage* page = GetPictureWindow().currentPage())
            page->RenderToPreview();
        picCanvas->update();
    });
}

void frmPreview::CloseRequest()
{
    // A second request, such as the one from a double-click, finds the window hidden and does
    // nothing.
    if (!isVisible())
        return;
    hide();
    // Unloaded once the event that asked for it has returned.
    QTimer::singleShot(0, [] {
        // Looked up again because the window may have been unloaded or shown anew in the meantime;
        // a visible one is kept.
        if (frmPreview* w = ThePreview().get(); w && !w->isVisible())
            ThePreview().reset();
    });
}

const QImage& frmPreview::CanvasImage() const
{
    return picCanvas->image;
}

QWidget& frmPreview::Canvas()
{
    return *picCanvas;
}

// The reference is good until the next Resize or the unloading of the window, so callers should
// not keep it.
gdi::DeviceContext& frmPreview::CanvasDC()
{
    return *picCanvas->dc;
}

void frmPreview::RefreshCanvas()
{
    // Paints immediately, where update would wait for the event loop.
    picCanvas->repaint();
}

void frmPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    TileBackground(p, width(), height(), background_);
}

void frmPreview::mousePressEvent(QMouseEvent*)
{
    CloseRequest();
}

void frmPreview::mouseDoubleClickEvent(QMouseEvent*)
{
    CloseRequest();
}

void frmPreview::keyPressEvent(QKeyEvent* event)
{
    // Every other key press closes, even a modifier such as Shift on its own.
    if (event->key() == Qt::Key_F12)
        return;
    CloseRequest();
}

frmPreview* PreviewWindow()
{
    return ThePreview().get();
}

void UnloadPreview()
{
    // Destroys the window at once, unlike CloseRequest, so it must not be called from the window's
    // own event handlers.
    ThePreview().reset();
}

void PreviewDoIt()
{
    if (!ThePreview())
        ThePreview() = std::make_unique<frmPreview>();
    ThePreview()->DoIt();
}

namespace {

// The preview as the page output and the tool window see it; the window is loaded when first
// asked for.
class PreviewCalls final : public PreviewInterface {
public:
    void doIt() override { PreviewDoIt(); }
    gdi::DeviceContext& previewDC() override
    {
        // Loads the window without showing it; until DoIt has laid out a page, the canvas is one
        // pixel in size.
        if (!ThePreview())
            ThePreview() = std::make_unique<frmPreview>();
        return ThePreview()->CanvasDC();
    }
    // Zero means no window or no layout yet, so a caller must not divide by it unchecked.
    double pixPerTwipX() override { return ThePreview() ? ThePreview()->PixPerPrnTwipX() : 0.0; }
    double pixPerTwipY() override { return ThePreview() ? ThePreview()->PixPerPrnTwipY() : 0.0; }
    void refreshPreview() override
    {
        if (ThePreview())
            ThePreview()->RefreshCanvas();
    }
};

}  // namespace

void RegisterPreviewWindow()
{
    // Static, because its address is handed to the registry and has to outlive this call.
    static PreviewCalls calls;
    RegisterWindow<PreviewInterface>(&calls);
}
