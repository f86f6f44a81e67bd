/*
 * Moves pictures between images and a plain byte array: Load lets the registered loader fill a
 * temporary image and exports its pixels, and each call of Image imports them into a new one.
 * SetProgramGraphicLoader must have run before Load.
 */
#include "imaging/clsByteArrayImage.h"

#include "imaging/ImgX.h"
#include "imaging/ImgX_Export.h"
#include "imaging/ImgX_Import.h"
#include "platform/VLError.h"

namespace {

// The local static is built on first use, so registration works even during static initialisation.
clsByteArrayImage::ProgramGraphicLoader& RegisteredLoader()
{
    static clsByteArrayImage::ProgramGraphicLoader loader;
    return loader;
}

} // namespace

ByteArray ByteArray::ForImage(int32_t width, int32_t height)
{
    ByteArray a;
    a.bounds = {{0, 2}, {0, width - 1}, {0, height - 1}};
    // Multiplied as size_t to avoid 32-bit overflow; 4 x 2 pixels take 24 bytes, without row
    // padding.
    a.bytes.resize(size_t(3) * size_t(width) * size_t(height));
    return a;
}

int32_t ByteArray::LBound(int32_t d) const
{
    return d >= 1 && d <= Dimensions() ? bounds[size_t(d - 1)].first : -1;
}

int32_t ByteArray::UBound(int32_t d) const
{
    return d >= 1 && d <= Dimensions() ? bounds[size_t(d - 1)].second : -2;
}

void clsByteArrayImage::SetProgramGraphicLoader(ProgramGraphicLoader loader)
{
    RegisteredLoader() = std::move(loader);
}

void clsByteArrayImage::Load(const std::string& strFileName)
{
    if (!RegisteredLoader())
        RaiseError(-1, "No program-graphic loader is registered.", "clsByteArrayImage.Load");
    ImgX image;
    // If the loader raises, the previous pixels and size stay.
    RegisteredLoader()(strFileName, image);
    width_ = image.Width();
    height_ = image.Height();
    image.Export().ToByteArray(pixels_);
}

std::unique_ptr<ImgX> clsByteArrayImage::Image() const
{
    auto image = std::make_unique<ImgX>();
    image->Import().FromByteArray(pixels_, "");
    return image;
}
