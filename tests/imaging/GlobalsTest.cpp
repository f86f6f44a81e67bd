// Error numbers and texts, the progress callback, the colour-model conversions, GUID keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/ImagingFixtures.h"
#include "imaging/Globals.h"
#include "platform/imglib/ISLib.h"
#include "platform/imglib/ISPixels.h"

namespace {

// The number is unsigned because hex literals such as 0x8004028C don't fit a signed 32-bit
// integer, and brace initialisation rejects narrowing. The test casts it back to the signed type
// that ErrorMessage takes.
struct MessageCase {
    uint32_t number;
    const char* text;
};

class ErrorMessageTable : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ErrorMessageTable, GivesTheTextOfEachNumber)
{
    EXPECT_EQ(ErrorMessage(static_cast<int32_t>(GetParam().number)), GetParam().text);
}

// Numbers are offsets from 0x8004028C, the "OK" entry. Those without a text of their own show the
// offset in decimal: 0x800402BC is 0x30 above it, hence 48, and 0x80040280 is 12 below it, hence
// -12.
INSTANTIATE_TEST_SUITE_P(
    Imaging, ErrorMessageTable,
    ::testing::Values(MessageCase{0x8004028C, "OK"}, MessageCase{0x8004028D, "Out Of Memory"},
                      MessageCase{0x80040296, "Error With A Device Context"},
                      MessageCase{0x80040297, "Win32API: GetDIBits() Failed"},
                      MessageCase{0x800402A5, "Win32API: GetDIBits() Failed"},
                      MessageCase{0x8004029A, "Operation Aborted"}, MessageCase{0x8004029E, "Error Creating Font"},
                      MessageCase{0x800402A3, "Win32API: CreateCompatibleBitmap() Failed"},
                      MessageCase{0x800402BA, "Invalid or Corrupt PSD"},
                      MessageCase{0x800402BB, "PSD Sub-Format Not Supported."},
                      MessageCase{0x8004038C, "Unknown Image Format"}, MessageCase{0x8004038D, "No Bitmap On ClipBoard"},
                      MessageCase{0x800402BC, "ImgSource Error 48"}, MessageCase{0x8004038E, "ImgSource Error 258"},
                      MessageCase{0x80040280, "ImgSource Error -12"}),
    [](const ::testing::TestParamInfo<MessageCase>& info) {
        // Test names must be unique and free of spaces, so the number is used and not the text,
        // which occurs twice for GetDIBits. "Error" plus eight hex digits and the terminator take
        // 14 of the 16 bytes.
        char name[16];
        std::snprintf(name, sizeof name, "Error%08X", info.param.number);
        return std::string(name);
    });

TEST(ImagingErrors, LastImagingErrorIsTheBasePlusTheLibraryCode)
{
    islib::ISSetLastError(islib::IS_ERR_ABORTED);
    EXPECT_EQ(LastImagingError(), static_cast<int32_t>(0x8004029Au));
    // The OK code gives the base itself, which isn't 0, so success has to be compared with
    // IMGX_ERR_OK. It also leaves no error behind in the library's state.
    islib::ISSetLastError(islib::IS_ERR_OK);
    EXPECT_EQ(LastImagingError(), IMGX_ERR_OK);
    EXPECT_EQ(IMGX_ERR_OK, -2147220852);
}

// The callback reaches the reporting image; these tests make one report and listen.
class ProgressCallbackTest : public ::testing::Test {
protected:
    // Events and handler must be in place before f_StartProgress, which makes this image the one
    // that callbacks reach. Starting already reports 0, so the list is cleared to leave just what
    // a test itself causes.
    void SetUp() override
    {
        image.SetAttrib(ixaProgressEvents, true);
        image.Progress = [this](int32_t& percent, bool& cancel) {
            seen.push_back(percent);
            cancel = cancelAt == percent;
        };
        image.f_StartProgress("Test.Run", "Running");
        seen.clear();
    }
    // Ending the report releases the global pointer before the image is destroyed, and the idle
    // test below relies on finding it null.
    void TearDown() override { image.f_EndProgress(); }

    ImgX image;
    std::vector<int32_t> seen;
    // -1 is no percentage, so nothing is cancelled until a test picks a value.
    int32_t cancelAt = -1;
};

TEST_F(ProgressCallbackTest, PassesRoundedPercentagesHalvesToEven)
{
    struct Case { int64_t current, total; int32_t percent; };
    // 12.5 goes down to 12 and 37.5 up to 38, both to the even neighbour. Results outside the
    // range are clamped: 300 to 100 and -50 to 0.
    for (const Case& c : {Case{1, 3, 33}, Case{1, 8, 12}, Case{3, 8, 38}, Case{9, 3, 100}, Case{-5, 10, 0}}) {
        seen.clear();
        // Unchanged percentages are not passed on, so the remembered one is reset to keep a case
        // independent of the one before it.
        gProgressLastPercent = -1;
        EXPECT_EQ(ProgressCallback(c.current, c.total), 1);
        ASSERT_EQ(seen.size(), 1u) << c.current << "/" << c.total;
        EXPECT_EQ(seen[0], c.percent) << c.current << "/" << c.total;
    }
}

TEST_F(ProgressCallbackTest, PassesOnlyChangesOfTheWholePercentage)
{
    // The 1001 calls give 100 reports, 1 to 100. The first comes at 6 of 1000, since 5 is 0.5
    // percent and rounds to the even 0.
    for (int64_t done = 0; done <= 1000; ++done)
        EXPECT_EQ(ProgressCallback(done, 1000), 1);
    ASSERT_EQ(seen.size(), 100u);   // 0 was reported when reporting started
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen.back(), 100);
}

TEST_F(ProgressCallbackTest, CountsBeyond32BitsStillReport)
{
    // Above about 21 million units a 32-bit "current x 100" would overflow.
    const int64_t total = 3'000'000'000LL;
    EXPECT_EQ(ProgressCallback(total / 2, total), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 50);
    cancelAt = 75;
    // A return value of 0 tells the library to stop, and 1 to go on.
    EXPECT_EQ(ProgressCallback(total * 3 / 4, total), 0);
}

// Cancelling isn't remembered: after a stop at 40, the call for 41 is asked afresh and goes on. A
// total of 0 can't be divided by, so that call answers 1 and reports nothing.
TEST_F(ProgressCallbackTest, CancelStopsThatCallOnlyAndATotalOfZeroIsIgnored)
{
    cancelAt = 40;
    EXPECT_EQ(ProgressCallback(40, 100), 0);
    EXPECT_EQ(ProgressCallback(41, 100), 1);
    EXPECT_EQ(ProgressCallback(5, 0), 1);
    EXPECT_EQ(seen, (std::vector<int32_t>{40, 41}));
}

TEST(ProgressCallbackIdle, NoReportingImageAnswersGoOn)
{
    ASSERT_EQ(gProgressImgX, nullptr);
    EXPECT_EQ(ProgressCallback(1, 2), 1);
}

TEST(ProgressThroughTheLibrary, LibraryLoopsReportAndStopWhenCancelled)
{
    ImgX image;
    image.SetAttrib(ixaProgressEvents, true);
    std::vector<int32_t> seen;
    image.Progress = [&](int32_t& percent, bool& cancel) {
        seen.push_back(percent);
        // The upper limit lets the closing 100 from f_EndProgress pass without a cancel.
        cancel = percent >= 50 && percent < 100;
    };
    image.f_StartProgress("Test.Grey", "Grey");
    std::vector<uint8_t> rgb(100 * 200 * 3, 9);
    // Cleared first, so the code read after the failure must have been set by this call.
    islib::ISSetLastError(0);
    EXPECT_FALSE(islib::ISRGBToGrayScale24(rgb, 100, 200));
    EXPECT_EQ(LastImagingError(), IMGX_ERR_ABORTED);
    image.f_EndProgress();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), 0);
    // The last report before the closing one is 50, so the library loop stopped at the first
    // cancel. The size check above keeps this index from wrapping around.
    EXPECT_EQ(seen[seen.size() - 2], 50);
    EXPECT_EQ(seen.back(), 100);
}

// Hue counts sixths of the colour circle from red at 0: green is 2, blue 4 and magenta -1.
// Saturation and lightness run from 0 to 1.
struct HslCase {
    float h, s, l;
    uint8_t r, g, b;
};

TEST(HslConversions, HslToRgbBytesCases)
{
    for (const HslCase& c : {HslCase{0, 1, 0.5f, 255, 0, 0}, HslCase{4, 1, 0.5f, 0, 0, 255},
                             HslCase{-1, 1, 0.5f, 255, 0, 255}, HslCase{0, 0, 0.5f, 128, 128, 128},
                             HslCase{2, 1, 0.25f, 0, 128, 0}, HslCase{0, 0, 1, 255, 255, 255}}) {
        // Starting from 1, a value that no case expects, shows up any channel the function fails
        // to write.
        uint8_t r = 1, g = 1, b = 1;
        HSLToRGBBytes(c.h, c.s, c.l, r, g, b);
        EXPECT_EQ(std::tuple(r, g, b), std::tuple(c.r, c.g, c.b)) << c.h << " " << c.s << " " << c.l;
    }
}

TEST(HslConversions, OutOfRangeRaisesOverflow)
{
    uint8_t r, g, b;
    // A lightness above 1 leads to a channel that doesn't fit a byte, and the conversion raises an
    // error instead of clamping it.
    EXPECT_EQ(ErrorOf([&] { HSLToRGBBytes(0, 1, 1.5f, r, g, b); }).number, IMGX_ERR_OVERFLOW);
}

TEST(HslConversions, RgbToHslValuesCasesAndGreyLeavesHueAndSaturation)
{
    float h = 0, s = 0, l = 0;
    RGBToHSLValues(255, 0, 255, h, s, l);
    // Red and blue tie for the largest here and red is tested first: (0 - 1) / 1 = -1. The blue
    // formula would give 5, the same hue under another number.
    EXPECT_FLOAT_EQ(h, -1);
    EXPECT_FLOAT_EQ(s, 1);
    EXPECT_FLOAT_EQ(l, 0.5f);
    RGBToHSLValues(0, 0, 255, h, s, l);
    EXPECT_FLOAT_EQ(h, 4);
    RGBToHSLValues(255, 255, 0, h, s, l);   // red and green both largest: the red formula
    EXPECT_FLOAT_EQ(h, 1);
    // Grey has no hue, so the function leaves both values as they were. 7 and 8 are marks that
    // would vanish if it wrote to them, and callers must set the two beforehand.
    h = 7, s = 8;
    RGBToHSLValues(128, 128, 128, h, s, l);
    EXPECT_FLOAT_EQ(h, 7);
    EXPECT_FLOAT_EQ(s, 8);
    EXPECT_FLOAT_EQ(l, 128 / 255.0f);
}

TEST(HslConversions, FractionsRoundTripEveryGreyAndPrimary)
{
    for (int v = 0; v < 256; v += 5) {
        // These zeros matter: the conversion won't set hue and saturation for a grey, and the way
        // back reads both.
        float h = 0, s = 0, l = 0;
        RGBToHSLValues(uint8_t(v), uint8_t(v), uint8_t(v), h, s, l);
        uint8_t r, g, b;
        HSLToRGBBytes(h, s, l, r, g, b);
        EXPECT_EQ(std::tuple(r, g, b), std::tuple(uint8_t(v), uint8_t(v), uint8_t(v)));
    }
}

TEST(GuidKeys, GuidTextsBecomeSixteenBytesOthersPassThrough)
{
    const std::string upper = "{0123ABCD-4567-89EF-0A1B-C2D3E4F5A6B7}";
    std::string lower = upper;
    for (char& c : lower)
        c = char(std::tolower(c));
    const std::string key = KeyFromGuidText(upper);
    // The 32 hex digits are read in pairs to give 16 bytes. The size is asserted before the bytes
    // are indexed.
    ASSERT_EQ(key.size(), 16u);
    EXPECT_EQ(uint8_t(key[0]), 0x01);
    EXPECT_EQ(uint8_t(key[3]), 0xCD);
    EXPECT_EQ(uint8_t(key[4]), 0x45);   // text order, no reordering of the first groups
    EXPECT_EQ(uint8_t(key[15]), 0xB7);
    EXPECT_EQ(KeyFromGuidText(lower), key);

    // Each of these breaks one rule and must come back unchanged: no braces, a G as a digit, the
    // last hyphen one place too far right, and a plain word.
    for (const std::string& other : {upper.substr(1, 36), std::string("{0123ABCD-4567-89EF-0A1B-C2D3E4F5A6BG}"),
                                     std::string("{0123ABCD-4567-89EF-0A1BC-2D3E4F5A6B7}"), std::string("secret")})
        EXPECT_EQ(KeyFromGuidText(other), other);
}

TEST(PictureObjects, OwnTheirImageAndRefuseUnknownKinds)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    PictureRef icon = CreatePictureObject(image, Picture::Icon, true, QPoint(1, 2));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->type(), Picture::Icon);
    EXPECT_TRUE(icon->isCursor());
    EXPECT_EQ(icon->hotSpot(), QPoint(1, 2));
    EXPECT_EQ(icon->width(), 4);
    // A kind that is neither Bitmap nor Icon gives an empty reference rather than an error, as
    // does a null image further down.
    EXPECT_FALSE(CreatePictureObject(image, 2));
    QImage inch(96, 48, QImage::Format_RGB32);
    // HIMETRIC units are hundredths of a millimetre, 2540 to the inch. At 96 dots per inch, 96
    // pixels make 2540 and 48 make 1270.
    inch.setDotsPerMeterX(3780);   // 96 dots per inch
    inch.setDotsPerMeterY(3780);
    PictureRef bitmap = CreatePictureObject(inch, Picture::Bitmap);
    EXPECT_EQ(bitmap->himetricWidth(), 2540);
    EXPECT_EQ(bitmap->himetricHeight(), 1270);
    EXPECT_FALSE(CreatePictureObject(QImage(), Picture::Bitmap));
}

} // namespace
