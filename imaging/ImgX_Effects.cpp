// Effects that change the geometry, the tones or the sharpness of an image: the ones
// the album runs on every picture it shows, prints or saves.
#include "imaging/ImgX_Effects.h"

#include <QString>

#include <cmath>

#include "imaging/ImgX_EffectsFrame.h"
#include "platform/Rounding.h"
#include "platform/VLError.h"
#include "platform/imglib/ISPixels.h"
#include "platform/imglib/effects/ISEffects.h"

namespace {

// Side of an image scaled so that the other side becomes `given`, in 64 bits, rounded
// halves to even, and never below one pixel.
int32_t scaledSide(int32_t side, int32_t given, int32_t otherSide)
{
    const double v = RoundHalfEven(double(int64_t(side) * int64_t(given)) / double(otherSide));
    // The upper bound keeps the conversion to int32_t defined when a long, thin image is scaled up
    // enormously.
    return int32_t(std::clamp(v, 1.0, double(INT32_MAX)));
}

} // namespace

void ImgX_Effects::Resize(int32_t NewWidth, int32_t NewHeight, bool Decimate, int32_t MaskColor,
                          const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "Resize");
    f.requireImage();
    if (NewWidth < 1)
        f.badArgument("Invalid Width Parameter");
    const int32_t W = f.current().Width(), H = f.current().Height();
    int32_t nw = NewWidth, nh = NewHeight;
    // Without a height, NewWidth sets the longer side: for 800, a 3000 x 2000 image becomes 800 x
    // 533 and a 2000 x 3000 one 533 x 800. A square image takes the second branch and gets 800 x
    // 800.
    if (NewHeight < 1) {
        if (W > H) {
            nh = scaledSide(H, NewWidth, W);
        } else {
            nh = NewWidth;
            nw = scaledSide(W, NewWidth, H);
        }
    }
    f.startProgress("Resizing image.");
    // -1 stands for "no mask" and must not be translated as a colour. Should translate itself give
    // -1, the unmasked branches below apply.
    if (MaskColor != -1)
        MaskColor = f.translate(MaskColor);
    std::unique_ptr<ImgX_Buffer> result = f.allocate(nw, nh, 24, f.source + ".GlobalAlloc");
    ImgX_Buffer& cur = f.current24();
    const int32_t w = cur.Width(), h = cur.Height();
    // Decimation is used only when both sides shrink; 3000 x 2000 to 3000 x 1000 goes through
    // ISResizeRGB even with Decimate set.
    if (MaskColor == -1 && nh < h && nw < w && Decimate) {
        f.library(f.source + ".ISDecimateRGB",
                  [&] { return islib::ISDecimateRGB(cur.Pixels(), w, h, result->Pixels(), nw, nh); });
    } else if (MaskColor == -1) {
        f.library(f.source + ".ISResizeRGB",
                  [&] { return islib::ISResizeRGB(cur.Pointer(), w, h, result->Pointer(), nw, nh); });
    } else {
        f.library(f.source + ".ISResizeRGBMasked", [&] {
            return islib::ISResizeRGBMasked(cur.Pointer(), w, h, result->Pointer(), nw, nh, uint32_t(MaskColor));
        });
    }
    f.handOver(std::move(result), UndoText, "Resize " + dec(nw) + " X " + dec(nh));
}

void ImgX_Effects::Rotate(float Degrees, int32_t BackColor, const std::string& UndoText)
{
    // The angle is handled in whole tenths of a degree: 12.34 becomes 123.
    const double tenthsExact = RoundHalfEven(double(Degrees) * 10.0);
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    // It runs before the frame exists, so a bad angle raises even without an image.
    if (!(tenthsExact >= double(INT32_MIN) && tenthsExact <= double(INT32_MAX)))
        RaiseError(IMGX_ERR_OVERFLOW, "Overflow", "ImgX.Effects.Rotate");
    const int32_t tenths = int32_t(tenthsExact);
    EffectFrame f(GetImgX(), "Rotate");
    f.requireImage();
    int32_t back = f.translate(BackColor);
    // A background of -1 is no colour, so the corners are filled with black (0).
    if (back == -1)
        back = 0;
    // The remainder keeps the sign of its operand in C++, so negative angles are lifted into 0 to
    // 3599: -90 degrees is -900, then 2700.
    int32_t norm = tenths % 3600;
    if (norm < 0)
        norm += 3600;
    // The factor is pi / 1800, radians per tenth of a degree: 900 gives about 1.5708.
    const double radians = norm * 0.00174532925199433;
    f.startProgress("Rotating image " + QString::number(double(Degrees), 'g', 7).toStdString() + " degrees.");
    ImgX_Buffer& cur = f.current24();
    const int32_t w = cur.Width(), h = cur.Height();
    const std::string stepSource = f.source + ".ISRotateRGB";
    auto result = std::make_unique<ImgX_Buffer>();
    if (norm == 900 || norm == 1800 || norm == 2700) {
        // Quarter turns go straight from the current pixels into the new block.
        const bool half = norm == 1800;
        // Allocate only answers false, so the last error is cleared first; otherwise the code
        // raised below could be left over from an earlier failure.
        islib::ISSetLastError(islib::IS_ERR_OK);
        // A half turn keeps width and height; the other two quarter turns swap them.
        if (!result->Allocate(half ? w : h, half ? h : w, 24))
            f.raise(LastImagingError(), stepSource);
        f.library(stepSource, [&] {
            // The turn is numbered from 0: 900 gives 0, 1800 gives 1 and 2700 gives 2.
            return islib::ISQuickRotateRGBTo(cur.Pointer(), w, h, result->Pointer(), norm / 900 - 1);
        });
    } else {
        int32_t nw = 0, nh = 0;
        islib::PixelBlock block;
        // The new size depends on the angle, so the routine allocates the block itself and reports
        // its size in nw and nh. SetBuffer may read them only after this step. An angle of 0 comes
        // this way too.
        f.library(stepSource, [&] {
            block = islib::ISRotateRGB(cur.Pointer(), w, h, radians, uint32_t(back), nw, nh);
            return bool(block);
        });
        result->SetBuffer(std::move(block), nw, nh, 24);
    }
    f.handOver(std::move(result), UndoText,
               "Rotate " + QString::number(norm / 10.0, 'f', 1).toStdString() + " Degrees");
}

void ImgX_Effects::Flip(int32_t Direction, const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "Flip");
    f.requireImage();
    // The library step gets Direction unchanged, so only its two known values pass: 0 is
    // horizontal, 1 vertical.
    if (Direction != 0 && Direction != 1)
        f.badArgument("Invalid Direction Parameter");
    f.startProgress("Flipping Image");
    auto [result, source] = f.mapTarget(f.source + ".GlobalAlloc");
    f.library(f.source + (Direction == 0 ? ".ISFlipHorizontalRGB" : ".ISVertFlipBuf"), [&] {
        return islib::ISFlipRGBTo(source, result->Width(), result->Height(), result->Pointer(), Direction);
    });
    f.handOver(std::move(result), UndoText, Direction == 0 ? "Flip Horizontal" : "Flip Vertical");
}

namespace {

// Brightness and Contrast: one library step, two entries that differ in texts only.
void toneCurve(ImgX& img, const char* name, int32_t brightness, int32_t contrast, const std::string& progressText,
               const std::string& defaultUndo, const std::string& undoText)
{
    // The name goes to the frame and into the error source, so the two entries stay apart in
    // messages although they share the library step.
    EffectFrame f(img, name);
    f.requireImage();
    if (brightness < -100 || brightness > 100)
        f.badArgument("Brightness must be in the range of -100 to 100");
    if (contrast < -100 || contrast > 100)
        f.badArgument("Contrast must be in the range of -100 to 100");
    auto [result, source] = f.mapTarget(std::string("ImgX.") + name + ".GlobalAlloc");
    f.startProgress(progressText);
    f.library(f.source + ".ISApplyBrightnessAndContrast", [&] {
        // Percentages become fractions from -1.0 to 1.0: 25 is passed as 0.25.
        return islib::ISApplyBrightnessContrastToRGBTo(source, result->Width(), result->Height(), result->Pointer(),
                                                       brightness / 100.0, contrast / 100.0);
    });
    f.handOver(std::move(result), undoText, defaultUndo);
}

} // namespace

void ImgX_Effects::Brightness(int32_t Brightness, int32_t Contrast, const std::string& UndoText)
{
    // The second value is named only when it is used: 10 and 0 give "Brightness: 10", while 10 and
    // -5 add "  Contrast: -5". toneCurve checks the ranges afterwards.
    std::string undo = "Brightness: " + dec(Brightness);
    if (Contrast != 0)
        undo += "  Contrast: " + dec(Contrast);
    toneCurve(GetImgX(), "Brightness", Brightness, Contrast, "Adjusting Brightness", undo, UndoText);
}

// Takes contrast first, the reverse of Brightness, while toneCurve expects brightness first. The
// two int32_t arguments would swap without a compiler error.
void ImgX_Effects::Contrast(int32_t Contrast, int32_t Brightness, const std::string& UndoText)
{
    std::string undo = "Contrast: " + dec(Contrast);
    if (Brightness != 0)
        undo += "  Brightness: " + dec(Brightness);
    toneCurve(GetImgX(), "Contrast", Brightness, Contrast, "Adjusting Contrast", undo, UndoText);
}

void ImgX_Effects::Blur(int32_t Percent, const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "Blur");
    f.requireImage();
    // Below 1 percent nothing is handed over, so the image stays as it is. The image check has
    // already run by then, whereas Sharpen returns before making its frame.
    if (Percent < 1)
        return;
    // Larger values count as 100, in the progress and undo texts as well: 150 reads "Blur 100%".
    Percent = std::min(Percent, 100);
    f.startProgress("Blurring Image " + dec(Percent) + "%");
    std::unique_ptr<ImgX_Buffer> result = f.blankCopy(24, f.source);
    ImgX_Buffer& cur = f.current24();
    f.library(f.source, [&] {
        return islib::ISBlurRGB(cur.Pointer(), result->Width(), result->Height(), result->Pointer(), Percent);
    });
    f.handOver(std::move(result), UndoText, "Blur " + dec(Percent) + "%");
}

void ImgX_Effects::Sharpen(int32_t Percent, const std::string& UndoText)
{
    // Comes before the frame and the image check, so a percentage below 1 returns quietly even
    // when there is no image.
    if (Percent < 1)
        return;
    Percent = std::min(Percent, 100);
    EffectFrame f(GetImgX(), "Sharpen");
    f.requireImage();
    f.startProgress("Sharpening image " + dec(Percent) + "%");
    std::unique_ptr<ImgX_Buffer> result = f.blankCopy(24, f.source + ".GlobalAlloc");
    ImgX_Buffer& cur = f.current24();
    f.library(f.source + ".ISSharpenRGB", [&] {
        return islib::ISSharpenRGB(cur.Pointer(), result->Width(), result->Height(), result->Pointer(), Percent);
    });
    f.handOver(std::move(result), UndoText, "Sharpen " + dec(Percent) + "%");
}

void ImgX_Effects::GrayScale(const std::string& UndoText)
{
    EffectFrame f(GetImgX(), "GrayScale");
    f.requireImage();
    f.startProgress("Converting to grayscale.");
    // The gray routine overwrites the pixels it reads, so it needs a copy that already holds them,
    // unlike the blank target of Blur and Sharpen. The current buffer is not written by that step.
    std::unique_ptr<ImgX_Buffer> copy = f.fullCopy(f.source + ".GlobalAlloc");
    f.library(f.source + ".ISRGBToGrayScale24",
              [&] { return islib::ISRGBToGrayScale24(copy->Pixels(), copy->Width(), copy->Height()); });
    f.handOver(std::move(copy), UndoText, "Gray Scale");
}
