/*
 * Gives a picture's size in hundredths of a millimetre, stored for metafiles and computed from
 * pixels and resolution for images.
 */
#include "platform/Picture.h"

#include <cmath>

#include "platform/SystemInfo.h"

namespace {
// Hundredths of a millimetre for `pixels` at `dotsPerMetre` (the screen's when unset).
int toHimetric(int pixels, int dotsPerMetre, int screenDpi)
{
    const double perInch = dotsPerMetre > 0 ? dotsPerMetre * 0.0254 : screenDpi;
    // An inch is 2540 units: 96 pixels at 3780 dots per metre (96.012 per inch) give 2539.7,
    // rounded to 2540.
    return static_cast<int>(std::lround(pixels * 2540.0 / perInch));
}
}

int Picture::himetricWidth() const
{
    if (isMetafile())
        return himetric_.width();
    return toHimetric(image_.width(), image_.dotsPerMeterX(), ScreenDpiX());
}

int Picture::himetricHeight() const
{
    if (isMetafile())
        return himetric_.height();
    return toHimetric(image_.height(), image_.dotsPerMeterY(), ScreenDpiY());
}
