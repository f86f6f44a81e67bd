// The support object: colours, hue-saturation-lightness bytes, GUIDs, versions, screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

#include "common/ImagingFixtures.h"
#include "imaging/ImgX_Support.h"
#include "platform/gdi/DeviceContext.h"

namespace {

class Support : public ::testing::Test {
protected:
    ImgX image;
    // Members are built in the order they are declared, so the image has to stay above this
    // reference. Swapped, Support() would be called on an object that doesn't exist yet.
    ImgX_Support& support = image.Support();
};

TEST_F(Support, TranslateColour)
{
    EXPECT_EQ(support.TranslateColor(0x00336699), 0x00336699);
    const QColor highlight = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    // The high bit marks a system colour and the low byte is its index, 13 for the highlight. The
    // result has red in the lowest byte, hence the shifts of green and blue.
    EXPECT_EQ(support.TranslateColor(int32_t(0x8000000Du)),
              highlight.red() | (highlight.green() << 8) | (highlight.blue() << 16));
    // A high byte of 2 is accepted and dropped from the result.
    EXPECT_EQ(support.TranslateColor(int32_t(0x02112233u)), 0x112233);
    // Accepted colours fit in 24 bits, so -1 can't be confused with one of them.
    for (uint32_t bad : {0x80000019u, 0x80000040u, 0x80010005u, 0x01000005u, 0x7F000000u, 0xFFFFFFFFu})
        EXPECT_EQ(support.TranslateColor(int32_t(bad)), -1) << std::hex << bad;
}

TEST_F(Support, ExtractRgbAndItsRefusal)
{
    uint8_t r = 1, g = 1, b = 1;
    support.ExtractRGB(30 * 65536 + 20 * 256 + 10, r, g, b);
    EXPECT_EQ(std::tuple(r, g, b), std::tuple(10, 20, 30));
    const VLError e = ErrorOf([&] { support.ExtractRGB(int32_t(0x80000019u), r, g, b); });
    EXPECT_EQ(e.number, 5);
    EXPECT_EQ(e.source, "ImgX_ExtractRGB");
    EXPECT_EQ(e.description, "Bad Color Parameter");
    // The refused call left the three outputs as the call before had set them, so a caller that
    // catches the error still holds its old values.
    EXPECT_EQ(std::tuple(r, g, b), std::tuple(10, 20, 30));
    uint8_t h, s, l;
    EXPECT_EQ(ErrorOf([&] { support.ExtractHSL(-5, h, s, l); }).source, "ImgX_ExtractHSL");
    support.ExtractHSL(0x0000FF, h, s, l);
    EXPECT_EQ(std::tuple(h, s, l), std::tuple(0, 255, 128));
}

TEST_F(Support, RgbToHslBytes)
{
    // Hue is spread over 0 to 255 instead of 360 degrees: blue at 240 degrees becomes 170. Yellow
    // and magenta fall on halves, 42.5 and 212.5, and the table pins the side each goes to. Greys
    // have no hue or saturation, so both are 0.
    const struct { uint8_t r, g, b, h, s, l; } cases[] = {
        {255, 0, 0, 0, 255, 128}, {0, 0, 255, 170, 255, 128}, {255, 255, 0, 42, 255, 128},
        {255, 0, 255, 213, 255, 128}, {128, 128, 128, 0, 0, 128}, {255, 255, 255, 0, 0, 255}, {0, 0, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        uint8_t h, s, l;
        support.RGBtoHSL(c.r, c.g, c.b, h, s, l);
        EXPECT_EQ(std::tuple(h, s, l), std::tuple(c.h, c.s, c.l)) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST_F(Support, HslBytesRoundTrip)
{
    // Every grey exactly (white included), every colour within the steps the bytes resolve.
    for (int v = 0; v < 256; ++v) {
        uint8_t h, s, l, r, g, b;
        support.RGBtoHSL(uint8_t(v), uint8_t(v), uint8_t(v), h, s, l);
        support.HSLtoRGB(h, s, l, r, g, b);
        EXPECT_EQ(std::tuple(r, g, b), std::tuple(uint8_t(v), uint8_t(v), uint8_t(v)));
    }
    int worst = 0;
    // Steps of 15 include both 0 and 255, which gives 18 values for each channel and 5832 colours.
    for (int r0 = 0; r0 < 256; r0 += 15)
        for (int g0 = 0; g0 < 256; g0 += 15)
            for (int b0 = 0; b0 < 256; b0 += 15) {
                uint8_t h, s, l, r, g, b;
                support.RGBtoHSL(uint8_t(r0), uint8_t(g0), uint8_t(b0), h, s, l);
                support.HSLtoRGB(h, s, l, r, g, b);
                // Keeps the largest error of any channel over all colours, so one bound after the
                // loops covers them all.
                worst = std::max({worst, std::abs(r - r0), std::abs(g - g0), std::abs(b - b0)});
            }
    EXPECT_LE(worst, 4);
}

TEST_F(Support, GuidTextsAndVersions)
{
    const std::string guid = support.CreateGUID();
    // The length is 36 characters and two braces. The opening brace moves the dashes one place on,
    // to 9, 14, 19 and 24.
    ASSERT_EQ(guid.size(), 38u);
    EXPECT_EQ(guid.front(), '{');
    EXPECT_EQ(guid.back(), '}');
    for (size_t dash : {9u, 14u, 19u, 24u})
        EXPECT_EQ(guid[dash], '-');
    EXPECT_EQ(guid, QString::fromStdString(guid).toUpper().toStdString());
    EXPECT_NE(support.CreateGUID(), guid);
    EXPECT_FALSE(support.ImgSourceVersion().empty());
    EXPECT_EQ(support.ImgSourceVersion(), support.ImgSourceVersion());
    const std::string version = support.ImgXVersion();
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2);
    // Nothing is compared here; the calls only have to return without throwing, with the default
    // argument and with false.
    support.ShowAbout();
    support.ShowAbout(false);
}

TEST_F(Support, TheScreenContextIsOneAndTrueColour)
{
    gdi::DeviceContext& screen = support.ScreenDC();
    // The addresses are compared, so a second call must give the same object and not an equal one.
    EXPECT_EQ(&screen, &support.ScreenDC());
    // GDI may divide the depth of a pixel between planes, so the product is what counts.
    EXPECT_GE(screen.getDeviceCaps(gdi::BITSPIXEL) * screen.getDeviceCaps(gdi::PLANES), 24);
}

} // namespace
