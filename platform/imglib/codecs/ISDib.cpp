// Device-independent bitmaps (BITMAPINFOHEADER, colour table, bits), as metafiles and
// clipboard-style callers hand them over. Only uncompressed 1, 4, 8, 24 and 32-bit DIBs.
#include "platform/imglib/codecs/ISCodecs.h"

#include <QImage>
#include <QVector>
#include <cstring>

#include "platform/imglib/codecs/ISCodecsInternal.h"

namespace islib {
namespace codec {

// A DIB (header at bmi, bits at bits) as an image; null when damaged or unsupported.
QImage dibImage(const In& in, uint64_t bmi, uint64_t bmiSize, uint64_t bits, uint64_t bitsSize)
{
    // Both ranges are checked before anything is read, and 40 bytes is the least that covers the
    // fields used below. Failures here only return a null image; rgbFromImage turns that into the
    // error code.
    if (bmiSize < 40 || !in.has(bmi, bmiSize) || !in.has(bits, bitsSize))
        return {};
    const uint32_t headerSize = in.u32(bmi);
    const int32_t w = in.i32(bmi + 4);
    const int32_t rawH = in.i32(bmi + 8);
    // The upper half of this 32-bit word is the bit count; the shift drops the plane count in the
    // lower half.
    const uint32_t bitCount = in.u32(bmi + 12) >> 16;
    const uint32_t compression = in.u32(bmi + 16);
    uint32_t colorsUsed = in.u32(bmi + 32);
    // INT32_MIN is refused because the negation below would overflow on it. A header longer than
    // bmiSize would put the colour table outside the range given.
    if (headerSize < 40 || headerSize > bmiSize || w <= 0 || rawH == 0 || rawH == INT32_MIN)
        return {};
    const bool topDown = rawH < 0;
    const int32_t h = topDown ? -rawH : rawH;
    // The cap is 2^26 pixels, so 8192 x 8192 just passes; at 4 bytes a pixel that is an image of
    // 256 MB.
    if (!acceptableSize(w, h, IS_ERR_INVALIDWMF) || uint64_t(w) * uint64_t(h) > (uint64_t(1) << 26))
        return {};
    if (compression != 0 && !(compression == 3 && bitCount == 32))
        return {};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return {};
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which round up to 4
    // words, or 16 bytes.
    const uint64_t stride = ((uint64_t(w) * bitCount + 31) / 32) * 4;
    // This check keeps each row pointer in the loop below inside the bits, whichever way up the
    // rows are stored.
    if (stride * uint64_t(h) > bitsSize)
        return {};
    QVector<QRgb> table;
    if (bitCount <= 8) {
        // A count of 0 stands for a full table, and a count too large is cut to it: 16 entries for
        // 4 bits.
        if (colorsUsed == 0 || colorsUsed > (1u << bitCount))
            colorsUsed = 1u << bitCount;
        const uint64_t tableAt = bmi + headerSize + (compression == 3 ? 12 : 0);
        for (uint32_t i = 0; i < colorsUsed; ++i) {
            // An entry past the end of the input becomes black instead of failing the whole image.
            const uint32_t q = in.has(tableAt + i * 4, 4) ? in.u32(tableAt + i * 4) : 0;
            table.push_back(qRgb(int((q >> 16) & 0xFF), int((q >> 8) & 0xFF), int(q & 0xFF)));
        }
    }
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int32_t y = 0; y < h; ++y) {
        // A positive height means the bottom row is stored first: with h = 3, output row 0 comes
        // from stored row 2.
        const uint8_t* row = in.b.data() + bits + uint64_t(topDown ? y : h - 1 - y) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int32_t x = 0; x < w; ++x) {
            switch (bitCount) {
            case 24: out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); break;
            case 32: out[x] = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]); break;
            default: {
                const uint32_t perByte = 8 / bitCount;
                const uint32_t byte = row[uint32_t(x) / perByte];
                // The leftmost pixel sits in the highest bits. For 1-bit pixels x = 10 falls in
                // byte 1 with shift 8 - 3 = 5; for 4-bit pixels x = 0 shifts by 4 and x = 1 by 0.
                const uint32_t shift = 8 - bitCount * (uint32_t(x) % perByte + 1);
                const uint32_t index = (byte >> shift) & ((1u << bitCount) - 1);
                // The table may be shorter than the bit depth allows, so an index beyond it gives
                // black.
                out[x] = index < uint32_t(table.size()) ? table[int(index)] : qRgb(0, 0, 0);
            }
            }
        }
    }
    return image;
}

PixelBlock rgbFromImage(const QImage& image)
{
    if (image.isNull()) {
        ISSetLastError(IS_ERR_DIB);
        return {};
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int32_t w = rgb.width(), h = rgb.height();
    PixelBlock pixels = PixelBlock::allocate(PixelBlock::imageBytes(w, h, 24));
    if (!pixels)
        return {};
    // Copied row by row because QImage pads its scan lines to 4 bytes while the block is packed:
    // at w = 5 only 15 bytes of each line are taken.
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(pixels.data() + size_t(y) * size_t(w) * 3, rgb.constScanLine(y), size_t(w) * 3);
    return pixels;
}

} // namespace codec

PixelBlock ISQImageToRGB(const QImage& image, int32_t& width, int32_t& height)
{
    width = height = 0;
    PixelBlock pixels = codec::rgbFromImage(image);
    if (pixels) {
        width = image.width();
        height = image.height();
    }
    return pixels;
}

PixelBlock ISDIBToRGB(std::span<const uint8_t> dib, int32_t& width, int32_t& height)
{
    width = height = 0;
    const codec::In in {dib};
    const uint32_t headerSize = in.u32(0);
    const uint32_t bitCount = in.u32(12) >> 16;
    uint32_t colours = in.u32(32);
    // This must follow the same rule as dibImage, or the bits would be looked for at the wrong
    // place.
    if (bitCount <= 8 && (colours == 0 || colours > (1u << bitCount)))
        colours = 1u << bitCount;
    const uint64_t table = bitCount <= 8 ? uint64_t(colours) * 4 : (in.u32(16) == 3 ? 12 : 0);
    // An 8-bit DIB with a 40-byte header and a colour count of 0 has its bits at 40 + 1024 = 1064.
    // The sum is made in 64 bits, so a huge header size cannot wrap.
    const uint64_t bits = uint64_t(headerSize) + table;
    // Refusing an offset beyond the data also keeps dib.size() - bits below from wrapping round.
    if (headerSize < 40 || bits > dib.size()) {
        ISSetLastError(IS_ERR_DIB);
        return {};
    }
    const QImage image = codec::dibImage(in, 0, bits, bits, dib.size() - bits);
    PixelBlock pixels = codec::rgbFromImage(image);
    if (pixels) {
        width = image.width();
        height = image.height();
    }
    return pixels;
}

// The parts are joined into one buffer because dibImage addresses header, table and bits by offset
// and expects the table straight after the header.
PixelBlock ISDIBPartsToRGB(std::span<const uint8_t> bits, std::span<const uint8_t> header,
                           std::span<const uint8_t> colourTable, int32_t& width, int32_t& height)
{
    width = height = 0;
    std::vector<uint8_t> packed;
    try {
        // Reserving the full size up front makes this the one allocation, so the inserts below
        // need no catch of their own.
        packed.reserve(header.size() + colourTable.size() + bits.size());
    } catch (const std::bad_alloc&) {
        ISSetLastError(IS_ERR_MEMORY);
        return {};
    }
    packed.insert(packed.end(), header.begin(), header.end());
    packed.insert(packed.end(), colourTable.begin(), colourTable.end());
    // Taken after the table and before the bits go in, so it is both the length of header plus
    // table and the offset of the bits.
    const uint64_t bitsAt = packed.size();
    packed.insert(packed.end(), bits.begin(), bits.end());
    const codec::In in {packed};
    const QImage image = codec::dibImage(in, 0, bitsAt, bitsAt, bits.size());
    PixelBlock pixels = codec::rgbFromImage(image);
    if (pixels) {
        width = image.width();
        height = image.height();
    }
    return pixels;
}

} // namespace islib
