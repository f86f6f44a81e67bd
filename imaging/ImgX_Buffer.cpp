/*
 * Keeps an image's pixels in one owned block and derives from it the forms used for drawing,
 * pictures and icons. The cached dib_ is a view into that block, so the methods that replace the
 * block drop the caches first, and the next DIB() or Picture() call builds them again. Conversions
 * fill a new block and swap it in only once the library step has succeeded. Failures meet in
 * RaiseImgXError, and NotifyImgX tells the owner, if there is one, that the memory in use may have
 * changed.
 */
#include "imaging/ImgX_Buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/Globals.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Support.h"
#include "platform/Rounding.h"
#include "platform/SystemInfo.h"
#include "platform/VLError.h"
#include "platform/imglib/ISPixels.h"
#include "platform/imglib/effects/ISEffects.h"

namespace {

// The first count palette entries as a QImage colour table.
QList<QRgb> ColorTable(const islib::Palette& palette, int count)
{
    QList<QRgb> table;
    table.reserve(count);
    for (int i = 0; i < count; ++i)
        table.append(qRgb(palette[i].red, palette[i].green, palette[i].blue));
    return table;
}

// Halves go to the even neighbour: 8.5 gives 8 and 5.5 gives 6.
int32_t roundToInt(double value)
{
    return static_cast<int32_t>(RoundHalfEven(value));
}

// Names the running depth conversion in the owner's progress text, and puts the previous
// text back however the conversion ends.
class ConversionProgress {
public:
    // A null owner_ doubles as the "inactive" mark, so a buffer without an owner, or a call
    // without progress, makes construction and destruction do nothing.
    ConversionProgress(ImgX* owner, bool active, const char* text)
        : owner_(active ? owner : nullptr)
    {
        if (owner_ == nullptr)
            return;
        saved_ = owner_->Attrib(ixaProgressText);
        owner_->f_SetAttrib(ixaProgressText, QString::fromLatin1(text));
        report();
    }
    ~ConversionProgress()
    {
        if (owner_ == nullptr)
            return;
        owner_->f_SetAttrib(ixaProgressText, saved_);
        // While an exception unwinds the stack, the old text is restored but not reported.
        if (std::uncaught_exceptions() == 0)
            report();
    }
    ConversionProgress(const ConversionProgress&) = delete;
    ConversionProgress& operator=(const ConversionProgress&) = delete;

private:
    void report()
    {
        // Nothing reads these two after the call, so a cancel request written to them would not
        // stop the conversion.
        int32_t percent = 0;
        bool cancel = false;
        owner_->f_Progress(percent, cancel);
    }
    ImgX* owner_;
    QVariant saved_;
};

void setScreenResolution(QImage& image)
{
    // QImage wants dots per metre and an inch is 0.0254 m: 96 dpi gives 3779.5, stored as 3780.
    image.setDotsPerMeterX(static_cast<int>(std::lround(ScreenDpiX() / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(ScreenDpiY() / 0.0254)));
}

} // namespace

PictureRef ScreenBitmapPicture(QImage image)
{
    setScreenResolution(image);
    return CreatePictureObject(std::move(image), Picture::Bitmap);
}

void ImgX_Buffer::DropCaches()
{
    dib_ = QImage();
    picture_.reset();
}

void ImgX_Buffer::NotifyImgX()
{
    if (owner_ != nullptr)
        owner_->f_MemoryStatus();
}

void ImgX_Buffer::RaiseImgXError(int32_t number, const std::string& source, const std::string& description)
{
    // If ErrRaise returns, or the number is IMGX_ERR_OK, control reaches the internal error at the
    // end. Callers rely on this never returning: they go on to use their blocks without another
    // test.
    if (owner_ != nullptr)
        owner_->ErrRaise(number, source, description);
    else if (number != IMGX_ERR_OK)
        RaiseError(number, description, source);
    // A library failure that left no code is still a failure.
    RaiseError(IMGX_ERR_BASE + islib::IS_ERR_INTERNAL, ErrorMessage(IMGX_ERR_BASE + islib::IS_ERR_INTERNAL), source);
}

void ImgX_Buffer::RaiseLibraryError(const std::string& source)
{
    const int32_t number = LastImagingError();
    RaiseImgXError(number, source, ErrorMessage(number));
}

void ImgX_Buffer::Refresh()
{
    if (dib_.isNull() && !picture_)
        return;
    DropCaches();
    NotifyImgX();
}

void ImgX_Buffer::SetPalette(std::span<const islib::RGBQuad> entries)
{
    // Clearing first is what zeroes the entries a short span leaves out. The span must therefore
    // not point into this buffer's own palette, which would be wiped before it is copied.
    palette_.fill(islib::RGBQuad{});
    std::copy_n(entries.begin(), std::min<size_t>(entries.size(), palette_.size()), palette_.begin());
}

int32_t ImgX_Buffer::Colors() const
{
    if (IsEmpty())
        return 0;
    if (depth_ < 24)
        return 256;
    return static_cast<int32_t>(islib::ISCountRGBColors(Pixels(), width_, height_));
}

bool ImgX_Buffer::HasMoreColorsThan(uint32_t limit) const
{
    if (IsEmpty())
        return false;
    // An 8-bit buffer counts as 256 colours however few its pixels use: a limit of 16 gives true,
    // a limit of 256 gives false.
    if (depth_ < 24)
        return 256 > limit;
    return islib::ISCountRGBColorsUpTo(Pixels(), width_, height_, limit) > limit;
}

const QImage& ImgX_Buffer::DIB()
{
    if (!dib_.isNull() || IsEmpty())
        return dib_;
    // A view of the pixel block, not a copy: drawing a large picture reduced then reads only
    // the pixels it shows, and the form costs no memory of its own. Every change of the
    // block drops it (DropCaches) before the block goes.
    if (depth_ == 24 && HasMoreColorsThan(256)) {
        // The row length has to be passed because the block's rows are unpadded, while QImage
        // would otherwise assume rows aligned to 4 bytes: a width of 5 takes 15 bytes here, not
        // 16.
        dib_ = QImage(Pointer(), width_, height_, qsizetype(width_) * 3, QImage::Format_RGB888);
    } else {
        // Does nothing at 8 bits. From 24 bits it replaces the block, so Pointer() may be read
        // only afterwards, and pointers or spans a caller took before DIB() no longer hold.
        ChangeColorDepth(8, false);
        dib_ = QImage(Pointer(), width_, height_, width_, QImage::Format_Indexed8);
        dib_.setColorTable(ColorTable(palette_, int(palette_.size())));
    }
    NotifyImgX();
    return dib_;
}

void ImgX_Buffer::ConserveMemory(bool demote)
{
    const bool hasCaches = !dib_.isNull() || picture_;
    // Leaves early when there is neither a cache to drop nor a depth that could be lowered, which
    // spares the owner a needless notice.
    if (!hasCaches && !(demote && depth_ != 8))
        return;
    DropCaches();
    if (demote && depth_ == 24 && !IsEmpty() && !HasMoreColorsThan(256))
        ChangeColorDepth(8, false);
    NotifyImgX();
}

void ImgX_Buffer::ChangeColorDepth(int32_t depth, bool doProgress)
{
    if (depth == depth_)
        return;
    // The caches go before the block they were made from. This also happens when no branch below
    // applies, as for an empty buffer or a depth of 16; depth_ then keeps its value.
    DropCaches();
    if (!IsEmpty() && depth == 24 && depth_ == 8) {
        ConversionProgress progress(owner_, doProgress, "Converting 8bpp to 24bpp");
        islib::PixelBlock rgb = islib::PixelBlock::allocate(islib::PixelBlock::imageBytes(width_, height_, 24));
        if (!rgb)
            RaiseImgXError(IMGX_ERR_OUT_OF_MEMORY, "ImgX.Buffer.ChangeColorDepth(24).GlobalAlloc",
                                  ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
        if (!islib::IS8BitToRGB(Pixels(), width_, height_, palette_, rgb.span()))
            RaiseLibraryError("ImgX.Buffer.ChangeColorDepth(24).IS8BitToRGB");
        // Reached only after a successful conversion, so a failure above leaves the old pixels and
        // depth in place. Block and depth must change together, since the size of a row follows
        // from both.
        block_ = std::move(rgb);
        depth_ = 24;
    } else if (!IsEmpty() && depth == 8 && depth_ == 24) {
        ConversionProgress progress(owner_, doProgress, "Converting 24bpp to 8bpp");
        islib::PixelBlock indexes = islib::PixelBlock::allocate(islib::PixelBlock::imageBytes(width_, height_, 8));
        if (!indexes)
            RaiseImgXError(IMGX_ERR_OUT_OF_MEMORY, "ImgX.Buffer.ChangeColorDepth(8).GlobalAlloc",
                                  ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
        islib::Palette palette{};
        if (!islib::ISQuantizeRGBTo8Bit(Pixels(), width_, height_, indexes.span(), 256, palette))
            RaiseLibraryError("ImgX.ChangeColorDepth(8).ISQuantizeRGBTo8Bit");
        block_ = std::move(indexes);
        // The indexes mean nothing without the palette made with them, so the new one is stored
        // along with the block.
        palette_ = palette;
        depth_ = 8;
    }
    NotifyImgX();
}

PictureRef ImgX_Buffer::Picture()
{
    if (IsEmpty())
        return nullptr;
    if (picture_)
        return picture_;
    QImage image;
    // Bits per pixel of the display (a true-colour screen when the buffer belongs to no image).
    const int32_t screenDepth = owner_ != nullptr ? ScreenBitsPerPixel() : 32;
    if (depth_ == 24 && screenDepth <= 8) {
        // A palette screen shows the image through an optimal palette of its own size.
        const int32_t colors = screenDepth <= 4 ? 16 : 256;
        // The quantised picture is built apart from block_, so the buffer itself stays at 24 bits
        // whatever the screen shows.
        image = QImage(width_, height_, QImage::Format_Indexed8);
        islib::Palette palette{};
        if (image.isNull())
            RaiseImgXError(IMGX_ERR_OUT_OF_MEMORY, "ImgX.Buffer.Picture.GlobalAlloc",
                                  ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
        islib::PixelBlock indexes = islib::PixelBlock::allocate(islib::PixelBlock::imageBytes(width_, height_, 8));
        if (!indexes || !islib::ISQuantizeRGBTo8Bit(Pixels(), width_, height_, indexes.span(), colors, palette))
            RaiseLibraryError("ImgX.Buffer.Picture.ISGet8BitPaletteFromRGB");
        image.setColorTable(ColorTable(palette, colors));
        // Copied row by row because QImage pads its scan lines to 4 bytes and the index block does
        // not: at width 5 the rows start 8 bytes apart in one and 5 in the other.
        for (int32_t y = 0; y < height_; ++y)
            std::memcpy(image.scanLine(y), indexes.data() + size_t(y) * width_, width_);
    } else if (depth_ == 24) {
        image = QImage(width_, height_, QImage::Format_RGB32);
        if (image.isNull() ||
            !islib::ISRGBToDIB(Pixels(), width_, height_, {image.bits(), size_t(image.sizeInBytes())}, image.bytesPerLine()))
            RaiseLibraryError("ImgX.Buffer.Picture.ISRGBToHBITMAP");
    } else {
        image = QImage(width_, height_, QImage::Format_Indexed8);
        if (image.isNull())
            RaiseImgXError(IMGX_ERR_OUT_OF_MEMORY, "ImgX.Buffer.Picture.GlobalAlloc",
                                  ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
        image.setColorTable(ColorTable(palette_, int(palette_.size())));
        for (int32_t y = 0; y < height_; ++y)
            std::memcpy(image.scanLine(y), Pointer() + size_t(y) * width_, width_);
    }
    picture_ = ScreenBitmapPicture(std::move(image));
    return picture_;
}

PictureRef ImgX_Buffer::CreateIcon(int32_t iconWidth, int32_t iconHeight, bool makeCursor,
                                   int32_t hotSpotX, int32_t hotSpotY, bool grayScale)
{
    if (IsEmpty())
        return nullptr;
    const std::string source = "ImgX.Buffer.CreateIcon";
    if (iconWidth <= 0)
        iconWidth = makeCursor ? SystemCursorWidth() : SystemIconWidth();
    if (iconHeight <= 0)
        iconHeight = makeCursor ? SystemCursorHeight() : SystemIconHeight();

    int32_t fittedW, fittedH;
    // The longer side fills the icon and the other shrinks in proportion: 200 x 100 in a 32 x 32
    // icon becomes 32 x 16, with top = 8. A square image takes the second branch and fills the
    // icon.
    if (width_ > height_) {
        fittedW = iconWidth;
        fittedH = roundToInt(double(height_) / width_ * iconHeight);
    } else {
        fittedW = roundToInt(double(width_) / height_ * iconWidth);
        fittedH = iconHeight;
    }
    // Very long, thin images would round to nothing: 1000 x 1 in 32 x 32 gives a height of 0.032,
    // raised here to 1.
    fittedW = std::max(fittedW, 1);
    fittedH = std::max(fittedH, 1);
    const int32_t left = roundToInt((iconWidth - fittedW) / 2.0);
    const int32_t top = roundToInt((iconHeight - fittedH) / 2.0);
    QPoint hotSpot(0, 0);
    // The caller's hot spot counts from the corner of the fitted image, so the margin is added and
    // the result kept inside the icon. With top = 8 and a height of 32, a y of 5 becomes 13, and
    // 30 becomes 31.
    if (makeCursor)
        hotSpot = QPoint(std::clamp(left + hotSpotX, 0, iconWidth - 1), std::clamp(top + hotSpotY, 0, iconHeight - 1));

    // The pixels as 24 bits: an 8-bit buffer is expanded into a copy.
    std::unique_ptr<ImgX_Buffer> expanded;
    const ImgX_Buffer* rgbSource = this;
    if (depth_ != 24) {
        int32_t bits = 24;
        // expanded owns the copy that rgbSource points to, so it has to live until the pixels have
        // been scaled down. This buffer keeps its 8 bits.
        expanded = Copy(true, bits);
        rgbSource = expanded.get();
    }

    islib::PixelBlock fitted = islib::PixelBlock::allocate(islib::PixelBlock::imageBytes(fittedW, fittedH, 24));
    QImage icon(iconWidth, iconHeight, QImage::Format_ARGB32);
    if (!fitted || icon.isNull())
        RaiseImgXError(IMGX_ERR_OUT_OF_MEMORY, source + ".GlobalAlloc", ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
    if (!islib::ISDecimateRGB(rgbSource->Pixels(), width_, height_, fitted.span(), fittedW, fittedH))
        RaiseLibraryError(source + ".ISDecimateRGB");
    // Works in place on the fitted pixels only; the buffer's own colours stay as they are.
    if (grayScale && !islib::ISRGBToGrayScale24(fitted.span(), fittedW, fittedH))
        RaiseLibraryError(source + ".ISRGBToGrayScale24");

    // Transparent margins, the fitted image opaque.
    icon.fill(Qt::transparent);
    for (int32_t y = 0; y < fittedH && top + y < iconHeight; ++y) {
        if (top + y < 0)
            continue;
        auto* row = reinterpret_cast<QRgb*>(icon.scanLine(top + y));
        const uint8_t* src = fitted.data() + size_t(y) * fittedW * 3;
        for (int32_t x = 0; x < fittedW; ++x, src += 3)
            if (left + x >= 0 && left + x < iconWidth)
                row[left + x] = qRgb(src[0], src[1], src[2]);
    }
    setScreenResolution(icon);
    PictureRef result = CreatePictureObject(std::move(icon), Picture::Icon, makeCursor, hotSpot);
    NotifyImgX();
    return result;
}

void ImgX_Buffer::Fill(int32_t color)
{
    // Tested before the empty check, so a negative colour raises even on an empty buffer.
    if (color < 0)
        RaiseError(IMGX_ERR_OVERFLOW, "Overflow", "ImgX.Buffer.Fill");
    // 0xFF8000 splits into red 0x00, green 0x80 and blue 0xFF.
    const uint8_t red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    if (IsEmpty())
        return;
    if (depth_ == 24) {
        islib::ISFillRGB(Pixels(), width_, height_, red, green, blue);
    } else {
        // Only palette entry 0 changes; the others keep their colours, though no pixel refers to
        // them any more.
        std::memset(Pointer(), 0, block_.size());
        palette_[0] = islib::RGBQuad{blue, green, red, 0};
    }
    DropCaches();
}

void ImgX_Buffer::SetBuffer(islib::PixelBlock block, int32_t width, int32_t height, int32_t colorDepth)
{
    if (!block)
        return;
    // An empty block has already returned, leaving the old contents whole. From here the old view
    // must go before its block does. The palette is not touched, so an 8-bit caller has to set it
    // separately.
    DropCaches();
    block_ = std::move(block);
    width_ = width;
    height_ = height;
    depth_ = colorDepth;
    NotifyImgX();
}

std::unique_ptr<ImgX_Buffer> ImgX_Buffer::Copy(bool duplicate, int32_t& colorBits)
{
    const std::string source = "ImgX.Buffer.Copy";
    if (colorBits == 0)
        colorBits = depth_;
    // Depths below 24 are stored in 8 bits, with fewer colours allowed: 4 bits gives 16 colours, 1
    // bit gives 2, and 8 bits or more gives 256.
    const int32_t targetDepth = colorBits < 24 ? 8 : 24;
    const int32_t targetColors = colorBits < 8 ? (1 << std::max(colorBits, 1)) : 256;

    if (!duplicate || IsEmpty()) {
        auto copy = std::make_unique<ImgX_Buffer>();
        if (!IsEmpty() && !copy->Allocate(width_, height_, targetDepth))
            return nullptr;
        NotifyImgX();
        return copy;
    }
    // Counting first refuses a 24-bit image with too many colours, where quantising would merge
    // them unasked.
    if (depth_ == 24 && colorBits < 24 && HasMoreColorsThan(uint32_t(targetColors)))
        RaiseImgXError(IMGX_ERR_BAD_ARGUMENT, source, "Image does not fit in an " + std::to_string(colorBits) + " bit buffer.");

    islib::PixelBlock block = islib::PixelBlock::allocate(islib::PixelBlock::imageBytes(width_, height_, targetDepth));
    if (!block)
        RaiseImgXError(IMGX_ERR_OUT_OF_MEMORY, source + ".GlobalAlloc", ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
    islib::Palette palette = palette_;
    if (targetDepth == depth_) {
        islib::ISMemCpy(block.span(), Pixels());
    } else if (depth_ == 24) {
        palette.fill(islib::RGBQuad{});
        if (!islib::ISQuantizeRGBTo8Bit(Pixels(), width_, height_, block.span(), targetColors, palette))
            RaiseLibraryError(source + ".ISQuantizeRGBTo8Bit");
    } else if (!islib::IS8BitToRGB(Pixels(), width_, height_, palette_, block.span())) {
        RaiseLibraryError(source + ".IS8BitToRGB");
    }
    auto copy = std::make_unique<ImgX_Buffer>();
    copy->SetBuffer(std::move(block), width_, height_, targetDepth);
    // SetBuffer brings no palette, so the one belonging to the copied or quantised indexes is
    // added here.
    if (targetDepth < 24)
        copy->palette_ = palette;
    NotifyImgX();
    return copy;
}

bool ImgX_Buffer::Allocate(int32_t width, int32_t height, int32_t colorBits)
{
    DropCaches();
    // The old block is freed before the new one is requested, so both never take memory at once.
    // The price is that the old pixels are lost even when the allocation fails.
    block_.reset();
    depth_ = colorBits == 8 ? 8 : 24;
    width_ = width;
    height_ = height;
    const uint64_t bytes = islib::PixelBlock::imageBytes(width, height, depth_);
    // A byte count of 0 asks for no memory; the buffer stays empty and the result is false.
    if (bytes > 0)
        block_ = islib::PixelBlock::allocate(bytes);
    NotifyImgX();
    return static_cast<bool>(block_);
}
