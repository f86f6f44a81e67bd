// The picture window's child widgets: the canvas the page is drawn into, the hit labels laid
// over the elements, the outlines of the selection and the sizing handles, and the title bar's
// drag label. Each passes its mouse to the window.

#include "mainwindow/frmMain.h"

#include <QApplication>
#include <QMouseEvent>
#include <QBrush>
#include <QPainter>
#include <QTransform>
#include <QWindow>

#include <cstring>

#include "mainwindow/frmMainDetail.h"

using namespace mainwindow_detail;

namespace {

// Mouse events of the child widgets are turned into plain button and key numbers and passed to the
// window, while the title label moves the window itself. Canvas holds the page image and a drawing
// context on it, and paints handles and drag marks over the image without changing it. WindowFace
// keeps the window's background either as one image or, after Cut, as runs of equal rows around
// the covered area. In both classes the context is dropped before its image is replaced.
QColor FromColorRef(uint32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

namespace mainwindow_detail {

// Each button has its own bit, and any other gives 0, which the handlers testing for 1 or 2 pass
// over.
int32_t ButtonNumber(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// The keys add up, so Shift with Ctrl gives 3.
int32_t ShiftState(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

} // namespace mainwindow_detail

Canvas::Canvas(frmMain& owner, QWidget* parent) : QWidget(parent), owner_(owner)
{
    // Qt may skip clearing the background because paintEvent covers the whole exposed area from
    // the image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves would arrive only while a button is held, and picCanvas_MouseMove
    // would miss the others.
    setMouseTracking(true);
    Resize(1, 1);
}

void Canvas::Resize(int width, int height)
{
    // The context draws into the image, so it must end before the image is replaced.
    dc.reset();
    // At least 1 by 1, since a QImage with a zero side is null and could not be drawn into.
    image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(Qt::white);
    dc = std::make_unique<gdi::DeviceContext>(image);
    // The widget always takes the image's size, so that one pixel of the widget is one of the
    // image.
    resize(image.size());
}

void Canvas::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // Only the exposed part is copied, at the same position in image and widget.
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
    // Qt sends the release to the widget that was pressed, even from outside it; let go out there,
    // it is no click.
    if (rect().contains(event->position().toPoint()))
        owner_.picCanvas_Click();
}

void Canvas::mouseMoveEvent(QMouseEvent*)
{
    owner_.picCanvas_MouseMove();
}

void WindowFace::Reset(const QSize& size, const QColor& fill)
{
    // The context goes first because it refers to the image replaced below. The runs, covered area
    // and box belong to the old size and go too.
    dc_.reset();
    size_ = size;
    whole_ = QImage(size, QImage::Format_RGB32);
    whole_.fill(fill);
    runs_.clear();
    covered_ = QRect();
    box_.reset();
}

gdi::DeviceContext& WindowFace::WholeDC()
{
    if (!dc_) {
        // After a Cut the image is put together again from the runs, with the covered area black.
        // It then stays whole until the next Cut.
        if (whole_.isNull()) {
            whole_ = FullSize(false);
            runs_.clear();
        }
        dc_ = std::make_unique<gdi::DeviceContext>(whole_);
    }
    return *dc_;
}

void WindowFace::Cut(const QRect& covered)
{
    // Clipped to the window; if nothing remains, the face is left as it was.
    const QRect c = covered & QRect(QPoint(0, 0), size_);
    if (c.isEmpty())
        return;
    dc_.reset();
    const QImage face = whole_.isNull() ? FullSize(false) : whole_;
    // The bands above, left, right and below. For an 800 by 600 window with 600 by 480 covered at
    // 100, 80, they are 800 by 80, 100 by 480 twice, and 800 by 40.
    const QRect parts[] = {
        QRect(0, 0, size_.width(), c.top()),
        QRect(0, c.top(), c.left(), c.height()),
        QRect(c.right() + 1, c.top(), size_.width() - c.right() - 1, c.height()),
        QRect(0, c.bottom() + 1, size_.width(), size_.height() - c.bottom() - 1),
    };
    runs_.clear();
    for (const QRect& part : parts) {
        if (part.isEmpty())
            continue;
        const size_t bytes = size_t(part.width()) * sizeof(QRgb);
        const size_t skip = size_t(part.left()) * sizeof(QRgb);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            // A row equal to the one above only raises the count, so 40 equal rows are kept as one
            // row. The test on y starts a new run for each band, and keeps back() from being asked
            // of an empty list.
            if (y > part.top() && std::memcmp(face.constScanLine(y) + skip, face.constScanLine(y - 1) + skip, bytes) == 0)
                ++runs_.back().count;
            else
                runs_.push_back(Run{QPoint(part.left(), y), face.copy(part.left(), y, part.width(), 1), 1});
        }
    }
    // A null whole_ is what marks the face as cut for the other methods.
    whole_ = QImage();
    covered_ = c;
}

void WindowFace::Draw(const std::function<void(QPainter&)>& draw)
{
    dc_.reset();
    // Remembered before the image is rebuilt, so that a face that was cut is cut again afterwards
    // over the same area.
    const bool cut = whole_.isNull();
    if (cut) {
        whole_ = FullSize(false);
        runs_.clear();
    }
    {
        // The inner block ends the painter before Cut lets the image go.
        QPainter p(&whole_);
        draw(p);
    }
    if (cut)
        Cut(covered_);
}

// The box is kept apart from the pixels and painted over them each time, so changing it needs no
// Cut or redraw of the face.
void WindowFace::SetBox(const QRect& box, const QPen& pen)
{
    box_.emplace(box, pen);
}

void WindowFace::Paint(QPainter& painter, const QRect& area) const
{
    PaintKept(painter, area);
    if (box_) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(box_->second);
        painter.drawRect(box_->first);
        painter.restore();
    }
}

void WindowFace::PaintKept(QPainter& painter, const QRect& area) const
{
    if (!whole_.isNull()) {
        painter.drawImage(area.topLeft(), whole_, area);
        return;
    }
    // A run is its row tiled down from the run's corner: one fill whatever its length.
    for (const Run& run : runs_) {
        // Only the overlap of the run and the asked area is filled.
        const QRect part = area & QRect(run.at, QSize(run.row.width(), run.count));
        if (part.isEmpty())
            continue;
        QBrush tiles(run.row);
        // The tiling must start at the run's corner. Counted from the painter's origin, a run at x
        // 710 and 90 wide would begin with its column 80.
        tiles.setTransform(QTransform::fromTranslate(run.at.x(), run.at.y()));
        painter.fillRect(part, tiles);
    }
}

QImage WindowFace::FullSize(bool withBox) const
{
    QImage face(size_, QImage::Format_RGB32);
    // Black is what remains where no run reaches, namely the covered area.
    face.fill(Qt::black);
    QPainter p(&face);
    if (withBox)
        Paint(p, face.rect());
    else
        PaintKept(p, face.rect());
    return face;
}

ClickerLabel::ClickerLabel(frmMain& owner, int32_t i, QWidget* parent) : QLabel(parent), index(i), owner_(owner)
{
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Hidden until AllocClicker hands it out.
    hide();
}

void ClickerLabel::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    owner_.lblClicker_MouseDown(index, ButtonNumber(event->button()), ShiftState(event->modifiers()), at.x(), at.y());
}

void ClickerLabel::mouseMoveEvent(QMouseEvent* event)
{
    // Moves without the left button held are no drag and are not passed on.
    if (event->buttons() & Qt::LeftButton)
        owner_.lblClicker_MouseMove(index, event->globalPosition().toPoint());
}

void ClickerLabel::mouseReleaseEvent(QMouseEvent* event)
{
    owner_.lblClicker_MouseUp(index, ButtonNumber(event->button()), event->globalPosition().toPoint());
}

ShapeOutline::ShapeOutline(QWidget* parent) : QWidget(parent)
{
    // Presses pass through the outline to the widget beneath it.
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
    // A width of 2 gives two nested one-pixel frames. The extra -1 is there because drawRect
    // reaches one pixel past the size it is given: a 10 by 10 outline needs a 9 by 9 rectangle.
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

// The window follows the pointer's travel by our own moves, from the first travel past the
// drag distance on. Asking the window manager to move it on the press instead leaves it moving
// after a quick click, and the next click anywhere then drops the window where the pointer is.
void TitleDrag::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    moving_ = false;
    pressAt_ = event->globalPosition().toPoint();
    // The pointer's offset from the window's corner stays fixed for the whole drag. Pressed at
    // 500, 300 on a window at 450, 290 it is 50, 10, so a pointer at 520, 330 puts the window at
    // 470, 320.
    grab_ = pressAt_ - window()->pos();
}

void TitleDrag::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->globalPosition().toPoint();
    // The distance counts only until the drag has begun; after that even a return close to the
    // press point moves the window.
    if (!moving_ && (at - pressAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    moving_ = true;
    window()->move(at - grab_);
}

void TitleDrag::mouseReleaseEvent(QMouseEvent*)
{
    pressed_ = false;
    moving_ = false;
}
