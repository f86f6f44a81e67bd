// Drawing an image into a device context.
#include <gtest/gtest.h>

#include "common/ImagingFixtures.h"
#include "platform/gdi/DeviceContext.h"

namespace {

// Pixel (x, y) of the source image: a distinct colour from its position (0xRRGGBB).
uint32_t SourceColour(int32_t x, int32_t y)
{
    // Each step in x adds 20 to red and each step in y adds 20 to green, so (2, 3) gives 0x324680.
    // Coordinates up to 12 give at most 250; at 13 the value 270 would no longer fit in its byte.
    return (uint32_t(x * 20 + 10) << 16) | (uint32_t(y * 20 + 10) << 8) | 0x80;
}

// Every test starts from a 10 x 8 image and a canvas of (1, 1, 1). The blue of a source pixel is
// 0x80, or 3 in the odd corner, so an untouched canvas pixel can't be mistaken for a drawn one.
class ImgXRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last pixel, (9, 7), breaks the pattern. It shows that the far corner is reached, and
        // its three different small values show a swap of channels.
        Give(image, MakeRGBBuffer(10, 8, [](int32_t x, int32_t y) {
                 return x == 9 && y == 7 ? 0x010203u : SourceColour(x, y);
             }));
        canvas = QImage(40, 30, QImage::Format_RGB32);
        canvas.fill(qRgb(1, 1, 1));
    }
    QRgb At(int x, int y) const { return canvas.pixel(x, y); }
    static QRgb Source(int32_t x, int32_t y)
    {
        const uint32_t c = SourceColour(x, y);
        return qRgb(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
    }

    ImgX image;
    QImage canvas;
};

TEST_F(ImgXRender, ZeroSizesDrawTheWholeImageAtItsOwnSize)
{
    {
        gdi::DeviceContext dc(canvas);
        // The arguments run source x, y, width, height, then target x, y, width, height. The zero
        // sizes become 10 x 8 here, so the drawing covers columns 5 to 14 and rows 4 to 11.
        image.Render(dc, 0, 0, 0, 0, 5, 4, 0, 0);
    }
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 5 && x < 15 && y >= 4 && y < 12;
            if (!inside)
                EXPECT_EQ(At(x, y), qRgb(1, 1, 1)) << x << "," << y;
            else if (x == 14 && y == 11)
                EXPECT_EQ(At(x, y), qRgb(1, 2, 3));
            else
                EXPECT_EQ(At(x, y), Source(x - 5, y - 4)) << x << "," << y;
        }
}

TEST_F(ImgXRender, StretchesAPartWithoutSmoothing)
{
    {
        gdi::DeviceContext dc(canvas);
        image.Render(dc, 2, 3, 4, 2, 0, 0, 8, 6);   // 2x across, 3x down
    }
    // The integer divisions repeat the same source pixel over each 2 x 3 block: canvas (7, 5) must
    // show source (5, 4). Any blending between neighbours would break the exact comparison.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(x, y), Source(2 + x / 2, 3 + y / 3)) << x << "," << y;
    EXPECT_EQ(At(8, 0), qRgb(1, 1, 1));
    EXPECT_EQ(At(0, 6), qRgb(1, 1, 1));
}

TEST_F(ImgXRender, ASourceReachingOutsideTheImageDrawsOnlyItsInsidePart)
{
    {
        gdi::DeviceContext dc(canvas);
        // 4 x 4 source from (8, -2): only columns 8 and 9, rows 0 and 1 lie on the image;
        // at 2x they land at (0..3, 4..7) of the 8 x 8 target.
        image.Render(dc, 8, -2, 4, 4, 0, 0, 8, 8);
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The part of the source off the image leaves the canvas as it was instead of painting
            // it black. Inside, canvas (3, 7) comes from source (9, 1).
            const bool drawn = x < 4 && y >= 4 && y < 8;
            EXPECT_EQ(At(x, y), drawn ? Source(8 + x / 2, (y - 4) / 2) : qRgb(1, 1, 1)) << x << "," << y;
        }
}

TEST_F(ImgXRender, RasterOperations)
{
    // Each entry computes the expected pixel channel by channel. For SRCINVERT, source (30, 50,
    // 128) over (85, 170, 15) gives (75, 152, 143).
    const struct { uint32_t rop; std::function<QRgb(QRgb src, QRgb dst)> expected; } cases[] = {
        {gdi::SRCCOPY, [](QRgb s, QRgb) { return s; }},
        {gdi::SRCINVERT, [](QRgb s, QRgb d) { return qRgb(qRed(s) ^ qRed(d), qGreen(s) ^ qGreen(d), qBlue(s) ^ qBlue(d)); }},
        {gdi::SRCAND, [](QRgb s, QRgb d) { return qRgb(qRed(s) & qRed(d), qGreen(s) & qGreen(d), qBlue(s) & qBlue(d)); }},
        {gdi::NOTSRCCOPY, [](QRgb s, QRgb) { return qRgb(255 - qRed(s), 255 - qGreen(s), 255 - qBlue(s)); }},
        {gdi::BLACKNESS, [](QRgb, QRgb) { return qRgb(0, 0, 0); }},
        {gdi::WHITENESS, [](QRgb, QRgb) { return qRgb(255, 255, 255); }},
        {gdi::DSTINVERT, [](QRgb, QRgb d) { return qRgb(255 - qRed(d), 255 - qGreen(d), 255 - qBlue(d)); }},
    };
    for (const auto& c : cases) {
        canvas.fill(qRgb(0x55, 0xAA, 0x0F));
        {
            gdi::DeviceContext dc(canvas);
            // A zero target size takes the size of the 4 x 4 source part, not of the whole image,
            // so (5, 5) must keep the background for every operation.
            image.Render(dc, 0, 0, 4, 4, 0, 0, 0, 0, int32_t(c.rop));
        }
        EXPECT_EQ(At(1, 2), c.expected(Source(1, 2), qRgb(0x55, 0xAA, 0x0F))) << std::hex << c.rop;
        EXPECT_EQ(At(5, 5), qRgb(0x55, 0xAA, 0x0F));
    }
}

TEST_F(ImgXRender, ChecksComeInOrderAndAnEmptyImageDrawsNothing)
{
    gdi::DeviceContext dc(canvas);
    // Several rows hold more than one bad value to pin the order of the checks. The second has a
    // bad FromH and a bad ToW and must report FromH; the first four also carry raster operation 0,
    // which is reported only when the sizes pass.
    const struct { int32_t fw, fh, tw, th, rop; const char* text; } cases[] = {
        {-1, 0, 0, 0, 0, "Invalid FromW Parameter"}, {0, -1, -1, 0, 0, "Invalid FromH Parameter"},
        {0, 0, -1, 0, 0, "Invalid ToW Parameter"},   {0, 0, 0, -1, 0, "Invalid ToH Parameter"},
        {0, 0, 0, 0, 0, "Invalid RasterOp Parameter"}, {0, 0, 0, 0, 0x12345, "Invalid RasterOp Parameter"}};
    for (const auto& c : cases) {
        const VLError e = ErrorOf([&] { image.Render(dc, 0, 0, c.fw, c.fh, 0, 0, c.tw, c.th, c.rop); });
        EXPECT_EQ(e.number, 5);
        EXPECT_EQ(e.source, "ImgX.Render");
        EXPECT_EQ(e.description, c.text);
    }
    ImgX empty;
    // The width of -1 and the operation 0 would both be refused for a loaded image. With no image
    // the call returns before these checks.
    EXPECT_NO_THROW(empty.Render(dc, 0, 0, -1, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(At(0, 0), qRgb(1, 1, 1));
}

TEST_F(ImgXRender, FewColourImagesDrawThroughTheirPalette)
{
    ImgX few;
    // A checkerboard of two colours is stored at 8 bits per pixel. Drawn at twice its size, canvas
    // (5, 5) comes from source (2, 2), whose even sum means blue.
    Give(few, MakeRGBBuffer(3, 3, [](int32_t x, int32_t y) { return (x + y) % 2 ? 0xFF0000u : 0x0000FFu; }));
    {
        gdi::DeviceContext dc(canvas);
        few.Render(dc, 0, 0, 0, 0, 0, 0, 6, 6);
    }
    EXPECT_EQ(few.f_GetBuffer().ColorDepth(), 8);
    EXPECT_EQ(At(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(At(2, 0), qRgb(255, 0, 0));
    EXPECT_EQ(At(5, 5), qRgb(0, 0, 255));
}

} // namespace
