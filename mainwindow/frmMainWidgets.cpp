// The picture window's child widgets: the canvas the page is drawn into, the hit labels laid
// over the elements, the outlines of the selection and the sizing handles, and the title bar's
// drag label. Each passes its mouse to the window.

#include "mainwindow/frmMain.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "mainwindow/frmMainDetail.h"

using namespace mainwindow_detail;

namespace {

QColor FromColorRef(uint32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

namespace mainwindow_detail {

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

} // namespace mainwindow_detail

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
