// Pixel and palette access of an image.
#include <gtest/gtest.h>

#include "common/ImagingFixtures.h"
#include "imaging/ImgX_Support.h"

namespace {

// Reads and writes single pixels and palette entries of 24-bit and 8-bit images, and checks the
// refusals. Colour values have red in the low byte, 24-bit pixels are stored red first and palette
// entries blue first, so the tests look at the stored bytes as well as the value read back. The
// 8-bit tests share one small 4 x 3 picture with a single coloured pixel. Writing a pixel marks
// the image as changed, while writing a palette entry does not.
std::unique_ptr<ImgX_Buffer> EightBitBuffer()
{
    auto buffer = std::make_unique<ImgX_Buffer>();
    EXPECT_TRUE(buffer->Allocate(4, 3, 8));
    std::fill(buffer->Pixels().begin(), buffer->Pixels().end(), uint8_t(0));
    // Column 2 of row 1, at offset 1 x 4 + 2 = 6, is the only pixel with index 7; the rest use
    // entry 0, which is black.
    buffer->Pointer()[1 * 4 + 2] = 7;
    islib::Palette palette{};
    // Blue comes first, so this entry reads back as the colour value 0x996633: blue 0x99, green
    // 0x66, red 0x33.
    palette[7] = islib::RGBQuad{0x99, 0x66, 0x33, 0};
    buffer->SetPalette(palette);
    return buffer;
}

TEST(ImgXPixel, WriteAndReadColourValuesAt24Bits)
{
    ImgX image;
    Give(image, MakeRGBBuffer(4, 3, [](int32_t, int32_t) { return 0u; }));
    // Cleared after the buffer is given, so that the flag seen at the end can only come from
    // SetPixel.
    image.SetIsChanged(false);
    int changes = 0;
    image.Changed = [&] { ++changes; };
    image.SetUndoCount(3);
    image.SetPixel(0, 0, 0x0000FF);
    const uint8_t* p = image.f_GetBuffer().Pointer();
    // Checks the bytes directly, since reading back through Pixel would not notice a swap made the
    // same way in both directions.
    EXPECT_EQ(std::tuple(p[0], p[1], p[2]), std::tuple(255, 0, 0));
    EXPECT_EQ(image.Pixel(0, 0), 0x0000FF);
    image.SetPixel(3, 2, 0x123456);
    EXPECT_EQ(image.Pixel(3, 2), 0x123456);
    EXPECT_TRUE(image.IsChanged());
    // SetPixel sets the changed flag without calling Changed, although change events are on by
    // default, and adds no undo step.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(image.UndoCount(), 0);
}

TEST(ImgXPixel, EightBitReadsThroughThePaletteAndAWriteMakes24Bits)
{
    ImgX image;
    Give(image, EightBitBuffer());
    EXPECT_EQ(image.Pixel(2, 1), 0x996633);
    EXPECT_EQ(image.Attrib(ixaBitsPerPixel).toInt(), 8);
    // Green is not in the palette, so the write turns the whole image into 24 bits. The pixel at
    // 2,1 must keep the colour its palette entry gave it.
    image.SetPixel(0, 0, 0x00FF00);
    EXPECT_EQ(image.Attrib(ixaBitsPerPixel).toInt(), 24);
    EXPECT_EQ(image.Pixel(2, 1), 0x996633);
    EXPECT_EQ(image.Pixel(0, 0), 0x00FF00);
}

TEST(ImgXPixel, SystemColoursAreTranslated)
{
    ImgX image;
    Give(image, MakeRGBBuffer(2, 2, [](int32_t, int32_t) { return 0u; }));
    const int32_t buttonFace = static_cast<int32_t>(0x8000000Fu);
    image.SetPixel(1, 1, buttonFace);
    // The pixel holds the resolved colour, not the value with the system flag that was passed in.
    EXPECT_EQ(image.Pixel(1, 1), image.Support().TranslateColor(buttonFace));
}

TEST(ImgXPixel, Refusals)
{
    ImgX empty;
    ImgX image;
    Give(image, MakeRGBBuffer(4, 3, [](int32_t, int32_t) { return 0u; }));
    // In a 4 x 3 image, x = 4 and y = 3 are the first values past the edge. Reads and writes give
    // the same source and texts, and each row has a single fault.
    const struct { ImgX* target; int32_t x, y, colour; bool write; const char* text; } cases[] = {
        {&empty, 0, 0, 0, false, "The ImgX object does not contain any image data."},
        {&empty, 0, 0, 0, true, "The ImgX object does not contain any image data."},
        {&image, 4, 0, 0, false, "Invalid value for X."},
        {&image, 4, 0, 0, true, "Invalid value for X."},
        {&image, -1, 0, 0, true, "Invalid value for X."},
        {&image, 0, -1, 0, false, "Invalid value for Y."},
        {&image, 0, 3, 0, true, "Invalid value for Y."},
        {&image, 0, 0, int32_t(0x80000019u), true, "Invalid Color Parameter"},
    };
    for (const auto& c : cases) {
        const VLError e = ErrorOf([&] {
            if (c.write)
                c.target->SetPixel(c.x, c.y, c.colour);
            else
                c.target->Pixel(c.x, c.y);
        });
        EXPECT_EQ(e.number, 5);
        EXPECT_EQ(e.source, "ImgX.Pixel");
        EXPECT_EQ(e.description, c.text);
    }
    // A refused write must not mark the image as changed.
    EXPECT_FALSE(empty.IsChanged());
}

TEST(ImgXPalette, ReadAndWriteKeepOneByteOrder)
{
    ImgX image;
    Give(image, EightBitBuffer());
    EXPECT_EQ(image.Palette(7), 0x996633);
    image.SetIsChanged(false);
    image.SetPalette(7, 0x0000FF);   // red
    EXPECT_EQ(image.Palette(7), 0x0000FF);
    // The pixel still holds index 7, so a new palette entry changes its colour at once and the
    // image stays 8-bit.
    EXPECT_EQ(image.Pixel(2, 1), 0x0000FF);
    EXPECT_EQ(image.f_GetBuffer().Palette()[7], (islib::RGBQuad{0, 0, 255, 0}));
    EXPECT_FALSE(image.IsChanged());
    const int32_t window = static_cast<int32_t>(0x80000005u);
    image.SetPalette(3, window);
    EXPECT_EQ(image.Palette(3), image.Support().TranslateColor(window));
}

TEST(ImgXPalette, WritingDropsTheDisplayForm)
{
    ImgX image;
    Give(image, EightBitBuffer());
    // This first call to DIB is needed: it builds the display form with the old colours. If
    // SetPalette kept that form, the check after it would still see them.
    EXPECT_EQ(image.f_GetBuffer().DIB().pixel(2, 1), qRgb(0x33, 0x66, 0x99));
    image.SetPalette(7, 0x0000FF);
    EXPECT_EQ(image.f_GetBuffer().DIB().pixel(2, 1), qRgb(255, 0, 0));
}

TEST(ImgXPalette, Refusals)
{
    ImgX empty;
    ImgX rgb;
    Give(rgb, MakeRGBBuffer(2, 2, [](int32_t, int32_t) { return 0u; }));
    ImgX indexed;
    Give(indexed, EightBitBuffer());
    // Entry 1 exists in the 8-bit image, so the colour is the only fault in the last row: its high
    // byte is neither 0 nor the 0x80 of a system colour.
    const struct { ImgX* target; bool write; int32_t colour; const char* text; } cases[] = {
        {&empty, false, 0, "The ImgX object does not contain any image data."},
        {&empty, true, 0, "The ImgX object does not contain any image data."},
        {&rgb, false, 0, "The ImgX object does not contain image data with a palette."},
        {&rgb, true, 0, "The ImgX object does not contain image data with a palette."},
        {&indexed, true, int32_t(0x81000000u), "Bad Color Parameter"},
    };
    for (const auto& c : cases) {
        const VLError e = ErrorOf([&] {
            if (c.write)
                c.target->SetPalette(1, c.colour);
            else
                c.target->Palette(1);
        });
        EXPECT_EQ(e.number, 5);
        EXPECT_EQ(e.source, "ImgX.Palette");
        EXPECT_EQ(e.description, c.text);
    }
}

} // namespace
