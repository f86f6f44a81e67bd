// Effects that cut, shear, extend or overlay the canvas, filter it, or reduce it to a palette.
#include "imaging/ImgX_Effects.h"

#include <array>
#include <cmath>
#include <functional>

#include "imaging/ImgX_EffectsFrame.h"
#include "imaging/ImgX_Support.h"
#include "platform/Rounding.h"
#include "platform/SystemInfo.h"
#include "platform/VLError.h"
#include "platform/imglib/ISPixels.h"
#include "platform/imglib/codecs/ISCodecs.h"
#include "platform/imglib/effects/ISEffects.h"

// Cuts, shears, extends, overlays and filters pixels, mostly by handing flat buffers to the
// imaging library. An EffectFrame accompanies each effect: it supplies the error source, the
// current buffer in 24-bit form, the new result buffer and finally handOver. Overlay and
// ResizeCanvas paste through the image's own f_Overlay, while ApplyPalette and Dither fill an
// 8-bit result that needs its palette set before it is handed over. Filters and matrices arrive as
// ImgXDoubleArray, whose layout goes to the library unconverted, so the bounds are checked before
// the values are passed.
ImgXDoubleArray ImgXDoubleArray::Make2D(int32_t lower0, int32_t upper0, int32_t lower1, int32_t upper1)
{
    ImgXDoubleArray a;
    a.dims = {{lower0, upper0}, {lower1, upper1}};
    // Counts are clamped to 0 before the multiplication, so a dimension whose upper bound lies
    // below its lower one gives an empty array; cast unclamped, a negative count would become a
    // huge size_t. Bounds 0..2 and 0..2 give 9 zeros.
    a.values.assign(size_t(std::max(0, a.dims[0].count())) * size_t(std::max(0, a.dims[1].count())), 0.0);
    return a;
}

// Needs two dimensions, with i and j each inside its own bounds, as at() checks just the flat
// position. With bounds 1..3 and 1..3, element (2, 3) lies at (2 - 1) + (3 - 1) x 3 = 7, while (4,
// 1) would land on 3, which is element (1, 2).
double& ImgXDoubleArray::operator()(int32_t i, int32_t j)
{
    return values.at(size_t(i - dims[0].lower) + size_t(j - dims[1].lower) * size_t(dims[0].count()));
}

namespace {

// Count of dimension d, -1 when the array has no such dimension.
int32_t dimCount(const ImgXDoubleArray& a, size_t d)
{
    return d < a.dims.size() ? a.dims[d].count() : -1;
}

// The array's memory must hold what its bounds promise; an array of more than two
// dimensions has no element (i, j) to start from.
void requireTwoDimensions(EffectFrame& f, const ImgXDoubleArray& a, int32_t c0, int32_t c1)
{
    // The library reads c0 x c1 doubles from a bare pointer, so a shorter values vector would be
    // read past its end. A 3 by 3 array with 8 values stops here.
    if (a.dims.size() != 2 || a.values.size() < size_t(c0) * size_t(c1))
        f.raise(9, f.source, "Subscript out of range");
}

// Runs a step of ImgX::f_Overlay and raises its failure with the operation's source in
// front of the overlay's own (".GlobalAlloc", ".ISCropRGB", ".ISOverlayRGB").
void overlayStep(EffectFrame& f, const std::function<void()>& step)
{
    try {
        step();
    } catch (const VLError& e) {
        // The caught source is a mere suffix, so the result reads like
        // "ImgX.Effects.Overlay.ISOverlayRGB"; number and description pass on unchanged.
        // Exceptions of other types are not caught.
        f.raise(e.number, f.source + e.source, e.description);
    }
}

} // namespace

void ImgX_Effects::Crop(int32_t CropL, int32_t CropT, int32_t CropW, int32_t CropH, const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "Crop");
    f.requireImage();
    const int32_t W = f.current().Width(), H = f.current().Height();
    int64_t l = CropL, t = CropT, w = CropW, h = CropH;
    // A negative start cuts the rectangle rather than moving it: CropL = -10 with CropW = 50 keeps
    // columns 0 to 39. The 64-bit copies hold the sums even for extreme arguments.
    if (l < 0) {
        w += l;
        l = 0;
    }
    if (t < 0) {
        h += t;
        t = 0;
    }
    // A rectangle that starts exactly at the right or bottom edge (l == W or t == H) still passes
    // and gives an all-black result.
    if (w <= 0 || h <= 0 || l > W || t > H)
        f.badArgument("Invalid Crop Dimensions.");
    f.startProgress("Cropping Image");
    // These casts lose nothing: w and h can only have shrunk, and l and t are at most W and H.
    const int32_t cw = int32_t(w), ch = int32_t(h), cl = int32_t(l), ct = int32_t(t);
    std::unique_ptr<ImgX_Buffer> result = f.allocate(cw, ch, 24, f.source + ".GlobalAlloc");
    ImgX_Buffer& cur = f.current24();
    const std::string stepSource = f.source + ".ISCropRGB";
    // The part of the rectangle that lies on the image; the rest of the result is black.
    const int32_t iw = int32_t(std::min<int64_t>(w, W - l)), ih = int32_t(std::min<int64_t>(h, H - t));
    // A rectangle wholly on the image is cut straight into the result. Otherwise the black fill
    // comes first and the inner part is pasted over it at (0, 0): with W = 100, l = 80 and w = 50,
    // iw is 20 and the right 30 columns stay black.
    if (iw == cw && ih == ch) {
        f.library(stepSource, [&] { return islib::ISCropRGB(cur.Pixels(), W, H, result->Pixels(), cl, ct, cw, ch); });
    } else {
        f.library(stepSource, [&] { return islib::ISFillRGB(result->Pixels(), cw, ch, 0, 0, 0); });
        if (iw > 0 && ih > 0) {
            ImgX_Buffer inside;
            if (!inside.Allocate(iw, ih, 24))
                f.outOfMemory(f.source + ".GlobalAlloc");
            f.library(stepSource, [&] {
                return islib::ISCropRGB(cur.Pixels(), W, H, inside.Pixels(), cl, ct, iw, ih)
                    && islib::ISOverlayRGB(result->Pixels(), cw, ch, inside.Pixels(), iw, ih, 0, 0, 1.0);
            });
        }
    }
    f.handOver(std::move(result), UndoText, "Crop " + dec(cl) + "," + dec(ct) + " - " + dec(cw) + "," + dec(ch));
}

void ImgX_Effects::Skew(int32_t Direction, int32_t Offset, int32_t BackColor, const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "Skew");
    f.requireImage();
    if (Direction != 0 && Direction != 1)
        f.badArgument("Invalid Direction Parameter");
    // Tested after Direction, so a wrong direction is reported even with offset 0. A zero offset
    // leaves no undo level.
    if (Offset == 0)
        return;
    f.startProgress("Skewing image");
    const int32_t W = f.current().Width(), H = f.current().Height();
    // The canvas grows by the absolute offset along the shear: width 100 with Offset -30 makes
    // 130. Widening before abs keeps INT32_MIN valid, and a size beyond 32 bits is reported as out
    // of memory instead of being truncated by the cast below.
    const int64_t grown = int64_t(Direction == 0 ? W : H) + std::abs(int64_t(Offset));
    if (grown > INT32_MAX)
        f.outOfMemory(f.source + ".GlobalAlloc");
    std::unique_ptr<ImgX_Buffer> result = f.allocate(Direction == 0 ? int32_t(grown) : W,
                                                     Direction == 0 ? H : int32_t(grown), 24, f.source + ".GlobalAlloc");
    int32_t back = f.translate(BackColor);
    // Unlike in ResizeCanvas, a colour that does not translate is no error here: the background
    // becomes black.
    if (back == -1)
        back = 0;
    ImgX_Buffer& cur = f.current24();
    if (Direction == 0)
        f.library(f.source + ".ISShearRGBX",
                  [&] { return islib::ISShearRGBX(cur.Pointer(), W, H, result->Pointer(), Offset, uint32_t(back)); });
    else
        f.library(f.source + ".ISShearRGBY",
                  [&] { return islib::ISShearRGBY(cur.Pointer(), W, H, result->Pointer(), Offset, uint32_t(back)); });
    f.handOver(std::move(result), UndoText, (Direction == 0 ? "Skew Horizontal " : "Skew Vertical ") + dec(Offset));
}

void ImgX_Effects::ResizeCanvas(int32_t NewWidth, int32_t NewHeight, int32_t BackColor, int32_t XOffset,
                                int32_t YOffset, const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "ResizeCanvas");
    // There is no requireImage in this effect: an empty image simply receives a canvas of
    // BackColor. Four zeros mean nothing to do, but a zero size with a non-zero offset goes on to
    // the error below.
    if (NewWidth == 0 && NewHeight == 0 && XOffset == 0 && YOffset == 0)
        return;
    if (NewWidth < 1 || NewHeight < 1)
        f.badArgument("Invalid Width or Height Parameter");
    const int32_t back = f.translate(BackColor);
    if (back == -1)
        f.badArgument("Invalid BackColor Parameter");
    std::unique_ptr<ImgX_Buffer> result = f.allocate(NewWidth, NewHeight, 24, f.source + ".GlobalAlloc");
    // The fill must come before the overlay, which would otherwise be wiped out; what the old
    // image does not cover keeps this colour.
    result->Fill(back);
    if (!f.current().IsEmpty()) {
        f.startProgress("Resizing image canvas.");
        ImgX_Buffer& cur = f.current24();
        overlayStep(f, [&] { f.img.f_Overlay(cur, *result, XOffset, YOffset, 100, -1); });
    }
    f.handOver(std::move(result), UndoText, "Resize Canvas " + dec(NewWidth) + "X" + dec(NewHeight));
}

namespace {

// The common course of both kinds of Overlay once the top image's size (w, h) is known:
// makeTop delivers the top pixels at 24 bits.
void overlayImage(EffectFrame& f, int32_t w, int32_t h, const std::function<std::unique_ptr<ImgX_Buffer>()>& makeTop,
                  int32_t L, int32_t T, int32_t Opacity, int32_t TranspColor, const std::string& UndoText)
{
    const int64_t W = f.current().Width(), H = f.current().Height();
    // A top image wholly outside ends the call without change, error or undo level, before makeTop
    // spends a conversion on it. With w = 30, L = -30 is outside, while L = -29 leaves one column
    // on the image. W and H are 64-bit, and so are the sums, which therefore cannot overflow.
    if (L > W || T > H || int64_t(L) + w <= 0 || int64_t(T) + h <= 0)
        return;
    f.startProgress("Overlaying image.");
    std::unique_ptr<ImgX_Buffer> top = makeTop();
    // The paste goes onto a copy, so a failure inside f_Overlay cannot leave the image half
    // overlaid.
    std::unique_ptr<ImgX_Buffer> base = f.fullCopy(f.source);
    overlayStep(f, [&] { f.img.f_Overlay(*top, *base, L, T, Opacity, TranspColor); });
    f.handOver(std::move(base), UndoText, "Overlay " + dec(Opacity) + "%");
}

// The checks both kinds of Overlay begin with; then opacity clamped to 1..100 and the
// transparent colour translated (-1 when it does not translate: nothing is transparent).
void overlayArguments(EffectFrame& f, bool hasTop, int32_t& Opacity, int32_t& TranspColor)
{
    f.requireImage();
    if (!hasTop)
        f.badArgument("TopImage parameter must be an ImgX object or a Picture object.");
    Opacity = std::clamp(Opacity, 1, 100);
    if (TranspColor != -1)
        TranspColor = f.translate(TranspColor);
}

} // namespace

void ImgX_Effects::Overlay(ImgX* TopImage, int32_t L, int32_t T, int32_t Opacity, int32_t TranspColor,
                           const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "Overlay");
    overlayArguments(f, TopImage != nullptr, Opacity, TranspColor);
    // Relies on overlayArguments having thrown for a null TopImage, which is dereferenced here.
    ImgX_Buffer& topBuffer = TopImage->f_GetBuffer();
    if (topBuffer.IsEmpty())
        f.badArgument("Overlay ImgX contains no image data.");
    overlayImage(
        f, topBuffer.Width(), topBuffer.Height(),
        [&] {
            int32_t bits = 24;
            // The overlay works on a 24-bit copy, whatever the depth of the top image, whose own
            // buffer stays with its owner.
            std::unique_ptr<ImgX_Buffer> top = topBuffer.Copy(true, bits);
            if (!top || top->IsEmpty())
                f.outOfMemory(f.source);
            return top;
        },
        L, T, Opacity, TranspColor, UndoText);
}

void ImgX_Effects::Overlay(const PictureRef& TopImage, int32_t L, int32_t T, int32_t Opacity, int32_t TranspColor,
                           const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "Overlay");
    overlayArguments(f, TopImage != nullptr, Opacity, TranspColor);
    // A picture is measured in hundredths of a millimetre: through twips to screen pixels.
    const int32_t w = int32_t(RoundHalfEven(TopImage->himetricWidth() * 0.5669292 / ScreenTwipsPerPixelX()));
    const int32_t h = int32_t(RoundHalfEven(TopImage->himetricHeight() * 0.5669292 / ScreenTwipsPerPixelY()));
    // The computed w and h serve just the test for a picture lying outside the image.
    overlayImage(
        f, w, h,
        [&] {
            // The buffer takes the size that comes with the converted pixels, which need not equal
            // the measured one.
            int32_t width = 0, height = 0;
            islib::PixelBlock pixels = islib::ISQImageToRGB(TopImage->image(), width, height);
            if (!pixels)
                f.raise(LastImagingError(), f.source + ".ISHBITMAPToRGB");
            auto top = std::make_unique<ImgX_Buffer>();
            top->SetBuffer(std::move(pixels), width, height, 24);
            return top;
        },
        L, T, Opacity, TranspColor, UndoText);
}

void ImgX_Effects::ApplyFilter(const ImgXDoubleArray& Filter, double k, const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "ApplyFilter");
    f.requireImage();
    // A missing dimension reads as -1. Odd counts give the filter a centre element.
    const int32_t c0 = dimCount(Filter, 0), c1 = dimCount(Filter, 1);
    // Bounds below 0 would hand the library an element that is not the array's first.
    if (c0 == -1 || c1 == -1 || c0 % 2 == 0 || c1 % 2 == 0 || Filter.dims[0].lower < 0 || Filter.dims[1].lower < 0)
        f.badArgument("Filter must contain a 2 dimensional array of Doubles where each dimension has an odd number "
                      "of elements.");
    f.startProgress("Applying Filter");
    std::unique_ptr<ImgX_Buffer> result = f.blankCopy(24, f.source);
    ImgX_Buffer& cur = f.current24();
    requireTwoDimensions(f, Filter, c0, c1);
    // In effect both dimensions must start at 0: 0..2 passes, 1..3 raises error 9 here, and -1..1
    // has already failed with the argument message. By now current24 has run, so this error can
    // come after the conversion to 24 bits.
    if (Filter.dims[0].lower != 0 || Filter.dims[1].lower != 0)
        f.raise(9, f.source, "Subscript out of range");
    f.library(f.source, [&] {
        return islib::ISApplyConvolutionFilterToRGB(cur.Pointer(), result->Width(), result->Height(), result->Pointer(),
                                                    c0, c1, Filter.values.data(), k);
    });
    f.handOver(std::move(result), UndoText, "Apply Filter");
}

void ImgX_Effects::ApplyMatrix(const ImgXDoubleArray& Matrix, double k, int32_t Channels, bool ZeroOtherChannels,
                               bool Feedback, const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "ApplyMatrix");
    f.requireImage();
    // Channels is a set of three bits, at least one of which must be on.
    if (Channels > 7 || Channels < 1)
        f.badArgument("Invalid Value for Channels Parameter.");
    // The lower bounds are free here: 1..3 serves as well as 0..2, since values.data() begins at
    // the first element either way.
    if (dimCount(Matrix, 0) != 3 || dimCount(Matrix, 1) != 3)
        f.badArgument("Matrix must contain a 3 by 3 array of Doubles.");
    f.startProgress("Applying Matrix");
    std::unique_ptr<ImgX_Buffer> result = f.blankCopy(24, f.source);
    ImgX_Buffer& cur = f.current24();
    requireTwoDimensions(f, Matrix, 3, 3);
    f.library(f.source, [&] {
        return islib::ISApplyMatrixToRGB(cur.Pointer(), result->Width(), result->Height(), result->Pointer(), Channels,
                                         ZeroOtherChannels, Feedback, k, Matrix.values.data());
    });
    f.handOver(std::move(result), UndoText, "Apply Matrix");
}

void ImgX_Effects::ApplyPalette(int32_t PaletteType, const QVariant& Palette, const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "ApplyPalette");
    f.requireImage();
    if (PaletteType < 0 || PaletteType > 2)
        f.badArgument("Invalid value for PaletteType parameter.");
    islib::Palette pal{};
    int32_t n = 0;
    if (PaletteType == 0) {
        // The type must match exactly: a QVariantList of integers is refused although it could be
        // converted, and so is the default, invalid QVariant.
        if (!Palette.isValid() || Palette.metaType() != QMetaType::fromType<QList<int32_t>>())
            f.badArgument("Palette parameter is not valid.  It must be an array of long integers.");
        const QList<int32_t> colors = Palette.value<QList<int32_t>>();
        // An 8-bit pixel can index 256 entries, so further colours in the list are ignored.
        n = int32_t(std::min<qsizetype>(colors.size(), 256));
        if (n <= 0)
            f.badArgument("Palette array contains no data.");
        for (int32_t i = 0; i < n; ++i) {
            uint8_t rgb[3];
            f.extractRGB(f.translate(colors[i]), rgb);
            // Palette entries run blue, green, red, the reverse of what extractRGB delivers.
            pal[size_t(i)] = {rgb[2], rgb[1], rgb[0], 0};
        }
    } else if (PaletteType == 1) {
        // Our displays are all true colour: none has a system palette to map to.
        f.badArgument("Device does not support palettes.");
    } else {
        // A cube of six levels per channel, 51 apart. Red 5, green 2, blue 0 gives index 36 x 5 +
        // 6 x 2 + 0 = 192 and the colour (255, 102, 0).
        n = 216;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    pal[size_t(36 * r + 6 * g + b)] = {uint8_t(51 * b), uint8_t(51 * g), uint8_t(51 * r), 0};
    }
    f.startProgress("Applying Palette");
    std::unique_ptr<ImgX_Buffer> result =
        f.allocate(f.current().Width(), f.current().Height(), 8, f.source + ".GlobalAlloc");
    ImgX_Buffer& cur = f.current24();
    // Passing n confines the match to the entries filled above; the rest of pal is zero and would
    // otherwise count as black.
    f.library(f.source, [&] {
        return islib::ISRGBTo8BitBestFit(cur.Pointer(), cur.Width(), cur.Height(), result->Pointer(), n, pal.data());
    });
    // The pixels are mere indices, so the palette has to be in the buffer before handOver.
    result->SetPalette(pal);
    f.handOver(std::move(result), UndoText, "Apply Palette");
}

void ImgX_Effects::Dither(int32_t Colors, const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "Dither");
    f.requireImage();
    if (Colors < 2 || Colors > 256)
        f.badArgument("Invalid value for Colors parameter. Valid values range from 2 to 256.");
    f.startProgress("Dithering to " + dec(Colors) + " Colors");
    std::unique_ptr<ImgX_Buffer> result = f.blankCopy(8, f.source + ".GlobalAlloc");
    ImgX_Buffer& cur = f.current24();
    islib::Palette pal{};
    // The optimal palette of that many colours, then error diffusion onto it.
    f.library(f.source + ".ISQuantizeRGBTo8Bit", [&] {
        // The order matters: the first call fills pal, which the second reads. If the first fails
        // the second is skipped, and either failure is raised under the same source.
        return islib::ISGet8BitPaletteFromRGB(cur.Pixels(), result->Width(), result->Height(), Colors, pal)
            && islib::ISRGBTo8BitBestFit(cur.Pointer(), result->Width(), result->Height(), result->Pointer(), Colors,
                                         pal.data(), islib::Dithering::FloydSteinberg);
    });
    result->SetPalette(pal);
    f.handOver(std::move(result), UndoText, "Dither to " + dec(Colors) + " Colors");
}
