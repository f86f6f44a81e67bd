// Laying one 24-bit image on another, with an opacity and optionally a transparent colour.
#include "platform/imglib/effects/ISEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/imglib/ISPixelsDetail.h"

namespace islib {

using namespace detail;

namespace {

// The clipped rectangle of `top` laid on `bottom` at (x, y); false when nothing overlaps.
struct Overlap {
    int32_t srcX, srcY, dstX, dstY, width, height;
};
// Worked per axis: a top 50 wide at x = -20 on a bottom 100 wide gives x0 = 0 and x1 = 30, hence
// srcX 20, dstX 0 and width 30. On false, `o` is left unset.
bool overlapOf(int32_t bottomWidth, int32_t bottomHeight, int32_t topWidth, int32_t topHeight,
               int32_t x, int32_t y, Overlap& o)
{
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    // The sum is taken in 64 bits, since a large offset plus a width could overflow 32.
    const int64_t x1 = std::min<int64_t>(int64_t(x) + topWidth, bottomWidth);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + topHeight, bottomHeight);
    if (x1 <= x0 || y1 <= y0)
        return false;
    o = {int32_t(x0 - x), int32_t(y0 - y), int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
    return true;
}

// Checks, clips and walks the rows for both overlay functions; `op` gets the destination, the
// source and a count of pixels, not bytes. Rows of both images are taken as tightly packed, with
// no padding.
template <class PixelOp>
bool overlayRows(std::span<uint8_t> bottom, int32_t bottomWidth, int32_t bottomHeight,
                 std::span<const uint8_t> top, int32_t topWidth, int32_t topHeight, int32_t x, int32_t y,
                 PixelOp op)
{
    // The sizes must be checked before any pointer is formed, as the row addresses below rely on
    // them alone.
    if (!sizeFits(bottom.size(), bottomWidth, bottomHeight, 3) || !sizeFits(top.size(), topWidth, topHeight, 3))
        return fail(IS_ERR_BADPARAM);
    Overlap o;
    // A top lying wholly outside the bottom is a success that changes nothing.
    if (!overlapOf(bottomWidth, bottomHeight, topWidth, topHeight, x, y, o))
        return true;
    for (int32_t row = 0; row < o.height; ++row) {
        uint8_t* d = bottom.data() + (size_t(o.dstY + row) * bottomWidth + o.dstX) * 3;
        const uint8_t* s = top.data() + (size_t(o.srcY + row) * topWidth + o.srcX) * 3;
        op(d, s, o.width);
        // Stopping here leaves the rows done so far already blended into the bottom.
        if (!rowDone(uint32_t(row + 1), uint32_t(o.height)))
            return false;
    }
    return true;
}

} // namespace

bool ISOverlayRGB(std::span<uint8_t> bottom, int32_t bottomWidth, int32_t bottomHeight,
                  std::span<const uint8_t> top, int32_t topWidth, int32_t topHeight, int32_t x, int32_t y,
                  double opacity)
{
    // The negated test sends NaN to 0 along with negative values.
    if (!(opacity >= 0.0))
        opacity = 0.0;
    // Full opacity is a plain row copy, which needs the two images not to share memory.
    if (opacity >= 1.0)
        return overlayRows(bottom, bottomWidth, bottomHeight, top, topWidth, topHeight, x, y,
                           [](uint8_t* d, const uint8_t* s, int32_t n) { std::memcpy(d, s, size_t(n) * 3); });
    // The weights add up to 256, so the shift by 8 divides exactly and the result cannot exceed
    // 255. At opacity 0.5, 100 under 200 gives (12800 + 25600 + 128) >> 8 = 150.
    const uint32_t a = uint32_t(std::lround(opacity * 256.0)), keep = 256 - a;
    return overlayRows(bottom, bottomWidth, bottomHeight, top, topWidth, topHeight, x, y,
                       [a, keep](uint8_t* d, const uint8_t* s, int32_t n) {
                           for (int32_t i = 0; i < n * 3; ++i)
                               d[i] = uint8_t((d[i] * keep + s[i] * a + 128) >> 8);
                       });
}

bool ISOverlayRGBTrans(std::span<uint8_t> bottom, int32_t bottomWidth, int32_t bottomHeight,
                       std::span<const uint8_t> top, int32_t topWidth, int32_t topHeight, int32_t x, int32_t y,
                       double opacity, uint32_t transColor)
{
    if (!(opacity >= 0.0))
        opacity = 0.0;
    // Opacity 1 gives a = 256 and keep = 0, which reproduces the source bytes exactly, so no
    // separate copy path is needed.
    const uint32_t a = uint32_t(std::lround(std::min(opacity, 1.0) * 256.0)), keep = 256 - a;
    // The low byte of the colour is compared with the first byte of a pixel, so 0x0000FF matches
    // (255, 0, 0).
    const uint8_t tr = transColor & 0xFF, tg = (transColor >> 8) & 0xFF, tb = (transColor >> 16) & 0xFF;
    return overlayRows(bottom, bottomWidth, bottomHeight, top, topWidth, topHeight, x, y,
                       [=](uint8_t* d, const uint8_t* s, int32_t n) {
                           for (int32_t i = 0; i < n; ++i, d += 3, s += 3) {
                               // Only an exact match is skipped; a colour one step away is blended
                               // like any other.
                               if (s[0] == tr && s[1] == tg && s[2] == tb)
                                   continue;
                               d[0] = uint8_t((d[0] * keep + s[0] * a + 128) >> 8);
                               d[1] = uint8_t((d[1] * keep + s[1] * a + 128) >> 8);
                               d[2] = uint8_t((d[2] * keep + s[2] * a + 128) >> 8);
                           }
                       });
}

} // namespace islib
