#pragma once
// Reading pictures into an image: image files on disk or in memory, picture objects, the
// clipboard, device contexts, DIBs, other images, byte arrays, a blank image, the screen.
// Each operation builds the new buffer first and installs it last (with an undo text), so a
// failure leaves the image as it was.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "imaging/ImgXService.h"
#include "platform/Picture.h"
#include "platform/imglib/ISLib.h"

struct ByteArray;
class ImgX;
class ImgX_Buffer;
namespace gdi { class DeviceContext; }
namespace islib { class ISSource; struct ISImageFormat; }

class ImgX_Import : public ImgXService {
public:
    explicit ImgX_Import(ImgX& owner) : ImgXService(owner) {}

    // page counts from 1; a page past the last reads the last.
    void FromFile(const std::string& imagePath, int32_t page = 1, const std::string& undoText = "");
    // As FromFile, the picture reduced to 1/reduction of its size across and down
    // (reduction 1, 2, 4 or 8; the size rounds up, as the JPEG decoder scales). A JPEG file is
    // decoded at that scale; any other type is decoded whole, reduced by area averaging and
    // its full pixels freed before the call returns. Always 24 bits.
    void FromFileReduced(const std::string& imagePath, int32_t reduction, int32_t page = 1,
                         const std::string& undoText = "");
    // The transparency of a PNG, TIFF or PSD file (which FromFile drops) as a grey 24-bit
    // image, each pixel's alpha (255 opaque) in its three colours, reduced as FromFileReduced
    // reduces the picture. False, the image as it was, for a file whose every pixel is opaque
    // or whose type holds no transparency.
    bool OpacityFromFileReduced(const std::string& imagePath, int32_t reduction);
    // buffer holds a whole image file; imageType 1 to 6 or 9. Always read at 24 bits.
    void FromMemoryFile(const std::vector<uint8_t>& buffer, int32_t imageType, const std::string& undoText = "");

    // No picture: nothing happens.
    void FromPicture(const PictureRef& newPicture, const std::string& undoText = "");
    void FromClipBoard(const std::string& undoText = "");
    // Width or height below 1 reach the device's right or bottom edge.
    void FromDeviceContext(gdi::DeviceContext* hdc, int32_t l, int32_t t, int32_t w, int32_t h,
                           const std::string& undoText = "");
    void FromPackedDIB(std::span<const uint8_t> pDIB, const std::string& undoText = "");
    void FromDIB(std::span<const uint8_t> pDIBData, std::span<const uint8_t> pBitmapInfoHeader,
                 std::span<const uint8_t> pPalette, const std::string& undoText = "");
    void FromImgX(ImgX* otherImgX, const std::string& undoText = "");
    void FromNew(int32_t width, int32_t height, int32_t backColor, const std::string& undoText = "");
    void FromScreen(const std::string& undoText = "");
    void FromByteArray(const ByteArray& bytes, const std::string& undoText = "");

private:
    void ReadFile(const std::string& imagePath, int32_t page, int32_t reduction, const std::string& undoText);
    // Reads the source as the given format; bitDepth is the depth its header gave (0 none).
    void ReadFromSource(islib::ISSource& source, const islib::ISImageFormat& format, int32_t page, int32_t bitDepth,
                        const std::string& undoText, int32_t reduction = 1);
    // Installs a 24-bit block made by a library call; an empty block raises the library's
    // error with the given source.
    void InstallRGB(islib::PixelBlock block, int32_t width, int32_t height, const std::string& source,
                    const std::string& undoText);
};
