// The property reports: exact texts over a page of the test album.

#include <gtest/gtest.h>

#include "mainwindow/PropertyReports.h"
#include "model/PageTestSupport.h"
#include "common/LocaleCheck.h"

namespace {

using modeltest::PageTest;

// Pins the exact text of the page, caption and picture reports and of the number format they print
// lengths with. Tests put elements on the base fixture's page, set what the report reads, and
// compare the text with its tabs and CR LF line ends. Lengths are held in twips, 1440 to the inch,
// and printed in the unit gCurrentUnit holds at that moment. Where a size is not fixed by the
// test, the expected text is built through FormatUnitValue, whose own results are pinned
// separately.
class PropertyReportsTest : public PageTest {
protected:
    // Has to run before the report is made: the caption report takes its unit from this global.
    void UseCentimetres()
    {
        gCurrentUnit = std::make_shared<clsUnit>();
        gCurrentUnit->Load(2);
    }
};

TEST_F(PropertyReportsTest, BlankPageAndTitle)
{
    const PropertyReport report = PageReport(*page);
    EXPECT_EQ(report.title, "Elements  of Page 1");
    EXPECT_EQ(report.text, "Blank Page");
}

TEST_F(PropertyReportsTest, PageListsTopDownWithBackgroundMarkAndShortCaptions)
{
    AddPicture(PictureFile("Pictures/beach.png"));
    AddCaption("Exactly sixteen!");   // 16 characters: whole
    AddCaption("Seventeen letters");  // 17: the last one goes
    // Z-order 1 is the picture, added first and so at the bottom; it comes last in the list, with
    // BK- before its name.
    page->PageElementByZOrder(1)->BackgroundFlag(true);
    EXPECT_EQ(PageReport(*page).text, "Seventeen letter\r\nExactly sixteen!\r\nBK-beach.png\r\n");
}

TEST_F(PropertyReportsTest, PageListsAtMostThirtyOneAndMarksTheCut)
{
    for (int i = 1; i <= 30; ++i)
        AddCaption("C" + std::to_string(i));
    EXPECT_EQ(PageReport(*page).text.find(" ..."), std::string::npos) << "30 elements are listed whole";

    // The mark follows the thirty-first line even when nothing is left out: 31 captions give 31
    // lines and then the dots.
    AddCaption("C31");
    std::string expected;
    for (int i = 31; i >= 1; --i)
        expected += "C" + std::to_string(i) + "\r\n";
    EXPECT_EQ(PageReport(*page).text, expected + " ...");

    for (int i = 32; i <= 40; ++i)
        AddCaption("C" + std::to_string(i));
    expected.clear();
    // From the top element C40 down to C10 makes 31 lines; C9 to C1 are dropped.
    for (int i = 40; i >= 10; --i)
        expected += "C" + std::to_string(i) + "\r\n";
    EXPECT_EQ(PageReport(*page).text, expected + " ...");
}

TEST_F(PropertyReportsTest, CaptionReportInTheCurrentUnit)
{
    auto element = AddCaption("Hello there");
    clsCaption& caption = *element->Caption();
    caption.FontName("Liberation Sans");
    caption.FontSize(10.5f);
    caption.FontBold(true);
    caption.FontItalic(false);
    caption.FrameTop(2880);
    caption.FrameLeft(2160);
    caption.Alignment(2);
    // Read after the font is set and before the report is made, so the expected sizes are those of
    // the caption as reported.
    const std::string h = FormatUnitValue(caption.FrameHeight());
    const std::string w = FormatUnitValue(caption.FrameWidth());

    const PropertyReport report = CaptionReport(*element);
    EXPECT_EQ(report.title, "Properties of Page Element 1 - Caption");
    EXPECT_EQ(report.text, "Font:\tLiberation Sans 10.5pt Bold \r\n\r\n"
                           "\tTop\tLeft\r\n"
                           "Render :\t2.0\t1.5\tin Inches\r\n\r\n"
                           "\tHeight\tWidth\r\n"
                           "Render :\t" + h + "\t" + w + "\tin Inches\r\n\r\n"
                           "Text: Hello there\r\n\r\n"
                           "Centered, In the Foreground\r\n");

    struct Case {
        int32_t alignment;
        bool background;
        const char* last;
    };
    // Alignment 2 is centred and 3 is right; 0 and 4 both come out as left.
    for (const Case& c : {Case{0, false, "Left Justified, In the Foreground\r\n"},
                          Case{4, true, "Left Justified, In the Background\r\n"},
                          Case{3, false, "Right Justified, In the Foreground\r\n"}}) {
        caption.Alignment(c.alignment);
        element->BackgroundFlag(c.background);
        const std::string text = CaptionReport(*element).text;
        EXPECT_TRUE(text.ends_with(c.last)) << c.alignment << ": " << text;
    }

    caption.FontBold(false);
    caption.FontItalic(true);
    caption.FontSize(12.0f);
    // Whole sizes lose their decimals, 12.0 giving 12pt where 10.5 stays. Bold is followed by a
    // space even when nothing comes after it, Italic is not.
    EXPECT_TRUE(CaptionReport(*element).text.starts_with("Font:\tLiberation Sans 12pt Italic\r\n"));
}

TEST_F(PropertyReportsTest, LengthsInCentimetres)
{
    UseCentimetres();
    auto element = AddCaption("Top");
    // The tabs around the number in the search text pin its whole width, so neither 2.539 nor
    // 2.540 would pass.
    element->Caption()->FrameTop(1440);
    // 1440 twips are 2.5396... centimetres.
    EXPECT_NE(CaptionReport(*element).text.find("Render :\t2.54\t"), std::string::npos);
    EXPECT_NE(CaptionReport(*element).text.find("\tin Centimetres\r\n"), std::string::npos);
}

TEST_F(PropertyReportsTest, UnitFormatKeepsOneOrTwoDecimalsUnderAnyLocale)
{
    ExpectCommaLocaleWhereAsked();
    // 2880 / 1440 = 2 keeps one decimal, 1.234 is brought down to two, and the separator stays a
    // point in a locale that writes a comma.
    EXPECT_EQ(FormatUnitValue(2880), "2.0");
    EXPECT_EQ(FormatUnitValue(2160), "1.5");
    EXPECT_EQ(FormatUnitValue(1.234 * 1440), "1.23");
    EXPECT_EQ(FormatUnitValue(0), "0.0");
    EXPECT_EQ(FormatUnitValue(100000 * 1440.0), "100000.0");
}

TEST_F(PropertyReportsTest, PictureReportUncroppedWithoutMatting)
{
    const std::string path = PictureFile("Pictures/beach.png", 400, 300);
    auto element = AddPicture(path, 1440, 720);
    clsImageClip& clip = *element->ImageClip();
    clip.LoadImage();  // as on the canvas: the pixel sizes are the loaded file's
    ASSERT_FALSE(clip.IsCropped());
    clip.FrameThickness(0);
    const PropertyReport report = PictureReport(*element);
    EXPECT_EQ(report.title, "Properties of Page Element 1 - Picture");
    EXPECT_EQ(report.text, "File:\tbeach.png\r\n"
                           "Path:\t" + clip.SourceImage().FullPath() + "\r\n\r\n"
                           "\tTop\tLeft\r\n"
                           "Render :\t" + FormatUnitValue(clip.RenderTop()) + "\t" + FormatUnitValue(clip.RenderLeft()) +
                               "\tin Inches\r\n\r\n"
                           "\tHeight\tWidth\r\n"
                           "Original:\t300\t400\tin pixels\r\n"
                           "Render :\t" + FormatUnitValue(clip.RenderHeight()) + "\t" +
                               FormatUnitValue(clip.RenderWidth()) + "\tin Inches\r\n\r\n"
                           "In the Foreground\r\n"
                           "No Matting\r\n");

    // Now both optional parts appear: a thickness above zero turns the last line into Has Matting,
    // and a cropped height of 200 against the original 300 adds a Cropped line, which the
    // uncropped report leaves out altogether.
    clip.FrameThickness(15);
    clip.CropHeight(200);
    const std::string text = PictureReport(*element).text;
    EXPECT_NE(text.find("Original:\t300\t400\tin pixels\r\nCropped:\t200\t"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("Has Matting\r\n"));
}

TEST_F(PropertyReportsTest, LongReportsAreCutAt1024Characters)
{
    auto element = AddCaption(std::string(1500, 'x'));
    const std::string text = CaptionReport(*element).text;
    // The limit counts the whole report, font and size lines included, so the cut falls inside the
    // 1500 letters and the alignment line is lost.
    EXPECT_EQ(text.size(), 1024u);
    EXPECT_TRUE(text.ends_with("xxxx"));
}

}  // namespace
