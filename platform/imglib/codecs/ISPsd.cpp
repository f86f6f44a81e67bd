// PSD writing, ours: the image once, as the file's composite image data, uncompressed, with
// no layers and no image resources (so no resolution record).
#include "platform/imglib/codecs/ISCodecs.h"

#include <vector>

#include "platform/imglib/codecs/ISCodecsInternal.h"

namespace islib {

namespace {

// The largest width and height a PSD (not the large-document PSB) may have.
constexpr int32_t kMaxPsdSide = 30000;

constexpr uint16_t kModeRGB = 3;

// Big-endian, as every number in a PSD is.
struct BigEndian {
    std::vector<uint8_t> b;
    void u16(uint32_t v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); }
    void u32(uint32_t v) { u16(v >> 16); u16(v & 0xFFFF); }
};

} // namespace

bool ISWritePSD(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                const Palette* palette)
{
    if (!codec::validWriteArgs(pixels, width, height, bitsPerPixel, palette) || width > kMaxPsdSide
        || height > kMaxPsdSide) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    try {
        BigEndian head;
        head.b = {'8', 'B', 'P', 'S'};
        head.u16(1);                     // version
        head.b.insert(head.b.end(), 6, 0);
        head.u16(3);                     // channels
        head.u32(uint32_t(height));
        head.u32(uint32_t(width));
        head.u16(8);                     // bits a channel
        head.u16(kModeRGB);
        head.u32(0);                     // colour mode data
        head.u32(0);                     // image resources
        head.u32(0);                     // layers and masks
        head.u16(0);                     // image data uncompressed
        dest.append(head.b.data(), head.b.size());

        // Planes of red, green and blue one after another, each row by row. Readers of
        // indexed-colour PSD files are rare and ImageMagick's refuses them, so a palette
        // image is written in its colours.
        std::vector<uint8_t> row(static_cast<size_t>(width));
        for (size_t c = 0; c < 3; ++c)
            for (int32_t y = 0; y < height; ++y) {
                if (bitsPerPixel == 8) {
                    const uint8_t* in = pixels + size_t(y) * size_t(width);
                    for (int32_t x = 0; x < width; ++x) {
                        const RGBQuad& entry = (*palette)[in[x]];
                        row[size_t(x)] = c == 0 ? entry.red : c == 1 ? entry.green : entry.blue;
                    }
                } else {
                    const uint8_t* in = pixels + size_t(y) * size_t(width) * 3 + c;
                    for (int32_t x = 0; x < width; ++x, in += 3)
                        row[size_t(x)] = *in;
                }
                dest.append(row.data(), row.size());
            }
    } catch (const std::bad_alloc&) {
        ISSetLastError(IS_ERR_MEMORY);
        return false;
    }
    return true;
}

} // namespace islib
