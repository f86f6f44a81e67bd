/*
 * Measures where and how much a test drew by scanning each pixel of an image, with alpha ignored.
 */
#pragma once
// Pixel helpers of the drawing tests: "ink" is every pixel that is not white.

#include <QImage>
#include <QRect>

inline bool IsInk(QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; }

inline QRect InkBox(const QImage& img)
{
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (IsInk(img.pixel(x, y))) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    // Both corners are inclusive, so lone ink at (3, 5) gives a 1 by 1 box; an all-white image
    // leaves r at -1.
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

inline int InkCount(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += IsInk(img.pixel(x, y));
    return n;
}
