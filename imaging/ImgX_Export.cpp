#include "imaging/ImgX_Export.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/Globals.h"
#include "imaging/ImgX.h"
#include "imaging/ImgXFileNames.h"
#include "imaging/ImgX_TextBlocks.h"
#include "imaging/clsByteArrayImage.h"
#include "platform/Rounding.h"
#include "platform/VLError.h"
#include "platform/imglib/ISPixels.h"
#include "platform/imglib/codecs/ISCodecs.h"
#include "platform/imglib/effects/ISEffects.h"

namespace {

enum SaveType : int32_t { kJPG = 1, kPNG, kTIF, kPCX, kTGA, kBMP, kWMF, kEMF, kPSD, kWBMP };

// TIFF compression codes by attribute ixaTIFCompression (0 to 3).
constexpr int kTifCodes[] = {1, 7, 32773, 32946};

constexpr double kInchesPerMetre = 39.370078;

// Entries of an 8-bit image's palette that its pixels use.
int coloursInUse(const ImgX_Buffer& buffer)
{
    const auto pixels = buffer.Pixels();
    uint8_t top = 0;
    for (uint8_t v : pixels)
        top = std::max(top, v);
    return int(top) + 1;
}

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
    try {
        out = ByteArray::ForImage(own.Width(), own.Height());
    } catch (const std::bad_alloc&) {
        img.ErrRaise(IMGX_ERR_OUT_OF_MEMORY, source, ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
    }
    own.ChangeColorDepth(24, true);
    std::memcpy(out.bytes.data(), own.Pointer(), out.bytes.size());
    buffer = std::move(out);
}

void ImgX_Export::WriteImage(islib::ISDest& dest, int32_t imageType, int32_t& bitsPerPixel)
{
    using namespace islib;
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Export.ToFile";
    const int32_t dpiX = img.Attrib(ixaDotsPerInchX).toInt();
    const int32_t dpiY = img.Attrib(ixaDotsPerInchY).toInt();
    ISResolution resolution;
    ISPNGWriteOptions png;
    ISJPGWriteOptions jpg;
    int tifCompression = 1;

    switch (imageType) {
    case kTIF:
        resolution = {dpiX, dpiY, 2};
        tifCompression = kTifCodes[std::clamp(img.Attrib(ixaTIFCompression).toInt(), 0, 3)];
        break;
    case kPNG: {
        resolution = {int32_t(RoundHalfEven(dpiX * kInchesPerMetre)), int32_t(RoundHalfEven(dpiY * kInchesPerMetre)), 1};
        int32_t position = 0;
        for (const auto& block : img.TextBlocks()) {
            ++position;
            const std::string keyword = block->Key().empty() ? std::to_string(position) : block->Key();
            std::string valid = ISPNGValidKeyword(keyword);
            std::string text = block->Text();
            // A key PNG does not allow loses the characters it forbids; the whole key is
            // kept at the head of the text so nothing of it is lost.
            if (valid != keyword) {
                text = keyword + ": " + text;
                if (valid.empty())
                    valid = std::to_string(position);
            }
            png.texts.push_back({text, valid, block->Text().size() > 1000});
        }
        png.gamma = img.Attrib(ixaPNGGamma).toDouble();
        png.interlace = img.Attrib(ixaPNGOption).toBool();
        break;
    }
    case kJPG: {
        resolution = {dpiX, dpiY, 1};
        const bool keys = img.Attrib(ixaJPGTextKeys).toBool();
        for (const auto& block : img.TextBlocks())
            jpg.comments.push_back(keys && !block->Key().empty() ? block->Key() + ": " + block->Text() : block->Text());
        jpg.dctMethod = img.Attrib(ixaJPGDCT).toInt();
        jpg.quality = img.Attrib(ixaJPGQuality).toInt();
        jpg.progressive = img.Attrib(ixaJPGOption).toBool();
        if (bitsPerPixel == 0)
            bitsPerPixel = 24;
        break;
    }
    default:
        break;
    }

    ImgX_Buffer& own = img.f_GetBuffer();
    // The pixels written: the image's own buffer when it already has the depth written,
    // otherwise a converted copy, so that saving never changes the image.
    std::unique_ptr<ImgX_Buffer> copy;
    std::vector<uint8_t> mapped;
    if (imageType == kWBMP) {
        copy = own.Copy(true);
        copy->ChangeColorDepth(24, false);
        Palette blackWhite {};
        blackWhite[1] = RGBQuad{255, 255, 255, 0};
        mapped.resize(size_t(own.Width()) * size_t(own.Height()));
        if (!ISRGBTo8BitBestFit(copy->Pointer(), own.Width(), own.Height(), mapped.data(), 2, blackWhite.data()))
            img.ErrRaise(LastImagingError(), source + ".ISRGBTo8BitBestFit", ErrorMessage(LastImagingError()));
        bitsPerPixel = 8;
    }

    img.f_StartProgress(source, "Writing image.");
    if (bitsPerPixel == 0)
        bitsPerPixel = own.ColorDepth();
    const int32_t w = own.Width(), h = own.Height();
    auto converted = [&](int32_t depth) -> ImgX_Buffer& {
        if (own.ColorDepth() == depth)
            return own;
        copy = own.Copy(true);
        copy->ChangeColorDepth(depth, true);
        return *copy;
    };
    ISSetLastError(IS_ERR_OK);
    bool written = false;
    if (bitsPerPixel == 8 && imageType != kWMF && imageType != kEMF) {
        if (imageType == kWBMP) {
            written = ISWriteWBMP(dest, mapped.data(), w, h);
        } else if (imageType == kJPG) {
            std::vector<uint8_t> grey;
            try {
                grey.resize(size_t(w) * size_t(h));
            } catch (const std::bad_alloc&) {
                img.ErrRaise(IMGX_ERR_OUT_OF_MEMORY, source, ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
            }
            copy = own.Copy(true);
            copy->ChangeColorDepth(24, true);
            if (!ISRGBToGrayScale24(copy->Pixels(), w, h))
                img.ErrRaise(LastImagingError(), source, ErrorMessage(LastImagingError()));
            const uint8_t* rgb = copy->Pointer();
            for (size_t i = 0; i < grey.size(); ++i)
                grey[i] = rgb[i * 3];
            written = ISWriteJPG(dest, grey.data(), w, h, 8, resolution, jpg);
        } else {
            ImgX_Buffer& b = converted(8);
            const Palette& pal = b.Palette();
            const uint8_t* p = b.Pointer();
            switch (imageType) {
            case kPNG: written = ISWritePNG(dest, p, w, h, 8, coloursInUse(b), &pal, resolution, png); break;
            case kTIF: written = ISWriteTIFF(dest, p, w, h, 8, &pal, tifCompression, resolution); break;
            case kPCX: written = ISWritePCX(dest, p, w, h, 8, &pal); break;
            case kTGA: written = ISWriteTGA(dest, p, w, h, 8, &pal); break;
            case kBMP: written = ISWriteBMP(dest, p, w, h, 8, coloursInUse(b), &pal, img.Attrib(ixaBMPOption).toBool()); break;
            case kPSD: written = ISWritePSD(dest, p, w, h, 8, &pal); break;
            default: break;
            }
        }
    } else {
        ImgX_Buffer& b = converted(24);
        const uint8_t* p = b.Pointer();
        switch (imageType) {
        case kJPG: written = ISWriteJPG(dest, p, w, h, 24, resolution, jpg); break;
        case kPNG: written = ISWritePNG(dest, p, w, h, 24, 0, nullptr, resolution, png); break;
        case kTIF: written = ISWriteTIFF(dest, p, w, h, 24, nullptr, tifCompression, resolution); break;
        case kPCX: written = ISWritePCX(dest, p, w, h, 24, nullptr); break;
        case kTGA: written = ISWriteTGA(dest, p, w, h, 24, nullptr); break;
        case kBMP: written = ISWriteBMP(dest, p, w, h, 24, 0, nullptr, img.Attrib(ixaBMPOption).toBool()); break;
        case kWMF: written = ISWriteRGBToWMF(dest, p, w, h, img.Attrib(ixaWMFOption).toBool()); break;
        case kEMF: written = ISWriteRGBToEMF(dest, p, w, h); break;
        case kPSD: written = ISWritePSD(dest, p, w, h, 24, nullptr); break;
        default: break;
        }
    }
    img.f_EndProgress();
    if (!written) {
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
    if (imageType < kJPG || imageType > kWBMP)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid Image Type Parameter");
    const std::string path = TrimBlanks(imagePath);
    std::unique_ptr<ISDest> dest = ISOpenFileDest(path);
    if (!dest)
        img.ErrRaise(LastImagingError(), source, ErrorMessage(LastImagingError()));
    // On an error the destination goes with the stack and takes its partial file with it.
    WriteImage(*dest, imageType, bitsPerPixel);
    if (!ISCloseDest(dest))
        img.ErrRaise(LastImagingError(), source, ErrorMessage(LastImagingError()));
    img.f_SetAttrib(ixaLastFilePath, QString::fromStdString(path));
    img.f_SetAttrib(ixaLastFileName, QString::fromStdString(FileNameOfPath(path)));
    img.f_SetAttrib(ixaLastFileType, QString::number(imageType));
    img.SetIsChanged(false);
}

void ImgX_Export::ToMemoryFile(std::vector<uint8_t>& buffer, int32_t imageType, int32_t bitsPerPixel)
{
    using namespace islib;
    ImgX& img = GetImgX();
    const std::string source = "ImgX.Export.ToMemoryFile";
    if (img.f_GetBuffer().IsEmpty())
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "No Image Data");
    if (imageType < kJPG || (imageType > kBMP && imageType != kPSD))
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid Image Type Parameter");
    if (bitsPerPixel != 24 && bitsPerPixel != 8 && bitsPerPixel != 0)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid BitsPerPixel Property");
    // The destination grows as the writer needs: no guess at the encoded size can fail.
    std::unique_ptr<ISDest> dest = ISOpenMemoryDest();
    try {
        WriteImage(*dest, imageType, bitsPerPixel);
    } catch (const VLError& e) {
        img.ErrRaise(e.number, source, e.description);
    }
    if (ISGetSize(*dest) == 0)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "No bytes were written to the buffer.");
    buffer = std::move(dest->bytes());
}
