/*
 * Sizes the control to the picture that CtlSetup loads, paints it from then on, and passes on the
 * presses and clicks that a covering ClickCatcher child reports.
 */
#include "controls/ctlVLImage.h"

#include <QPainter>

#include "controls/ClickCatcher.h"
#include "frame/modCallStack.h"
#include "platform/gdi/DeviceContext.h"

ctlVLImage::ctlVLImage(QWidget* parent) : QWidget(parent), catcher_(new ClickCatcher(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    catcher_->move(0, 0);
    connect(catcher_, &ClickCatcher::Click, this, [this] { Q_EMIT Click(); });
    connect(catcher_, &ClickCatcher::MouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at) { Q_EMIT MouseDown(b, m, at.x(), at.y()); });
}

void ctlVLImage::CtlSetup(int32_t top, int32_t left, const std::string& fileName)
{
    Traced("ctlVLImage.CtlSetup", [&] {
        picture_.Load(fileName);
        catcher_->resize(picture_.width, picture_.height);
        resize(picture_.width, picture_.height);
        move(left, y());
        move(x(), top);
        catcher_->setToolTip(toolTip());
        setUp_ = true;
        // Cleared first, since SetEnabled returns early on an unchanged value and a second set-up
        // has to reach the catcher too.
        enabled_ = false;
        SetEnabled(true);
    });
}

void ctlVLImage::SetEnabled(bool value)
{
    if (value == enabled_)
        return;
    enabled_ = value;
    // The picture looks the same either way, so no repaint is needed.
    catcher_->setEnabled(value);
}

void ctlVLImage::paintEvent(QPaintEvent*)
{
    if (!setUp_)
        return;
    QPainter painter(this);
    gdi::DeviceContext dc(painter);
    picture_.Render(dc, 0, 0);
}
