#pragma once
// Pixel work of our imaging library on whole images in memory. Every routine keeps the
// conventions of ISLib.h: 24-bit pixels are rows of red, green, blue without padding, top
// row first; 8-bit pixels index a 256-entry palette of RGBQuad (blue in the lowest byte).
// Sizes are checked against the spans handed in (IS_ERR_BADPARAM when a span is short or a
// size is not positive), and a routine that fails returns false (or 0) and leaves the last
// error. Routines that take long report progress per row and stop when asked to.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/imglib/ISLib.h"

namespace islib {

// Number of distinct colours of a 24-bit image; 0 on failure (an image has at least one).
uint32_t ISCountRGBColors(std::span<const uint8_t> rgb, int32_t width, int32_t height);

// Counts distinct colours only up to limit: returns min(count, limit + 1), so "more than
// 256 colours?" is answered without counting a whole photograph. 0 on failure.
uint32_t ISCountRGBColorsUpTo(std::span<const uint8_t> rgb, int32_t width, int32_t height,
                              uint32_t limit);

// Display form: 4 bytes a pixel, blue, green, red, 255 in memory (QImage::Format_RGB32 on
// a little-endian machine), rows of dibStride bytes, top row first.
inline constexpr int kDIBBytesPerPixel = 4;
bool ISRGBToDIB(std::span<const uint8_t> rgb, int32_t width, int32_t height,
                std::span<uint8_t> dib, size_t dibStride);
bool IS8BitToDIB(std::span<const uint8_t> pixels8, int32_t width, int32_t height,
                 const Palette& palette, std::span<uint8_t> dib, size_t dibStride);

// 8-bit pixels through their palette into 24-bit pixels.
bool IS8BitToRGB(std::span<const uint8_t> pixels8, int32_t width, int32_t height,
                 const Palette& palette, std::span<uint8_t> rgb);

// Reduces a 24-bit image to at most `colors` (2 to 256) palette entries. An image that has
// no more colours than that keeps them exactly; otherwise an optimal palette is chosen
// (median cut refined by k-means) and every pixel takes its nearest entry. Palette entries
// beyond those used are 0.
bool ISQuantizeRGBTo8Bit(std::span<const uint8_t> rgb, int32_t width, int32_t height,
                         std::span<uint8_t> pixels8, int32_t colors, Palette& palette);

// The optimal palette of `colors` entries that ISQuantizeRGBTo8Bit would use.
bool ISGet8BitPaletteFromRGB(std::span<const uint8_t> rgb, int32_t width, int32_t height,
                             int32_t colors, Palette& palette);

// Copies the rectangle (left, top, width, height), which must lie inside the source, into
// dst (width x height x 3 bytes).
bool ISCropRGB(std::span<const uint8_t> src, int32_t srcWidth, int32_t srcHeight,
               std::span<uint8_t> dst, int32_t left, int32_t top, int32_t width, int32_t height);

// Turns a 24-bit image grey in place with the Rec. 601 luma weights
// Y = 0.299 R + 0.587 G + 0.114 B (fixed point 19595, 38470, 7471 over 65536, rounded).
bool ISRGBToGrayScale24(std::span<uint8_t> rgb, int32_t width, int32_t height);

// Sets every pixel of a 24-bit image to (red, green, blue).
bool ISFillRGB(std::span<uint8_t> rgb, int32_t width, int32_t height,
               uint8_t red, uint8_t green, uint8_t blue);

// Byte copy of src into the front of dst; fails when dst is shorter than src.
bool ISMemCpy(std::span<uint8_t> dst, std::span<const uint8_t> src);

} // namespace islib
