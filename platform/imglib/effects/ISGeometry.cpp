// Turns, flips and shears of 24-bit images.
#include "platform/imglib/effects/ISEffects.h"
#include "platform/imglib/effects/ISEffectsDetail.h"

#include <cmath>

namespace islib {

using namespace detail;

namespace {

// Tile of the quarter turn, in source pixels: runs of 512 pixels down a source column
// written as one destination row run, 128 columns of them (measured best on 12 MP).
constexpr int32_t kTileX = 128, kTileY = 512;

inline void copyPixel(uint8_t* d, const uint8_t* s)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

// Copies a pixel as one 4-byte word: the byte after it in both source and destination
// must be readable and (in the destination) about to be overwritten anyway.
inline void copyPixelWide(uint8_t* d, const uint8_t* s)
{
    uint32_t v;
    std::memcpy(&v, s, 4);
    std::memcpy(d, &v, 4);
}

// Copies the pixels of one tile column into one destination row run: n pixels read
// `step` bytes apart, written side by side. All but the last go as words; the last
// word would spill into the neighbouring run, so it goes byte by byte, as does any
// read that could pass the end of the source (`wideReads` false).
inline void copyRun(uint8_t* d, const uint8_t* s, ptrdiff_t step, int32_t n, bool wideReads)
{
    int32_t i = 0;
    if (wideReads)
        for (; i < n - 1; ++i, d += 3, s += step)
            copyPixelWide(d, s);
    for (; i < n; ++i, d += 3, s += step)
        copyPixel(d, s);
}

// Mode 0 (clockwise) and 2: a tiled transpose. Every destination row is written
// front to back inside a tile, so the writes stream.
void quarterTurn(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, bool clockwise)
{
    const size_t sBytes = rowBytes(w), dBytes = rowBytes(h);
    for (int32_t y0 = 0; y0 < h; y0 += kTileY) {
        const int32_t y1 = std::min(h, y0 + kTileY);
        for (int32_t x0 = 0; x0 < w; x0 += kTileX) {
            const int32_t x1 = std::min(w, x0 + kTileX);
            for (int32_t x = x0; x < x1; ++x) {
                // Only the last column's reads can reach past the end of the source.
                const bool wide = x + 1 < w;
                if (clockwise) {
                    // (x, y) -> (h - 1 - y, x): destination row x, columns rising as y falls.
                    copyRun(dst + size_t(x) * dBytes + size_t(h - y1) * 3,
                            src + size_t(y1 - 1) * sBytes + size_t(x) * 3, -ptrdiff_t(sBytes), y1 - y0, wide);
                } else {
                    // (x, y) -> (y, w - 1 - x).
                    copyRun(dst + size_t(w - 1 - x) * dBytes + size_t(y0) * 3, src + size_t(y0) * sBytes + size_t(x) * 3,
                            ptrdiff_t(sBytes), y1 - y0, wide);
                }
            }
        }
    }
}

// Reverses the order of n pixels of bpp bytes, from src into dst (which may be src).
void reversePixels(uint8_t* dst, const uint8_t* src, size_t n, int32_t bpp)
{
    if (dst == src) {
        uint8_t* l = dst;
        uint8_t* r = dst + (n - 1) * size_t(bpp);
        if (bpp == 3) {
            for (; l < r; l += 3, r -= 3) {
                const uint8_t a0 = l[0], a1 = l[1], a2 = l[2];
                l[0] = r[0];
                l[1] = r[1];
                l[2] = r[2];
                r[0] = a0;
                r[1] = a1;
                r[2] = a2;
            }
            return;
        }
        for (; l < r; l += bpp, r -= bpp)
            for (int32_t c = 0; c < bpp; ++c)
                std::swap(l[c], r[c]);
        return;
    }
    const uint8_t* s = src + (n - 1) * size_t(bpp);
    if (bpp == 3) {
        for (size_t i = 0; i < n; ++i, dst += 3, s -= 3)
            copyPixel(dst, s);
        return;
    }
    for (size_t i = 0; i < n; ++i, dst += bpp, s -= bpp)
        std::memcpy(dst, s, size_t(bpp));
}

void swapRows(uint8_t* a, uint8_t* b, size_t bytes)
{
    uint8_t tmp[1024];
    while (bytes > 0) {
        const size_t n = std::min(bytes, sizeof tmp);
        std::memcpy(tmp, a, n);
        std::memcpy(a, b, n);
        std::memcpy(b, tmp, n);
        a += n;
        b += n;
        bytes -= n;
    }
}

// Blends two pixels, f = weight of b in 0..256.
inline void mix(uint8_t* d, const uint8_t* a, const uint8_t* b, int32_t f)
{
    for (int c = 0; c < 3; ++c)
        d[c] = uint8_t((a[c] * (256 - f) + b[c] * f + 128) >> 8);
}

} // namespace

bool ISQuickRotateRGBTo(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t mode)
{
    if (!validImage(src, w, h) || !dst || mode < 0 || mode > 2) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    if (mode == 1)
        reversePixels(dst, src, size_t(w) * size_t(h), 3);
    else
        quarterTurn(src, w, h, dst, mode == 0);
    return true;
}

bool ISQuickRotateRGB(uint8_t* pixels, int32_t w, int32_t h, int32_t mode)
{
    if (!validImage(pixels, w, h) || mode < 0 || mode > 2) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    if (mode == 1) {
        reversePixels(pixels, pixels, size_t(w) * size_t(h), 3);
        return true;
    }
    PixelBlock scratch = PixelBlock::allocate(PixelBlock::imageBytes(w, h, 24));
    if (!scratch)
        return false;
    quarterTurn(pixels, w, h, scratch.data(), mode == 0);
    std::memcpy(pixels, scratch.data(), scratch.size());
    return true;
}

PixelBlock ISRotateRGB(const uint8_t* src, int32_t w, int32_t h, double radians, uint32_t backColor,
                       int32_t& newWidth, int32_t& newHeight)
{
    newWidth = newHeight = 0;
    if (!validImage(src, w, h) || !std::isfinite(radians)) {
        ISSetLastError(IS_ERR_BADPARAM);
        return {};
    }
    const double cs = std::cos(radians), sn = std::sin(radians);
    // The small allowance keeps exact multiples of a quarter turn at their exact size.
    const double nw = std::ceil(std::fabs(w * cs) + std::fabs(h * sn) - 1e-6);
    const double nh = std::ceil(std::fabs(w * sn) + std::fabs(h * cs) - 1e-6);
    if (nw > double(INT32_MAX) || nh > double(INT32_MAX)) {
        ISSetLastError(IS_ERR_MEMORY);
        return {};
    }
    const int32_t ow = std::max<int32_t>(1, int32_t(nw)), oh = std::max<int32_t>(1, int32_t(nh));
    PixelBlock out = PixelBlock::allocate(PixelBlock::imageBytes(ow, oh, 24));
    if (!out)
        return {};
    uint8_t back[3];
    splitColor(backColor, back);
    const size_t sBytes = rowBytes(w);

    // Destination pixel centre (X, Y), relative to the destination centre, comes from
    // the source point (X cos + Y sin, -X sin + Y cos) relative to the source centre;
    // in 16.16 fixed point, stepping along a row by (cos, -sin).
    constexpr double kFix = 65536.0;
    const int64_t dxx = std::llround(cs * kFix), dxy = std::llround(-sn * kFix);
    uint8_t* d = out.data();
    for (int32_t y = 0; y < oh; ++y) {
        if (!rowProgress(y, oh))
            return {};
        const double Y = y + 0.5 - oh / 2.0, X = 0.5 - ow / 2.0;
        int64_t sx = std::llround((X * cs + Y * sn + w / 2.0 - 0.5) * kFix);
        int64_t sy = std::llround((-X * sn + Y * cs + h / 2.0 - 0.5) * kFix);
        for (int32_t x = 0; x < ow; ++x, d += 3, sx += dxx, sy += dxy) {
            const int64_t ix = sx >> 16, iy = sy >> 16;
            if (ix < -1 || iy < -1 || ix >= w || iy >= h) {
                std::memcpy(d, back, 3);
                continue;
            }
            const int32_t fx = int32_t((sx & 0xFFFF) >> 8), fy = int32_t((sy & 0xFFFF) >> 8);
            auto at = [&](int64_t px, int64_t py) -> const uint8_t* {
                if (px < 0 || py < 0 || px >= w || py >= h)
                    return back;
                return src + size_t(py) * sBytes + size_t(px) * 3;
            };
            uint8_t top[3], bottom[3];
            mix(top, at(ix, iy), at(ix + 1, iy), fx);
            mix(bottom, at(ix, iy + 1), at(ix + 1, iy + 1), fx);
            mix(d, top, bottom, fy);
        }
    }
    newWidth = ow;
    newHeight = oh;
    return out;
}

bool ISFlipHorizontalImage(uint8_t* pixels, int32_t w, int32_t h, int32_t bytesPerPixel)
{
    if (!pixels || w <= 0 || h <= 0 || bytesPerPixel < 1 || bytesPerPixel > 4) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    const size_t stride = size_t(w) * size_t(bytesPerPixel);
    for (int32_t y = 0; y < h; ++y)
        reversePixels(pixels + size_t(y) * stride, pixels + size_t(y) * stride, size_t(w), bytesPerPixel);
    return true;
}

bool ISVertFlipBuf(uint8_t* pixels, int32_t rowBytesCount, int32_t h)
{
    if (!pixels || rowBytesCount <= 0 || h <= 0) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    const size_t bytes = size_t(rowBytesCount);
    for (int32_t top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
        swapRows(pixels + size_t(top) * bytes, pixels + size_t(bottom) * bytes, bytes);
    return true;
}

bool ISFlipRGBTo(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t direction)
{
    if (!validImage(src, w, h) || !dst || (direction != 0 && direction != 1)) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    if (src == dst)
        return direction == 0 ? ISFlipHorizontalImage(dst, w, h, 3) : ISVertFlipBuf(dst, w * 3, h);
    const size_t bytes = rowBytes(w);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* s = src + size_t(direction == 0 ? y : h - 1 - y) * bytes;
        uint8_t* d = dst + size_t(y) * bytes;
        if (direction == 0)
            reversePixels(d, s, size_t(w), 3);
        else
            std::memcpy(d, s, bytes);
    }
    return true;
}

namespace {

// Shift of line i of n (0..n-1) in 1/256 pixels, relative to the canvas edge.
inline int64_t shearShift(int32_t i, int32_t n, int32_t offset)
{
    const int64_t base = offset < 0 ? int64_t(-offset) * 256 : 0;
    if (n <= 1)
        return base;
    return base + (int64_t(offset) * 256 * i) / (n - 1);
}

// Writes `count` source pixels (read with step `step` bytes) shifted by `shift` / 256
// onto a line of `len` destination pixels (written with step `dstep`), filling the rest
// with back and blending the fractional edge.
void shearLine(const uint8_t* s, size_t step, int32_t count, uint8_t* d, size_t dstep, int32_t len,
               int64_t shift, const uint8_t* back)
{
    const int32_t whole = int32_t(shift >> 8), f = int32_t(shift & 0xFF);
    // Destination pixel k takes (source k - whole - 1) x f + (source k - whole) x (256 - f).
    for (int32_t k = 0; k < len; ++k, d += dstep) {
        const int32_t i = k - whole;
        const uint8_t* a = (i - 1 >= 0 && i - 1 < count) ? s + size_t(i - 1) * step : back;
        const uint8_t* b = (i >= 0 && i < count) ? s + size_t(i) * step : back;
        mix(d, b, a, f);
    }
}

bool shear(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t offset, uint32_t backColor,
           bool horizontal)
{
    if (!validImage(src, w, h) || !dst || offset == INT32_MIN) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    const int64_t grown = int64_t(horizontal ? w : h) + std::abs(int64_t(offset));
    if (!validSize(horizontal ? int32_t(std::min<int64_t>(grown, INT32_MAX)) : w,
                   horizontal ? h : int32_t(std::min<int64_t>(grown, INT32_MAX))))
        return false;
    uint8_t back[3];
    splitColor(backColor, back);
    const int32_t len = int32_t(grown);
    if (horizontal) {
        const size_t sBytes = rowBytes(w), dBytes = rowBytes(len);
        for (int32_t y = 0; y < h; ++y) {
            if (!rowProgress(y, h))
                return false;
            shearLine(src + size_t(y) * sBytes, 3, w, dst + size_t(y) * dBytes, 3, len, shearShift(y, h, offset),
                      back);
        }
    } else {
        const size_t bytes = rowBytes(w);
        for (int32_t x = 0; x < w; ++x) {
            if (!rowProgress(x, w))
                return false;
            shearLine(src + size_t(x) * 3, bytes, h, dst + size_t(x) * 3, bytes, len, shearShift(x, w, offset),
                      back);
        }
    }
    return true;
}

} // namespace

bool ISShearRGBX(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t offset, uint32_t backColor)
{
    return shear(src, w, h, dst, offset, backColor, true);
}

bool ISShearRGBY(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t offset, uint32_t backColor)
{
    return shear(src, w, h, dst, offset, backColor, false);
}

} // namespace islib
