// The schema upgrade on generated databases as older versions left them.
#include "common/DatabaseTestSupport.h"

#include <set>

#include "database/AlbumDatabase.h"
#include "database/tblAlbum.h"
#include "database/tblPage.h"
#include "frame/modCommonDB.h"

namespace {

using dbtest::DatabaseTest;
using vldb::Value;

class UpgradeTest : public DatabaseTest {
protected:
    // Each test first generates its own old file and then calls Open(), so the base fixture must
    // not create one at the same path.
    bool OpenNewDatabase() const override { return false; }

    // The current schema without the fields (step 0: the frame table) of the missing steps,
    // with a few rows in every table that first values go to unless empty.
    void MakeOldDatabase(const std::set<int>& missingSteps, bool empty = false,
                         const std::function<void(vldb::Database&)>& alter = {})
    {
        vldb::Database old = vldb::Database::create(DatabasePath(), vldb::AlbumDatabasePassword());
        for (const SchemaTable& table : AlbumSchema()) {
            // Step 0 stands for a whole table, not a field: when it is missing, the tables marked
            // madeByUpgrade are not created at all.
            if (table.madeByUpgrade && missingSteps.count(0))
                continue;
            // The predicate picks the fields a table gets: base fields stay, and an appended field
            // stays unless its step is missing. With {11}, tblPage loses IsPortrait while tblAlbum
            // keeps IsDeleted from step 12.
            old.createTable(table.Definition(
                [&](int step) { return step == kBaseField || missingSteps.count(step) == 0; }));
        }
        // Sets only the fields given; the others keep what the new row starts with. A field of a
        // missing step must not be named here, as the table does not have it.
        const auto add = [&](const char* table, std::vector<std::pair<const char*, Value>> fields) {
            vldb::TableCursor rows = old.openTable(table);
            rows.addNew();
            for (const auto& [field, value] : fields)
                rows.setField(field, value);
            rows.update();
        };
        // The settings row is added for an empty database too, because the tests read the settings
        // from row 1 of this table.
        add("tblUniqueInfo", {{"LastAlbumID", int32_t{1}}, {"UnitID", int32_t{1}}});
        // Two rows in the album, page and image clip tables show whether a first value reaches the
        // whole table and not just one row.
        if (!empty) {
            add("tblAlbum", {{"Name", "One"}});
            add("tblAlbum", {{"Name", "Two"}});
            add("tblPage", {{"AlbumID", int32_t{1}}, {"Ordinal", int32_t{1}}});
            add("tblPage", {{"AlbumID", int32_t{1}}, {"Ordinal", int32_t{2}}});
            add("tblImageClip", {{"PageElementID", int32_t{1}}});
            add("tblImageClip", {{"PageElementID", int32_t{2}}});
            add("tblCaptionExtra", {{"CaptionID", int32_t{1}}});
            add("tblCaptionStyle", {{"Name", "Style"}});
            add("tblCaptionStyleFixed", {{"Name", "Fixed"}});
        }
        // Runs after the rows are in and before the file closes, so a test can bring the schema
        // into a state that leaving out whole steps cannot produce.
        if (alter)
            alter(old);
        old.close();
    }

    void Open() { db = vldb::Database::open(DatabasePath(), vldb::AlbumDatabasePassword()); }

    // Every value of a field over the table's rows.
    std::vector<Value> Column(const std::string& table, const std::string& field)
    {
        std::vector<Value> values;
        vldb::Recordset rs = db.openRecordset("SELECT " + field + " FROM " + table + " ORDER BY ID");
        for (; !rs.eof(); rs.moveNext())
            values.push_back(rs.field(0));
        return values;
    }

    // The dump of the closed file; opening and closing it first folds back any log a process
    // that ended left behind.
    std::vector<std::string> DumpClosed()
    {
        // Tests call this with db open or closed. An open connection is closed first, so the dump
        // sees what has reached the file.
        if (db.isOpen())
            db.close();
        vldb::Database::open(DatabasePath(), vldb::AlbumDatabasePassword()).close();
        return dbtest::DumpFile(DatabasePath());
    }
};

// The oldest database: without the frame table and without every appended field.
std::set<int> EveryStep()
{
    std::set<int> all;
    // The bound must grow with the schema: a step 22 needs this loop, a row in StepCases and the
    // expected lists below changed together.
    for (int step = 0; step <= 21; ++step)
        all.insert(step);
    return all;
}

struct FirstValue {
    const char* table;
    const char* field;
    Value value;  // on every row; Null: appended without a value
};

// What one step must leave behind. Step 0 has no entries because it makes a table and writes no
// values.
struct StepCase {
    int step;
    std::vector<FirstValue> firstValues;
};

std::vector<StepCase> StepCases()
{
    // A default-made Value is Null. It marks the fields that are appended but left without a value
    // on the rows already there.
    const Value null;
    return {
        {0, {}},
        {1, {{"tblUniqueInfo", "PrnTile", false}}},
        {2, {{"tblUniqueInfo", "AutoTab", false}}},
        {3, {{"tblUniqueInfo", "ConfMultiDel", true}}},
        {4, {{"tblUniqueInfo", "BlueLine", true}}},
        {5, {{"tblUniqueInfo", "ShowNames", false}}},
        {6, {{"tblUniqueInfo", "WindowBig", false}}},
        {7,
         {{"tblUniqueInfo", "SelectAnim", false},
          {"tblUniqueInfo", "SelectRed", int16_t{255}},
          {"tblUniqueInfo", "SelectGreen", int16_t{0}},
          {"tblUniqueInfo", "SelectBlue", int16_t{0}}}},
        {8, {{"tblUniqueInfo", "NudgeTwips", null}}},
        {9, {{"tblUniqueInfo", "PrinterName", "Unknown"}}},
        {10, {{"tblUniqueInfo", "DefPortrait", true}}},
        {11, {{"tblPage", "IsPortrait", true}}},
        {12, {{"tblAlbum", "IsDeleted", false}}},
        {13, {{"tblUniqueInfo", "SavePrnSettings", true}}},
        {14, {{"tblImageClip", "ShapeNumber", int32_t{0}}}},
        {15,
         {{"tblCaptionExtra", "Alignment", null},
          {"tblCaptionStyle", "Alignment", null},
          {"tblCaptionStyleFixed", "Alignment", null}}},
        {16,
         {{"tblUniqueInfo", "MRUShape01", null},
          {"tblUniqueInfo", "MRUShape02", null},
          {"tblUniqueInfo", "MRUShape03", null},
          {"tblUniqueInfo", "MRUShape04", null},
          {"tblUniqueInfo", "MRUShape05", null},
          {"tblUniqueInfo", "MRUShape06", null}}},
        {17, {{"tblUniqueInfo", "GoToNewPage", null}}},
        {18, {{"tblUniqueInfo", "VirtualPrintRender", null}, {"tblUniqueInfo", "VirtualPrintDPI", null}}},
        {19, {{"tblUniqueInfo", "Edition", "Standard"}}},
        {20, {{"tblUniqueInfo", "OfferTutorial", true}}},
        {21, {{"tblUniqueInfo", "OpenDialogDir", ""}}},  // the program folder's pictures, below
    };
}

TEST_F(UpgradeTest, EachStepAppendsItsFieldsAndWritesItsFirstValues)
{
    for (const StepCase& c : StepCases()) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        // Just one step is missing in each round, so the report must name that step and no other.
        // This also shows that a step does not depend on another one having run in the same
        // upgrade.
        MakeOldDatabase({c.step});
        Open();
        const UpgradeReport report = UpgradeAndOpenRecordModules(db);
        EXPECT_EQ(report.appendedSteps, std::vector<int>{c.step});
        // A step counts as initialised only if it writes something. Step 8 appends NudgeTwips as
        // Null, so its list is empty; step 7 writes the selection colours, so its list is {7}.
        const bool hasFirstValue =
            std::any_of(c.firstValues.begin(), c.firstValues.end(), [](const FirstValue& v) { return !v.value.isNull(); });
        EXPECT_EQ(report.initialisedSteps, hasFirstValue || c.step == 21 ? std::vector<int>{c.step} : std::vector<int>{});
        dbtest::ExpectCurrentSchema(db);
        for (const FirstValue& v : c.firstValues) {
            // The value of step 21 depends on the program folder of the run, so it is built here
            // instead of standing in the table.
            const Value expected = c.step == 21 ? Value(Folder() + "/SamplePictures") : v.value;
            const std::vector<Value> column = Column(v.table, v.field);
            // Without this check the loop below would pass on a table that has no rows.
            ASSERT_FALSE(column.empty()) << v.table;
            for (const Value& value : column)
                EXPECT_EQ(value, expected) << v.table << "." << v.field;
        }
        // The upgrade opened every record module.
        bool isNull = false;
        // IDs are given in the order of adding, so album 2 is \"Two\". Reading it through the
        // module works only if the upgrade has opened tblAlbum.
        tblAlbumGoToID(2);
        EXPECT_EQ(tblAlbumGetName(isNull), "Two");
        db.close();
        // The next round creates its database at the same path, so the file has to be closed and
        // gone by then.
        QFile::remove(QString::fromStdString(DatabasePath()));
    }
}

TEST_F(UpgradeTest, DefaultsOfAppendedFieldsServeRowsAddedLater)
{
    // Steps 11 and 12 append IsPortrait and IsDeleted. Filling the existing rows is not enough:
    // the appended field must also carry its default for rows that come later.
    MakeOldDatabase({11, 12});
    Open();
    UpgradeAndOpenRecordModules(db);
    const int32_t album = tblAlbumCreate("Later");
    EXPECT_EQ(RawField("tblAlbum", album, "IsDeleted"), Value(false));
    vldb::TableCursor pages = db.openTable("tblPage");
    pages.addNew();
    pages.setField("AlbumID", int32_t{album});
    pages.update();
    // After update() the cursor stands on the row just added. IsPortrait was not set above, so the
    // True read here comes from the field's default.
    EXPECT_EQ(pages.field("IsPortrait"), Value(true));
}

TEST_F(UpgradeTest, WholeTableFirstValuesOnEmptyTablesDoNothing)
{
    MakeOldDatabase({11, 12, 14}, true);
    Open();
    const UpgradeReport report = UpgradeAndOpenRecordModules(db);
    // The steps are reported as initialised although there was no row to write to: the report says
    // that a step's first values ran, not that rows changed.
    EXPECT_EQ(report.initialisedSteps, (std::vector<int>{11, 12, 14}));
    EXPECT_EQ(RowCount("tblPage"), 0);
    EXPECT_EQ(RowCount("tblAlbum"), 0);
    dbtest::ExpectCurrentSchema(db);
}

TEST_F(UpgradeTest, AnOldestDatabaseGetsEveryStepWithFirstValuesInTheirOrder)
{
    MakeOldDatabase(EveryStep());
    Open();
    const UpgradeReport report = UpgradeAndOpenRecordModules(db);
    const std::set<int> all = EveryStep();
    // Steps are appended in rising order, which is the order a std::set iterates in.
    EXPECT_EQ(report.appendedSteps, std::vector<int>(all.begin(), all.end()));
    // First values do not follow the order of appending: step 7 comes after 9 and 10. Steps 0, 8,
    // 15, 16, 17 and 18 are absent because they write no value.
    EXPECT_EQ(report.initialisedSteps, (std::vector<int>{1, 2, 3, 4, 5, 6, 9, 10, 7, 11, 12, 13, 14, 19, 20, 21}));
    dbtest::ExpectCurrentSchema(db);
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "SelectRed"), Value(int16_t{255}));
    // LastAlbumID was written by MakeOldDatabase. It shows that the upgrade keeps the settings
    // already in the row.
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "LastAlbumID"), Value(int32_t{1}));
}

TEST_F(UpgradeTest, TheUtilitiesUpgradeLeavesOutTheAddPicturesFolder)
{
    MakeOldDatabase(EveryStep());
    Open();
    const UpgradeReport report = UpgradeAndOpenRecordModules(db, UpgradeFor::Utilities);
    // For the utilities the upgrade ends at step 20, so step 21 with its OpenDialogDir field is
    // neither appended nor given a value.
    EXPECT_EQ(report.appendedSteps.back(), 20);
    EXPECT_EQ(report.initialisedSteps.back(), 20);
    EXPECT_FALSE(FieldExistsInTable(db, "tblUniqueInfo", "OpenDialogDir"));
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "OfferTutorial"), Value(true));
}

TEST_F(UpgradeTest, ASecondOpenChangesNothing)
{
    // A mix of the kinds of step: a new table, fields with first values in the settings and in
    // whole tables, fields left Null, and the folder of step 21.
    MakeOldDatabase({0, 3, 7, 11, 12, 14, 15, 16, 21});
    Open();
    InitDatabaseDB(db);
    EXPECT_TRUE(gDatabaseInitialized);
    CloseDatabaseDB(db);
    EXPECT_FALSE(gDatabaseInitialized);
    // The dump is taken after a complete open and close, so it holds what the first load wrote as
    // well as what the upgrade did.
    const std::vector<std::string> first = DumpClosed();

    Open();
    // Called directly instead of through InitDatabaseDB, because the test needs the report to see
    // that no step was found missing.
    const UpgradeReport again = UpgradeAndOpenRecordModules(db);
    EXPECT_TRUE(again.appendedSteps.empty());
    EXPECT_TRUE(again.initialisedSteps.empty());
    EXPECT_EQ(DumpClosed(), first);
}

// The settings table has the second field of the selection group but not the first, so the
// step that appends the group fails after steps 1 to 6 have appended theirs.
void HalfAppliedSelectGroup(vldb::Database& old)
{
    // The definition comes from the schema itself, so the clash with the step is over the field's
    // name and not over a differing type.
    old.appendField("tblUniqueInfo", AlbumSchemaTable("tblUniqueInfo").Field("SelectRed").def);
}

TEST_F(UpgradeTest, AFailureHalfWayLeavesTheFileAsItWas)
{
    // Steps 1 to 6 succeed, step 7 meets the SelectRed that is already there, and step 11 is still
    // to come. The failure thus falls between finished and unstarted work.
    MakeOldDatabase({1, 2, 3, 4, 5, 6, 7, 11}, false, HalfAppliedSelectGroup);
    // Taken after the alteration, so the half-applied group belongs to the state that must come
    // back.
    const std::vector<std::string> before = DumpClosed();
    Open();
    const dbtest::Fatal fatal = FatalOf([&] { InitDatabaseDB(db); });
    EXPECT_TRUE(fatal.reached);
    // The number reported for appending a field the table already has. It shows that the upgrade
    // stopped at the intended place and not through some other failure.
    EXPECT_EQ(fatal.number, "3191");
    EXPECT_FALSE(gDatabaseInitialized);
    // The fields of steps 1 to 6 must be gone again too, so the steps have to stand or fall
    // together.
    EXPECT_EQ(DumpClosed(), before);
}

TEST_F(UpgradeTest, AProcessEndingHalfWayLeavesTheFileAsItWas)
{
    MakeOldDatabase({1, 2, 3, 4, 5, 6, 7, 11}, false, HalfAppliedSelectGroup);
    // db is not opened before the fork, so the child inherits no connection to the file. An SQLite
    // connection must not be carried across a fork.
    const std::vector<std::string> before = DumpClosed();
    // The child is a fork: it works on this test's file and ends without unwinding.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The statement runs in the child, and the exit code 1 is that of the fatal error path. The
    // services are reset there so that the parent's replacements do not keep the process from
    // ending, and the dialog is made empty because nobody could close it.
    EXPECT_EXIT(
        {
            GetFrameServices() = FrameServices{};
            GetFrameServices().showFatalErrorDialog = [] {};
            vldb::Database child = vldb::Database::open(DatabasePath(), vldb::AlbumDatabasePassword());
            InitDatabaseDB(child);
        },
        ::testing::ExitedWithCode(1), "");
    // The child's memory is gone with it, so the error number is read from the log file it wrote.
    QFile log(QString::fromStdString(ErrorLogPath()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(dbtest::LineAfter(log.readAll().toStdString(), "Err.Number = "), "3191");
    // No destructor ran in the child, so nothing tidied up its unfinished upgrade. The next open
    // alone must bring the file back to its old state.
    EXPECT_EQ(DumpClosed(), before);
}

TEST_F(UpgradeTest, ACurrentDatabaseIsOnlyTestedAndOpened)
{
    // With no step missing, the database is made with the complete schema.
    MakeOldDatabase({});
    const std::vector<std::string> before = DumpClosed();
    Open();
    InitDatabaseDB(db);
    EXPECT_TRUE(gDatabaseInitialized);
    // The modules are open only between InitDatabaseDB and CloseDatabaseDB, which the check after
    // the close confirms.
    EXPECT_TRUE(tblPage.IsOpen() && tblAlbum.IsOpen());
    CloseDatabaseDB(db);
    EXPECT_FALSE(tblPage.IsOpen());
    EXPECT_EQ(DumpClosed(), before);
}

}  // namespace
