#pragma once
// Our imaging library: the pixel work, codecs and image information that the image
// object (ImgX) stands on. Conventions every call keeps:
//  - 24-bit image: 3 bytes a pixel (red, green, blue), rows of exactly 3*width bytes, top row first.
//  - 8-bit image: 1 byte a pixel (stride = width), indexing a 256-entry palette of RGBQuad.
//  - A call that makes an image returns a PixelBlock (empty on failure); other calls return
//    true on success. A failing call leaves a last-error code (ISGetLastError); code 0 is "no error".
//  - Long calls report (done, total) to the one progress callback; a callback answer of
//    false stops the call, which then fails with IS_ERR_ABORTED.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace islib {

// Error codes of the library; the image layer raises 0x8004028C + code.
enum : int32_t {
    IS_ERR_OK = 0,
    IS_ERR_MEMORY = 1,
    IS_ERR_FILEOPEN = 2,
    IS_ERR_FILEREAD = 3,
    IS_ERR_FILEWRITE = 4,
    IS_ERR_BADPARAM = 5,
    IS_ERR_INVALIDBMP = 6,
    IS_ERR_BMPCOMP = 7,
    IS_ERR_INVALIDGIF = 8,
    IS_ERR_INVALIDJPG = 9,
    IS_ERR_DC = 10,
    IS_ERR_DIB = 11,
    IS_ERR_NOGIF = 12,
    IS_ERR_NORESOURCE = 13,
    IS_ERR_ABORTED = 14,
    IS_ERR_INVALIDPNG = 15,
    IS_ERR_PNGCREATE = 16,
    IS_ERR_INTERNAL = 17,
    IS_ERR_FONT = 18,
    IS_ERR_TIFCREATE = 19,
    IS_ERR_INVALIDTIFF = 20,
    IS_ERR_NOLZW = 21,
    IS_ERR_INVALIDPCX = 22,
    IS_ERR_CREATEBMP = 23,
    IS_ERR_NOLINES = 24,
    IS_ERR_GETDIB = 25,
    IS_ERR_NODEVOP = 26,
    IS_ERR_INVALIDWMF = 27,
    IS_ERR_DEPTHMISMATCH = 28,
    IS_ERR_BITBLT = 29,
    IS_ERR_BUFTOOSMALL = 30,
    IS_ERR_TOOMANYCOLORS = 31,
    IS_ERR_INVALIDTGA = 32,
    IS_ERR_NOTGATHUMBNAIL = 33,
    IS_ERR_BADGIFVERSION = 34,
    IS_ERR_CREATEDIBITMAP = 35,
    IS_ERR_NOLZWSUPPORT = 36,
    IS_ERR_SELECTOBJECT = 37,
    IS_ERR_BADMANAGER = 38,
    IS_ERR_OBSOLETE = 39,
    IS_ERR_CREATEDIBSECTION = 40,
    IS_ERR_SETWMFBITS = 41,
    IS_ERR_GETWMFBITS = 42,
    IS_ERR_BADPAXPASSWORD = 43,
    IS_ERR_INVALIDPAX = 44,
    IS_ERR_NOTSUPPORTED = 45,
    IS_ERR_INVALIDPSD = 46,
    IS_ERR_PSDSUBFORMAT = 47,
    // The image layer's own codes, above the library's range.
    IS_ERR_UNKNOWNFORMAT = 256,
    IS_ERR_NOCLIPBOARDBITMAP = 257,
};

// Largest pixel block the library hands out (bytes). Anything larger is refused with
// IS_ERR_MEMORY before allocating: a hostile header must not make us allocate without bound.
inline constexpr uint64_t kMaxBlockBytes = uint64_t(1) << 31;   // 2 GiB
// Largest width x height of an image the readers accept, and its longest side.
inline constexpr uint64_t kMaxPixels = uint64_t(1) << 28;       // 268 megapixels
inline constexpr uint32_t kMaxSide = 1u << 20;

// True for an image size that the readers can load; a header that claims more can never be
// read.
constexpr bool ISSizeReadable(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           uint64_t(width) * uint64_t(height) <= kMaxPixels;
}

struct RGBQuad {
    uint8_t blue = 0, green = 0, red = 0, reserved = 0;
    friend bool operator==(const RGBQuad&, const RGBQuad&) = default;
};
using Palette = std::array<RGBQuad, 256>;

// A block of pixel memory owned by whoever holds it. Allocation does not clear the bytes
// (every producer writes every byte); use allocateZeroed where that is not so.
class PixelBlock {
public:
    PixelBlock() = default;

    // Empty block and IS_ERR_MEMORY when the size is over the cap or memory is short.
    static PixelBlock allocate(uint64_t bytes);
    static PixelBlock allocateZeroed(uint64_t bytes);

    // Bytes for an image of the given size and depth (8 or 24), computed in 64 bits;
    // 0 when width or height is not positive.
    static uint64_t imageBytes(int64_t width, int64_t height, int bitsPerPixel);

    explicit operator bool() const { return data_ != nullptr; }
    uint8_t* data() { return data_.get(); }
    const uint8_t* data() const { return data_.get(); }
    size_t size() const { return size_; }
    std::span<uint8_t> span() { return {data_.get(), size_}; }
    std::span<const uint8_t> span() const { return {data_.get(), size_}; }
    void reset() { data_.reset(); size_ = 0; }

private:
    std::unique_ptr<uint8_t[]> data_;
    size_t size_ = 0;
};

int32_t ISGetLastError();
void ISSetLastError(int32_t code);

// The one progress callback of the process (none = no reporting).
using ProgressCallback = std::function<bool(uint32_t done, uint32_t total)>;
void ISSetCallback(ProgressCallback callback);

// For the library's own loops: reports (done, total) and answers false when the callback
// asked to stop, after setting IS_ERR_ABORTED.
bool ISReportProgress(uint32_t done, uint32_t total);

// How pictures made from pixels are kept (0 device-dependent, 1 section); carried for the
// image objects' attribute, process-wide like the rest of the library's state.
void ISSetHBITMAPCreateMethod(int32_t method);
int32_t ISGetHBITMAPCreateMethod();

// The library's version text ("major.minor.revision").
const char* ISGetDLLVersion();

} // namespace islib
