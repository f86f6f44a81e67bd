#pragma once
// Writing an image out: picture objects, icons and cursors, byte arrays, image files on disk
// or in memory. Files are written from a copy where the save type needs another depth, so
// the image itself is never changed by a save.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/ImgXService.h"
#include "platform/Picture.h"

struct ByteArray;
namespace islib { class ISDest; struct ISImageFormat; }

class ImgX_Export : public ImgXService {
public:
    explicit ImgX_Export(ImgX& owner) : ImgXService(owner) {}

    PictureRef ToPicture();
    // Sizes of 0 or less take the system's icon (cursor) size.
    PictureRef ToIcon(int32_t width, int32_t height, bool grayScale = false);
    PictureRef ToCursor(int32_t width, int32_t height, int32_t hotSpotX, int32_t hotSpotY, bool grayScale = false);
    // The pixels as a byte-array image; an 8-bit image is brought to 24 bits first.
    void ToByteArray(ByteArray& buffer);
    // imageType: 1 JPG, 2 PNG, 3 TIF, 4 PCX, 5 TGA, 6 BMP, 7 WMF, 8 EMF, 9 PSD, 10 WBMP;
    // bitsPerPixel 24, 8 or 0 (the image's own depth; 24 for JPG). A failed write leaves
    // no file behind.
    void ToFile(const std::string& imagePath, int32_t imageType, int32_t bitsPerPixel = 0);
    // As ToFile into buffer (types 1 to 6 and 9); buffer is unchanged on failure.
    void ToMemoryFile(std::vector<uint8_t>& buffer, int32_t imageType, int32_t bitsPerPixel = 0);

private:
    // bitsPerPixel as ToFile takes it; the format saves the depth nearest it that it holds.
    void WriteImage(islib::ISDest& dest, const islib::ISImageFormat& format, int32_t bitsPerPixel);
};
