#pragma once
// Pixel effects of our imaging library: resampling, turns, flips, shears, tone curves,
// blur and sharpen, convolution, colour matrix, palette mapping with dithering and
// alpha blending. Every routine keeps the conventions of ISLib.h: 24-bit images are
// rows of exactly 3 x width bytes (red, green, blue), top row first; a routine returns
// true on success, or false with a last-error code (IS_ERR_BADPARAM for a bad size or
// argument, IS_ERR_MEMORY, IS_ERR_ABORTED when the progress callback asked to stop).
// Source and destination never overlap unless a routine says it works in place.
//
// Colours handed to these routines are plain 0x00BBGGRR values (red in the low byte).

#include "platform/imglib/ISLib.h"

#include <cstdint>
#include <span>

namespace islib {

// ---- Resampling -------------------------------------------------------------------

// Resamples src (sw x sh) to dst (dw x dh) with a separable Catmull-Rom cubic
// (a = -0.5). On an axis that shrinks the kernel is stretched by the reduction factor,
// so every source pixel contributes (no aliasing); on an axis that keeps its size the
// pass is a plain copy. Both passes work in 14-bit fixed point and round to nearest.
bool ISResizeRGB(const uint8_t* src, int32_t sw, int32_t sh, uint8_t* dst, int32_t dw, int32_t dh);

// Resamples a 24-bit image to another size by area averaging: each target pixel is the mean
// of the source area it covers (weighted by coverage), so shrinking never aliases and
// enlarging repeats pixels smoothly at their edges.
bool ISDecimateRGB(std::span<const uint8_t> src, int32_t srcWidth, int32_t srcHeight,
                   std::span<uint8_t> dst, int32_t dstWidth, int32_t dstHeight);

// As ISResizeRGB, but pixels of maskColor stay out of the averaging: a destination pixel
// whose nearest source pixel has the mask colour gets exactly the mask colour, any
// other is the weighted mean of the non-mask pixels under the kernel. A transparent
// colour therefore neither bleeds into the picture nor frays at its edges.
bool ISResizeRGBMasked(const uint8_t* src, int32_t sw, int32_t sh, uint8_t* dst, int32_t dw, int32_t dh,
                       uint32_t maskColor);

// ---- Turns, flips, shears ---------------------------------------------------------

// Quarter-turn modes: 0 = 90 degrees clockwise (the top-left corner goes to the top
// right), 1 = 180 degrees, 2 = 270 degrees clockwise.
//
// Out of place: dst receives the turned image (h x w for modes 0 and 2, w x h for 1).
bool ISQuickRotateRGBTo(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t mode);
// In place over w x h x 3 bytes; after mode 0 or 2 the memory holds h-wide rows. Modes 0
// and 2 need a scratch image and fail with IS_ERR_MEMORY, leaving the pixels untouched,
// when it cannot be had.
bool ISQuickRotateRGB(uint8_t* pixels, int32_t w, int32_t h, int32_t mode);

// Turns src by any angle, clockwise for a positive angle (so pi/2 agrees with quarter-turn
// mode 0). The result is the bounding box of the turned picture, ceil(|w cos| + |h sin|)
// by ceil(|w sin| + |h cos|), sampled bilinearly; what the picture does not cover takes
// backColor, and its edge is blended with it. Returns an empty block on failure.
PixelBlock ISRotateRGB(const uint8_t* src, int32_t w, int32_t h, double radians, uint32_t backColor,
                       int32_t& newWidth, int32_t& newHeight);

// Mirrors every row in place (bytesPerPixel 1 to 4).
bool ISFlipHorizontalImage(uint8_t* pixels, int32_t w, int32_t h, int32_t bytesPerPixel);
// Reverses the order of the rows in place.
bool ISVertFlipBuf(uint8_t* pixels, int32_t rowBytes, int32_t h);
// Mirrors a 24-bit image from src into dst (which may be src): direction 0 left to right,
// 1 top to bottom. One pass, where a copy and an in-place flip would take two.
bool ISFlipRGBTo(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t direction);

// Shears src onto a canvas |offset| wider (X) or taller (Y) filled with backColor. In a
// horizontal shear row y moves right by offset x y / (h - 1) pixels relative to the top
// row (a negative offset moves the lower rows left); a vertical shear moves column x
// down by offset x x / (w - 1). Fractional positions are blended between neighbours.
bool ISShearRGBX(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t offset, uint32_t backColor);
bool ISShearRGBY(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t offset, uint32_t backColor);

// ---- Tone, blur, sharpen, filters -------------------------------------------------

// Brightness and contrast, each -1..1, through one 256-entry curve applied in place:
// with v in 0..1, brightness b first (b < 0: v x (1 + b); else v + (1 - v) x b), then
// contrast c as a slope tan((c + 1) x pi / 4) about the middle grey 0.5; clamped and
// rounded. (0, 0) leaves every byte as it is; c = -1 gives flat grey, c = 1 a threshold.
bool ISApplyBrightnessContrastToRGB(uint8_t* pixels, int32_t w, int32_t h, double brightness, double contrast);
// The same curve from src into dst (which may be src).
bool ISApplyBrightnessContrastToRGBTo(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, double brightness,
                                      double contrast);

// Gaussian blur, separable, edges extended: sigma = 0.5 + 0.035 x percent pixels
// (percent 1..100, so 0.535..4.0), radius ceil(3 sigma).
bool ISBlurRGB(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t percent);

// 3 x 3 sharpening: v' = v + s x (v - mean of the 8 neighbours) with s = percent / 50
// (percent 1..100, so 0.02..2.0), edges extended, clamped.
bool ISSharpenRGB(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t percent);

// Convolution with a cols x rows kernel (both odd, at most 63) of doubles laid out
// column index fastest: weight (i, j) at weights[i + j x cols] applies to the pixel
// i - cols/2 columns right and j - rows/2 rows below. Each channel becomes
// sum / divisor, rounded and clamped; edges extended. divisor 0 is refused.
bool ISApplyConvolutionFilterToRGB(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst,
                                   int32_t cols, int32_t rows, const double* weights, double divisor);

// 3 x 3 colour matrix: output channel j (0 red, 1 green, 2 blue) = sum over input
// channels i of m[i + 3 j] x in(i), divided by divisor, rounded and clamped. Only the
// channels in the mask (bit 0 red, 1 green, 2 blue) are computed; the others keep their
// input value, or become 0 with zeroOthers. With feedback the channels are computed in
// order red, green, blue and each later one reads the new values of the earlier ones.
bool ISApplyMatrixToRGB(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t channels,
                        bool zeroOthers, bool feedback, double divisor, const double* m);

// ---- Palettes ---------------------------------------------------------------------

enum class Dithering { None, FloydSteinberg, Ordered };

// Maps every pixel of a 24-bit image to the index of the nearest of n (1..256) palette
// entries, by squared distance in RGB (the first of equally near entries wins).
// Floyd-Steinberg spreads each pixel's error 7/16 right, 3/16 below left, 5/16 below,
// 1/16 below right, in serpentine order; Ordered adds an 8 x 8 Bayer threshold scaled to
// the palette's mean spacing (255 / (cbrt n - 1), at most 255) before the mapping.
bool ISRGBTo8BitBestFit(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t n,
                        const RGBQuad* palette, Dithering dithering = Dithering::None);

// ---- Blending ---------------------------------------------------------------------

// Blends top (tw x th) onto base (bw x bh) at (x, y) through an 8-bit mask of tw x th
// bytes (0 keeps the base, 255 takes the top): base' = base + (top - base) x a / 255,
// rounded. Only the part inside the base is drawn; any position is allowed.
bool ISAlphaBlendRGB(uint8_t* base, int32_t bw, int32_t bh, const uint8_t* top, int32_t tw, int32_t th,
                     int32_t x, int32_t y, const uint8_t* mask);

// Lays `top` on `bottom` with its top left corner at (x, y) of the bottom image; the part
// that falls outside the bottom image is left out. opacity 0..1 (1 copies, 0 leaves the
// bottom as it was): result = bottom + (top - bottom) * opacity.
bool ISOverlayRGB(std::span<uint8_t> bottom, int32_t bottomWidth, int32_t bottomHeight,
                  std::span<const uint8_t> top, int32_t topWidth, int32_t topHeight,
                  int32_t x, int32_t y, double opacity);

// As ISOverlayRGB, leaving out the top pixels whose colour equals transColor (a colour
// value: red in the lowest byte, then green, then blue).
bool ISOverlayRGBTrans(std::span<uint8_t> bottom, int32_t bottomWidth, int32_t bottomHeight,
                       std::span<const uint8_t> top, int32_t topWidth, int32_t topHeight,
                       int32_t x, int32_t y, double opacity, uint32_t transColor);

} // namespace islib
