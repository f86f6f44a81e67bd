#pragma once
// Helpers shared by the codec files; not part of the library's interface.

#include <cstdint>
#include <span>

#include "platform/imglib/ISLib.h"

namespace islib::codec {

// True when width x height is an image the readers accept at the given depth (8 or 24);
// otherwise sets errorCode (or IS_ERR_MEMORY for a size over the caps) and answers false.
bool acceptableSize(int64_t width, int64_t height, int32_t errorCode);

// Fills entries 0..255 with the grey ramp for `levels` levels (2, 4, 16 or 256).
void greyPalette(Palette& palette, int levels);

// Reduces a 24-bit image to 8 bits with a palette of at most 256 colours.
PixelBlock reduceTo8Bit(const uint8_t* rgb, int32_t width, int32_t height, Palette& palette);

// A Windows metafile drawn by ImageMagick's WMF coder at the given size onto backColor.
PixelBlock readWmf(std::span<const uint8_t> bytes, int32_t& width, int32_t& height,
                   int32_t defaultWidth, int32_t defaultHeight, uint32_t backColor);

// Reports progress for row `row` of `rows` every few rows; false when the host stopped.
bool rowProgress(int64_t row, int64_t rows);

} // namespace islib::codec
