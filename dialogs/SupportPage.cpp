/*
 * Hands an address fixed at build time to a replaceable opener, or to the desktop's handler while
 * none is set. Replacing the opener returns the previous one, so a caller can restore it later.
 * The link label only reports a click; whoever connects to its signal decides what opens.
 */
#include "dialogs/SupportPage.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#ifndef VL_SUPPORT_PAGE
#define VL_SUPPORT_PAGE "https://www.example.com/velmora/support"
#endif

namespace {

SupportPageOpener& Opener()
{
    static SupportPageOpener opener;
    return opener;
}

} // namespace

std::string SupportPageAddress()
{
    return VL_SUPPORT_PAGE;
}

void OpenSupportPage()
{
    const QUrl url(QString::fromStdString(SupportPageAddress()));
    if (const SupportPageOpener& opener = Opener())
        opener(url);
    else
        QDesktopServices::openUrl(url);
}

SupportPageOpener SetSupportPageOpener(SupportPageOpener opener)
{
    // A moved-from function has no defined content, so the slot is assigned right after its old
    // value is taken.
    SupportPageOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    QFont font("Arial");
    font.setPointSizeF(9.75);
    font.setBold(true);
    font.setUnderline(true);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(128, 128, 255));
    setPalette(palette);
    setCursor(Qt::PointingHandCursor);
    adjustSize();
}

void LinkLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // The label keeps receiving the mouse while the button is held, so the release can land
    // outside it; such a drag is no click.
    const bool inside = rect().contains(event->position().toPoint());
    const bool click = pressed_ && event->button() == Qt::LeftButton && inside;
    pressed_ = false;
    if (click)
        Q_EMIT Clicked();
}
