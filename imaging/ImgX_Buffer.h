#pragma once
// The pixels of one image: a block of 24-bit (red, green, blue) or 8-bit (palette index)
// pixels, rows without padding, top row first, with the 256-entry palette of an 8-bit
// buffer. Around the block: the display form (packed for drawing) and the picture object,
// both made on demand and kept until the pixels change; depth conversion; colour count;
// fill; copy; allocation; taking over a block made elsewhere; icons and cursors.
//
// A buffer finds its image through GetImgX: the image sets itself as owner while the
// buffer is its current one. A buffer without an owner (a copy, an undo level, a result not
// yet handed over) raises its errors itself.

#include <QImage>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/Picture.h"
#include "platform/imglib/ISLib.h"

class ImgX;

// A bitmap picture object of the image at the screen's resolution, as the buffers make
// their pictures.
PictureRef ScreenBitmapPicture(QImage image);

class ImgX_Buffer {
public:
    ImgX_Buffer() = default;
    ImgX_Buffer(const ImgX_Buffer&) = delete;
    ImgX_Buffer& operator=(const ImgX_Buffer&) = delete;

    // Drops the cached display form and picture (after writing pixels or palette directly).
    void Refresh();

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool IsEmpty() const { return !block_; }
    int32_t ColorDepth() const { return depth_; }

    // Palette entries (blue in the lowest byte), all 0 until set.
    const islib::Palette& Palette() const { return palette_; }
    // Takes up to 256 entries; missing entries become 0. Caches are not touched.
    void SetPalette(std::span<const islib::RGBQuad> entries);

    // The pixel block (empty span when the buffer is empty).
    std::span<uint8_t> Pixels() { return block_.span(); }
    std::span<const uint8_t> Pixels() const { return block_.span(); }
    uint8_t* Pointer() { return block_.data(); }
    const uint8_t* Pointer() const { return block_.data(); }

    // The display form: a read-only view of the pixels (RGB888, or Indexed8 with the
    // palette), made once and kept until the pixels change. An image of at most 256 colours
    // is first stored at 8 bits per pixel. A null image when the buffer is empty. A copy of
    // it must not outlive the pixel block.
    const QImage& DIB();

    // Drops the caches; with demote, an image of at most 256 colours goes to 8 bits.
    void ConserveMemory(bool demote);

    // Distinct colours: 0 when empty, 256 at 8 bits, counted at 24 bits.
    int32_t Colors() const;
    // True when a 24-bit image has more than `limit` colours (stops counting early).
    bool HasMoreColorsThan(uint32_t limit) const;

    // Converts between 8 and 24 bits in place (24 to 8 quantises to an optimal palette).
    // With doProgress the owner's progress text names the conversion while it runs.
    void ChangeColorDepth(int32_t depth, bool doProgress);

    // The picture object of the pixels (cached); none when empty.
    PictureRef Picture();
    // An icon (or cursor) of the given size with the whole image fitted in, centred, with
    // transparent margins; sizes of 0 or less take the system's icon or cursor size.
    PictureRef CreateIcon(int32_t iconWidth, int32_t iconHeight, bool makeCursor = false,
                          int32_t hotSpotX = 0, int32_t hotSpotY = 0, bool grayScale = false);

    // Every pixel takes the colour value (red in the lowest byte); an 8-bit buffer gets
    // index 0 everywhere and the colour as palette entry 0.
    void Fill(int32_t color);

    // Takes over a block made elsewhere (ignored when the block is empty).
    void SetBuffer(islib::PixelBlock block, int32_t width, int32_t height, int32_t colorDepth);

    // A new buffer of the same size at colorBits (0: this depth, written back). With
    // duplicate, the pixels converted to that depth (raises when they do not fit or memory
    // is short); without, unfilled pixels, or none when memory is short.
    std::unique_ptr<ImgX_Buffer> Copy(bool duplicate, int32_t& colorBits);
    std::unique_ptr<ImgX_Buffer> Copy(bool duplicate) { int32_t bits = 0; return Copy(duplicate, bits); }

    // Unfilled pixels for width x height at colorBits (8, else 24). False when the memory
    // cannot be had (size over the cap included); the size and depth are recorded anyway.
    bool Allocate(int32_t width, int32_t height, int32_t colorBits);

    // The image this buffer is current in, or none.
    ImgX* GetImgX() const { return owner_; }
    // Set by the image when the buffer becomes (or stops being) its current buffer.
    void SetOwner(ImgX* owner) { owner_ = owner; }

private:
    void DropCaches();
    void NotifyImgX();
    // Through the owner's ErrRaise when there is one; a failure always ends the operation.
    [[noreturn]] void RaiseImgXError(int32_t number, const std::string& source, const std::string& description);
    // Raises LastImagingError() for a failed library routine.
    [[noreturn]] void RaiseLibraryError(const std::string& source);

    islib::PixelBlock block_;
    int32_t depth_ = 0;
    PictureRef picture_;
    islib::Palette palette_{};
    int32_t width_ = 0;
    int32_t height_ = 0;
    QImage dib_;
    ImgX* owner_ = nullptr;
};
