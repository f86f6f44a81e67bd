/*
 * Holds the state that the library's calls share and hands out its pixel memory. The error and the
 * progress callback are kept per thread, while the bitmap method is one atomic value for all
 * threads. A failing step stores its code here and returns false or an empty block; success does
 * not clear an earlier code.
 */
#include "platform/imglib/ISLib.h"

#include <atomic>
#include <cstring>
#include <new>

namespace islib {

namespace {
// Pictures are read and processed on worker threads too: a call's error and the progress
// callback belong to the thread that makes the call.
thread_local int32_t gLastError = IS_ERR_OK;
thread_local ProgressCallback gCallback;
std::atomic<int32_t> gHBitmapMethod{1};
}

PixelBlock PixelBlock::allocate(uint64_t bytes)
{
    PixelBlock block;
    // Zero is refused too, so the 0 that imageBytes gives for a bad size ends here as an empty
    // block.
    if (bytes == 0 || bytes > kMaxBlockBytes) {
        ISSetLastError(IS_ERR_MEMORY);
        return block;
    }
    try {
        block.data_ = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(bytes));
        // Set only after the allocation, so a throw leaves the size at 0.
        block.size_ = static_cast<size_t>(bytes);
    } catch (const std::bad_alloc&) {
        ISSetLastError(IS_ERR_MEMORY);
    }
    return block;
}

PixelBlock PixelBlock::allocateZeroed(uint64_t bytes)
{
    PixelBlock block = allocate(bytes);
    if (block)
        std::memset(block.data(), 0, block.size());
    return block;
}

uint64_t PixelBlock::imageBytes(int64_t width, int64_t height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Every depth other than 8 counts as 3 bytes.
    const uint64_t bytesPerPixel = bitsPerPixel == 8 ? 1 : 3;
    return uint64_t(width) * uint64_t(height) * bytesPerPixel;
}

int32_t ISGetLastError() { return gLastError; }
void ISSetLastError(int32_t code) { gLastError = code; }

void ISSetCallback(ProgressCallback callback) { gCallback = std::move(callback); }

bool ISReportProgress(uint32_t done, uint32_t total)
{
    if (gCallback && !gCallback(done, total)) {
        ISSetLastError(IS_ERR_ABORTED);
        return false;
    }
    return true;
}

void ISSetHBITMAPCreateMethod(int32_t method) { gHBitmapMethod = method; }
int32_t ISGetHBITMAPCreateMethod() { return gHBitmapMethod; }

const char* ISGetDLLVersion() { return "2.1.0"; }

} // namespace islib
