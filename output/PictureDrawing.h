#pragma once
// Drawing one picture on a surface: its processing, its frame, the picture cut to its outline
// shape, and the placeholder of a picture that cannot be shown. The picture element drives
// these for the canvas, the preview, the printer and page images; only the scale, the
// surface and the image it starts from differ.

#include <QImage>
#include <cstdint>
#include <string>

class ImgX;
namespace gdi { class DeviceContext; }

// What a picture element does to its picture, in the order it is done.
struct PictureProcessing {
    bool flipV = false;
    bool flipH = false;
    double brightness = 0;   // -100 to 100 after rounding; 0 = none
    double contrast = 0;
    int32_t bsEffect = 0;    // 0 none, 1 blur, 2 sharpen
    double bsMagnitude = 0;
    bool makeGray = false;

    // The strength blur or sharpen is applied with; below 1 neither changes a pixel.
    int32_t BlurSharpenStrength() const;
    // Blur and sharpen look different at another pixel size: only one that changes pixels
    // needs the whole picture.
    bool NeedsFullPicture() const { return (bsEffect == 1 || bsEffect == 2) && BlurSharpenStrength() >= 1; }

    bool operator==(const PictureProcessing&) const = default;
};

// Applies the processing to the image: flips (top to bottom first), brightness and contrast
// (rounded, halves to even, in one call, only when either is not near zero), blur or sharpen
// with the rounded strength, grey. Errors of the imaging library pass to the caller.
void ProcessPicture(ImgX& image, const PictureProcessing& processing);

// The image's pixels as a bitmap for the drawing routines.
QImage BitmapOfImage(ImgX& image);

struct PictureFrameStyle {
    int32_t red = 0, green = 0, blue = 0;
    double thickness = 0;   // twips on each side
};

// The frame of a picture whose box on the surface is x, y, w, h at px, py pixels per twip:
// nothing for a thickness of 0.00001 twips or less; otherwise tx = px x thickness and
// ty = py x thickness (rounded, at least 1). A plain picture (shape 0) gets the box grown by
// tx, ty filled in the colour (the picture then covers all but the border); a shaped one an
// unfilled outline of the shape just inside the grown box, with a pen of twice the larger of
// tx, ty but at most half the grown box's smaller side less 10.
// seeThrough: the picture has transparent parts, so a plain one's frame is only the border
// (the page, not the frame's colour, shows through).
void DrawPictureFrame(gdi::DeviceContext& dc, int32_t shape, int32_t x, int32_t y, int32_t w, int32_t h,
                      double px, double py, const PictureFrameStyle& frame, bool seeThrough = false);

// The outline pen of a shaped picture's frame: twice the larger border, at most half the
// framed box's smaller side less 10, and never below one pixel.
int32_t FramePenWidth(int32_t tx, int32_t ty, int32_t framedWidth, int32_t framedHeight);

// The mask (black inside the outline of shape over the whole bitmap, white outside) and the
// sprite (the bitmap inside the outline, black outside) of a shaped picture.
void CreateMaskAndSprite(int32_t shape, const QImage& bitmap, QImage& mask, QImage& sprite);

// Draws the bitmap into the box x, y, w, h: unscaled (the part that fits) when w is not
// larger than the bitmap, otherwise stretched from the whole bitmap by the nearest pixel.
// A shaped picture (shape 1 or more) is cut to its outline so the surface shows outside it:
// through the mask and sprite where the surface can be read back, as one image with the
// outside transparent where it cannot (a printer).
// opacity, where not null, is the bitmap's transparency (a grey image of its size, each
// pixel's alpha in its colours): the bitmap is then laid over what the surface holds, each
// pixel by its alpha, the same way on every surface.
void DrawPictureBitmap(gdi::DeviceContext& dc, const QImage& bitmap, int32_t shape, int32_t x, int32_t y,
                       int32_t w, int32_t h, const QImage& opacity = QImage());

// The box of a picture that cannot be shown: yellow with "Source Image Unloadable" for an
// unloadable one, cyan with "Source Image Missing" for a missing one, and below that the file
// name and the full path, in Arial 10, black, 10 pixels in from the box's top-left corner.
void DrawPicturePlaceholder(gdi::DeviceContext& dc, int32_t x, int32_t y, int32_t w, int32_t h, bool unloadable,
                            const std::string& fileName, const std::string& fullPath);
