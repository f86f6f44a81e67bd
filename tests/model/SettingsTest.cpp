// The settings object, the unit and the picture size limits.
#include "ModelTestSupport.h"

#include "database/tblCaptionStyle.h"
#include "database/tblCaptionStyleFixed.h"
#include "database/tblUniqueInfo.h"
#include "database/tblUnit.h"
#include "model/clsCaptionStyleFixed.h"

namespace {

using modeltest::ModelTest;
using vldb::Value;

// The tests here put raw values into row 1 of tblUniqueInfo, load a clsUniqueInfo from it, and
// then compare both the object's getters and the stored row, because a load may also write to the
// row.
class SettingsTest : public ModelTest {
protected:
    // Makes every field of the settings row Null but the given ones.
    void ResetSettingsRow(const std::vector<std::pair<std::string, Value>>& fields)
    {
        // Put acts on the table's current row, so row 1 has to be made current before the first
        // field is cleared.
        tblUniqueInfoGoToID(1);
        // Only the field names are used here. A field added to the defaults table is therefore
        // cleared too, without a change to this helper.
        for (const auto& [field, value] : UniqueInfoFixedDefaults())
            tblUniqueInfo.Put(field, Value());
        // These three are cleared by name because their defaults are not fixed values: the nudge
        // step depends on the unit, and the dialog folder on the program folder.
        for (const char* f : {"NudgeTwips", "PrinterName", "OpenDialogDir"})
            tblUniqueInfo.Put(f, Value());
        // Written last, so that a given field replaces the Null just put there.
        for (const auto& [field, value] : fields)
            tblUniqueInfo.Put(field, value);
    }
};

TEST_F(SettingsTest, EveryNullSettingGetsItsDefaultWrittenBack)
{
    ResetSettingsRow({});
    clsUniqueInfo settings;
    settings.Load(1);
    for (const auto& [field, value] : UniqueInfoFixedDefaults()) {
        // NudgePixels does not end up with its table value: the load turns it into twips and
        // leaves -1 in the row, which is checked on its own further down.
        if (field != "NudgePixels") {
            EXPECT_EQ(Raw("tblUniqueInfo", 1, field), value) << field;
        }
    }
    // The same defaults typed out, so that a wrong entry of the code's table fails.
    const std::pair<const char*, Value> typed[] = {
        {"BgTransparent", true},        {"BgRed", int16_t{255}},         {"BgGreen", int16_t{255}},
        {"BgBlue", int16_t{255}},       {"LastAlbumID", int32_t{1}},     {"UnitID", int32_t{1}},
        {"ConfirmElMove", false},       {"CropAdjustPixels", int32_t{6}}, {"SelectAnim", false},
        {"SelectRed", int16_t{255}},    {"SelectGreen", int16_t{0}},     {"SelectBlue", int16_t{0}},
        {"WindowBig", false},           {"ShowNames", false},            {"BlueLine", true},
        {"ConfMultiDel", true},         {"AutoTab", false},              {"PrnTile", false},
        {"DefPortrait", true},          {"SavePrnSettings", true},       {"MRUShape01", int32_t{1}},
        {"MRUShape02", int32_t{4}},     {"MRUShape03", int32_t{32}},     {"MRUShape04", int32_t{36}},
        {"MRUShape05", int32_t{17}},    {"MRUShape06", int32_t{25}},     {"GoToNewPage", true},
        {"VirtualPrintRender", false},  {"VirtualPrintDPI", int32_t{150}}, {"Edition", "Standard"},
        {"OfferTutorial", false}};
    for (const auto& [field, value] : typed)
        EXPECT_EQ(Raw("tblUniqueInfo", 1, field), value) << field;
    EXPECT_EQ(Raw("tblUniqueInfo", 1, "OpenDialogDir"), Value(Folder() + "/SamplePictures"));
    EXPECT_FALSE(Raw("tblUniqueInfo", 1, "PrinterName").isNull());
    // -1 marks the pixel step as already converted. The step itself is now in NudgeTwips, where 72
    // twips are 0.05 inch at 1440 twips to the inch.
    EXPECT_EQ(Raw("tblUniqueInfo", 1, "NudgePixels"), Value(int32_t{-1}));
    EXPECT_EQ(Raw("tblUniqueInfo", 1, "NudgeTwips"), Value(72.0));
    // The typed properties hold what was written.
    EXPECT_EQ(settings.UnitID(), 1);
    EXPECT_EQ(settings.LastAlbumID(), 1);
    EXPECT_EQ(settings.CropAdjustPixels(), 6);
    EXPECT_EQ(settings.SelectRed(), 255);
    EXPECT_EQ(settings.SelectGreen(), 0);
    EXPECT_TRUE(settings.BlueLine());
    EXPECT_TRUE(settings.ConfMultiDel());
    EXPECT_TRUE(settings.DefPortrait());
    EXPECT_TRUE(settings.SavePrnSettings());
    EXPECT_FALSE(settings.OfferTutorial());
    EXPECT_EQ(settings.VirtualPrintDPI(), 150);
    EXPECT_EQ(settings.Edition(), "Standard");
    EXPECT_EQ(settings.OpenDialogDir(), Folder() + "/SamplePictures");
    EXPECT_EQ(settings.MRUShape06(), 25);
}

TEST_F(SettingsTest, StoredSettingsAreKept)
{
    // Fields not given stay Null, so this load has to fill some fields while it keeps others. The
    // text "~~None~~" is not Null, so it is kept and not replaced by the default folder.
    ResetSettingsRow({{"LastAlbumID", int32_t{8}}, {"AutoTab", true}, {"OpenDialogDir", "~~None~~"},
                      {"Edition", "Pro"}, {"PrinterName", "Office"}});
    clsUniqueInfo settings;
    settings.Load(1);
    EXPECT_EQ(settings.LastAlbumID(), 8);
    EXPECT_TRUE(settings.AutoTab());
    EXPECT_EQ(settings.OpenDialogDir(), "~~None~~");
    EXPECT_EQ(settings.Edition(), "Pro");
    EXPECT_EQ(settings.PrinterName(), "Office");
    EXPECT_EQ(Raw("tblUniqueInfo", 1, "LastAlbumID"), Value(int32_t{8}));
}

TEST_F(SettingsTest, TheNudgeStepIsKeptInTwips)
{
    // The first three values go into the row before the load; twipsAfter is what both the object
    // and the row must hold after it.
    struct Case {
        const char* name;
        Value nudgePixels;
        int32_t unitID;
        Value nudgeTwips;
        double twipsAfter;
    };
    // A pixel step of 5, 3 or Null discards the stored twips and gives the unit's own step: 30
    // becomes 72 in unit 1. With -1 the stored twips stand, so 100 stays 100 even in unit 2, and
    // only Null twips are filled, with 56.7 (a tenth of a centimetre at 567 twips each).
    const Case cases[] = {
        {"pixels in inches", int32_t{5}, 1, Value(), 72.0},
        {"pixels in centimetres", int32_t{3}, 2, Value(), 56.7},
        {"Null pixels", Value(), 2, Value(), 56.7},
        {"stale twips are replaced once", int32_t{3}, 1, 30.0, 72.0},
        {"twips missing", int32_t{-1}, 2, Value(), 56.7},
        {"twips kept whatever the unit", int32_t{-1}, 2, 100.0, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tblUniqueInfoGoToID(1);
        tblUniqueInfo.Put("NudgePixels", c.nudgePixels);
        tblUniqueInfo.Put("UnitID", c.unitID);
        tblUniqueInfo.Put("NudgeTwips", c.nudgeTwips);
        clsUniqueInfo settings;
        settings.Load(1);
        EXPECT_EQ(settings.NudgeTwips(), c.twipsAfter);
        EXPECT_EQ(settings.NudgePixels(), -1);
        EXPECT_EQ(Raw("tblUniqueInfo", 1, "NudgePixels"), Value(int32_t{-1}));
        EXPECT_EQ(Raw("tblUniqueInfo", 1, "NudgeTwips"), Value(c.twipsAfter));
        // A second load keeps what the user has set since.
        settings.NudgeTwips(90.0);
        // A fresh object reads the row again. Were NudgePixels not -1 by now, this load would
        // convert once more and 90 would fall back to 72 or 56.7.
        clsUniqueInfo again;
        again.Load(1);
        EXPECT_EQ(again.NudgeTwips(), 90.0);
    }
}

// A Null VirtualPrintDPI stands for the whole group: when it is missing, the two switches are
// overwritten although they hold values.
TEST_F(SettingsTest, AMissingPrintResolutionAlsoResetsTheVirtualPrintSwitches)
{
    // Both switches get the opposite of their defaults, so that a reset can be told from a value
    // left alone. The resolution is not given and so stays Null.
    ResetSettingsRow({{"VirtualPrintRender", true}, {"GoToNewPage", false}});
    clsUniqueInfo settings;
    settings.Load(1);
    EXPECT_EQ(settings.VirtualPrintDPI(), 150);
    EXPECT_FALSE(settings.VirtualPrintRender());
    EXPECT_TRUE(settings.GoToNewPage());
    EXPECT_EQ(Raw("tblUniqueInfo", 1, "VirtualPrintDPI"), Value(int32_t{150}));
    EXPECT_EQ(Raw("tblUniqueInfo", 1, "VirtualPrintRender"), Value(false));
    EXPECT_EQ(Raw("tblUniqueInfo", 1, "GoToNewPage"), Value(true));
}

TEST_F(SettingsTest, TheGlobalDefaultFormatIsMadeOnceAsACopyOfTheFirstFormat)
{
    // A database whose global default has gone: the next load makes it from format 1.
    ASSERT_TRUE(tblCaptionStyleFixedFindByName(kGlobalDefaultFormatName));
    bool isNull = false;
    // The search by name left the global default as the current row, so the ID read here is the
    // one to delete.
    tblCaptionStyleFixed.DeleteByID(tblCaptionStyleFixedGetID(isNull));
    // Format 1 gets an alignment and a red value of its own, which show later that the new default
    // was copied from this row.
    tblCaptionStyleGoToID(1);
    tblCaptionStylePutAlignment(2);
    tblCaptionStylePutFgRed(7);

    clsUniqueInfo settings;
    settings.Load(1);
    EXPECT_EQ(settings.DefaultFormat().Name(), kGlobalDefaultFormatName);
    EXPECT_EQ(settings.DefaultFormat().Alignment(), 2);
    EXPECT_EQ(settings.DefaultFormat().FgRed(), 7);
    EXPECT_EQ(settings.DefaultFormat().Margin(), 144.0);
    // The copy has to be in the table as well as in the object.
    EXPECT_EQ(Raw("tblCaptionStyleFixed", settings.DefaultFormat().ID(), "FgRed"), Value(int16_t{7}));

    clsUniqueInfo again;
    again.Load(1);
    // The second load must find the row by its name. The same ID and a count of one show that no
    // further copy was made.
    EXPECT_EQ(again.DefaultFormat().ID(), settings.DefaultFormat().ID());
    EXPECT_EQ(Rows("tblCaptionStyleFixed", "Name = 'Global Default Format'"), 1);
}

TEST_F(SettingsTest, SettersWriteOnlyAChangeAndCacheProcessedImageIsNeverStored)
{
    clsUniqueInfo settings;
    settings.Load(1);
    // The row differs from what the object holds; an equal value must leave it so.
    tblUniqueInfoGoToID(1);
    // This goes past the object, which still holds "Standard" from its load.
    tblUniqueInfo.Put("Edition", Value("Changed Elsewhere"));
    settings.Edition("Standard");
    EXPECT_EQ(Raw("tblUniqueInfo", 1, "Edition"), Value("Changed Elsewhere"));
    // Differs from the held value only in the case of one letter, which counts as a change and is
    // written.
    settings.Edition("standard");
    EXPECT_EQ(Raw("tblUniqueInfo", 1, "Edition"), Value("standard"));
    settings.NudgeTwips(72.5);
    EXPECT_EQ(Raw("tblUniqueInfo", 1, "NudgeTwips"), Value(72.5));

    settings.CacheProcessedImage(true);
    EXPECT_TRUE(settings.CacheProcessedImage());
    // Loading again puts the switch back to false, so a value of true lasts only until the next
    // load.
    settings.Load(1);
    EXPECT_FALSE(settings.CacheProcessedImage());
}

TEST_F(SettingsTest, SetMRUShapePutsTheShapeFirstAndWritesOnlyTheEntriesItAssigns)
{
    struct Case {
        int32_t shape;
        std::array<int32_t, 6> after;
        int32_t untouchedFrom;  // entries from this one on (1-based) are not written; 7: none
    };
    // The chosen shape goes to the front and the entries ahead of its old place move down by one.
    // Shape 36 was fourth, so entries 1 to 4 are written and 17 and 25 stay. Shape 7 is new, so
    // all six move and 25 drops out. Shape 1 is already first, so nothing is written.
    const Case cases[] = {
        {36, {36, 1, 4, 32, 17, 25}, 5},
        {7, {7, 1, 4, 32, 36, 17}, 7},
        {1, {1, 4, 32, 36, 17, 25}, 1},
        {25, {25, 1, 4, 32, 36, 17}, 7},
    };
    const char* fields[] = {"MRUShape01", "MRUShape02", "MRUShape03", "MRUShape04", "MRUShape05", "MRUShape06"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        tblUniqueInfoGoToID(1);
        const int32_t start[] = {1, 4, 32, 36, 17, 25};
        for (int i = 0; i < 6; ++i)
            tblUniqueInfo.Put(fields[i], Value(start[i]));
        // The load comes before the markers are put in, so the object holds the real list while
        // the row holds only -9.
        clsUniqueInfo settings;
        settings.Load(1);
        // A marker in every row field shows which ones the change writes.
        for (int i = 0; i < 6; ++i)
            tblUniqueInfo.Put(fields[i], Value(int32_t{-9}));
        settings.SetMRUShape(c.shape);
        const std::array<int32_t, 6> held{settings.MRUShape01(), settings.MRUShape02(), settings.MRUShape03(),
                                          settings.MRUShape04(), settings.MRUShape05(), settings.MRUShape06()};
        EXPECT_EQ(held, c.after);
        for (int i = 0; i < 6; ++i) {
            // i counts from 0 and untouchedFrom from 1. For shape 36, i = 3 expects the new value
            // and i = 4 still expects the marker.
            const Value expected = i + 1 >= c.untouchedFrom ? Value(int32_t{-9}) : Value(c.after[i]);
            EXPECT_EQ(Raw("tblUniqueInfo", 1, fields[i]), expected) << fields[i];
        }
        EXPECT_TRUE(settings.IsInMRUShapes(c.shape));
        EXPECT_FALSE(settings.IsInMRUShapes(99));
    }
}

TEST_F(SettingsTest, AUnitRowWithEmptyFieldsGetsItsDefaultsAndSettersWriteThrough)
{
    // The database starts with units 1 and 2, so the empty row gets ID 3, which also appears in
    // its default name.
    tblUnit.AddRow({});
    clsUnit unit;
    unit.Load(3);
    EXPECT_EQ(unit.Name(), "Unnamed Unit 3");
    EXPECT_EQ(unit.Abbreviation(), "???");
    EXPECT_EQ(unit.TwipsPerThis(), 100.0);
    EXPECT_EQ(Raw("tblUnit", 3, "Name"), Value("Unnamed Unit 3"));
    EXPECT_EQ(Raw("tblUnit", 3, "Abbreviation"), Value("???"));
    EXPECT_EQ(Raw("tblUnit", 3, "TwipsPerThis"), Value(100.0));
    unit.Abbreviation("mm");
    unit.TwipsPerThis(56.7);
    EXPECT_EQ(Raw("tblUnit", 3, "Abbreviation"), Value("mm"));
    EXPECT_EQ(Raw("tblUnit", 3, "TwipsPerThis"), Value(56.7));

    // A missing row ends in a fatal error, not in defaults. The source named is the function that
    // looks up the row.
    const dbtest::Fatal fatal = FatalOf([] { clsUnit().Load(9); });
    EXPECT_EQ(fatal.description, "Record with ID = 9 not found.");
    EXPECT_EQ(fatal.source, "tblUnitGoToID");
}

TEST_F(SettingsTest, SizeLimitsFollowTheUnitAndThePortraitPaper)
{
    struct Case {
        int32_t unitID;
        double maxUnits, maxTwips, initialUnits, initialTwips, minUnits, minTwips;
    };
    // Twips are units times 1440 for inches and 567 for centimetres: 12 x 1440 = 17280, 28 x 567 =
    // 15876 and 0.9 x 567 = 510.3.
    const Case cases[] = {
        {1, 12, 17280, 4, 5760, 0.3, 432},
        {2, 28, 15876, 10, 5670, 0.9, 510.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitID);
        gCurrentUnit->Load(c.unitID);
        clsImageSizer sizer;
        // A new sizer has no limits until SetImageDimensions is called.
        EXPECT_EQ(sizer.MaxDimensionTwips(), 0.0);
        sizer.SetImageDimensions();
        EXPECT_EQ(sizer.MaxDimensionUnits(), c.maxUnits);
        EXPECT_DOUBLE_EQ(sizer.MaxDimensionTwips(), c.maxTwips);
        EXPECT_EQ(sizer.InitialMajorUnits(), c.initialUnits);
        EXPECT_DOUBLE_EQ(sizer.InitialMajorTwips(), c.initialTwips);
        EXPECT_DOUBLE_EQ(sizer.MinWidthUnits(), c.minUnits);
        // 0.9 has no exact binary form, so the product is compared with a small tolerance.
        EXPECT_NEAR(sizer.MinWidthTwips(), c.minTwips, 1e-9);
    }
    // The paper is taken in portrait whatever the orientation; 11 inches high gives 12.
    gCurrentUnit->Load(1);
    gPrinterInfo->StorePrinterInfo(8.5, 11.0, 8.0, 10.5, 0.25, 0.25, 600, 600);
    // The limits are worked out in this call from the unit and paper of the moment, so both must
    // be set before it.
    gImageSizer->SetImageDimensions();
    EXPECT_EQ(gImageSizer->MaxDimensionUnits(), 12);
    EXPECT_EQ(gImageSizer->InitialMajorUnits(), 4);
}

TEST_F(SettingsTest, FirstRenderWidthGivesTheLongerSideTheFirstSize)
{
    struct Case {
        int32_t width, height;
        double expected;
    };
    const double major = gImageSizer->InitialMajorTwips();
    // The longer side gets the first size and the width follows in proportion: 300 x 400 is three
    // quarters as wide as it is high. For 10 x 1000 that would be a hundredth of the first size,
    // 57.6 of 5760 twips, so the minimum width is used instead.
    const Case cases[] = {
        {400, 300, major},
        {300, 400, major * 0.75},
        {500, 500, major},
        {10, 1000, gImageSizer->MinWidthTwips()},
    };
    // FirstRenderWidth takes the height before the width, the reverse of the order in the cases.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FirstRenderWidth(c.height, c.width), c.expected) << c.width << " x " << c.height;
}

}  // namespace
