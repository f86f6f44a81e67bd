// Pixel routines of the imaging library.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/imglib/ISPixels.h"
#include "platform/imglib/effects/ISEffects.h"

using namespace islib;

namespace {

std::vector<uint8_t> Noise(int32_t width, int32_t height, uint32_t seed)
{
    // The standard fixes the output of mt19937, so one seed gives the same picture on every
    // platform and the limits in the tests stay meaningful.
    std::mt19937 random(seed);
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    // Smooth gradients with a little noise, like a photograph.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            // The remainder is made an int before 4 is taken off, because an unsigned subtraction
            // would wrap. The noise runs from -4 to 4, and without the clamp a -4 at the left edge
            // would be stored as 252.
            p[0] = uint8_t(std::clamp<int>(x * 255 / width + int(random() % 9) - 4, 0, 255));
            p[1] = uint8_t(std::clamp<int>(y * 255 / height + int(random() % 9) - 4, 0, 255));
            p[2] = uint8_t(std::clamp<int>((x + y) * 127 / (width + height) + 60 + int(random() % 9) - 4, 0, 255));
        }
    return rgb;
}

TEST(ISPixels, CountsColoursSmallAndLarge)
{
    // Four pixels with one repeat. The colours 1 2 3 and 3 2 1 have the same bytes in another
    // order and must count as two.
    std::vector<uint8_t> small = {1, 2, 3, 1, 2, 3, 3, 2, 1, 0, 0, 0};
    EXPECT_EQ(ISCountRGBColors(small, 2, 2), 3u);
    // 4096 x 4096 is exactly 2 to the 24th pixels, so writing the pixel number into the three
    // bytes produces each possible colour once.
    std::vector<uint8_t> all(4096 * 4096 * 3);
    for (uint32_t i = 0; i < 4096u * 4096u; ++i) {
        all[i * 3] = uint8_t(i >> 16);
        all[i * 3 + 1] = uint8_t(i >> 8);
        all[i * 3 + 2] = uint8_t(i);
    }
    EXPECT_EQ(ISCountRGBColors(all, 4096, 4096), 1u << 24);
    // Above the limit the answer is the limit plus one, meaning "more than 256". Below it, as in
    // the next line, the count is exact.
    EXPECT_EQ(ISCountRGBColorsUpTo(all, 4096, 4096, 256), 257u);
    EXPECT_EQ(ISCountRGBColorsUpTo(small, 2, 2, 256), 3u);
}

TEST(ISPixels, RefuseShortSpansAndBadSizes)
{
    std::vector<uint8_t> rgb(10), out(100);
    Palette palette{};
    // Cleared first, so that the error read afterwards must come from the refused call. Four
    // pixels need 12 bytes and rgb has 10.
    ISSetLastError(0);
    EXPECT_EQ(ISCountRGBColors(rgb, 2, 2), 0u);
    EXPECT_EQ(ISGetLastError(), IS_ERR_BADPARAM);
    EXPECT_FALSE(IS8BitToRGB(rgb, 4, 3, palette, out));
    // The buffers suffice here (27 of 100 bytes and 9 of 10), so the colour count of 1 is what
    // gets refused.
    EXPECT_FALSE(ISQuantizeRGBTo8Bit(out, 3, 3, rgb, 1, palette));
    EXPECT_FALSE(ISDecimateRGB(out, 0, 3, out, 1, 1));
    EXPECT_FALSE(ISCropRGB(out, 5, 5, out, 3, 3, 3, 3));   // rectangle leaves the source
    EXPECT_FALSE(ISRGBToDIB(out, 4, 2, out, 8));            // stride shorter than a row
    // The const span is the source: its 100 bytes do not fit into the 10 of the destination.
    EXPECT_FALSE(ISMemCpy(std::span<uint8_t>(rgb), std::span<const uint8_t>(out)));
}

TEST(ISPixels, QuantiseKeepsFewColoursExactly)
{
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 600; ++i) {
        // 37 is odd, so the first 256 steps reach each value of c once. The picture therefore has
        // exactly 256 colours, the most a palette can hold without loss.
        const int c = (i * 37) % 256;
        rgb.insert(rgb.end(), {uint8_t(c), uint8_t(255 - c), uint8_t(c / 2)});
    }
    std::vector<uint8_t> indexes(600), back(1800);
    Palette palette{};
    ASSERT_TRUE(ISQuantizeRGBTo8Bit(rgb, 30, 20, indexes, 256, palette));
    ASSERT_TRUE(IS8BitToRGB(indexes, 30, 20, palette, back));
    EXPECT_EQ(back, rgb);
}

TEST(ISPixels, QuantiseChoosesAGoodPaletteForPhotographs)
{
    const int32_t w = 320, h = 240;
    const std::vector<uint8_t> rgb = Noise(w, h, 7);
    std::vector<uint8_t> indexes(size_t(w) * h), back(rgb.size());
    Palette palette{};
    ASSERT_TRUE(ISQuantizeRGBTo8Bit(rgb, w, h, indexes, 256, palette));
    ASSERT_TRUE(IS8BitToRGB(indexes, w, h, palette, back));
    double squared = 0;
    int worst = 0;
    for (size_t i = 0; i < rgb.size(); ++i) {
        // Widened to int first, since the difference can be negative.
        const int d = int(rgb[i]) - back[i];
        squared += d * d;
        worst = std::max(worst, std::abs(d));
    }
    const double rms = std::sqrt(squared / rgb.size());
    EXPECT_LT(rms, 5.0);
    EXPECT_LT(worst, 40);
    // The reduction uses many of the entries, and a palette from RGB is the same palette.
    Palette alone{};
    // Both routes must choose the same entries in the same order, or indexes made by one would
    // show wrong colours with the palette of the other.
    ASSERT_TRUE(ISGet8BitPaletteFromRGB(rgb, w, h, 256, alone));
    EXPECT_EQ(alone, palette);
    Palette sixteen{};
    ASSERT_TRUE(ISGet8BitPaletteFromRGB(rgb, w, h, 16, sixteen));
    // Index 16 is the first entry beyond the sixteen asked for and must stay zero.
    EXPECT_EQ(sixteen[16], RGBQuad{});
}

TEST(ISPixels, DecimateAveragesAreasAndEnlargesByRepeating)
{
    // 4 x 2 image: left half black, right half white -> 2 x 1: black, white.
    std::vector<uint8_t> src = {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255,
                                0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
    std::vector<uint8_t> half(6);
    ASSERT_TRUE(ISDecimateRGB(src, 4, 2, half, 2, 1));
    EXPECT_EQ(half, (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}));
    // 4 x 2 -> 1 x 1: the mean.
    std::vector<uint8_t> one(3);
    ASSERT_TRUE(ISDecimateRGB(src, 4, 2, one, 1, 1));
    // Half black and half white average 127.5, which rounds up to 128.
    EXPECT_EQ(one, (std::vector<uint8_t>{128, 128, 128}));
    // 3 -> 2 across: the middle pixel is shared half and half.
    std::vector<uint8_t> three = {0, 0, 0, 90, 90, 90, 180, 180, 180}, two(6);
    ASSERT_TRUE(ISDecimateRGB(three, 3, 1, two, 2, 1));
    // Each target pixel covers 1.5 source pixels: (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 180) / 1.5
    // = 150.
    EXPECT_EQ(two, (std::vector<uint8_t>{30, 30, 30, 150, 150, 150}));
    // 1 x 1 -> 3 x 2: every pixel the same.
    std::vector<uint8_t> dot = {10, 20, 30}, big(18);
    ASSERT_TRUE(ISDecimateRGB(dot, 1, 1, big, 3, 2));
    for (size_t i = 0; i < big.size(); i += 3)
        EXPECT_EQ(std::tuple(big[i], big[i + 1], big[i + 2]), std::tuple(10, 20, 30));
}

TEST(ISPixels, CropCopiesTheRectangle)
{
    std::vector<uint8_t> src(5 * 4 * 3);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = uint8_t(i);
    std::vector<uint8_t> out(2 * 2 * 3);
    ASSERT_TRUE(ISCropRGB(src, 5, 4, out, 3, 2, 2, 2));
    // The first byte is (2 * 5 + 3) * 3 = 39. The second row starts one source row, 15 bytes,
    // later at 54.
    EXPECT_EQ(out, (std::vector<uint8_t>{39, 40, 41, 42, 43, 44, 54, 55, 56, 57, 58, 59}));
}

TEST(ISPixels, OverlayClipsBlendsAndLeavesTheTransparentColourOut)
{
    std::vector<uint8_t> bottom(4 * 3 * 3, 100);
    std::vector<uint8_t> top = {200, 200, 200, 0, 0, 255};   // 2 x 1: grey, blue
    // Position (3, 2) is the last pixel of the bottom image. Without clipping, the blue pixel
    // would be written past the end of the buffer.
    ASSERT_TRUE(ISOverlayRGB(bottom, 4, 3, top, 2, 1, 3, 2, 1.0));   // only the grey falls inside
    EXPECT_EQ(bottom[(2 * 4 + 3) * 3], 200);
    EXPECT_EQ(bottom[(2 * 4 + 2) * 3], 100);
    ASSERT_TRUE(ISOverlayRGB(bottom, 4, 3, top, 2, 1, 0, 0, 0.5));
    EXPECT_EQ(bottom[0], 150);
    // An opacity of 0.5 becomes the weight 128 of 256, and the added 128 rounds: 45568 >> 8 = 178.
    EXPECT_EQ(bottom[5], uint8_t((100 * 128 + 255 * 128 + 128) >> 8));
    ASSERT_TRUE(ISOverlayRGB(bottom, 4, 3, top, 2, 1, -5, 0, 1.0));   // wholly outside: nothing
    const uint32_t blue = 0xFF0000;   // colour value: blue in the third byte
    // Row 1 is still untouched at 100, so the second pixel shows that the transparent blue was
    // left out.
    ASSERT_TRUE(ISOverlayRGBTrans(bottom, 4, 3, top, 2, 1, 0, 1, 1.0, blue));
    EXPECT_EQ(bottom[(1 * 4) * 3], 200);
    EXPECT_EQ(std::tuple(bottom[(4 + 1) * 3], bottom[(4 + 1) * 3 + 2]), std::tuple(100, 100));
}

TEST(ISPixels, GreyUsesRec601WeightsAndFillAndPack)
{
    std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    ASSERT_TRUE(ISRGBToGrayScale24(rgb, 4, 1));
    // Red gives 0.299 * 255 = 76, green 0.587 * 255 = 150 and blue 0.114 * 255 = 29. White must
    // stay 255, so the weights have to add up to one.
    EXPECT_EQ(rgb, (std::vector<uint8_t>{76, 76, 76, 150, 150, 150, 29, 29, 29, 255, 255, 255}));
    ASSERT_TRUE(ISFillRGB(rgb, 2, 2, 1, 2, 3));
    EXPECT_EQ(rgb, (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}));
    std::vector<uint8_t> dib(2 * 4 * 2 + 8, 0xEE);   // stride 12: 4 bytes of padding a row
    ASSERT_TRUE(ISRGBToDIB(rgb, 2, 2, dib, 12));
    // Each pixel becomes blue, green, red and 255. The padding keeps its 0xEE, which shows that
    // the routine writes no further than the row's pixels.
    EXPECT_EQ((std::vector<uint8_t>(dib.begin(), dib.begin() + 12)),
              (std::vector<uint8_t>{3, 2, 1, 255, 3, 2, 1, 255, 0xEE, 0xEE, 0xEE, 0xEE}));
    Palette palette{};
    // The entry is in blue, green, red order, as the packed bytes are. Its fourth byte is 0, yet
    // 255 must be packed.
    palette[9] = RGBQuad{30, 20, 10, 0};
    std::vector<uint8_t> indexed = {9};
    std::vector<uint8_t> packed(4);
    ASSERT_TRUE(IS8BitToDIB(indexed, 1, 1, palette, packed, 4));
    EXPECT_EQ(packed, (std::vector<uint8_t>{30, 20, 10, 255}));
}

} // namespace
