/*
 * Keeps a box and its handles in step while one handle is dragged. SetControls comes first, since
 * colour, sizes and placement all go through the pointers it binds, and the box must be placed
 * before Activate, which takes the aspect ratio from it. During a drag eventFilter turns label
 * positions into canvas positions, DragGrabTo picks the edge or corner, the Shift methods work out
 * the new sides with the minimum applied, and PlaceAllShapes stores the box and moves the shapes.
 * Each step measures the pointer against the box the previous step stored, while the start box
 * anchors whatever follows from the ratio.
 */
#include "controls/clsVLSizer.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "controls/clsPopupStyle.h"
#include "frame/modCommon.h"
#include "output/modUtilities.h"

// ---- SizerShape ----

QRect SizerShape::Bounds() const
{
    // A hidden shape covers nothing, so Changed repaints just the old place on hiding and just the
    // new one on showing.
    if (!visible_)
        return {};
    // The position may be fractional, so rounding it down needs spare pixels on the far side: left
    // 10.5 with width 10 ends at 20.5, and the rectangle from 10 with width 12 reaches 22.
    const int32_t l = int32_t(std::floor(left_)), t = int32_t(std::floor(top_));
    return QRect(l, t, width_ + 2, height_ + 2);
}

// Callers take the old bounds before they change a field; taken afterwards, the place the shape
// leaves would not be repainted.
void SizerShape::Changed(const QRect& before)
{
    if (!canvas_)
        return;
    if (!before.isEmpty())
        canvas_->update(before);
    const QRect after = Bounds();
    if (!after.isEmpty())
        canvas_->update(after);
}

void SizerShape::Move(double left, double top)
{
    if (left == left_ && top == top_)
        return;
    const QRect before = Bounds();
    left_ = left;
    top_ = top;
    Changed(before);
}

void SizerShape::Resize(int32_t width, int32_t height)
{
    if (width == width_ && height == height_)
        return;
    const QRect before = Bounds();
    width_ = width;
    height_ = height;
    Changed(before);
}

void SizerShape::SetBorderWidth(int32_t width)
{
    borderWidth_ = width;
    Changed(Bounds());
}

void SizerShape::SetBorderColor(const QColor& color)
{
    color_ = color;
    Changed(Bounds());
}

void SizerShape::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    const QRect before = Bounds();
    visible_ = visible;
    Changed(before);
}

void SizerShape::Paint(QPainter& painter) const
{
    if (!visible_ || width_ <= 0 || height_ <= 0)
        return;
    const QRectF outer(left_, top_, width_, height_);
    // Half the smaller side is the thickest border at which opposite strips do not overlap: a 10
    // by 3 shape with border 2 gets strips of 1.5.
    const double b = std::min<double>(borderWidth_, std::min(width_, height_) / 2.0);
    painter.fillRect(QRectF(outer.left(), outer.top(), outer.width(), b), color_);
    painter.fillRect(QRectF(outer.left(), outer.bottom() - b, outer.width(), b), color_);
    // The side strips run between the top and bottom ones, so no area is filled twice, which would
    // show with a translucent colour.
    painter.fillRect(QRectF(outer.left(), outer.top() + b, b, outer.height() - 2 * b), color_);
    painter.fillRect(QRectF(outer.right() - b, outer.top() + b, b, outer.height() - 2 * b), color_);
}

// ---- clsVLSizer ----

clsVLSizer::~clsVLSizer() = default;

void clsVLSizer::SetControls(SizerHost& host, QWidget* canvas, QTimer* timer)
{
    timerClipCursor_ = timer;
    timer->stop();
    timer->setInterval(50);
    // TimerTick stops the timer itself, so it still fires once per start.
    timer->setSingleShot(false);
    connect(timer, &QTimer::timeout, this, &clsVLSizer::TimerTick);
    canvas_ = canvas;

    dragSurface_ = host.lblDragSurface();
    dragSurface_->setText(QString());
    dragSurface_->setAutoFillBackground(false);
    dragSurface_->hide();
    dragSurface_->move(0, 0);
    // Tracking makes the surface report moves with no button held; the event filter drops the clip
    // on such a move.
    dragSurface_->setMouseTracking(true);
    dragSurface_->installEventFilter(this);

    // The order is that of the Grab enum, and the cursors below follow it too. Label i belongs to
    // shape i + 1, because shape 0 is the outline.
    grabs_ = {host.lblGrabTop(),     host.lblGrabBottom(),   host.lblGrabLeft(),       host.lblGrabRight(),
              host.lblGrabTopLeft(), host.lblGrabTopRight(), host.lblGrabBottomLeft(), host.lblGrabBottomRight()};
    const Qt::CursorShape cursors[8] = {Qt::SizeVerCursor,   Qt::SizeVerCursor,   Qt::SizeHorCursor,
                                        Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                        Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
    for (size_t i = 0; i < grabs_.size(); ++i) {
        QLabel* g = grabs_[i];
        g->setCursor(cursors[i]);
        g->setText(QString());
        g->setAutoFillBackground(false);
        g->hide();
        g->installEventFilter(this);
    }
    for (SizerShape*& shape : shapes_) {
        shape = host.NextShape();
        shape->SetVisible(false);
    }
    // The filter goes on the window the canvas has at this moment, so the canvas must already be
    // in its window when the handles are bound.
    if (canvas->window())
        canvas->window()->installEventFilter(this);
}

void clsVLSizer::SetColor(int32_t value)
{
    // A first call with 0 may be skipped as well: that value is black, and new shapes start black.
    if (value == color_)
        return;
    color_ = value;
    for (SizerShape* shape : shapes_)
        shape->SetBorderColor(ColorFromValue(value));
}

void clsVLSizer::SetShapeParams(int32_t outlineWidth, int32_t grabBorderWidth, int32_t grabSize, int32_t minBoxSize,
                                bool keepAspect)
{
    outlineWidth_ = outlineWidth;
    grabBorderWidth_ = grabBorderWidth;
    grabSize_ = grabSize;
    minBoxSize_ = minBoxSize;
    keepAspect_ = keepAspect;
    shapes_[0]->SetBorderWidth(outlineWidth);
    // Both divisions are whole. Grab size 12 with border 2 gives a shape of 11 and an offset of 5;
    // size 8 with border 1 gives 8 and 4.
    grabShapeSize_ = grabSize - grabBorderWidth / 2;
    grabOffset_ = grabShapeSize_ / 2;
    for (size_t i = 1; i < shapes_.size(); ++i) {
        shapes_[i]->SetBorderWidth(grabBorderWidth);
        shapes_[i]->Resize(grabShapeSize_, grabShapeSize_);
    }
}

// Applies neither the minimum nor the ratio; the drag methods do that before they call it. With a
// grab offset of 5, a box at left 100 with width 51 puts the middle shapes at 120.5 and the right
// ones at 146.
void clsVLSizer::PlaceAllShapes(int32_t left, int32_t top, int32_t width, int32_t height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    const double g = grabOffset_;
    const double midX = left + width / 2.0 - g, midY = top + height / 2.0 - g;
    const double leftX = left - g, rightX = left + width - g, topY = top - g, bottomY = top + height - g;
    shapes_[0]->Move(left, top);
    shapes_[0]->Resize(width + 1, height + 1);
    shapes_[1 + GTop]->Move(midX, topY);
    shapes_[1 + GBottom]->Move(midX, bottomY);
    shapes_[1 + GLeft]->Move(leftX, midY);
    shapes_[1 + GRight]->Move(rightX, midY);
    shapes_[1 + GTopLeft]->Move(leftX, topY);
    shapes_[1 + GTopRight]->Move(rightX, topY);
    shapes_[1 + GBottomLeft]->Move(leftX, bottomY);
    shapes_[1 + GBottomRight]->Move(rightX, bottomY);
}

void clsVLSizer::DeActivate()
{
    // With no dragged label, eventFilter ignores the moves and the release that may still follow,
    // so they raise no ReSizeDone.
    dragged_ = nullptr;
    dragSurface_->hide();
    for (QLabel* g : grabs_)
        g->hide();
    for (SizerShape* shape : shapes_)
        shape->SetVisible(false);
}

void clsVLSizer::Activate()
{
    // A box of no height keeps the ratio of a one-pixel height instead of dividing by zero.
    if (keepAspect_)
        aspectRatio_ = double(width_) / double(std::max<int32_t>(height_, 1));
    // The labels appear where they last stood; PlaceAllGrabbers is what lays them over the shapes.
    for (QLabel* g : grabs_)
        g->show();
    for (SizerShape* shape : shapes_)
        shape->SetVisible(true);
}

void clsVLSizer::PlaceAllGrabbers()
{
    // A whole division again: border 1 gives no inset, border 2 gives 1, so a shape at 95 has its
    // label at 94.
    const double inset = grabBorderWidth_ / 2;
    for (size_t i = 0; i < grabs_.size(); ++i) {
        const SizerShape* shape = shapes_[i + 1];
        grabs_[i]->setGeometry(RoundToLong(shape->Left() - inset), RoundToLong(shape->Top() - inset), grabSize_,
                               grabSize_);
        grabs_[i]->show();
        // Brings the labels back above the drag surface, which StartGrabDrag raised over them.
        grabs_[i]->raise();
    }
}

// Read only by drags that keep the ratio: an edge drag centres the other dimension on this box,
// and a corner drag holds its opposite edge.
void clsVLSizer::SetStartBox(int32_t left, int32_t top, int32_t width, int32_t height)
{
    startLeft_ = left;
    startTop_ = top;
    startWidth_ = width;
    startHeight_ = height;
}

// ---- the drag ----

bool clsVLSizer::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == dragSurface_) {
        if (type == QEvent::MouseMove && gCursorClipped)
            ReleaseCursorClip();
        return false;
    }
    if (canvas_ && watched == canvas_->window()) {
        if (type == QEvent::WindowDeactivate && dragged_)
            EndGrabDrag();
        return false;
    }
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label || std::find(grabs_.begin(), grabs_.end(), label) == grabs_.end())
        return false;
    // Paint and other events must still reach the label.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint inLabel = mouse->position().toPoint();
    if (type == QEvent::MouseButtonPress) {
        // A second press during a drag is swallowed without restarting it.
        if (mouse->button() == Qt::LeftButton && !dragged_)
            StartGrabDrag(label, inLabel);
        return true;
    }
    if (!dragged_ || label != dragged_ || !canvas_)
        return true;
    // The labels stay in place until the drag ends, so only the shapes follow the pointer. mapTo
    // needs the canvas to be an ancestor of the label.
    const QPoint onCanvas = ClampedToCanvas(label->mapTo(canvas_, inLabel));
    if (type == QEvent::MouseMove) {
        if (gCursorClipped) {
            // Put the pointer back where the clip holds it.
            const QPoint global = canvas_->mapToGlobal(onCanvas);
            // Setting the pointer can bring another move event; the comparison ends that cycle
            // once the pointer is in place.
            if (global != mouse->globalPosition().toPoint())
                QCursor::setPos(global);
        }
        DragGrabTo(label, onCanvas.x(), onCanvas.y());
    } else {
        DropOnDragSurface(onCanvas);
    }
    return true;
}

QPoint clsVLSizer::ClampedToCanvas(QPoint p) const
{
    const int32_t w = canvas_->width(), h = canvas_->height();
    // On a canvas 200 wide, x 250 becomes 198 and x -5 becomes 1. The inner max keeps the upper
    // limit from falling below 1 on a tiny canvas, where std::clamp would be undefined.
    return QPoint(std::clamp(p.x(), 1, std::max(1, w - 2)), std::clamp(p.y(), 1, std::max(1, h - 2)));
}

void clsVLSizer::StartGrabDrag(QLabel* grab, QPoint)
{
    if (keepAspect_)
        SetStartBox(left_, top_, width_, height_);
    dragSurface_->setGeometry(0, 0, canvas_->width(), canvas_->height());
    dragSurface_->show();
    dragSurface_->raise();
    // Must follow the raise of the surface, or the surface would cover the label being dragged.
    grab->raise();
    dragged_ = grab;
    clipAction_ = 1;
    timerClipCursor_->start();
}

void clsVLSizer::DropOnDragSurface(QPoint at)
{
    QLabel* dragged = dragged_;
    dragSurface_->hide();
    // Runs before PlaceAllGrabbers, which reads the positions of the shapes this last step moves.
    DragGrabTo(dragged, at.x(), at.y());
    // Cleared before the signal, so a receiver that asks Dragging() gets false.
    dragged_ = nullptr;
    PlaceAllGrabbers();
    ReleaseCursorClip();
    Q_EMIT ReSizeDone(left_, top_, width_, height_);
    // Replaces the action of a tick still waiting from the press, so that tick does not set the
    // clip after a quick click.
    clipAction_ = 2;
    timerClipCursor_->start();
}

// The drag ends without a drop (the window lost the mouse before the release): the labels
// go back, nothing is told, the box keeps its last drag-over.
void clsVLSizer::EndGrabDrag()
{
    dragged_ = nullptr;
    dragSurface_->hide();
    PlaceAllGrabbers();
    ReleaseCursorClip();
}

void clsVLSizer::TimerTick()
{
    timerClipCursor_->stop();
    if (clipAction_ == 1)
        ClipCursorToCanvas();
    else if (clipAction_ == 2)
        NudgeCursor();
}

// The clip itself is emulated: while the flag is set, drag positions are held one pixel
// inside the canvas and the pointer is put back there.
void clsVLSizer::ClipCursorToCanvas()
{
    gCursorClipped = true;
}

void clsVLSizer::NudgeCursor()
{
    QCursor::setPos(QCursor::pos());
    ReleaseCursorClip();
}

// An edge uses one coordinate and ignores the other; the flags of DragCorner mean top, then left.
// A label that is none of the eight changes nothing.
void clsVLSizer::DragGrabTo(QLabel* dragged, int32_t x, int32_t y)
{
    if (dragged == grabs_[GTop])
        DragTopEdge(y);
    else if (dragged == grabs_[GBottom])
        DragBottomEdge(y);
    else if (dragged == grabs_[GLeft])
        DragLeftEdge(x);
    else if (dragged == grabs_[GRight])
        DragRightEdge(x);
    else if (dragged == grabs_[GTopLeft])
        DragCorner(x, y, true, true);
    else if (dragged == grabs_[GTopRight])
        DragCorner(x, y, true, false);
    else if (dragged == grabs_[GBottomLeft])
        DragCorner(x, y, false, true);
    else if (dragged == grabs_[GBottomRight])
        DragCorner(x, y, false, false);
}

void clsVLSizer::ShiftLeftEdge(int32_t d, int32_t& left, int32_t& width) const
{
    left = left_ + d;
    width = width_ - d;
    // At the minimum the right edge stays fixed and the left one stops: with left 100, width 50,
    // minimum 32 and d 30, the width 20 becomes 32 and the left 118 instead of 130.
    if (width < minBoxSize_) {
        width = minBoxSize_;
        left = left_ + width_ - minBoxSize_;
    }
}

void clsVLSizer::ShiftTopEdge(int32_t d, int32_t& top, int32_t& height) const
{
    top = top_ + d;
    height = height_ - d;
    // The same stop for the top edge, with the bottom one fixed.
    if (height < minBoxSize_) {
        height = minBoxSize_;
        top = top_ + height_ - minBoxSize_;
    }
}

void clsVLSizer::ShiftRightEdge(int32_t d, int32_t& width) const
{
    width = std::max(width_ + d, minBoxSize_);
}

void clsVLSizer::ShiftBottomEdge(int32_t d, int32_t& height) const
{
    height = std::max(height_ + d, minBoxSize_);
}

void clsVLSizer::DragTopEdge(int32_t y)
{
    const int32_t d = y - top_;
    if (d == 0)
        return;
    int32_t top, height;
    ShiftTopEdge(d, top, height);
    if (!keepAspect_)
        return PlaceAllShapes(left_, top, width_, height);
    const int32_t width = RoundToLong(height * aspectRatio_);
    // The width grows evenly to both sides of the start box's centre. From a start box at left
    // 100, 60 by 30 with ratio 2, pulling the top up by 10 gives height 40, width 80 and left 90.
    // Using the start box keeps rounding from adding up over many steps.
    PlaceAllShapes(RoundToLong(startLeft_ - (width - startWidth_) / 2.0), top, width, height);
}

void clsVLSizer::DragBottomEdge(int32_t y)
{
    // Measured against the bottom edge, since the top stays where it is.
    const int32_t d = y - (top_ + height_);
    if (d == 0)
        return;
    int32_t height;
    ShiftBottomEdge(d, height);
    if (!keepAspect_)
        return PlaceAllShapes(left_, top_, width_, height);
    const int32_t width = RoundToLong(height * aspectRatio_);
    PlaceAllShapes(RoundToLong(startLeft_ - (width - startWidth_) / 2.0), top_, width, height);
}

void clsVLSizer::DragLeftEdge(int32_t x)
{
    const int32_t d = x - left_;
    if (d == 0)
        return;
    int32_t left, width;
    ShiftLeftEdge(d, left, width);
    if (!keepAspect_)
        return PlaceAllShapes(left, top_, width, height_);
    const int32_t height = RoundToLong(width / aspectRatio_);
    // Here the height follows the width and is centred on the start box: from top 50, 60 by 30
    // with ratio 2, a width of 80 gives height 40 and top 45.
    PlaceAllShapes(left, RoundToLong(startTop_ - (height - startHeight_) / 2.0), width, height);
}

void clsVLSizer::DragRightEdge(int32_t x)
{
    const int32_t d = x - (left_ + width_);
    if (d == 0)
        return;
    int32_t width;
    ShiftRightEdge(d, width);
    if (!keepAspect_)
        return PlaceAllShapes(left_, top_, width, height_);
    const int32_t height = RoundToLong(width / aspectRatio_);
    PlaceAllShapes(left_, RoundToLong(startTop_ - (height - startHeight_) / 2.0), width, height);
}

void clsVLSizer::DragCorner(int32_t x, int32_t y, bool topCorner, bool leftCorner)
{
    const int32_t dx = leftCorner ? x - left_ : x - (left_ + width_);
    const int32_t dy = topCorner ? y - top_ : y - (top_ + height_);
    if (dx == 0 && dy == 0)
        return;
    // Starts from the stored box, because an axis with no movement skips its Shift call and must
    // keep its values.
    int32_t left = left_, top = top_, width = width_, height = height_;
    if (dy != 0) {
        if (topCorner)
            ShiftTopEdge(dy, top, height);
        else
            ShiftBottomEdge(dy, height);
    }
    if (dx != 0) {
        if (leftCorner)
            ShiftLeftEdge(dx, left, width);
        else
            ShiftRightEdge(dx, width);
    }
    if (keepAspect_) {
        // With a minimum of 0 the height can reach 0, hence the divisor of at least 1.
        const double r = double(width) / double(std::max<int32_t>(height, 1));
        // The side that is too short for the ratio grows and the other is kept, so the fit does
        // not undercut the minimum. From 100, 50, 60 by 30 with ratio 2, the top-left corner
        // dragged to 80, 45 gives 80 by 35; the height becomes 40 and the top 50 + 30 - 40 = 40.
        if (r > aspectRatio_) {
            height = RoundToLong(width / aspectRatio_);
            if (topCorner)
                top = startTop_ + startHeight_ - height;
        } else if (r < aspectRatio_) {
            // A left corner has to move its left edge as well, so that the start box's right edge
            // holds; a right corner just widens.
            width = RoundToLong(height * aspectRatio_);
            if (leftCorner)
                left = startLeft_ + startWidth_ - width;
        }
    }
    PlaceAllShapes(left, top, width, height);
}
