// The imaging library's effect routines on small generated images.
#include "platform/imglib/effects/ISEffects.h"

#include "common/EffectsSupport.h"

#include <cmath>

using namespace islib;
using fx::flat;
using fx::pattern;
using fx::Pixels;

namespace {

const uint8_t* px(const Pixels& p, int32_t w, int32_t x, int32_t y) { return fx::at(p, w, x, y); }

// Compares the three colour bytes of one pixel, so both pointers must have three readable bytes.
bool samePixel(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

} // namespace

TEST(ISQuickRotate, EveryModeMovesEveryPixelWhereTheTurnPutsIt)
{
    // Odd sizes larger than one tile in both directions, so partial tiles are covered.
    const int32_t w = 301, h = 517;
    const Pixels src = pattern(w, h);
    for (int32_t mode = 0; mode <= 2; ++mode) {
        // The half turn (mode 1) keeps the row width. The quarter turns swap the sides, so their
        // output rows are h pixels long.
        const int32_t dw = mode == 1 ? w : h;
        // Both entry points get the same picture: one writes to a separate buffer, the other
        // overwrites its own copy. The results must match byte for byte.
        Pixels out(src.size()), inPlace = src;
        ASSERT_TRUE(ISQuickRotateRGBTo(src.data(), w, h, out.data(), mode));
        ASSERT_TRUE(ISQuickRotateRGB(inPlace.data(), w, h, mode));
        EXPECT_EQ(out, inPlace) << "mode " << mode;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // Where source pixel (x, y) must land. For (0, 0) in the 301 x 517 picture, mode 0
                // gives (516, 0), mode 1 gives (300, 516) and mode 2 gives (0, 300).
                const int32_t tx = mode == 0 ? h - 1 - y : mode == 1 ? w - 1 - x : y;
                const int32_t ty = mode == 0 ? x : mode == 1 ? h - 1 - y : w - 1 - x;
                // ASSERT stops at the first wrong pixel; an EXPECT could print a message for each
                // of the 155617 pixels.
                ASSERT_TRUE(samePixel(px(src, w, x, y), px(out, dw, tx, ty))) << mode << " " << x << "," << y;
            }
    }
}

TEST(ISQuickRotate, RefusesABadMode)
{
    Pixels p = pattern(3, 2);
    EXPECT_FALSE(ISQuickRotateRGB(p.data(), 3, 2, 3));
    EXPECT_EQ(ISGetLastError(), IS_ERR_BADPARAM);
    // A refused call must leave the buffer as it was, which matters because this routine works in
    // place.
    EXPECT_EQ(p, pattern(3, 2));
}

TEST(ISRotate, AngleZeroKeepsSizeAndPixels)
{
    const Pixels src = pattern(9, 5);
    int32_t nw = 0, nh = 0;
    // The new size comes back through nw and nh, and the pixels in a block that tests false on
    // failure.
    PixelBlock out = ISRotateRGB(src.data(), 9, 5, 0.0, 0, nw, nh);
    ASSERT_TRUE(out);
    EXPECT_EQ(nw, 9);
    EXPECT_EQ(nh, 5);
    EXPECT_TRUE(std::equal(src.begin(), src.end(), out.data()));
}

TEST(ISRotate, QuarterAngleAgreesWithTheQuarterTurn)
{
    const Pixels src = pattern(8, 6);
    int32_t nw = 0, nh = 0;
    // The angle is in radians: acos(0) is a quarter turn. The expected size is the source size
    // with its sides swapped.
    PixelBlock out = ISRotateRGB(src.data(), 8, 6, std::acos(0.0), 0x0000FF, nw, nh);
    ASSERT_TRUE(out);
    ASSERT_EQ(nw, 6);
    ASSERT_EQ(nh, 8);
    Pixels turned(src.size());
    // Mode 0 is the reference, so this also fixes the direction in which a positive angle turns.
    ASSERT_TRUE(ISQuickRotateRGBTo(src.data(), 8, 6, turned.data(), 0));
    // A quarter turn in radians is not exact in a double, so interpolated values may round one
    // level away from the whole-pixel turn.
    for (size_t i = 0; i < turned.size(); ++i)
        EXPECT_NEAR(out.data()[i], turned[i], 1) << i;
}

TEST(ISRotate, FreeAngleGrowsToTheBoundingBoxAndFillsTheCorners)
{
    const Pixels src = flat(20, 10, 200, 200, 200);
    int32_t nw = 0, nh = 0;
    PixelBlock out = ISRotateRGB(src.data(), 20, 10, std::atan(1.0), 0x00FF0000, nw, nh);   // 45 degrees
    ASSERT_TRUE(out);
    EXPECT_EQ(nw, 22);   // ceil(30 / sqrt 2) = ceil(21.21)
    EXPECT_EQ(nh, 22);
    // Pixels are stored red, green, blue, while the colour value holds red in its lowest byte. The
    // fill 0x00FF0000 therefore has to appear as the bytes 0, 0, 255.
    const uint8_t blue[3] = {0, 0, 255}, grey[3] = {200, 200, 200};
    // The first and last pixels are opposite corners of the canvas, which the turned picture does
    // not reach. Pixel (11, 11) lies next to the centre of the 22 x 22 canvas and must keep the
    // source grey.
    EXPECT_TRUE(samePixel(out.data(), blue));
    EXPECT_TRUE(samePixel(out.data() + (size_t(nw) * nh - 1) * 3, blue));
    EXPECT_TRUE(samePixel(out.data() + (size_t(11) * nw + 11) * 3, grey));
}

TEST(ISFlip, HorizontalMirrorsRowsAndTwiceRestores)
{
    const int32_t w = 7, h = 3;
    const Pixels src = pattern(w, h);
    Pixels p = src;
    // The last argument is the number of bytes per pixel. With 3, whole pixels trade places and
    // their channels keep their order; the grey row below uses 1. The odd width also covers a
    // middle column that is its own mirror.
    ASSERT_TRUE(ISFlipHorizontalImage(p.data(), w, h, 3));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            ASSERT_TRUE(samePixel(px(p, w, x, y), px(src, w, w - 1 - x, y)));
    ASSERT_TRUE(ISFlipHorizontalImage(p.data(), w, h, 3));
    EXPECT_EQ(p, src);
    std::vector<uint8_t> gray = {1, 2, 3, 4};
    ASSERT_TRUE(ISFlipHorizontalImage(gray.data(), 4, 1, 1));
    EXPECT_EQ(gray, (std::vector<uint8_t>{4, 3, 2, 1}));
}

TEST(ISFlip, VerticalReversesRows)
{
    const int32_t w = 5, h = 4;
    const Pixels src = pattern(w, h);
    Pixels p = src;
    // The second argument is the row length in bytes, not pixels: 5 * 3 = 15 here.
    ASSERT_TRUE(ISVertFlipBuf(p.data(), w * 3, h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            ASSERT_TRUE(samePixel(px(p, w, x, y), px(src, w, x, h - 1 - y)));
}

TEST(ISBrightnessContrast, CurveEnds)
{
    // Brightness b moves a value towards white or black by that fraction: 0.5 takes 0 to 127.5,
    // rounded to 128, and -0.5 takes 200 to 100. Contrast -1 flattens everything to 128, and
    // contrast 1 pushes values below the middle to 0 and those above it to 255.
    struct Case {
        double b, c;
        uint8_t in, out;
    } cases[] = {
        {0, 0, 37, 37},     {0, 0, 255, 255},  {1, 0, 10, 255},   {-1, 0, 200, 0},
        {0, -1, 10, 128},   {0, -1, 250, 128}, {0, 1, 120, 0},    {0, 1, 140, 255},
        {0.5, 0, 0, 128},   {-0.5, 0, 200, 100},
    };
    for (const Case& k : cases) {
        Pixels p = flat(3, 2, k.in, k.in, k.in);
        ASSERT_TRUE(ISApplyBrightnessContrastToRGB(p.data(), 3, 2, k.b, k.c));
        // The first and last bytes are compared, so a loop that stops before the end of the buffer
        // is noticed.
        EXPECT_EQ(p[0], k.out) << k.b << " " << k.c << " " << int(k.in);
        EXPECT_EQ(p.back(), k.out);
    }
}

TEST(ISBrightnessContrast, ContrastSpreadsAroundTheMiddle)
{
    Pixels dark = flat(1, 1, 64, 64, 64), light = flat(1, 1, 192, 192, 192);
    ASSERT_TRUE(ISApplyBrightnessContrastToRGB(dark.data(), 1, 1, 0, 0.3));
    ASSERT_TRUE(ISApplyBrightnessContrastToRGB(light.data(), 1, 1, 0, 0.3));
    EXPECT_LT(dark[0], 64);
    EXPECT_GT(light[0], 192);
    // A brightness of 1.5 lies outside the range and must be refused, not clamped.
    EXPECT_FALSE(ISApplyBrightnessContrastToRGB(dark.data(), 1, 1, 1.5, 0));
}

TEST(ISBlurSharpen, FlatImagesStayFlat)
{
    // The three channels differ, so mixing them up would show. The borders are compared too: if
    // pixels beyond the edge counted as black, the outer rows and columns would change.
    const Pixels src = flat(17, 9, 10, 128, 250);
    for (int32_t percent : {1, 50, 100}) {
        Pixels out(src.size());
        ASSERT_TRUE(ISBlurRGB(src.data(), 17, 9, out.data(), percent));
        EXPECT_EQ(out, src) << "blur " << percent;
        ASSERT_TRUE(ISSharpenRGB(src.data(), 17, 9, out.data(), percent));
        EXPECT_EQ(out, src) << "sharpen " << percent;
    }
}

TEST(ISBlur, SpreadsAPointSymmetricallyAndMoreWithAHigherPercent)
{
    const int32_t n = 31;
    Pixels src = flat(n, n, 0, 0, 0);
    for (int c = 0; c < 3; ++c)
        src[(size_t(15) * n + 15) * 3 + c] = 255;
    Pixels soft(src.size()), softer(src.size());
    ASSERT_TRUE(ISBlurRGB(src.data(), n, n, soft.data(), 10));
    ASSERT_TRUE(ISBlurRGB(src.data(), n, n, softer.data(), 100));
    EXPECT_LT(px(soft, n, 15, 15)[0], 255);
    // The higher percentage must take more light away from the centre.
    EXPECT_LT(px(softer, n, 15, 15)[0], px(soft, n, 15, 15)[0]);
    // The three equalities compare points two pixels from the centre: left with right, above with
    // below, and above with left. A kernel that is shifted or wider in one direction fails one of
    // them.
    EXPECT_EQ(px(softer, n, 13, 15)[0], px(softer, n, 17, 15)[0]);
    EXPECT_EQ(px(softer, n, 15, 13)[0], px(softer, n, 15, 17)[0]);
    EXPECT_EQ(px(softer, n, 15, 13)[0], px(softer, n, 13, 15)[0]);
    // Some light must still arrive three pixels away, so the kernel at 100 percent has a radius of
    // at least 3.
    EXPECT_GT(px(softer, n, 18, 15)[0], 0);
}

TEST(ISSharpen, OvershootsAtAnEdge)
{
    // Left half 100, right half 150.
    const int32_t w = 8, h = 3;
    Pixels src(size_t(w) * h * 3);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                src[(size_t(y) * w + x) * 3 + c] = x < 4 ? 100 : 150;
    Pixels out(src.size());
    ASSERT_TRUE(ISSharpenRGB(src.data(), w, h, out.data(), 100));
    // s = 2: 100 + 2 * (100 - (5 * 100 + 3 * 150) / 8) = 62.5 -> 62 or 63; mirror 187 or 188.
    EXPECT_NEAR(px(out, w, 3, 1)[0], 62.5, 0.5);
    EXPECT_NEAR(px(out, w, 4, 1)[0], 187.5, 0.5);
    // The outer columns have neighbours of their own value as long as the edge is extended
    // outwards, so they must not change.
    EXPECT_EQ(px(out, w, 0, 1)[0], 100);
    EXPECT_EQ(px(out, w, 7, 1)[0], 150);
}

TEST(ISResize, FlatStaysFlatAndSizesAreChecked)
{
    const Pixels src = flat(7, 5, 30, 60, 90);
    // The sizes cover enlarging, shrinking, a single pixel, growing in one direction while
    // shrinking in the other (20 x 3), and an unchanged width (7 x 9).
    for (auto [dw, dh] : {std::pair{14, 10}, {3, 2}, {1, 1}, {20, 3}, {7, 9}}) {
        Pixels out(size_t(dw) * dh * 3);
        ASSERT_TRUE(ISResizeRGB(src.data(), 7, 5, out.data(), dw, dh));
        // Filter weights that do not add up to one would shift the flat colour, at the borders
        // first, where part of the filter hangs outside.
        EXPECT_EQ(out, flat(dw, dh, 30, 60, 90)) << dw << "x" << dh;
    }
    Pixels out(3);
    EXPECT_FALSE(ISResizeRGB(src.data(), 7, 5, out.data(), 0, 1));
    EXPECT_EQ(ISGetLastError(), IS_ERR_BADPARAM);
}

TEST(ISResize, SameSizeCopiesAndDoublingKeepsEveryOriginalNearItsPlace)
{
    const Pixels src = pattern(6, 4);
    Pixels same(src.size());
    ASSERT_TRUE(ISResizeRGB(src.data(), 6, 4, same.data(), 6, 4));
    // With equal sizes the result must be exact, with no smoothing from the filter.
    EXPECT_EQ(same, src);
    // Halving a doubled picture by whole pixels gives back the original exactly
    // enough: the cubic interpolates, so the pairs straddle the original values.
    Pixels big(size_t(12) * 8 * 3), back(src.size());
    ASSERT_TRUE(ISResizeRGB(src.data(), 6, 4, big.data(), 12, 8));
    ASSERT_TRUE(ISResizeRGB(big.data(), 12, 8, back.data(), 6, 4));
    // The round trip goes through two interpolations and two roundings, so up to 12 levels of
    // difference are accepted.
    for (size_t i = 0; i < src.size(); ++i)
        EXPECT_NEAR(back[i], src[i], 12) << i;
}

TEST(ISResizeMasked, MaskColourNeitherBleedsNorFrays)
{
    // Left half mask colour (pure green), right half red.
    const int32_t w = 8, h = 4;
    Pixels src(size_t(w) * h * 3);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = &src[(size_t(y) * w + x) * 3];
            p[0] = x < 4 ? 0 : 255;
            p[1] = x < 4 ? 255 : 0;
            p[2] = 0;
        }
    Pixels out(size_t(16) * 8 * 3);
    // The mask colour is pure green, the colour of the left half. Doubling the width moves the
    // border from column 4 to column 8.
    ASSERT_TRUE(ISResizeRGBMasked(src.data(), w, h, out.data(), 16, 8, 0x00FF00));
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const uint8_t* p = px(out, 16, x, y);
            // The comparisons are exact on purpose: one blended pixel at the border would be
            // neither mask nor red. It would then show as a coloured fringe or no longer match the
            // mask colour.
            const bool mask = p[0] == 0 && p[1] == 255 && p[2] == 0;
            const bool red = p[0] == 255 && p[1] == 0 && p[2] == 0;
            EXPECT_TRUE(x < 8 ? mask : red) << x << "," << y;
        }
}

TEST(ISConvolution, IdentityBoxAndRefusals)
{
    const Pixels src = pattern(9, 7);
    Pixels out(src.size());
    const double one[1] = {1.0};
    // The last argument is the divisor of the weighted sum. A single weight of 1 with divisor 1
    // must return the source unchanged.
    ASSERT_TRUE(ISApplyConvolutionFilterToRGB(src.data(), 9, 7, out.data(), 1, 1, one, 1.0));
    EXPECT_EQ(out, src);
    const double box[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    const Pixels grey = flat(9, 7, 90, 90, 90);
    // Nine weights of 1 over 90 give 810, and divided by 9 that is 90 again, at the borders too.
    ASSERT_TRUE(ISApplyConvolutionFilterToRGB(grey.data(), 9, 7, out.data(), 3, 3, box, 9.0));
    EXPECT_EQ(out, grey);
    // 3 wide, 1 high: the weight at index 2 is the pixel to the right.
    const double right[3] = {0, 0, 1};
    ASSERT_TRUE(ISApplyConvolutionFilterToRGB(src.data(), 9, 7, out.data(), 3, 1, right, 1.0));
    EXPECT_TRUE(samePixel(px(out, 9, 2, 3), px(src, 9, 3, 3)));
    EXPECT_TRUE(samePixel(px(out, 9, 8, 3), px(src, 9, 8, 3)));   // edge extended
    // An even kernel width has no centre pixel and is refused, and so is a divisor of zero below.
    EXPECT_FALSE(ISApplyConvolutionFilterToRGB(src.data(), 9, 7, out.data(), 2, 3, box, 1.0));
    EXPECT_FALSE(ISApplyConvolutionFilterToRGB(src.data(), 9, 7, out.data(), 3, 3, box, 0.0));
}

TEST(ISMatrix, ChannelsZeroingAndFeedback)
{
    const Pixels src = flat(2, 2, 10, 20, 30);
    Pixels out(src.size());
    // Each row makes one output channel from the old red, green and blue. The first row, 0 0 1,
    // sets the new red to the old blue.
    const double swapRB[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    ASSERT_TRUE(ISApplyMatrixToRGB(src.data(), 2, 2, out.data(), 7, false, false, 1.0, swapRB));
    EXPECT_EQ(out, flat(2, 2, 30, 20, 10));
    // The mask 1 selects red alone, so green and blue keep their old values. With 7 above, all
    // three channels were written.
    ASSERT_TRUE(ISApplyMatrixToRGB(src.data(), 2, 2, out.data(), 1, false, false, 1.0, swapRB));
    EXPECT_EQ(out, flat(2, 2, 30, 20, 30));
    // The first flag clears the channels that the mask leaves out, giving 30, 0, 0 where the call
    // before gave 30, 20, 30.
    ASSERT_TRUE(ISApplyMatrixToRGB(src.data(), 2, 2, out.data(), 1, true, false, 1.0, swapRB));
    EXPECT_EQ(out, flat(2, 2, 30, 0, 0));
    // Feedback: blue reads the new red (30) instead of the old (10).
    ASSERT_TRUE(ISApplyMatrixToRGB(src.data(), 2, 2, out.data(), 7, false, true, 1.0, swapRB));
    EXPECT_EQ(out, flat(2, 2, 30, 20, 30));
    // The matrix itself is the identity; the halving comes from the divisor 2.0 in the call.
    const double halve[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ASSERT_TRUE(ISApplyMatrixToRGB(src.data(), 2, 2, out.data(), 7, false, false, 2.0, halve));
    EXPECT_EQ(out, flat(2, 2, 5, 10, 15));
}

TEST(ISBestFit, NearestEntryAndDithering)
{
    const RGBQuad pal[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    const Pixels src = flat(16, 16, 100, 100, 100);
    std::vector<uint8_t> idx(256);
    // Grey 100 is nearer to black (100 away) than to white (155 away), so without dithering all
    // 256 pixels take index 0.
    ASSERT_TRUE(ISRGBTo8BitBestFit(src.data(), 16, 16, idx.data(), 2, pal));
    EXPECT_EQ(std::count(idx.begin(), idx.end(), 0), 256);
    // Dithered, about 100/255 of the pixels turn white.
    for (Dithering d : {Dithering::FloydSteinberg, Dithering::Ordered}) {
        ASSERT_TRUE(ISRGBTo8BitBestFit(src.data(), 16, 16, idx.data(), 2, pal, d));
        const auto white = std::count(idx.begin(), idx.end(), 1);
        // The expected count is about 100.4, so 87 to 114 white pixels pass. An exact count would
        // tie the test to the details of each dithering method.
        EXPECT_NEAR(double(white), 256.0 * 100 / 255, 14.0);
    }
    EXPECT_FALSE(ISRGBTo8BitBestFit(src.data(), 16, 16, idx.data(), 0, pal));
}

TEST(ISShear, CanvasGrowsAndRowsMove)
{
    const int32_t w = 4, h = 5;
    const Pixels src = pattern(w, h);
    for (int32_t offset : {8, -8}) {
        // The canvas is wider by the size of the offset whatever its sign, and the caller has to
        // provide it: 4 + 8 = 12 pixels a row.
        const int32_t nw = w + 8;
        Pixels out(size_t(nw) * h * 3);
        ASSERT_TRUE(ISShearRGBX(src.data(), w, h, out.data(), offset, 0x00FF0000));
        // The first and last rows move by whole pixels: 0 and 8 (or 8 and 0).
        const int32_t top = offset > 0 ? 0 : 8, bottom = offset > 0 ? 8 : 0;
        for (int32_t x = 0; x < w; ++x) {
            EXPECT_TRUE(samePixel(px(out, nw, top + x, 0), px(src, w, x, 0)));
            EXPECT_TRUE(samePixel(px(out, nw, bottom + x, h - 1), px(src, w, x, h - 1)));
        }
        const uint8_t blue[3] = {0, 0, 255};
        // This corner is left empty by the top row: column 11 when that row starts at 0, column 0
        // when it starts at 8. It must hold the fill colour.
        EXPECT_TRUE(samePixel(px(out, nw, offset > 0 ? nw - 1 : 0, 0), blue));
    }
    // The vertical shear adds rows instead. Column 0 stays in place and the last column moves down
    // by the full 3 rows.
    Pixels tall(size_t(w) * (h + 3) * 3);
    ASSERT_TRUE(ISShearRGBY(src.data(), w, h, tall.data(), 3, 0));
    EXPECT_TRUE(samePixel(px(tall, w, 0, 0), px(src, w, 0, 0)));
    EXPECT_TRUE(samePixel(px(tall, w, w - 1, 3), px(src, w, w - 1, 0)));
}

TEST(ISAlphaBlend, MaskWeightsAndClipping)
{
    Pixels base = flat(4, 4, 0, 0, 0);
    const Pixels top = flat(2, 2, 255, 255, 255);
    const uint8_t mask[4] = {0, 255, 128, 255};
    // The overlay's first pixel lands on (1, 1). The weights 0, 255 and 128 then leave the base
    // alone, replace it, and mix white over black to 128.
    ASSERT_TRUE(ISAlphaBlendRGB(base.data(), 4, 4, top.data(), 2, 2, 1, 1, mask));
    EXPECT_EQ(px(base, 4, 1, 1)[0], 0);
    EXPECT_EQ(px(base, 4, 2, 1)[0], 255);
    EXPECT_EQ(px(base, 4, 1, 2)[0], 128);
    // Overhanging every edge draws only the inside part.
    Pixels small = flat(1, 1, 0, 0, 0);
    // At (-1, -1) just the overlay's last pixel covers the picture; its mask weight is 255, so the
    // result is white.
    ASSERT_TRUE(ISAlphaBlendRGB(small.data(), 1, 1, top.data(), 2, 2, -1, -1, mask));
    EXPECT_EQ(small[0], 255);
    // Adding the overlay size to INT32_MAX would overflow 32 bits, so the clipping must cope with
    // extreme positions. Nothing overlaps, and that still counts as success.
    ASSERT_TRUE(ISAlphaBlendRGB(small.data(), 1, 1, top.data(), 2, 2, INT32_MAX, INT32_MIN, mask));
}
