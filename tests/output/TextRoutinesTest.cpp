// The text and font routines: font records from font descriptions, fitting a font to a
// width, measuring, lines and characters of a text.
#include <gtest/gtest.h>

#include <QImage>

#include "common/ErrorOf.h"
#include "output/modUtilities.h"
#include "output/modWin32api.h"

namespace {

// Turns font descriptions into font records and uses those records to fit, measure and split text
// on a device context backed by a small image. The helper builds the description; VLFontToLogFont
// makes the record, whose negative height is in pixels, and the fitting and measuring calls take
// that record together with the context. Expected widths come from APIStrSize on the same context,
// so the checks do not depend on which font the machine supplies.
clsVLFont Font(const std::string& name, double size, bool bold = false, bool italic = false)
{
    clsVLFont f;
    f.Name(name);
    f.Size(size);
    f.Bold(bold);
    f.Italic(italic);
    return f;
}

TEST(TextRoutines, FontRecordOfAFontDescription)
{
    struct Case {
        clsVLFont font;
        double dpi;
        int32_t height, weight;
        uint8_t italic;
        std::string face;
    };
    // One character more than fits would already show the cut; 40 leaves no doubt that the face
    // name stops at 31.
    const std::string forty(40, 'N');
    // 31 characters of a name with two-byte characters, cut between characters.
    std::string accented;
    for (int i = 0; i < 35; ++i)
        accented += "\xC3\xA9";
    // Height is minus size x dpi / 72, rounded: 10 x 600 / 72 = 83.3 gives -83. The accented name
    // keeps 31 characters, which are 62 bytes, so the limit counts characters and not bytes.
    const Case cases[] = {
        {Font("Arial", 12, true), 96, -16, 700, 0, "Arial"},
        {Font("Arial", 10, false, true), 600, -83, 400, 1, "Arial"},
        {Font("Arial", 9, false), 96, -12, 400, 0, "Arial"},     // 12 exactly
        {Font("Arial", 1.5, false), 60, -1, 400, 0, "Arial"},    // 1.25
        {Font("Arial", 3, false), 60, -2, 400, 0, "Arial"},      // 2.5: halves to even
        {Font(forty, 12), 96, -16, 400, 0, forty.substr(0, 31)},
        {Font(accented, 12), 96, -16, 400, 0, accented.substr(0, 62)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font.Name() + " " + std::to_string(c.font.Size()));
        const gdi::LogFont lf = VLFontToLogFont(c.font, c.dpi);
        EXPECT_EQ(lf.height, c.height);
        EXPECT_EQ(lf.weight, c.weight);
        EXPECT_EQ(lf.italic, c.italic);
        EXPECT_EQ(lf.faceName, c.face);
        EXPECT_EQ(lf.charSet, 1);
        EXPECT_EQ(lf.width, 0);
    }
}

TEST(TextRoutines, FittingStopsAtTheLastHeightThatFitsAndNeverBelowFourPixels)
{
    QImage image(50, 50, QImage::Format_RGB32);
    gdi::DeviceContext dc(image);
    const std::string text = "Sample Text";
    // Measures with the same record the fit starts from, changing the height alone, so the widths
    // compare directly with the fitted result.
    auto widthAt = [&](int32_t height) {
        gdi::LogFont lf = VLFontToLogFont(Font("Arial", 12), 96);
        lf.height = height;
        return APIStrSize(dc, lf, text).cx;
    };
    for (int32_t target : {0, 1, 20, 60, 85, 86, 87, 200, 600}) {
        // The start of -4 already stands at the limit, while -16 and -60 make the fit grow or
        // shrink the font, depending on the target.
        for (int32_t start : {-4, -16, -60}) {
            SCOPED_TRACE(std::to_string(target) + " from " + std::to_string(start));
            gdi::LogFont lf = VLFontToLogFont(Font("Arial", 12), 96);
            lf.height = start;
            FitFontToWidth(dc, text, target, lf);
            EXPECT_LE(lf.height, -4);
            if (start > -5)
                EXPECT_EQ(lf.height, start);  // heights above -5 are not touched
            else if (lf.height < -4) {
                // A fit is the largest one: this height stays within the target and one pixel more
                // exceeds it.
                EXPECT_LE(widthAt(lf.height), target);
                EXPECT_GT(widthAt(lf.height - 1), target);
            } else {
                EXPECT_GT(widthAt(-5), target);  // the limit stopped it
            }
        }
    }
    // A text without width leaves the height as it was, whatever the target.
    for (int32_t target : {0, 40}) {
        // An empty text measures zero at every height, so a search by width would have no end to
        // reach.
        gdi::LogFont lf;
        lf.height = -16;
        FitFontToWidth(dc, "", target, lf);
        EXPECT_EQ(lf.height, -16);
    }
}

TEST(TextRoutines, PrefixWidthsAreTheWidthsOfThePrefixes)
{
    QImage image(50, 50, QImage::Format_RGB32);
    gdi::DeviceContext dc(image);
    const gdi::LogFont lf = VLFontToLogFont(Font("Arial", 11, true), 600);
    const std::string text = "Wa\xC3\xBC\xF0\x9F\x98\x80\xC3\x9F x";  // ü, an emoji (a surrogate pair), ß
    const std::vector<std::string> chars = SplitCharacters(text);
    ASSERT_EQ(chars.size(), 7u);
    EXPECT_EQ(chars[3], "\xF0\x9F\x98\x80");
    const std::vector<int32_t> widths = APIStrPrefixWidths(dc, lf, text);
    // Seven characters give eight widths, because entry 0 belongs to the empty prefix.
    ASSERT_EQ(widths.size(), 8u);
    for (size_t k = 0; k <= chars.size(); ++k)
        EXPECT_EQ(widths[k], APIStrSize(dc, lf, LeftCharacters(text, k)).cx) << k;
    EXPECT_FALSE(dc.font().valid);  // the context's font is put back
}

TEST(TextRoutines, LinesEndAtCarriageReturns)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A line feed directly after a carriage return belongs to that line end; one standing alone
    // stays in the text. A final line end opens an empty last line, and an empty text is still one
    // line.
    const Case cases[] = {
        {"", {""}},
        {"one", {"one"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\nb", {"a\nb"}},
        {"a\r\n", {"a", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\n\r\n", {"\n", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(TextRoutines, ARefusingContextRaisesFailedWithTheCallsName)
{
    QImage image(50, 50, QImage::Format_RGB32);
    gdi::DeviceContext dc(image);
    gdi::LogFont lf = VLFontToLogFont(Font("Arial", 12), 96);
    // The starting height of -16 is below the limit, so the fit does go on to create a font and
    // meets the refusal.
    dc.failNextCall("CreateFontIndirect");
    const VLError e = ErrorOf([&] { FitFontToWidth(dc, "abc", 10, lf); });
    EXPECT_EQ(e.number, -1);
    EXPECT_EQ(e.description, "Failed");
    EXPECT_EQ(e.source, "CreateFontIndirect");
}

}  // namespace
