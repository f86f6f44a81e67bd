/*
 * Converts, crops, greys, fills and copies whole images row by row in buffers that the caller
 * owns. Each routine first checks its sizes against the spans and only then touches memory, so the
 * loops index without further checks. The slower conversions report after each row and can be
 * stopped there, which leaves the rows already done in the output.
 */
#include "platform/imglib/ISPixels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/imglib/ISPixelsDetail.h"

namespace islib {

using namespace detail;

bool ISRGBToDIB(std::span<const uint8_t> rgb, int32_t width, int32_t height, std::span<uint8_t> dib, size_t dibStride)
{
    // sizeFits must come first: it rejects sizes that are not positive, which the unsigned
    // arithmetic after it would turn into huge values. The last row needs its full stride as well.
    if (!sizeFits(rgb.size(), width, height, 3) || dibStride < size_t(width) * 4 ||
        uint64_t(dibStride) * height > dib.size())
        return fail(IS_ERR_BADPARAM);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = rgb.data() + size_t(y) * width * 3;
        uint32_t* d = reinterpret_cast<uint32_t*>(dib.data() + size_t(y) * dibStride);
        for (int32_t x = 0; x < width; ++x, s += 3)
            d[x] = 0xFF000000u | (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2];
    }
    return true;
}

bool IS8BitToDIB(std::span<const uint8_t> pixels8, int32_t width, int32_t height, const Palette& palette,
                 std::span<uint8_t> dib, size_t dibStride)
{
    if (!sizeFits(pixels8.size(), width, height, 1) || dibStride < size_t(width) * 4 ||
        uint64_t(dibStride) * height > dib.size())
        return fail(IS_ERR_BADPARAM);
    // Packing the palette once leaves one lookup per pixel, and a byte index cannot run past 256
    // entries.
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = 0xFF000000u | (uint32_t(palette[i].red) << 16) | (uint32_t(palette[i].green) << 8) | palette[i].blue;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = pixels8.data() + size_t(y) * width;
        uint32_t* d = reinterpret_cast<uint32_t*>(dib.data() + size_t(y) * dibStride);
        for (int32_t x = 0; x < width; ++x)
            d[x] = lut[s[x]];
    }
    return true;
}

bool IS8BitToRGB(std::span<const uint8_t> pixels8, int32_t width, int32_t height, const Palette& palette,
                 std::span<uint8_t> rgb)
{
    if (!sizeFits(pixels8.size(), width, height, 1) || !sizeFits(rgb.size(), width, height, 3))
        return fail(IS_ERR_BADPARAM);
    // Reordered to red, green, blue, because RGBQuad starts with blue.
    uint8_t lut[256][3];
    for (int i = 0; i < 256; ++i) {
        lut[i][0] = palette[i].red;
        lut[i][1] = palette[i].green;
        lut[i][2] = palette[i].blue;
    }
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = pixels8.data() + size_t(y) * width;
        uint8_t* d = rgb.data() + size_t(y) * width * 3;
        for (int32_t x = 0; x < width; ++x, d += 3) {
            const uint8_t* c = lut[s[x]];
            d[0] = c[0];
            d[1] = c[1];
            d[2] = c[2];
        }
        if (!rowDone(uint32_t(y + 1), uint32_t(height)))
            return false;
    }
    return true;
}

bool ISCropRGB(std::span<const uint8_t> src, int32_t srcWidth, int32_t srcHeight, std::span<uint8_t> dst,
               int32_t left, int32_t top, int32_t width, int32_t height)
{
    // The sums are taken in 64 bits so that a large offset cannot overflow and pass. With a source
    // 100 wide and left 90, a width of 10 fits and 11 is refused.
    if (!sizeFits(src.size(), srcWidth, srcHeight, 3) || !sizeFits(dst.size(), width, height, 3) || left < 0 ||
        top < 0 || int64_t(left) + width > srcWidth || int64_t(top) + height > srcHeight)
        return fail(IS_ERR_BADPARAM);
    const size_t rowBytes = size_t(width) * 3;
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(dst.data() + size_t(y) * rowBytes, src.data() + (size_t(top + y) * srcWidth + left) * 3, rowBytes);
    return true;
}

bool ISRGBToGrayScale24(std::span<uint8_t> rgb, int32_t width, int32_t height)
{
    if (!sizeFits(rgb.size(), width, height, 3))
        return fail(IS_ERR_BADPARAM);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = rgb.data() + size_t(y) * width * 3;
        for (int32_t x = 0; x < width; ++x, p += 3) {
            // The weights add up to exactly 65536, so white stays 255 and the result fits a byte.
            // Pure red gives (19595 * 255 + 32768) >> 16 = 76.
            const uint8_t grey = uint8_t((19595u * p[0] + 38470u * p[1] + 7471u * p[2] + 32768u) >> 16);
            p[0] = p[1] = p[2] = grey;
        }
        // The work is in place, so a stopped call leaves grey rows above and coloured rows below.
        if (!rowDone(uint32_t(y + 1), uint32_t(height)))
            return false;
    }
    return true;
}

bool ISFillRGB(std::span<uint8_t> rgb, int32_t width, int32_t height, uint8_t red, uint8_t green, uint8_t blue)
{
    if (!sizeFits(rgb.size(), width, height, 3))
        return fail(IS_ERR_BADPARAM);
    const size_t rowBytes = size_t(width) * 3;
    uint8_t* first = rgb.data();
    for (int32_t x = 0; x < width; ++x) {
        first[x * 3] = red;
        first[x * 3 + 1] = green;
        first[x * 3 + 2] = blue;
    }
    // The first row is the pattern for all the others, so the loop starts at 1.
    for (int32_t y = 1; y < height; ++y)
        std::memcpy(first + size_t(y) * rowBytes, first, rowBytes);
    return true;
}

bool ISMemCpy(std::span<uint8_t> dst, std::span<const uint8_t> src)
{
    if (dst.size() < src.size())
        return fail(IS_ERR_BUFTOOSMALL);
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!src.empty())
        std::memcpy(dst.data(), src.data(), src.size());
    return true;
}

} // namespace islib
