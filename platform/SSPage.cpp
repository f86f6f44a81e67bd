/*
 * Paints a row of equally wide tabs and passes mouse events on to handlers set by the owner. The
 * setters change the stored tabs, width or current index and ask for a repaint, and paintEvent
 * draws the whole strip from that state. A click changes nothing here: the owner can turn the
 * point into an index with TabAt and then call SetCurrentTab.
 */
#include "platform/SSPage.h"

#include <QMouseEvent>
#include <QPainter>

SSPage::SSPage(QWidget* parent) : QWidget(parent)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    // Without tracking, Qt sends moves only while a button is held, and onMouseMove would miss
    // plain hovering.
    setMouseTracking(true);
    // Qt then skips erasing the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SSPage::SetTabs(int count)
{
    tabs_.resize(static_cast<size_t>(std::max(0, count)));
    // Keeps current_ below the count: going from 5 tabs to 3 moves current 4 to 2, and no tabs at
    // all gives -1.
    if (current_ >= Tabs())
        current_ = Tabs() - 1;
    update();
}

void SSPage::SetTabMaxWidth(int pixels)
{
    // TabAt divides by this width, so it must not be 0.
    tabWidth_ = std::max(1, pixels);
    update();
}

void SSPage::SetTabCaption(int tab, const QString& caption)
{
    if (tab < 0 || tab >= Tabs())
        return;
    tabs_[tab].caption = caption;
    update();
}

QString SSPage::TabCaption(int tab) const
{
    return tab >= 0 && tab < Tabs() ? tabs_[tab].caption : QString();
}

void SSPage::SetTabPicture(int tab, const QImage& picture)
{
    if (tab < 0 || tab >= Tabs())
        return;
    tabs_[tab].picture = picture;
    update();
}

QImage SSPage::TabPicture(int tab) const
{
    return tab >= 0 && tab < Tabs() ? tabs_[tab].picture : QImage();
}

void SSPage::SetCurrentTab(int tab)
{
    if (tab < 0 || tab >= Tabs() || tab == current_)
        return;
    current_ = tab;
    update();
}

int SSPage::TabAt(int x) const
{
    // Points left of the strip count as tab 0. At width 25, x = 60 gives 2; the result is not
    // checked against the number of tabs.
    return x < 0 ? 0 : x / tabWidth_;
}

void SSPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    p.fillRect(rect(), face);
    const int h = height();
    // The line under the tabs that the current tab breaks.
    p.setPen(Qt::white);
    p.drawLine(0, h - 1, width() - 1, h - 1);
    for (int i = 0; i < Tabs(); ++i) {
        const bool isCurrent = i == current_;
        const int left = i * tabWidth_;
        // The other tabs start 2 pixels lower and end 1 pixel above the bottom. At height 20 they
        // fill rows 2 to 18 and leave the white line in row 19, while the current tab fills rows 0
        // to 19 and covers it.
        const int top = isCurrent ? 0 : 2;
        QRect box(left, top, tabWidth_ - 1, h - top - (isCurrent ? 0 : 1));
        p.fillRect(box, isCurrent ? face.lighter(112) : face);
        p.setPen(Qt::white);
        // The edges stop 2 pixels short of the top corners, and one point set diagonally in each
        // makes them look rounded.
        p.drawLine(box.left(), box.bottom(), box.left(), box.top() + 2);
        p.drawLine(box.left() + 2, box.top(), box.right() - 2, box.top());
        p.drawPoint(box.left() + 1, box.top() + 1);
        p.setPen(face.darker(160));
        p.drawLine(box.right(), box.top() + 2, box.right(), box.bottom());
        p.drawPoint(box.right() - 1, box.top() + 1);
        const Tab& tab = tabs_[i];
        if (!tab.picture.isNull()) {
            const QPoint at(left + (tabWidth_ - tab.picture.width()) / 2, top + (box.height() - tab.picture.height()) / 2);
            p.drawImage(at, tab.picture);
        }
        if (!tab.caption.isEmpty()) {
            p.setPen(Qt::black);
            p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, tab.caption);
        }
    }
}

void SSPage::mousePressEvent(QMouseEvent* event)
{
    // A handler may be left unset, and calling an empty std::function would throw.
    if (onMouseDown)
        onMouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void SSPage::mouseReleaseEvent(QMouseEvent* event)
{
    if (onMouseUp)
        onMouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

void SSPage::mouseMoveEvent(QMouseEvent* event)
{
    // For a move, button() is always NoButton, so the held buttons are looked at instead; the
    // handler learns of the left one alone.
    if (onMouseMove)
        onMouseMove(event->buttons() & Qt::LeftButton ? Qt::LeftButton : Qt::NoButton, event->modifiers(),
                    event->position().toPoint());
}
