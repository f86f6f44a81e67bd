/*
 * Adjusts a picture's pixels and paints the picture, its frame or a placeholder on a device
 * context. ProcessPicture changes the image in place, BitmapOfImage then takes its pixels, and
 * DrawPictureBitmap puts them in a box. Shape 0 is the plain rectangle; for other shapes
 * CreateMaskAndSprite separates inside from outside. The frame has to be painted before the
 * bitmap, because a plain opaque picture's frame is a filled box that would cover it.
 */
#include "output/PictureDrawing.h"

#include <QPainter>
#include <algorithm>

#include "frame/modCommon.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Effects.h"
#include "imaging/ImgX_Export.h"
#include "imaging/modShapes.h"
#include "output/modUtilities.h"
#include "platform/gdi/DeviceContext.h"

namespace {

constexpr gdi::COLORREF kWhite = 0xFFFFFF;
constexpr gdi::COLORREF kBlack = 0x000000;

// The part of a bitmap that a box of w x h shows: the whole bitmap stretched to the box when
// the box is wider, else the box's share of it unscaled.
QImage BoxImage(const QImage& bitmap, int32_t w, int32_t h)
{
    // Width alone decides: a 200 x 100 bitmap in a 300 x 50 box is scaled to 300 x 50. In the copy
    // below, any part of the box beyond the bitmap comes out as zero pixels, transparent in an
    // ARGB image.
    if (w > bitmap.width())
        return bitmap.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return bitmap.copy(0, 0, w, h);
}

}  // namespace

int32_t PictureProcessing::BlurSharpenStrength() const
{
    // ProcessPicture and NeedsFullPicture share this rounded figure, so a magnitude of 0.4 counts
    // as no effect in both.
    return RoundToLong(bsMagnitude);
}

void ProcessPicture(ImgX& image, const PictureProcessing& p)
{
    ImgX_Effects& effects = image.Effects();
    if (p.flipV)
        effects.Flip(1);
    if (p.flipH)
        effects.Flip(0);
    if (IsNotNearZero(p.brightness) || IsNotNearZero(p.contrast))
        effects.Brightness(RoundToLong(p.brightness), RoundToLong(p.contrast));
    if (p.bsEffect == 1)
        effects.Blur(p.BlurSharpenStrength());
    else if (p.bsEffect == 2)
        effects.Sharpen(p.BlurSharpenStrength());
    if (p.makeGray)
        effects.GrayScale();
}

QImage BitmapOfImage(ImgX& image)
{
    // RGB32 drops any alpha, so transparency has to reach DrawPictureBitmap separately, as its
    // opacity image.
    const PictureRef picture = image.Export().ToPicture();
    return picture->image().convertToFormat(QImage::Format_RGB32);
}

void DrawPictureFrame(gdi::DeviceContext& dc, int32_t shape, int32_t x, int32_t y, int32_t w, int32_t h,
                      double px, double py, const PictureFrameStyle& frame, bool seeThrough)
{
    if (frame.thickness <= 0.00001)
        return;
    const int32_t colour = int32_t(gdi::RGB(uint8_t(frame.red), uint8_t(frame.green), uint8_t(frame.blue)));
    // At 0.1 pixels per twip a 30 twip frame is 3 pixels wide; one of 2 twips rounds to 0 and is
    // raised to 1, so a thin frame stays visible.
    const int32_t tx = std::max(1, RoundToLong(px * frame.thickness));
    const int32_t ty = std::max(1, RoundToLong(py * frame.thickness));
    const int32_t boxLeft = x - tx, boxTop = y - ty, boxWidth = w + 2 * tx, boxHeight = h + 2 * ty;
    if (shape == 0 && seeThrough) {
        // The border alone: the page shows through the picture's transparent parts.
        VLDrawShape(0, dc, boxLeft, boxTop, boxWidth, ty, colour, 1, true);
        // The top and bottom strips include the corners, so the side strips span only h and no
        // strip overlaps another.
        VLDrawShape(0, dc, boxLeft, y + h, boxWidth, ty, colour, 1, true);
        VLDrawShape(0, dc, boxLeft, y, tx, h, colour, 1, true);
        VLDrawShape(0, dc, x + w, y, tx, h, colour, 1, true);
        return;
    }
    if (shape == 0) {
        VLDrawShape(0, dc, boxLeft, boxTop, boxWidth, boxHeight, colour, 1, true);
        return;
    }
    const int32_t pen = FramePenWidth(tx, ty, boxWidth, boxHeight);
    // Half the pen lies on either side of its path, so the path moves inwards to keep the stroke
    // within the grown box. A pen of 6 gives an inset of 2.
    const int32_t inset = (pen - 1) / 2;
    VLDrawShape(shape, dc, boxLeft + inset, boxTop + inset, boxWidth - 2 * inset, boxHeight - 2 * inset, colour,
                pen, false);
}

// With borders 3 and 4, a 60 x 40 box allows 40 / 2 - 10 = 10, so the pen is 8; at height 30 the
// limit of 5 wins, and at height 20 the result 0 becomes 1.
int32_t FramePenWidth(int32_t tx, int32_t ty, int32_t framedWidth, int32_t framedHeight)
{
    // A box too small for the rule would get a pen below one pixel: it is drawn one pixel wide.
    return std::max(1, std::min(2 * std::max(tx, ty), std::min(framedWidth, framedHeight) / 2 - 10));
}

void CreateMaskAndSprite(int32_t shape, const QImage& bitmap, QImage& mask, QImage& sprite)
{
    const int32_t w = bitmap.width(), h = bitmap.height();
    mask = QImage(w, h, QImage::Format_RGB32);
    {
        // The block ends the context's life before the loop below reads the mask's rows.
        gdi::DeviceContext dc(mask);
        // A new QImage has undefined pixels, so the whole mask is whitened before the shape is
        // blackened.
        VLDrawShape(0, dc, 0, 0, w, h, int32_t(kWhite), 1, true);
        VLDrawShape(shape, dc, 0, 0, w, h, int32_t(kBlack), 2, true);
    }
    sprite = bitmap.convertToFormat(QImage::Format_RGB32);
    for (int32_t row = 0; row < h; ++row) {
        const QRgb* m = reinterpret_cast<const QRgb*>(mask.constScanLine(row));
        // The sprite may still share its pixels with the caller's bitmap; the non-const scanLine
        // detaches it, so the bitmap stays unchanged.
        QRgb* s = reinterpret_cast<QRgb*>(sprite.scanLine(row));
        // A black mask pixel inverts to 0x00FFFFFF and keeps the colour, a white one inverts to 0
        // and leaves black; the OR keeps the top byte at 0xFF.
        for (int32_t col = 0; col < w; ++col)
            s[col] &= ~m[col] | 0xFF000000u;   // AND with the inverse mask
    }
}

void DrawPictureBitmap(gdi::DeviceContext& dc, const QImage& bitmap, int32_t shape, int32_t x, int32_t y,
                       int32_t w, int32_t h, const QImage& opacity)
{
    const int32_t bw = bitmap.width(), bh = bitmap.height();
    if (!opacity.isNull()) {
        // The picture laid over what the surface holds, each pixel by its alpha, cut to its
        // outline where it has a shape.
        QImage mask, sprite;
        if (shape != 0)
            CreateMaskAndSprite(shape, bitmap, mask, sprite);
        const QImage alpha = opacity.convertToFormat(QImage::Format_RGB32);
        QImage laid = bitmap.convertToFormat(QImage::Format_ARGB32);
        // The loops stop at the smaller of the two images; pixels beyond the opacity image keep
        // the alpha they had.
        for (int32_t row = 0; row < bh && row < alpha.height(); ++row) {
            const QRgb* a = reinterpret_cast<const QRgb*>(alpha.constScanLine(row));
            const QRgb* m = shape != 0 ? reinterpret_cast<const QRgb*>(mask.constScanLine(row)) : nullptr;
            QRgb* c = reinterpret_cast<QRgb*>(laid.scanLine(row));
            for (int32_t col = 0; col < bw && col < alpha.width(); ++col) {
                // The top byte is masked off because an RGB32 pixel carries 0xFF there even when
                // it is black.
                const int outside = m && (m[col] & 0xFFFFFF) != 0;
                // The opacity image is grey, so red alone gives the alpha: 128 inside the outline
                // stays 128, outside it becomes 0.
                c[col] = qRgba(qRed(c[col]), qGreen(c[col]), qBlue(c[col]), outside ? 0 : qRed(a[col]));
            }
        }
        if (QPainter* painter = dc.painter()) {
            const QPainter::CompositionMode mode = painter->compositionMode();
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter->drawImage(x, y, BoxImage(laid, w, h));
            painter->setCompositionMode(mode);
        }
        return;
    }
    const bool stretch = w > bw;
    // For a 400 x 300 bitmap, a 200 x 150 box reads 200 x 150 pixels one to one, while an 800 x
    // 600 box reads the whole bitmap.
    const int32_t srcW = stretch ? bw : w, srcH = stretch ? bh : h;
    if (shape == 0) {
        dc.stretchImage(x, y, w, h, bitmap, 0, 0, srcW, srcH, gdi::SRCCOPY);
        return;
    }
    QImage mask, sprite;
    CreateMaskAndSprite(shape, bitmap, mask, sprite);
    if (dc.isReadable()) {
        // The AND blackens the inside and keeps the surface outside; the OR then adds the sprite,
        // whose black outside changes nothing. In the reverse order the AND would erase the
        // picture.
        dc.stretchImage(x, y, w, h, mask, 0, 0, srcW, srcH, gdi::SRCAND);
        dc.stretchImage(x, y, w, h, sprite, 0, 0, srcW, srcH, gdi::SRCPAINT);
        return;
    }
    // A surface that cannot be read back: the outside of the outline made transparent.
    QImage cut = sprite.convertToFormat(QImage::Format_ARGB32);
    for (int32_t row = 0; row < bh; ++row) {
        const QRgb* m = reinterpret_cast<const QRgb*>(mask.constScanLine(row));
        QRgb* c = reinterpret_cast<QRgb*>(cut.scanLine(row));
        for (int32_t col = 0; col < bw; ++col)
            if ((m[col] & 0xFFFFFF) != 0)
                c[col] = 0;
    }
    if (QPainter* painter = dc.painter())
        painter->drawImage(x, y, BoxImage(cut, w, h));
}

void DrawPicturePlaceholder(gdi::DeviceContext& dc, int32_t x, int32_t y, int32_t w, int32_t h, bool unloadable,
                            const std::string& fileName, const std::string& fullPath)
{
    const gdi::COLORREF colour = unloadable ? gdi::RGB(255, 255, 0) : gdi::RGB(0, 255, 255);
    const std::string first = unloadable ? "Source Image Unloadable" : "Source Image Missing";
    VLDrawShape(0, dc, x, y, w, h, int32_t(colour), 1, true);

    gdi::LogFont arial;
    arial.faceName = "Arial";
    // A negative height asks for character height instead of cell height; 10 points at 96 dpi give
    // -13.
    arial.height = -RoundToLong(10.0 * dc.dpiY() / 72.0);
    const gdi::Font oldFont = dc.selectFont(gdi::Font::fromLogFont(arial));
    const gdi::COLORREF oldText = dc.setTextColor(kBlack);
    const int32_t oldMode = dc.setBkMode(gdi::TRANSPARENT);
    // Measured after the font is selected, so the line step fits Arial and not the caller's font.
    const int32_t lineHeight = dc.getTextMetrics().height;
    const std::string lines[] = {first, "File Name: " + fileName, "Full Path:", fullPath};
    int32_t lineTop = y + 10;
    for (const std::string& line : lines) {
        dc.textOut(x + 10, lineTop, line);
        lineTop += lineHeight;
    }
    // The context goes back to the caller with its own mode, text colour and font.
    dc.setBkMode(oldMode);
    dc.setTextColor(oldText);
    dc.selectFont(oldFont);
}
