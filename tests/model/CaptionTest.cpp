// Captions and the three caption-format classes; picture frames and the picture element's
// stored fields.
#include "PageTestSupport.h"

#include "database/tblCaption.h"
#include "database/tblCaptionExtra.h"
#include "database/tblCaptionStyle.h"
#include "database/tblCaptionStyleFixed.h"
#include "database/tblImageClip.h"
#include "database/tblImageFrame.h"
#include "model/clsCaptionStyle.h"
#include "model/clsCaptionStyleFixed.h"
#include "output/modUtilities.h"
#include "common/LeastWindows.h"

namespace {

using modeltest::PageTest;
using vldb::Value;

// Adds one helper to the page fixture. The tests below compare two things: what an object holds,
// through its getters, and what its row holds, through Raw. A setter or Load can change one
// without the other, so both sides are often checked.
class CaptionTest : public PageTest {
protected:
    // Sets every format field of a row of the table to Null but the given ones.
    void NullFormatRow(RecordModule& table, int32_t id, const std::vector<std::pair<const char*, Value>>& fields)
    {
        // Put writes to the table's current record, so the row has to be selected first.
        table.GoToID(id);
        for (const char* f : {"Alignment", "BgTransparent", "BgRed", "BgGreen", "BgBlue", "FgRed", "FgGreen", "FgBlue",
                              "FontName", "FontSize", "FontBold", "FontItalic", "Margin"})
            table.Put(f, Value());
        // Runs after the nulling loop, so a given field ends with its value and the rest stay
        // Null, whatever an earlier pass left in the row.
        for (const auto& [field, value] : fields)
            table.Put(field, value);
    }
};

TEST_F(CaptionTest, TextSettingTurnsTabsIntoBlanks)
{
    const auto caption = AddCaption("x")->Caption();
    // One tab becomes one blank, while the carriage return and line feed pass through unchanged.
    caption->Text("a\tb\r\nc");
    EXPECT_EQ(caption->Text(), "a b\r\nc");
    EXPECT_TRUE(caption->TextChanged());
    EXPECT_EQ(Raw("tblCaption", caption->ID(), "Text"), Value("a b\r\nc"));
    // The marker goes into the row behind the object's back. Setting the text the object already
    // holds must leave it there, which shows that an equal value is not written.
    tblCaptionGoToID(caption->ID());
    tblCaptionPutText("marker");
    caption->Text("a b\r\nc");
    EXPECT_FALSE(caption->TextChanged());
    EXPECT_EQ(Raw("tblCaption", caption->ID(), "Text"), Value("marker"));

    // 10.5 is exact as a float, so it compares equal to the double 10.5. 10.1 is not, so the row
    // holds the widened float, and the second check has to cast 10.1f instead of writing 10.1.
    caption->FontSize(10.5f);
    EXPECT_EQ(Raw("tblCaptionExtra", caption->Format().ID(), "FontSize"), Value(10.5));
    caption->FontSize(10.1f);
    EXPECT_EQ(Raw("tblCaptionExtra", caption->Format().ID(), "FontSize"), Value(static_cast<double>(10.1f)));
}

TEST_F(CaptionTest, ANullCaptionRowAndAMissingFormatRowGetTheirDefaults)
{
    // These two values come back further down, where a caption without a format row takes its
    // format from the album's default.
    gCurrentAlbum->DefaultFormat().FgBlue(99);
    gCurrentAlbum->DefaultFormat().FontSize(80);  // the album's default has no limit
    const auto element = AddCaption("x");
    const int32_t id = element->Caption()->ID();
    tblCaptionGoToID(id);
    for (const char* f : {"Top", "Left", "CaptionStyleID", "Text"})
        tblCaption.Put(f, Value());
    // A second object on the same row, so the values checked come from Load and not from what the
    // element's own caption still holds. Load also writes the replaced Nulls back.
    clsCaption nulls;
    nulls.Load(id, page.get());
    EXPECT_EQ(nulls.FrameTop(), 0.0);
    EXPECT_EQ(nulls.FrameLeft(), 0.0);
    EXPECT_EQ(nulls.CaptionStyleID(), 1);
    EXPECT_EQ(nulls.Text(), "");
    for (const auto& [field, value] : std::vector<std::pair<const char*, Value>>{
             {"Top", 0.0}, {"Left", 0.0}, {"CaptionStyleID", int32_t{1}}, {"Text", ""}})
        EXPECT_EQ(Raw("tblCaption", id, field), value) << field;

    // A new format row lays the caption out first: the frame moves inside the margins.
    tblCaptionExtraDeleteByID(element->Caption()->Format().ID());
    // Taken before Load so that the check near the end can show that building the new format
    // raised the global font stamp. Top and Left are 0.0 in the row at this point, so the margins
    // found afterwards come from the layout.
    const int32_t recalcBefore = GetLeastWindows().screenFontRecalc;
    clsCaption caption;
    caption.Load(id, page.get());
    EXPECT_EQ(caption.FrameLeft(), gPrinterInfo->LeftMargin(true));
    EXPECT_EQ(Raw("tblCaption", id, "Top"), Value(gPrinterInfo->TopMargin(true)));
    EXPECT_EQ(caption.FgBlue(), 99);
    EXPECT_EQ(caption.FontSize(), 72.0f);  // a caption's own format holds at most 72
    EXPECT_FALSE(caption.UseStyle());
    EXPECT_EQ(Raw("tblCaptionExtra", caption.Format().ID(), "FgBlue"), Value(int16_t{99}));
    EXPECT_GT(GetLeastWindows().screenFontRecalc, recalcBefore);
    // The printer font gets the capped size as well, not the album's 80.
    EXPECT_EQ(caption.VLFont().Size(), 72.0);
}

TEST_F(CaptionTest, AFormatMarkedUseStyleTakesInItsNamedFormatOnce)
{
    // Create leaves the new row current, so the two Puts after it fill this style.
    const int32_t style = tblCaptionStyleCreate("Bold red");
    tblCaptionStylePutFgRed(255);
    tblCaptionStylePutFontBold(true);
    struct Case {
        const char* name;
        int32_t styleID;
        bool bold;
    };
    // ID 999 matches no style. Load then keeps the caption's own values but still clears the
    // UseStyle flag, in the object and in the row.
    const Case cases[] = {{"an existing format", style, true}, {"a format that is gone", 999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto element = AddCaption(c.name);
        clsCaption& caption = *element->Caption();
        // Bold starts as false, so a true after loading can only have come from the named style.
        caption.FontBold(false);
        caption.CaptionStyleID(c.styleID);
        caption.UseStyle(true);
        clsCaption loaded;
        loaded.Load(caption.ID(), page.get());
        EXPECT_EQ(loaded.FontBold(), c.bold);
        EXPECT_FALSE(loaded.UseStyle());
        EXPECT_EQ(Raw("tblCaptionExtra", loaded.Format().ID(), "UseStyle"), Value(false));
        EXPECT_EQ(Raw("tblCaptionExtra", loaded.Format().ID(), "FontBold"), Value(c.bold));
        // The next load keeps what it has.
        tblCaptionStyleGoToID(style);
        // The style changes after it was copied in. With the flag cleared, a further Load must not
        // pick up the italic.
        tblCaptionStylePutFontItalic(true);
        clsCaption again;
        again.Load(caption.ID(), page.get());
        EXPECT_FALSE(again.FontItalic());
        // Selects the style again, as Put works on the current row, and takes the italic back so
        // that the next case starts from the same style.
        tblCaptionStyleGoToID(style);
        tblCaptionStylePutFontItalic(false);
    }
}

TEST_F(CaptionTest, TheThreeFormatClassesApplyTheirOwnLoadRules)
{
    const auto caption = AddCaption("x");
    const int32_t extraID = caption->Caption()->Format().ID();
    const int32_t styleID = tblCaptionStyleCreate("Mine");
    const int32_t fixedID = tblCaptionStyleFixedCreate("Fixed");
    // Pairs a table row with a way to load it. Each call of load builds a fresh object, so nothing
    // held from an earlier case can hide what the row gives.
    struct Row {
        const char* name;
        RecordModule& table;
        int32_t id;
        std::function<std::unique_ptr<clsCaptionFormat>()> load;
    };
    const Row rows[] = {
        {"caption format", tblCaptionExtra, extraID,
         [&] {
             // Load takes different arguments in the three classes, so it is called on the
             // concrete type before the pointer is turned into one to the base class.
             auto f = std::make_unique<clsCaptionExtra>();
             f->Load(extraID, caption->Caption().get());
             return std::unique_ptr<clsCaptionFormat>(std::move(f));
         }},
        {"user format", tblCaptionStyle, styleID,
         [&] {
             auto f = std::make_unique<clsCaptionStyle>();
             f->Load(styleID);
             return std::unique_ptr<clsCaptionFormat>(std::move(f));
         }},
        {"default format", tblCaptionStyleFixed, fixedID,
         [&] {
             auto f = std::make_unique<clsCaptionStyleFixed>();
             f->Load(fixedID);
             return std::unique_ptr<clsCaptionFormat>(std::move(f));
         }},
    };
    // The arrays are indexed by position in rows: 0 the caption format, 1 the user format, 2 the
    // default format. Alignment follows the same rule in all three and needs one value.
    struct Case {
        std::vector<std::pair<const char*, Value>> stored;
        double size[3];          // held after load, by row
        Value storedSize[3];     // in the row after load
        double margin[3];
        int32_t alignment;
    };
    // A tenth of the current unit in twips; with a unit of 1440 twips this is 144.
    const double tenth = gCurrentUnit->TwipsPerThis() * 0.1;
    // In the second case a stored size of 100 has three outcomes: the caption format holds 72 but
    // leaves 100 in the row, the user format writes 72 back, and the default format keeps 100.
    // Margin 0.5 becomes a tenth of the unit in the first two and stays in the third, while 0 and
    // 1 stay everywhere. Alignment Null, 0 and 4 turn into 1, and 3 is kept.
    const Case cases[] = {
        {{}, {12, 12, 12}, {12.0, 12.0, 12.0}, {0, 0, 0}, 1},
        {{{"FontSize", 100.0}, {"Margin", 0.5}, {"Alignment", int16_t{4}}},
         {72, 72, 100},
         {100.0, 72.0, 100.0},
         {tenth, tenth, 0.5},
         1},
        {{{"Margin", 1.0}, {"Alignment", int16_t{0}}}, {12, 12, 12}, {12.0, 12.0, 12.0}, {1, 1, 1}, 1},
        {{{"Margin", 0.0}, {"Alignment", int16_t{3}}}, {12, 12, 12}, {12.0, 12.0, 12.0}, {0, 0, 0}, 3},
    };
    for (size_t ci = 0; ci < std::size(cases); ++ci) {
        const Case& c = cases[ci];
        for (size_t r = 0; r < std::size(rows); ++r) {
            SCOPED_TRACE(std::string(rows[r].name) + " case " + std::to_string(ci));
            // Also wipes the font size that the setter checks at the end of the previous pass left
            // in the row.
            NullFormatRow(rows[r].table, rows[r].id, c.stored);
            const auto format = rows[r].load();
            EXPECT_EQ(format->FontSize(), c.size[r]);
            EXPECT_EQ(Raw(rows[r].table.Name(), rows[r].id, "FontSize"), c.storedSize[r]);
            EXPECT_DOUBLE_EQ(format->Margin(), c.margin[r]);
            EXPECT_EQ(Raw(rows[r].table.Name(), rows[r].id, "Margin"), Value(c.margin[r]));
            EXPECT_EQ(format->Alignment(), c.alignment);
            EXPECT_EQ(Raw(rows[r].table.Name(), rows[r].id, "Alignment").toInt32(), c.alignment);
            // The fields from here on are Null in every case, so these are the values Load puts in
            // for Null. They differ from those of a newly created user format, which the next test
            // checks.
            EXPECT_EQ(format->FontName(), "Arial");
            EXPECT_EQ(format->FgRed(), 255);
            EXPECT_EQ(format->BgRed(), 0);
            EXPECT_FALSE(format->BgTransparent());
            // Setting 80: at most 72 for the caption and user formats.
            format->FontSize(50);
            // Going through 50 makes the following 72 a real change even where Load already held
            // 72, so the row must be written again.
            EXPECT_EQ(Raw(rows[r].table.Name(), rows[r].id, "FontSize"), Value(50.0));
            format->FontSize(80);
            EXPECT_EQ(format->FontSize(), r == 2 ? 80.0 : 72.0);
            EXPECT_EQ(Raw(rows[r].table.Name(), rows[r].id, "FontSize"), Value(format->FontSize()));
        }
    }
    // A named style without a name gets one.
    tblCaptionStyleGoToID(styleID);
    tblCaptionStyle.Put("Name", Value());
    clsCaptionStyle unnamed;
    // The substitute name carries the row's ID: for ID 5 it would be "Caption Style 5 Name
    // Missing".
    unnamed.Load(styleID);
    EXPECT_EQ(unnamed.Name(), "Caption Style " + std::to_string(styleID) + " Name Missing");
}

TEST_F(CaptionTest, ANewUserFormatStartsAsTheRecordModuleMakesIt)
{
    clsCaptionStyle style;
    style.Load(tblCaptionStyleCreate("Fresh"));
    EXPECT_TRUE(style.BgTransparent());
    EXPECT_EQ(style.FontSize(), 16.0);
    EXPECT_EQ(style.BgBlue(), 0);
    EXPECT_EQ(style.BgGreen(), 255);
    EXPECT_EQ(style.FgRed(), 0);
    // Saving a caption's format into it copies all thirteen properties, each written.
    const auto source = AddCaption("source")->Caption();
    source->FontSize(20);
    source->BgGreen(7);
    // The target comes first and the source second. 20 and 7 differ from the 16 and 255 of the
    // fresh style, so the checks cannot pass without a copy.
    CopyCaptionFormat(style, *source);
    EXPECT_EQ(style.FontSize(), 20.0);
    EXPECT_EQ(style.BgTransparent(), source->BgTransparent());
    EXPECT_EQ(Raw("tblCaptionStyle", style.ID(), "BgGreen"), Value(int16_t{7}));
}

TEST_F(CaptionTest, FontChangesOfACaptionFormatReachThePrinterFontAndTheScreenFontStamp)
{
    const auto caption = AddCaption("x")->Caption();
    // The request moves the global stamp past the one the format keeps, which marks its screen
    // font as out of date.
    GetPictureWindow().screenFontRecalcRequest();
    EXPECT_LT(caption->Format().ScreenFontStamp(), GetLeastWindows().screenFontRecalc);
    // Called for its side effect: asking for the pixel height refits the screen font and brings
    // the format's stamp up to the global one.
    caption->Format().ViewingFontPixHeight();
    EXPECT_EQ(caption->Format().ScreenFontStamp(), GetLeastWindows().screenFontRecalc);
    caption->FontName("Liberation Mono");
    caption->FontBold(true);
    EXPECT_EQ(caption->VLFont().Name(), "Liberation Mono");
    EXPECT_TRUE(caption->VLFont().Bold());
    // While a named format is copied in, the refit waits.
    GetPictureWindow().screenFontRecalcRequest();
    // The flag is global, so it has to be reset right after the setter, or later format changes
    // would put off their refit too. The italic still reaches the printer font at once; only the
    // screen font stamp stays behind.
    gCopyingCaptionFormat = true;
    caption->FontItalic(true);
    gCopyingCaptionFormat = false;
    EXPECT_LT(caption->Format().ScreenFontStamp(), GetLeastWindows().screenFontRecalc);
    EXPECT_TRUE(caption->VLFont().Italic());
}

TEST_F(CaptionTest, FramesAreMadeOnceFilledWithDefaultsAndDeletedBeforeTheirClip)
{
    const auto element = AddPicture(PictureFile("Pictures/p.png"));
    const int32_t clipID = element->ImageClip()->ID();
    // The find also makes the frame's row current, which the GetID call below depends on. ASSERT
    // ends the test here if there is no frame, as all later steps need one.
    ASSERT_TRUE(tblImageFrameFindByImageClipID(clipID));
    bool isNull = false;
    const int32_t frameID = tblImageFrameGetID(isNull);
    EXPECT_EQ(Raw("tblImageFrame", frameID, "Red"), Value(int16_t{128}));
    EXPECT_EQ(element->ImageClip()->FrameThickness(), 0.0);
    // Nulls and a new row have different defaults: a new frame has Red 128, while a Null colour
    // loads as 0 and is written back as 0.
    for (const char* f : {"Red", "Green", "Blue", "Thickness"})
        tblImageFrame.Put(f, Value());
    clsImageFrame frame;
    frame.Load(frameID);
    // One check for three channels: the sum is 0 when each is 0, given that none is negative.
    EXPECT_EQ(frame.Red() + frame.Green() + frame.Blue(), 0);
    EXPECT_EQ(Raw("tblImageFrame", frameID, "Blue"), Value(int16_t{0}));
    EXPECT_EQ(Raw("tblImageFrame", frameID, "Thickness"), Value(0.0));
    tblImageFrameGoToID(frameID);
    // The row now says 5.0 while the object still holds 0.0, so a surviving 5.0 shows that the
    // setter skipped the write.
    tblImageFramePutThickness(5.0);
    frame.Thickness(0.0);  // held already: nothing written
    EXPECT_EQ(Raw("tblImageFrame", frameID, "Thickness"), Value(5.0));

    // Loading the clip again finds its frame; deleting the element takes both rows.
    clsImageClip clip;
    clip.Load(clipID, page.get());
    EXPECT_EQ(Rows("tblImageFrame", "ImageClipID = " + std::to_string(clipID)), 1);
    page->DeletePageElementByID(element->ID());
    EXPECT_EQ(Rows("tblImageFrame", "ImageClipID = " + std::to_string(clipID)), 0);
    EXPECT_EQ(Rows("tblImageClip", "ID = " + std::to_string(clipID)), 0);
    EXPECT_EQ(Rows("tblPageElement", "ID = " + std::to_string(element->ID())), 0);
    // Counts the whole table without a condition, so it relies on this test having added a single
    // picture file.
    EXPECT_EQ(Rows("tblSourceImage"), 1);  // the file's row stays for other pictures
}

TEST_F(CaptionTest, APictureRowOfNullsLoadsWithItsDefaults)
{
    const auto element = AddPicture(PictureFile("Pictures/p.png"));
    const int32_t clipID = element->ImageClip()->ID();
    tblImageClipGoToID(clipID);
    // Used twice: first as the list of fields to set to Null, then as the values expected in the
    // row after Load. RenderWidth is handled apart because its default is calculated.
    const std::vector<std::pair<const char*, Value>> defaults{
        {"CropTop", int32_t{0}},  {"CropLeft", int32_t{0}},  {"CropHeight", int32_t{100}}, {"CropWidth", int32_t{100}},
        {"RenderTop", 0.0},       {"RenderLeft", 0.0},       {"BSEffect", int32_t{0}},
        {"BSMagnitude", 0.0},     {"Brightness", 0.0},       {"Contrast", 0.0},            {"Rotate", int32_t{0}},
        {"FlipH", false},         {"FlipV", false},          {"MakeGray", false},          {"ShapeNumber", int32_t{0}}};
    for (const auto& [field, value] : defaults)
        tblImageClip.Put(field, Value());
    tblImageClip.Put("RenderWidth", Value());
    clsImageClip clip;
    clip.Load(clipID, page.get());
    for (const auto& [field, value] : defaults)
        EXPECT_EQ(Raw("tblImageClip", clipID, field), value) << field;
    // 3000 twips, then rounded to hundredths of the inch.
    EXPECT_DOUBLE_EQ(Raw("tblImageClip", clipID, "RenderWidth").toDouble(), 2995.2);
    EXPECT_DOUBLE_EQ(clip.RenderHeight(), 2995.2);
    // Load fills the clip without loading its source image, yet the file name is already
    // available.
    EXPECT_FALSE(clip.SourceImageIsLoaded());
    EXPECT_TRUE(clip.SourceImageMissing());
    EXPECT_EQ(clip.Name(), "p.png");

    tblImageClipGoToID(clipID);
    tblImageClip.Put("SourceImageID", Value());
    // SourceImageID is the exception among the Nulls: it has no default to fall back on, so Load
    // fails with a message that names the field and the record.
    const dbtest::Fatal fatal = FatalOf([&] { clsImageClip().Load(clipID, page.get()); });
    EXPECT_EQ(fatal.description, "Null value for Field 'SourceImageID', for Record with ID = " + std::to_string(clipID) + ".");
    EXPECT_EQ(fatal.source, "Load");
}

}  // namespace
