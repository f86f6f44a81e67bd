/*
 * Loads, captures and draws the pictures of skinned buttons. Loading a face set reads the ready
 * image at once and only names the other two; asking for a state reads its image on first use and
 * keeps it for later draws.
 */
#include "controls/FaceBytes.h"

#include "imaging/ImgX.h"
#include "imaging/ImgX_Buffer.h"
#include "imaging/ImgX_Import.h"
#include "output/modUtilities.h"

void DrawFace(gdi::DeviceContext& dc, const QImage& face, int32_t left, int32_t top)
{
    if (face.isNull())
        return;
    // The caller's stretch mode is put back afterwards, since the context outlives this call.
    const int32_t oldMode = dc.setStretchBltMode(gdi::COLORONCOLOR);
    dc.stretchImage(left, top, face.width(), face.height(), face, 0, 0, face.width(), face.height(), gdi::SRCCOPY);
    dc.setStretchBltMode(oldMode);
}

void PictureBytes::Load(const std::string& fileName)
{
    image = ProgramGraphicImage(fileName);
    width = image.width();
    height = image.height();
}

void PictureBytes::Capture(gdi::DeviceContext& dc, int32_t left, int32_t top, int32_t w, int32_t h)
{
    ImgX captured;
    captured.Import().FromDeviceContext(&dc, left, top, w, h, "");
    width = captured.Width();
    height = captured.Height();
    // The copy gives the image its own pixels, because captured is destroyed on return.
    image = captured.f_GetBuffer().DIB().copy().convertToFormat(QImage::Format_RGB32);
}

void PictureBytes::Render(gdi::DeviceContext& dc, int32_t left, int32_t top) const
{
    DrawFace(dc, image, left, top);
}

void FaceBytes::Load(const std::string& baseName, const std::string& extension)
{
    ready.Load(baseName + "Ready." + extension);
    // Drops the picture of an earlier base name; Read would otherwise find it non-null and keep
    // returning it.
    depressed_ = {};
    depressed_.graphic.Name(baseName + "Depressed." + extension);
    grey_ = {};
    grey_.graphic.Name(baseName + "Grey." + extension);
}

const PictureBytes& FaceBytes::Read(Later& face)
{
    if (face.picture.image.isNull()) {
        face.picture.image = face.graphic.Image();
        face.picture.width = face.picture.image.width();
        face.picture.height = face.picture.image.height();
    }
    return face.picture;
}

const PictureBytes& FaceBytes::Of(FaceState state) const
{
    switch (state) {
    case FaceState::Depressed: return Read(depressed_);
    case FaceState::Grey: return Read(grey_);
    // None also draws as ready.
    default: return ready;
    }
}
