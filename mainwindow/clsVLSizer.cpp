/*
 * Keeps an outline around the selected picture's box, placing, showing and hiding it as the host
 * asks. SetControls supplies the outline; without one the calls just store their values.
 */
#include "mainwindow/clsVLSizer.h"

#include <QTimer>

#include "mainwindow/frmMain.h"

void clsVLSizer::SetControls(QWidget*, QWidget*, QTimer* timer, const std::function<QWidget*()>& nextShape)
{
    // One outline and eight grabbers are taken, as the host expects; the least handles show
    // the outline only.
    for (int i = 0; i < 9; ++i) {
        QWidget* shape = nextShape();
        if (i == 0)
            outline_ = shape;
        if (shape)
            shape->hide();
    }
    if (timer) {
        timer->stop();
        timer->setInterval(50);
    }
}

void clsVLSizer::SetShapeParams(int32_t outline, int32_t, int32_t, int32_t, bool)
{
    outlineWidth_ = outline;
}

void clsVLSizer::Color(uint32_t rgb)
{
    rgb_ = rgb;
    // A shape of another type keeps its own look. A width of 0 or less gives no border.
    if (auto* shape = dynamic_cast<mainwindow_detail::ShapeOutline*>(outline_))
        shape->SetBorder(outlineWidth_ > 0 ? 1 : 0, rgb_);
}

void clsVLSizer::Activate()
{
    active_ = true;
    if (outline_) {
        outline_->show();
        outline_->raise();
    }
}

void clsVLSizer::DeActivate()
{
    active_ = false;
    if (outline_)
        outline_->hide();
}

void clsVLSizer::PlaceAllShapes(int32_t left, int32_t top, int32_t width, int32_t height)
{
    box_ = QRect(left, top, width, height);
    // The outline lies wholly outside the box: at width 4, a box at 100 and 200 wide gets an
    // outline at 96 and 208 wide.
    if (outline_)
        outline_->setGeometry(left - outlineWidth_, top - outlineWidth_, width + 2 * outlineWidth_,
                              height + 2 * outlineWidth_);
}
