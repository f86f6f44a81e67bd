/*
 * Brings pixels from outside into a new ImgX_Buffer and installs it in the image with an undo
 * text. Files on disk and in memory meet in ReadFromSource, which decodes them and also sets the
 * resolution, the text blocks and the changed flag. Pictures, device contexts and DIBs end in
 * InstallRGB, with the clipboard passing through FromPicture and the screen through
 * FromDeviceContext. The library reports failures through one shared last error, so that error is
 * cleared before a step and read straight after it. The buffer is installed after the steps that
 * can fail, so a failed import keeps the current pixels.
 */
#include "imaging/ImgX_Import.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <cstring>

#include "imaging/Globals.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Support.h"
#include "imaging/ImgX_TextBlocks.h"
#include "imaging/ImgXFileNames.h"
#include "imaging/ScreenTwips.h"
#include "imaging/clsByteArrayImage.h"
#include "platform/Rounding.h"
#include "platform/VLError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/imglib/ISInfo.h"
#include "platform/imglib/ISPixels.h"
#include "platform/imglib/codecs/ISCodecs.h"
#include "platform/imglib/codecs/ISFormats.h"
#include "platform/imglib/effects/ISEffects.h"

namespace {

// A text the library hands out: cut before its first zero byte, unless that byte comes first.
std::string libraryText(std::string text)
{
    const size_t zero = text.find('\0');
    // A text stored as "Title" with zero bytes behind it comes out as "Title"; one that begins
    // with a zero byte is returned whole.
    if (zero != std::string::npos && zero != 0)
        text.resize(zero);
    return text;
}

// A library failure must never pass for success: a step that failed without a code of its
// own counts as a failed read.
int32_t failedLibraryError(int32_t fallbackCode)
{
    // The fallback goes in only when no code is set, so a more exact code left by the library is
    // kept.
    if (islib::ISGetLastError() == islib::IS_ERR_OK)
        islib::ISSetLastError(fallbackCode);
    return LastImagingError();
}

// The decoded picture reduced to 1/reduction across and down (sizes rounded up) by area
// averaging; the full pixels are freed here. An 8-bit picture (palette given) goes through its
// palette first. Empty, with the last error set, when memory is short.
islib::PixelBlock ReducedRGB(islib::PixelBlock full, int32_t& width, int32_t& height, const islib::Palette* palette,
                             int32_t reduction)
{
    using namespace islib;
    // Palette indexes cannot be averaged, since the mean of indexes 2 and 8 is not the mean of
    // their colours; the colours must be looked up first.
    if (palette) {
        PixelBlock rgb = PixelBlock::allocate(PixelBlock::imageBytes(width, height, 24));
        if (!rgb || !IS8BitToRGB(full.span(), width, height, *palette, rgb.span()))
            return {};
        full = std::move(rgb);
    }
    // Adding reduction - 1 rounds the division up: at reduction 4 a width of 101 gives 26 and a
    // width of 100 gives 25. A side of 1 pixel therefore stays 1 and never becomes 0.
    const int32_t reducedWidth = (width + reduction - 1) / reduction;
    const int32_t reducedHeight = (height + reduction - 1) / reduction;
    PixelBlock reduced = PixelBlock::allocate(PixelBlock::imageBytes(reducedWidth, reducedHeight, 24));
    if (!reduced || !ISDecimateRGB(full.span(), width, height, reduced.span(), reducedWidth, reducedHeight))
        return {};
    // The caller's sizes change only on success, together with the pixels they describe.
    width = reducedWidth;
    height = reducedHeight;
    return reduced;
}

} // namespace

void ImgX_Import::FromFile(const std::string& imagePath, int32_t page, const std::string& undoText)
{
    // A reduction of 1 reads the picture at full size.
    ReadFile(imagePath, page, 1, undoText);
}

void ImgX_Import::FromFileReduced(const std::string& imagePath, int32_t reduction, int32_t page,
                                  const std::string& undoText)
{
    if (reduction != 1 && reduction != 2 && reduction != 4 && reduction != 8)
        GetImgX().ErrRaise(IMGX_ERR_BAD_ARGUMENT, "ImgX.Import.FromFileReduced", "Invalid Reduction Parameter");
    // From here on, errors carry the source name that ReadFile uses for both entries.
    ReadFile(imagePath, page, reduction, undoText);
}

void ImgX_Import::ReadFile(const std::string& imagePath, int32_t page, int32_t reduction, const std::string& undoText)
{
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Import.FromFile";
    if (page < 1)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid Page Parameter");
    const std::string path = TrimBlanks(imagePath);
    int32_t width = 0, height = 0, bitDepth = 0, pages = 0;
    // This first look at the file supplies the type that selects the format, and the depth and
    // page count used further down; the pixels are decoded later.
    int32_t type = img.Support().GetImageInfo(path, width, height, bitDepth, pages);
    const islib::ISImageFormat* format = islib::ISFormatOfImportType(type);
    if (!format)
        img.ErrRaise(IMGX_ERR_UNKNOWN_FORMAT, source, ErrorMessage(IMGX_ERR_UNKNOWN_FORMAT));
    // Only formats that state their size in the header are held to it; for the others a size of 0
    // at this point is no error.
    if (format->sizeInHeader && (width < 1 || height < 1))
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source,
                     "Image returns invalid width or height.  W=" + std::to_string(width) + " H=" + std::to_string(height));
    // A page past the end means the last one: page 9 of a file with 3 pages reads page 3. Pages
    // below 1 were refused above.
    if (page > pages)
        page = pages;
    // Every type, metafiles included, is read from the file's bytes; the name reaches the
    // system as the UTF-8 bytes it is.
    std::unique_ptr<islib::ISSource> file = islib::ISSource::OpenFile(path);
    if (!file) {
        const int32_t number = failedLibraryError(islib::IS_ERR_FILEOPEN);
        img.ErrRaise(number, source, ErrorMessage(number));
    }
    const std::string fileName = FileNameOfPath(path);
    ReadFromSource(*file, *format, page, bitDepth, undoText.empty() ? "Open " + fileName : undoText, reduction);
    // ReadFromSource raises on failure, so these attributes go on naming the earlier file unless
    // the new one was really read.
    img.f_SetAttrib(ixaLastFilePath, QString::fromStdString(path));
    img.f_SetAttrib(ixaLastFileName, QString::fromStdString(fileName));
    img.f_SetAttrib(ixaLastFileType, QString::number(type));
}

bool ImgX_Import::OpacityFromFileReduced(const std::string& imagePath, int32_t reduction)
{
    using namespace islib;
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Import.OpacityFromFile";
    if (reduction != 1 && reduction != 2 && reduction != 4 && reduction != 8)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid Reduction Parameter");
    std::unique_ptr<ISSource> file = ISSource::OpenFile(TrimBlanks(imagePath));
    if (!file) {
        const int32_t number = failedLibraryError(IS_ERR_FILEOPEN);
        img.ErrRaise(number, source, ErrorMessage(number));
    }
    // Must be cleared here, because the last error is the only thing that tells a picture without
    // opacity from a failed read below.
    ISSetLastError(IS_ERR_OK);
    int32_t width = 0, height = 0;
    PixelBlock alpha = ISReadOpacity(file->All(), width, height);
    if (!alpha) {
        // No pixels and no error means that the picture carries no opacity; the image is left as
        // it is.
        if (ISGetLastError() == IS_ERR_OK)
            return false;
        const int32_t number = failedLibraryError(IS_ERR_FILEREAD);
        img.ErrRaise(number, source, ErrorMessage(number));
    }
    // The opacity comes as one byte per pixel and is spread into three equal bytes, since the
    // installed buffer is a 24-bit one.
    PixelBlock grey = PixelBlock::allocate(PixelBlock::imageBytes(width, height, 24));
    if (!grey) {
        const int32_t number = failedLibraryError(IS_ERR_MEMORY);
        img.ErrRaise(number, source, ErrorMessage(number));
    }
    // Counted in 64 bits: 50000 by 50000 is 2,500,000,000 pixels, more than an int32_t can hold.
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    for (uint64_t i = 0; i < pixels; ++i)
        grey.data()[3 * i] = grey.data()[3 * i + 1] = grey.data()[3 * i + 2] = alpha.data()[i];
    // The opacity bytes are released before the reduction, so they do not add to the memory it
    // needs.
    alpha = PixelBlock();
    // No palette is passed because the grey pixels are already 24-bit. The call updates width and
    // height to the reduced size, which SetBuffer then needs.
    if (reduction > 1)
        grey = ReducedRGB(std::move(grey), width, height, nullptr, reduction);
    if (!grey) {
        const int32_t number = failedLibraryError(IS_ERR_MEMORY);
        img.ErrRaise(number, source, ErrorMessage(number));
    }
    auto buffer = std::make_unique<ImgX_Buffer>();
    buffer->SetBuffer(std::move(grey), width, height, 24);
    img.f_SetBuffer(std::move(buffer), "Opacity");
    return true;
}

void ImgX_Import::FromMemoryFile(const std::vector<uint8_t>& buffer, int32_t imageType, const std::string& undoText)
{
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Import.FromMemoryFile";
    const islib::ISImageFormat* format = islib::ISFormatOfImportType(imageType);
    // Some formats can be read from disk but not from memory, so a known type alone is not enough.
    if (!format || !format->memoryFiles)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid Image Type Parameter");
    if (buffer.size() < 2)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source,
                     "Invalid Buffer.  Must be a zero-based one dimensional array containing an in-memory image file.");
    std::unique_ptr<islib::ISSource> memory = islib::ISSource::OpenMemory(buffer);
    if (!memory) {
        const int32_t number = failedLibraryError(islib::IS_ERR_BADPARAM);
        img.ErrRaise(number, source, ErrorMessage(number));
    }
    // The type is given by the caller and no header is looked at here, so the depth is passed as 0
    // for unknown; ReadFromSource then takes 24 bits unless the format fixes its own depth. The
    // page is the first.
    ReadFromSource(*memory, *format, 1, 0, undoText.empty() ? "Import Memory File" : undoText);
}

void ImgX_Import::ReadFromSource(islib::ISSource& source, const islib::ISImageFormat& format, int32_t page,
                                 int32_t bitDepth, const std::string& undoText, int32_t reduction)
{
    using namespace islib;
    ImgX& img = GetImgX();
    const std::string errorSource = "ImgX.Import.FromFile";
    img.f_StartProgress(errorSource, "Reading image.");
    auto buffer = std::make_unique<ImgX_Buffer>();

    // A depth fixed by the format wins over the one found in the file, and an unknown depth counts
    // as 24.
    const int32_t depth = format.readDepth != 0 ? format.readDepth : bitDepth < 1 ? 24 : bitDepth;
    // Depths below 24 are read as 8-bit with a palette, so 1 and 4 both become 8, while 24 and 32
    // become 24. A reduced read asks for 24 because averaging makes colours that the palette may
    // not hold.
    const int bits = depth < 24 && reduction == 1 ? 8 : 24;

    ISReadRequest request;
    request.bytes = source.All();
    request.bitsPerPixel = bits;
    // Callers count pages from 1, the library from 0.
    request.pageIndex = page - 1;
    request.scaleDenominator = reduction;
    request.metafileWidth = img.Attrib(ixaWMFDefWidth).toInt();
    request.metafileHeight = img.Attrib(ixaWMFDefHeight).toInt();
    request.metafileBackColor = uint32_t(img.Attrib(ixaWMFBackColor).toInt());
    ISDecoded decoded;
    PixelBlock pixels;
    ISSetLastError(IS_ERR_OK);
    // A format without a reader leaves no pixels and a code, and so takes the same error path as a
    // failed read.
    if (format.read)
        pixels = format.read(request, decoded);
    else
        ISSetLastError(IS_ERR_BADPARAM);
    for (RGBQuad& entry : decoded.palette)
        entry.reserved = 0;
    int32_t width = decoded.width, height = decoded.height;
    // Formats that can shrink while decoding have already used scaleDenominator; the rest arrive
    // at full size and are reduced here. Such a picture may still come as 8-bit although 24 was
    // asked for, which is why its palette goes along.
    if (pixels && reduction > 1 && !format.readsReduced)
        pixels = ReducedRGB(std::move(pixels), width, height, decoded.bitsPerPixel == 8 ? &decoded.palette : nullptr,
                            reduction);
    // Ended before the pixels are checked, so progress is closed on success and on failure alike.
    img.f_EndProgress();
    if (!pixels) {
        const int32_t number = failedLibraryError(IS_ERR_FILEREAD);
        img.ErrRaise(number, errorSource, ErrorMessage(number));
    }

    const double x = decoded.dotsPerInchX, y = decoded.dotsPerInchY;
    // The cap of 1e9 keeps the conversion within an int32_t, whose largest value is 2147483647. A
    // resolution of 0, or one that rounds to 0 such as 0.4, falls through to the default below.
    int32_t dpiX = int32_t(RoundHalfEven(std::min(x, 1e9)));
    int32_t dpiY = int32_t(RoundHalfEven(std::min(y, 1e9)));
    if (dpiX < 1)
        dpiX = DefaultDotsPerInchX();
    if (dpiY < 1)
        dpiY = DefaultDotsPerInchY();
    img.SetAttrib(ixaDotsPerInchX, dpiX);
    img.SetAttrib(ixaDotsPerInchY, dpiY);

    // The value of bits matches the pixels after a reduction as well: a reduction above 1 forces
    // 24, and ReducedRGB delivers 24.
    buffer->SetBuffer(std::move(pixels), width, height, bits);
    if (bits == 8)
        buffer->SetPalette(decoded.palette);

    ImgX_TextBlocks& blocks = img.TextBlocks();
    // The texts belong to the picture, so those of the previous one go, but only now that the new
    // one has been decoded.
    blocks.Clear();
    // A text the blocks refuse (a bad or repeated key) is left out; the picture still reads.
    for (const ISTextEntry& entry : decoded.texts) {
        try {
            blocks.Add(libraryText(entry.key), libraryText(entry.text));
        } catch (const VLError&) {
        }
    }
    img.f_SetBuffer(std::move(buffer), undoText);
    // Comes last, so that none of the steps above can leave a freshly read picture marked as
    // changed.
    img.SetIsChanged(false);
}

// The shared end of the imports that produce 24-bit pixels themselves. An empty block means that
// the step before it failed, and the last error says why. Callers must therefore clear that error
// before their step, or an older code would be reported here.
void ImgX_Import::InstallRGB(islib::PixelBlock block, int32_t width, int32_t height, const std::string& source,
                             const std::string& undoText)
{
    ImgX& img = GetImgX();
    if (!block) {
        // IS_ERR_DIB stands in when the failed step left no code of its own.
        const int32_t number = failedLibraryError(islib::IS_ERR_DIB);
        img.ErrRaise(number, source, ErrorMessage(number));
    }
    auto buffer = std::make_unique<ImgX_Buffer>();
    buffer->SetBuffer(std::move(block), width, height, 24);
    img.f_SetBuffer(std::move(buffer), undoText);
}

void ImgX_Import::FromPicture(const PictureRef& newPicture, const std::string& undoText)
{
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Import.FromPicture";
    // No picture at all is not an error: the call returns and the image stays as it is. A picture
    // object without data does raise, just below.
    if (!newPicture)
        return;
    if (newPicture->isMetafile() ? newPicture->metafile().empty() : newPicture->image().isNull())
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "The Picture object contains no image data.");
    const std::string undo = undoText.empty() ? "Import Picture Object" : undoText;
    QImage image;
    switch (newPicture->type()) {
    case Picture::Bitmap:
        image = newPicture->image();
        break;
    case Picture::Metafile:
    case Picture::EnhMetafile: {
        // The default size when set, else the picture's own at the screen's twips per pixel.
        auto side = [](int32_t defaultPixels, int32_t himetric, int32_t twipsPerPixel) {
            // With no default set, a side of 2540 himetric at 15 twips per pixel gives 2540 *
            // 0.5669292 / 15, rounded to 96 pixels. Each side is worked out separately, so one may
            // come from the default and the other from the picture.
            return defaultPixels > 0 ? defaultPixels
                                     : static_cast<int32_t>(RoundHalfEven(himetric * 0.5669292 / twipsPerPixel));
        };
        const int32_t w = side(img.Attrib(ixaWMFDefWidth).toInt(), newPicture->himetricWidth(), gTwipsPerPixelX);
        const int32_t h = side(img.Attrib(ixaWMFDefHeight).toInt(), newPicture->himetricHeight(), gTwipsPerPixelY);
        // A very small picture can round to 0 pixels; it is reported in the same way as a bitmap
        // that could not be created.
        if (w < 1 || h < 1)
            img.ErrRaise(IMGX_ERR_OUT_OF_MEMORY, source + ".CreateBitmap", ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
        // Played onto a new (black) bitmap into a rectangle two pixels wider than it, whose
        // right edge falls outside.
        islib::ISSetLastError(islib::IS_ERR_OK);
        int32_t playedWidth = 0, playedHeight = 0;
        // For w = 100 the picture is played 102 wide, and the crop below keeps the 100 columns
        // from the left edge.
        const islib::PixelBlock played = islib::ISReadMetafileToRGB(newPicture->metafile(), playedWidth, playedHeight,
                                                                    w + 2, h, 0x000000);
        islib::PixelBlock block;
        // A failed play, allocation or crop each ends with an empty block, so the one check in
        // InstallRGB covers all three.
        if (played) {
            block = islib::PixelBlock::allocate(islib::PixelBlock::imageBytes(w, h, 24));
            if (block && !islib::ISCropRGB(played.span(), playedWidth, playedHeight, block.span(), 0, 0, w, h))
                block = {};
        }
        InstallRGB(std::move(block), w, h, source + ".PlayEnhMetaFile", undo);
        // The metafile already came out as RGB pixels, so it skips the QImage conversion that
        // bitmaps and icons share below.
        return;
    }
    case Picture::Icon: {
        // Transparent parts of the icon take the icon back colour.
        const QImage& icon = newPicture->image();
        // This format has no transparency of its own, so drawing the icon over the filled
        // background settles its see-through pixels for good.
        image = QImage(icon.size(), QImage::Format_RGB32);
        if (image.isNull())
            img.ErrRaise(IMGX_ERR_OUT_OF_MEMORY, source + ".CreateBitmap", ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
        const auto back = uint32_t(img.Attrib(ixaIconBackColor).toInt());
        // The attribute keeps red in the lowest byte: 0x0000FF is full red and 0xFF0000 is full
        // blue.
        image.fill(QColor(int(back & 0xFF), int((back >> 8) & 0xFF), int((back >> 16) & 0xFF)));
        QPainter painter(&image);
        painter.drawImage(0, 0, icon);
        break;
    }
    default:
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source,
                     "The Picture object contains unknown image data. (" + std::to_string(int32_t(newPicture->type())) + ")");
    }
    islib::ISSetLastError(islib::IS_ERR_OK);
    int32_t w = 0, h = 0;
    // The conversion fills in w and h, which start at 0 and are only meaningful when the block is
    // not empty.
    islib::PixelBlock block = islib::ISQImageToRGB(image, w, h);
    InstallRGB(std::move(block), w, h, source + ".ISHBITMAPToRGB", undo);
}

void ImgX_Import::FromClipBoard(const std::string& undoText)
{
    ImgX& img = GetImgX();
    const std::string undo = undoText.empty() ? "Paste from ClipBoard" : undoText;
    // Qt has a clipboard only in a GUI application. Under a plain QCoreApplication the cast gives
    // null, and the call ends like one with no bitmap on the clipboard.
    const QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                      ? QGuiApplication::clipboard() : nullptr;
    const QImage image = clipboard ? clipboard->image() : QImage();
    if (image.isNull())
        img.ErrRaise(IMGX_ERR_NO_CLIPBOARD_BITMAP, "ImgX.Import.FromClipBoard", ErrorMessage(IMGX_ERR_NO_CLIPBOARD_BITMAP));
    // Wrapped as a bitmap picture so that FromPicture does the conversion and the installing; the
    // undo text is already filled in, so its own default is not used.
    FromPicture(std::make_shared<Picture>(Picture::Bitmap, image), undo);
}

void ImgX_Import::FromDeviceContext(gdi::DeviceContext* hdc, int32_t l, int32_t t, int32_t w, int32_t h,
                                    const std::string& undoText)
{
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Import.FromDeviceContext";
    if (!hdc)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid hDC Parameter");
    // A negative corner moves to 0 and a given size is kept: l = -10 with w = 50 reads from 0 to
    // 50. This must come before the default sizes, which are counted from the corner.
    l = std::max(l, 0);
    t = std::max(t, 0);
    // A width below 1 means the rest of the device: with 1920 columns and l = 100 it becomes 1820.
    if (w < 1)
        w = hdc->getDeviceCaps(gdi::HORZRES) - l;
    if (h < 1)
        h = hdc->getDeviceCaps(gdi::VERTRES) - t;
    islib::ISSetLastError(islib::IS_ERR_OK);
    islib::PixelBlock block;
    // A corner at or beyond the device's edge leaves a default size of 0 or less, and then nothing
    // is read.
    if (w > 0 && h > 0 && hdc->isReadable())
        block = hdc->readRGB(gdi::Rect{l, t, l + w, t + h});
    // Set here because no library step may have run at all; without it InstallRGB would report its
    // DIB error for a device context that could not be read.
    if (!block && islib::ISGetLastError() == islib::IS_ERR_OK)
        islib::ISSetLastError(islib::IS_ERR_DC);
    InstallRGB(std::move(block), w, h, source + ".ISDCToRGB", undoText.empty() ? "Import From Device Context" : undoText);
}

void ImgX_Import::FromPackedDIB(std::span<const uint8_t> pDIB, const std::string& undoText)
{
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Import.FromPackedDIB";
    if (pDIB.empty())
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid pDIB Parameter");
    int32_t w = 0, h = 0;
    islib::ISSetLastError(islib::IS_ERR_OK);
    // The size comes out of the DIB itself; w and h are filled in by this call.
    islib::PixelBlock block = islib::ISDIBToRGB(pDIB, w, h);
    InstallRGB(std::move(block), w, h, source + ".ISDIBToRGB", undoText.empty() ? "Import From Packed DIB" : undoText);
}

void ImgX_Import::FromDIB(std::span<const uint8_t> pDIBData, std::span<const uint8_t> pBitmapInfoHeader,
                          std::span<const uint8_t> pPalette, const std::string& undoText)
{
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Import.FromDIB";
    if (pDIBData.empty())
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid pDIBData Parameter");
    if (pBitmapInfoHeader.empty())
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid pBitmapInfoHeader Parameter");
    int32_t w = 0, h = 0;
    islib::ISSetLastError(islib::IS_ERR_OK);
    // The palette is passed on unchecked and may be empty, whereas the pixels and the header are
    // required.
    islib::PixelBlock block = islib::ISDIBPartsToRGB(pDIBData, pBitmapInfoHeader, pPalette, w, h);
    InstallRGB(std::move(block), w, h, source + ".ISDIBPartsToRGB", undoText.empty() ? "Import From Unpacked DIB" : undoText);
}

void ImgX_Import::FromImgX(ImgX* otherImgX, const std::string& undoText)
{
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Import.FromImgX";
    if (!otherImgX)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "ImgX parameter cannot be Nothing.");
    // An image cannot be imported into itself; the caller must pass a second object.
    if (otherImgX == &img)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "ImgX passed in cannot be the same ImgX object.");
    if (otherImgX->f_GetBuffer().IsEmpty())
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "ImgX passed in does not contain a valid image.");
    std::unique_ptr<ImgX_Buffer> copy;
    try {
        // This image gets a copy with pixels of its own, and the other one keeps its buffer.
        copy = otherImgX->f_GetBuffer().Copy(true);
    } catch (const VLError& e) {
        // The error of the copy is raised again through this image, so that it appears here and
        // not only on the other object.
        img.ErrRaise(e.number, source + ".GlobalAlloc", e.description);
    }
    if (!copy)
        img.ErrRaise(IMGX_ERR_OUT_OF_MEMORY, source + ".GlobalAlloc", ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
    img.f_SetBuffer(std::move(copy), undoText.empty() ? "Copy of Another ImgX object" : undoText);
}

void ImgX_Import::FromNew(int32_t width, int32_t height, int32_t backColor, const std::string& undoText)
{
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Import.FromNew";
    if (width < 1 || height < 1)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid Width and Height Parameters.");
    const int32_t color = img.Support().TranslateColor(backColor, 0);
    // TranslateColor answers -1 for a colour it cannot resolve, so this must be checked before the
    // value is used to fill.
    if (color == -1)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Bad Color Parameter");
    auto buffer = std::make_unique<ImgX_Buffer>();
    if (!buffer->Allocate(width, height, 24))
        img.ErrRaise(IMGX_ERR_OUT_OF_MEMORY, source + ".GlobalAlloc", ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
    // Allocate does not fill the pixels, so the buffer has to be painted before it is installed.
    buffer->Fill(color);
    img.f_SetBuffer(std::move(buffer), undoText.empty()
        ? "New " + std::to_string(width) + "X" + std::to_string(height) + " Image" : undoText);
}

void ImgX_Import::FromScreen(const std::string& undoText)
{
    const std::string undo = undoText.empty() ? "Screen Capture" : undoText;
    std::unique_ptr<gdi::DeviceContext> screen = gdi::DeviceContext::createScreen();
    // The full size is passed explicitly, from corner 0, 0. The screen context is owned here and
    // lives until the read has finished.
    FromDeviceContext(screen.get(), 0, 0, screen->getDeviceCaps(gdi::HORZRES), screen->getDeviceCaps(gdi::VERTRES), undo);
}

void ImgX_Import::FromByteArray(const ByteArray& bytes, const std::string& undoText)
{
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Import.FromByteArray";
    // The shape is three bytes per pixel, then columns, then rows, each counted from 0.
    const bool shaped = bytes.LBound(1) == 0 && bytes.UBound(1) == 2 && bytes.LBound(2) == 0 && bytes.UBound(2) >= 0
                        && bytes.LBound(3) == 0 && bytes.UBound(3) >= 0 && bytes.Dimensions() == 3;
    const int32_t width = bytes.UBound(2) + 1, height = bytes.UBound(3) + 1;
    // The shape is tested first, so width and height are relied on only when the bounds are good.
    // The product is taken in 64 bits: an image of 4 by 2 must bring exactly 24 bytes.
    if (!shaped || bytes.bytes.size() != uint64_t(width) * uint64_t(height) * 3)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source,
                     "The byte array must contain exactly three dimensions where the first has bounds 0 to 2, "
                     "the second has bounds 0 to Width -1 and the third has bounds 0 to Height -1.");
    auto buffer = std::make_unique<ImgX_Buffer>();
    if (!buffer->Allocate(width, height, 24))
        img.ErrRaise(IMGX_ERR_OUT_OF_MEMORY, source, ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
    // The check above makes the byte count equal to width * height * 3, so this plain copy fills
    // the 24-bit buffer. It is the reverse of ToByteArray in the export code.
    std::memcpy(buffer->Pointer(), bytes.bytes.data(), bytes.bytes.size());
    img.f_SetBuffer(std::move(buffer), undoText.empty() ? "Import From Byte Array" : undoText);
}
