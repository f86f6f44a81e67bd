/*
 * Converts layout rectangles from twips to pixels and applies them to widgets. Each call reads the
 * shared twips per pixel afresh, so a widget placed earlier does not follow a later change.
 */
#include "dialogs/TwipLayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "imaging/ScreenTwips.h"
#include "platform/Rounding.h"

namespace {

int32_t Pixels(int32_t twips, int32_t twipsPerPixel)
{
    // A scale of zero or less is replaced by 15. At 12 twips per pixel, 30 twips are 2.5 and give
    // 2, while 42 are 3.5 and give 4.
    return static_cast<int32_t>(RoundHalfEven(double(twips) / (twipsPerPixel > 0 ? twipsPerPixel : 15)));
}

} // namespace

QRect TwipsToPixels(int32_t left, int32_t top, int32_t width, int32_t height)
{
    return QRect(Pixels(left, gTwipsPerPixelX), Pixels(top, gTwipsPerPixelY), Pixels(width, gTwipsPerPixelX),
                 Pixels(height, gTwipsPerPixelY));
}

void PlaceInTwips(QWidget* control, int32_t left, int32_t top, int32_t width, int32_t height)
{
    // The font comes first because adjustSize below measures the text with it.
    control->setFont(QFont("Arial", 9));
    const QRect r = TwipsToPixels(left, top, width, height);
    if (r.width() > 0 && r.height() > 0) {
        control->setGeometry(r);
        return;
    }
    control->move(r.topLeft());
    control->adjustSize();
    if (r.width() > 0)
        control->resize(r.width(), control->height());
}

void CenterOnPrimaryScreen(QWidget* window)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - QPoint(window->width() / 2, window->height() / 2));
}
