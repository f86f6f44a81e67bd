// The settings object and the unit object as far as the tables need them: Null fields get
// their defaults, written back at once.
#include "common/DatabaseTestSupport.h"

#include "database/tblCaptionStyle.h"
#include "database/tblCaptionStyleFixed.h"
#include "database/tblUniqueInfo.h"
#include "database/tblUnit.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"

namespace {

using dbtest::DatabaseTest;
using vldb::Value;

class SettingsTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        tblUnit.AddRow({{"Name", "Inches"}, {"Abbreviation", "in"}, {"TwipsPerThis", 1440.0}});
        gCurrentUnit = std::make_shared<clsUnit>();
        gCurrentUnit->Load(1);
        firstFormat = tblCaptionStyleCreate("First");
        tblCaptionStylePutAlignment(2);
        gCurrentUnit.reset();
    }

    // The settings row with only the given fields set.
    void MakeSettingsRow(const std::vector<std::pair<std::string_view, Value>>& fields)
    {
        tblUniqueInfo.AddRow(fields);
    }

    int32_t firstFormat = 0;
};

TEST_F(SettingsTest, EveryNullSettingGetsItsDefaultWrittenBack)
{
    MakeSettingsRow({});
    clsUniqueInfo settings;
    settings.Load(1);
    for (const auto& [field, value] : UniqueInfoFixedDefaults()) {
        if (field == "NudgePixels")
            continue;
        EXPECT_EQ(RawField("tblUniqueInfo", 1, field), value) << field;
        EXPECT_EQ(settings.Setting(field), value) << field;
    }
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "OpenDialogDir"), Value(Folder() + "/SamplePictures"));
    EXPECT_FALSE(RawField("tblUniqueInfo", 1, "PrinterName").toString().empty());
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "NudgePixels"), Value(int32_t{-1}));
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "NudgeTwips"), Value(72.0));
}

TEST_F(SettingsTest, StoredSettingsAreKept)
{
    MakeSettingsRow({{"LastAlbumID", int32_t{8}}, {"AutoTab", true}, {"OpenDialogDir", "~~None~~"}, {"Edition", "Pro"}});
    clsUniqueInfo settings;
    settings.Load(1);
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "LastAlbumID"), Value(int32_t{8}));
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "AutoTab"), Value(true));
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "OpenDialogDir"), Value("~~None~~"));
    EXPECT_EQ(settings.Setting("Edition"), Value("Pro"));
}

struct NudgeCase {
    const char* name;
    Value nudgePixels;
    int32_t unitID;
    Value nudgeTwips;
    double twipsAfter;
};

TEST_F(SettingsTest, TheNudgeStepIsKeptInTwips)
{
    const std::vector<NudgeCase> cases{
        {"pixels in inches", int32_t{5}, 1, Value(), 72.0},
        {"pixels in centimetres", int32_t{0}, 2, Value(), 56.7},
        {"stale twips are replaced once", int32_t{3}, 1, 30.0, 72.0},
        {"twips missing", int32_t{-1}, 2, Value(), 56.7},
        {"twips kept", int32_t{-1}, 1, 30.0, 30.0},
    };
    MakeSettingsRow({});
    for (const NudgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        tblUniqueInfoGoToID(1);
        tblUniqueInfo.Put("NudgePixels", c.nudgePixels);
        tblUniqueInfo.Put("UnitID", c.unitID);
        tblUniqueInfo.Put("NudgeTwips", c.nudgeTwips);
        clsUniqueInfo settings;
        settings.Load(1);
        EXPECT_EQ(RawField("tblUniqueInfo", 1, "NudgePixels"), Value(int32_t{-1}));
        EXPECT_EQ(RawField("tblUniqueInfo", 1, "NudgeTwips"), Value(c.twipsAfter));
    }
}

TEST_F(SettingsTest, AMissingPrintResolutionAlsoResetsTheVirtualPrintSwitches)
{
    MakeSettingsRow({{"VirtualPrintRender", true}, {"GoToNewPage", false}});
    clsUniqueInfo().Load(1);
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "VirtualPrintDPI"), Value(int32_t{150}));
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "VirtualPrintRender"), Value(false));
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "GoToNewPage"), Value(true));
}

TEST_F(SettingsTest, TheGlobalDefaultFormatIsMadeOnceAsACopyOfTheFirstFormat)
{
    MakeSettingsRow({});
    clsUniqueInfo settings;
    settings.Load(1);
    ASSERT_TRUE(tblCaptionStyleFixedFindByName(kGlobalDefaultFormatName));
    bool isNull = false;
    EXPECT_EQ(tblCaptionStyleFixedGetID(isNull), settings.DefaultFormatID());
    EXPECT_EQ(tblCaptionStyleFixedGetAlignment(isNull), 2);
    EXPECT_EQ(tblCaptionStyleFixedGetMargin(isNull), 144.0);
    EXPECT_EQ(tblCaptionStyleFixedGetFontName(isNull), "Arial");

    clsUniqueInfo again;
    again.Load(1);
    EXPECT_EQ(again.DefaultFormatID(), settings.DefaultFormatID());
    EXPECT_EQ(RowCount("tblCaptionStyleFixed"), 1);
}

TEST_F(SettingsTest, AUnitRowWithEmptyFieldsGetsItsDefaults)
{
    tblUnit.AddRow({});
    clsUnit unit;
    unit.Load(2);
    EXPECT_EQ(unit.Name(), "Unnamed Unit 2");
    EXPECT_EQ(unit.TwipsPerThis(), 100.0);
    EXPECT_EQ(RawField("tblUnit", 2, "Abbreviation"), Value("???"));
    EXPECT_EQ(RawField("tblUnit", 2, "TwipsPerThis"), Value(100.0));
    EXPECT_EQ(RawField("tblUnit", 2, "Name"), Value("Unnamed Unit 2"));

    const dbtest::Fatal fatal = FatalOf([] { clsUnit().Load(3); });
    EXPECT_EQ(fatal.description, "Record with ID = 3 not found.");
    EXPECT_EQ(fatal.source, "tblUnitGoToID");
}

}  // namespace
