/*
 * Turns the image's buffer into something outside it: a picture, icon or cursor, a byte array, or
 * an encoded file. The two file methods check their arguments, find the format for the save type,
 * open a destination and leave the encoding to WriteImage. WriteImage gathers the options from the
 * image's attributes and text blocks, settles the depth, prepares the pixels and calls the
 * format's writer. Callers' buffers are assigned only as the last step, so an error on the way
 * leaves them as they were.
 */
#include "imaging/ImgX_Export.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "imaging/Globals.h"
#include "imaging/ImgX.h"
#include "imaging/ImgXFileNames.h"
#include "imaging/ImgX_TextBlocks.h"
#include "imaging/clsByteArrayImage.h"
#include "platform/VLError.h"
#include "platform/WholeFile.h"
#include "platform/imglib/ISPixels.h"
#include "platform/imglib/codecs/ISCodecs.h"
#include "platform/imglib/codecs/ISFormats.h"
#include "platform/imglib/effects/ISEffects.h"

namespace {

// TIFF compression codes by attribute ixaTIFCompression (0 to 3).
constexpr int kTifCodes[] = {1, 7, 32773, 32946};

} // namespace

PictureRef ImgX_Export::ToPicture()
{
    ImgX& img = GetImgX();
    if (img.f_GetBuffer().IsEmpty())
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, "ImgX.Export.ToPicture", "No Image Data");
    return img.f_GetBuffer().Picture();
}

PictureRef ImgX_Export::ToIcon(int32_t width, int32_t height, bool grayScale)
{
    ImgX& img = GetImgX();
    if (img.f_GetBuffer().IsEmpty())
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, "ImgX.Export.ToIcon", "No Image Data");
    // Icons and cursors share CreateIcon; false and the zero hot spot ask for an icon.
    return img.f_GetBuffer().CreateIcon(width, height, false, 0, 0, grayScale);
}

PictureRef ImgX_Export::ToCursor(int32_t width, int32_t height, int32_t hotSpotX, int32_t hotSpotY, bool grayScale)
{
    ImgX& img = GetImgX();
    if (img.f_GetBuffer().IsEmpty())
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, "ImgX.Export.ToCursor", "No Image Data");
    return img.f_GetBuffer().CreateIcon(width, height, true, hotSpotX, hotSpotY, grayScale);
}

void ImgX_Export::ToByteArray(ByteArray& buffer)
{
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Export.ToByteArray";
    ImgX_Buffer& own = img.f_GetBuffer();
    if (own.IsEmpty())
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "No Image Data");
    ByteArray out;
    // The array is made before the depth is changed, so running out of memory here leaves the
    // image at its old depth.
    try {
        out = ByteArray::ForImage(own.Width(), own.Height());
    } catch (const std::bad_alloc&) {
        img.ErrRaise(IMGX_ERR_OUT_OF_MEMORY, source, ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
    }
    // This converts the image's own buffer and not a copy: after the call an 8-bit image stays at
    // 24 bits, unlike after a save to a file.
    own.ChangeColorDepth(24, true);
    // The length comes from the array, so both sides must hold the same packed layout of three
    // bytes per pixel.
    std::memcpy(out.bytes.data(), own.Pointer(), out.bytes.size());
    buffer = std::move(out);
}

void ImgX_Export::WriteImage(islib::ISDest& dest, const islib::ISImageFormat& format, int32_t bitsPerPixel)
{
    using namespace islib;
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Export.ToFile";

    // Every writer's options from the image's attributes; each writer takes its own.
    ISSaveOptions options;
    // A value outside the table takes the nearest end: -1 gives code 1 and 9 gives code 32946.
    options.tiffCompression = kTifCodes[std::clamp(img.Attrib(ixaTIFCompression).toInt(), 0, 3)];
    int32_t position = 0;
    for (const auto& block : img.TextBlocks()) {
        ++position;
        // A block without a key is named by its place among the blocks, counted from 1, so the
        // third block becomes "3".
        const std::string keyword = block->Key().empty() ? std::to_string(position) : block->Key();
        std::string valid = ISPNGValidKeyword(keyword);
        std::string text = block->Text();
        // A key PNG does not allow loses the characters it forbids; the whole key is kept at
        // the head of the text so nothing of it is lost.
        if (valid != keyword) {
            text = keyword + ": " + text;
            if (valid.empty())
                valid = std::to_string(position);
        }
        // The limit of 1000 is measured on the block's own text, so a key put in front does not
        // count: 1000 bytes give false and 1001 give true.
        options.png.texts.push_back({text, valid, block->Text().size() > 1000});
    }
    options.png.gamma = img.Attrib(ixaPNGGamma).toDouble();
    options.png.interlace = img.Attrib(ixaPNGOption).toBool();
    const bool keys = img.Attrib(ixaJPGTextKeys).toBool();
    // JPEG comments have no separate key, so a key is written as "key: text", and only when the
    // attribute asks for it and the block has one.
    for (const auto& block : img.TextBlocks())
        options.jpg.comments.push_back(keys && !block->Key().empty() ? block->Key() + ": " + block->Text() : block->Text());
    options.jpg.dctMethod = img.Attrib(ixaJPGDCT).toInt();
    options.jpg.quality = img.Attrib(ixaJPGQuality).toInt();
    options.jpg.progressive = img.Attrib(ixaJPGOption).toBool();
    options.bmpRunLength = img.Attrib(ixaBMPOption).toBool();
    options.wmfPlaceable = img.Attrib(ixaWMFOption).toBool();

    ImgX_Buffer& own = img.f_GetBuffer();
    // The depth asked for comes first, then the format's own choice for an unasked depth, then the
    // depth of the image.
    int32_t bits = bitsPerPixel != 0 ? bitsPerPixel : format.unaskedSaveDepth != 0 ? format.unaskedSaveDepth : own.ColorDepth();
    // A depth the format cannot hold is swapped for the other one: 8 asked of a format that saves
    // only 24 becomes 24, and 24 asked of one that saves only 8 becomes 8.
    if (!(format.saveDepths & (bits == 8 ? kSaves8Bits : kSaves24Bits)))
        bits = (format.saveDepths & kSaves24Bits) ? 24 : 8;
    // A format's 8-bit save may want two colours or grey levels in place of palette indexes. At
    // most one of these two flags is set, and both are false at 24 bits.
    const bool blackAndWhite = bits == 8 && format.eightBitSave == ISEightBitSave::BlackAndWhite;
    const bool grey = bits == 8 && format.eightBitSave == ISEightBitSave::Grey;

    // The pixels written: the image's own buffer when it already has the depth written,
    // otherwise a converted copy, so that saving never changes the image.
    std::unique_ptr<ImgX_Buffer> copy;
    // Declared out here with copy because the request keeps bare pointers into them; they must
    // live until the writer has returned.
    std::vector<uint8_t> mapped;
    if (blackAndWhite) {
        copy = own.Copy(true);
        // The best fit reads RGB pixels, so an 8-bit copy has to be widened first.
        copy->ChangeColorDepth(24, false);
        // Entry 0 stays black from the zero initialisation and entry 1 is white, so each pixel is
        // mapped to 0 or 1.
        Palette blackWhite {};
        blackWhite[1] = RGBQuad{255, 255, 255, 0};
        mapped.resize(size_t(own.Width()) * size_t(own.Height()));
        if (!ISRGBTo8BitBestFit(copy->Pointer(), own.Width(), own.Height(), mapped.data(), 2, blackWhite.data()))
            img.ErrRaise(LastImagingError(), source + ".ISRGBTo8BitBestFit", ErrorMessage(LastImagingError()));
    }

    img.f_StartProgress(source, "Writing image.");
    ISWriteRequest request;
    request.dest = &dest;
    request.width = own.Width();
    request.height = own.Height();
    request.bitsPerPixel = bits;
    request.dotsPerInchX = img.Attrib(ixaDotsPerInchX).toInt();
    request.dotsPerInchY = img.Attrib(ixaDotsPerInchY).toInt();
    request.options = &options;
    const int32_t w = request.width, h = request.height;
    // Gives the own buffer when the depth fits, otherwise a converted copy. The copy is kept in
    // the outer variable so that the returned reference outlives the lambda.
    auto converted = [&](int32_t depth) -> ImgX_Buffer& {
        if (own.ColorDepth() == depth)
            return own;
        copy = own.Copy(true);
        copy->ChangeColorDepth(depth, true);
        return *copy;
    };
    // Cleared so that the check after the write sees only what went wrong from here on.
    ISSetLastError(IS_ERR_OK);
    std::vector<uint8_t> greyLevels;
    if (blackAndWhite) {
        request.pixels = mapped.data();
    } else if (grey) {
        try {
            greyLevels.resize(size_t(w) * size_t(h));
        } catch (const std::bad_alloc&) {
            img.ErrRaise(IMGX_ERR_OUT_OF_MEMORY, source, ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
        }
        copy = own.Copy(true);
        copy->ChangeColorDepth(24, true);
        if (!ISRGBToGrayScale24(copy->Pixels(), w, h))
            img.ErrRaise(LastImagingError(), source, ErrorMessage(LastImagingError()));
        const uint8_t* rgb = copy->Pointer();
        // After the grey step the three channels of a pixel are equal, so the first byte is
        // enough: the level of pixel 5 is read from byte 15. No palette goes with these levels.
        for (size_t i = 0; i < greyLevels.size(); ++i)
            greyLevels[i] = rgb[i * 3];
        request.pixels = greyLevels.data();
    } else {
        ImgX_Buffer& b = converted(bits);
        request.pixels = b.Pointer();
        if (bits == 8)
            request.palette = &b.Palette();
    }
    // A format without a writer counts as a failed write. Progress is ended before the result is
    // looked at, so both outcomes close it.
    const bool written = format.write && format.write(request);
    img.f_EndProgress();
    if (!written) {
        // A writer may answer false without leaving a code; the general write error then gives the
        // raise below a number.
        if (ISGetLastError() == IS_ERR_OK)
            ISSetLastError(IS_ERR_FILEWRITE);
        img.ErrRaise(LastImagingError(), source, ErrorMessage(LastImagingError()));
    }
}

void ImgX_Export::ToFile(const std::string& imagePath, int32_t imageType, int32_t bitsPerPixel)
{
    using namespace islib;
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Export.ToFile";
    if (img.f_GetBuffer().IsEmpty())
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "No Image Data");
    if (bitsPerPixel != 24 && bitsPerPixel != 8 && bitsPerPixel != 0)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid BitsPerPixel Property");
    const ISImageFormat* format = ISFormatOfSaveType(imageType);
    if (!format || !format->write)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid Image Type Parameter");
    const std::string path = TrimBlanks(imagePath);
    // A file that cannot be written is named with the cause ("the disk is full").
    const auto raiseWriteFailure = [&] {
        // Copied first, because later calls, such as those that build the message, may change
        // errno.
        const int error = errno;
        img.ErrRaise(LastImagingError(), source, "Can't write " + path + ": " + FileErrorCause(error) + ".");
    };
    // Opened only after the arguments have passed, so a bad type or depth does not touch the file
    // at that path.
    std::unique_ptr<ISDest> dest = ISOpenFileDest(path);
    if (!dest)
        raiseWriteFailure();
    // On an error the destination goes with the stack and takes its partial file with it.
    WriteImage(*dest, *format, bitsPerPixel);
    // Closing can fail too, so the file attributes and the changed flag are set only after it has
    // succeeded.
    if (!ISCloseDest(dest))
        raiseWriteFailure();
    img.f_SetAttrib(ixaLastFilePath, QString::fromStdString(path));
    img.f_SetAttrib(ixaLastFileName, QString::fromStdString(FileNameOfPath(path)));
    img.f_SetAttrib(ixaLastFileType, QString::number(imageType));
    // The file now holds the picture. ToMemoryFile leaves this flag and the file attributes alone.
    img.SetIsChanged(false);
}

void ImgX_Export::ToMemoryFile(std::vector<uint8_t>& buffer, int32_t imageType, int32_t bitsPerPixel)
{
    using namespace islib;
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Export.ToMemoryFile";
    if (img.f_GetBuffer().IsEmpty())
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "No Image Data");
    const ISImageFormat* format = ISFormatOfSaveType(imageType);
    if (!format || !format->write || !format->memoryFiles)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid Image Type Parameter");
    if (bitsPerPixel != 24 && bitsPerPixel != 8 && bitsPerPixel != 0)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid BitsPerPixel Property");
    // The destination grows as the writer needs: no guess at the encoded size can fail.
    std::unique_ptr<ISDest> dest = ISOpenMemoryDest();
    try {
        // WriteImage raises under the name of ToFile; the error is raised again with its number
        // and text kept, under the name of this method.
        WriteImage(*dest, *format, bitsPerPixel);
    } catch (const VLError& e) {
        img.ErrRaise(e.number, source, e.description);
    }
    // A writer that reports success but delivers nothing still counts as a failure, so the caller
    // does not receive an empty file.
    if (ISGetSize(*dest) == 0)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "No bytes were written to the buffer.");
    buffer = std::move(dest->bytes());
}
