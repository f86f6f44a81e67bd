#pragma once
// Helpers shared by the codec files; not part of the library's interface.

#include <cstdint>
#include <memory>
#include <span>

#include <QImage>

#include "platform/imglib/ISLib.h"
#include "platform/imglib/codecs/ISCodecs.h"

typedef struct tiff TIFF;

namespace islib {

class ISSource;
struct TiffStream;

// A TIFF read in place from a source through the reader's own libtiff adaptor: quiet
// handlers and the cap on what libtiff may allocate for one strip or tile of a hostile
// file. get() is null when libtiff refused the file.
class TiffSourceReader {
public:
    explicit TiffSourceReader(ISSource& source);
    ~TiffSourceReader();
    TiffSourceReader(const TiffSourceReader&) = delete;
    TiffSourceReader& operator=(const TiffSourceReader&) = delete;
    TIFF* get() const { return tif_; }

private:
    std::unique_ptr<TiffStream> stream_;
    TIFF* tif_ = nullptr;
};

}  // namespace islib

namespace islib::codec {

// True when width x height is an image the readers accept at the given depth (8 or 24);
// otherwise sets errorCode (or IS_ERR_MEMORY for a size over the caps) and answers false.
bool acceptableSize(int64_t width, int64_t height, int32_t errorCode);

// True when a writer's arguments describe an image (8-bit ones with a palette unless
// paletteOptional); otherwise sets IS_ERR_BADPARAM.
bool validWriteArgs(const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                    const Palette* palette, bool paletteOptional = false);

// What a writer is asked to write: where, the pixels with their size and depth, and the
// resolution to record.
struct WriteRequest {
    ISDest* dest = nullptr;
    const uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0;
    int bits = 24;
    const ISResolution* resolution = nullptr;
};

// Fills entries 0..255 with the grey ramp for `levels` levels (2, 4, 16 or 256).
void greyPalette(Palette& palette, int levels);

// Reduces a 24-bit image to 8 bits with a palette of at most 256 colours.
PixelBlock reduceTo8Bit(const uint8_t* rgb, int32_t width, int32_t height, Palette& palette);

// A Windows metafile drawn by ImageMagick's WMF coder at the given size onto backColor.
PixelBlock readWmf(std::span<const uint8_t> bytes, int32_t& width, int32_t& height,
                   int32_t defaultWidth, int32_t defaultHeight, uint32_t backColor);

// Asks the system to back a large block with huge pages: a decoder that fills a fresh block
// of tens of megabytes otherwise spends a good part of its time on page faults.
void preferHugePages(PixelBlock& block);

// Where a reader puts the rows of a width x height image: those place gives when there is a
// place, else a block of its own at bitsPerPixel (8 or 24; rows unpadded) allocated into
// block. False when the place declines or the memory cannot be had.
bool rowsFor(const ISPlaceRows* place, int32_t width, int32_t height, int bitsPerPixel, PixelBlock& block,
             ISRowTarget& target);

// The JPEG and PNG halves of ISReadRGB32, for files of their own kind.
bool readJPGRows(std::span<const uint8_t> bytes, const ISPlaceRows& place);
bool readPNGRows(std::span<const uint8_t> bytes, const ISPlaceRows& place);

// Reports progress for row `row` of `rows` every few rows; false when the host stopped.
bool rowProgress(int64_t row, int64_t rows);

// Little-endian reading with bounds: out-of-range reads give 0.
struct In {
    std::span<const uint8_t> b;
    bool has(uint64_t at, uint64_t n) const { return at <= b.size() && n <= b.size() - at; }
    uint32_t u32(uint64_t at) const
    {
        if (!has(at, 4))
            return 0;
        const uint8_t* p = b.data() + at;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    int32_t i32(uint64_t at) const { return int32_t(u32(at)); }
    int16_t i16(uint64_t at) const
    {
        if (!has(at, 2))
            return 0;
        return int16_t(uint16_t(b[at] | b[at + 1] << 8));
    }
};

// A DIB (header at bmi, bits at bits, both within in) as an image; null when damaged or of
// a kind not supported.
QImage dibImage(const In& in, uint64_t bmi, uint64_t bmiSize, uint64_t bits, uint64_t bitsSize);

// The pixels of an image as a 24-bit block.
PixelBlock rgbFromImage(const QImage& image);

} // namespace islib::codec
