#pragma once
// Checks and progress shared by the pixel routines of the imaging library (not part of its API).

#include <cstddef>
#include <cstdint>

#include "platform/imglib/ISLib.h"

namespace islib::detail {

// Sets the last error and answers false.
inline bool fail(int32_t code)
{
    ISSetLastError(code);
    return false;
}

// True when width x height pixels of bytesPerPixel fit in `available` bytes.
inline bool sizeFits(size_t available, int32_t width, int32_t height, int bytesPerPixel)
{
    if (width <= 0 || height <= 0)
        return false;
    return uint64_t(width) * uint64_t(height) * uint64_t(bytesPerPixel) <= available;
}

// Progress once per row, for loops over `total` rows.
inline bool rowDone(uint32_t done, uint32_t total)
{
    return ISReportProgress(done, total);
}

}  // namespace islib::detail
