#include "controls/FaceBytes.h"

#include "imaging/ImgX.h"
#include "imaging/ImgX_Export.h"
#include "imaging/ImgX_Import.h"
#include "output/modUtilities.h"

void PictureBytes::Load(const std::string& fileName)
{
    ImgX image;
    image.Import().FromPicture(LoadProgramPicture(fileName), "");
    width = image.Width();
    height = image.Height();
    image.Export().ToByteArray(bytes);
}

void PictureBytes::Capture(gdi::DeviceContext& dc, int32_t left, int32_t top, int32_t w, int32_t h)
{
    ImgX image;
    image.Import().FromDeviceContext(&dc, left, top, w, h, "");
    width = image.Width();
    height = image.Height();
    image.Export().ToByteArray(bytes);
}

std::unique_ptr<ImgX> PictureBytes::Image() const
{
    auto image = std::make_unique<ImgX>();
    image->Import().FromByteArray(bytes, "");
    return image;
}

void PictureBytes::Render(gdi::DeviceContext& dc, int32_t left, int32_t top) const
{
    Image()->Render(dc, 0, 0, width, height, left, top, 0, 0, int32_t(gdi::SRCCOPY));
}

void FaceBytes::Load(const std::string& baseName, const std::string& extension)
{
    ready.Load(baseName + "Ready." + extension);
    depressed.Load(baseName + "Depressed." + extension);
    grey.Load(baseName + "Grey." + extension);
}

const PictureBytes& FaceBytes::Of(FaceState state) const
{
    switch (state) {
    case FaceState::Depressed: return depressed;
    case FaceState::Grey: return grey;
    default: return ready;
    }
}
