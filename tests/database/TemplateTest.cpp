// The template album database the build puts in the program folder's MasterDB.
#include "common/DatabaseTestSupport.h"

#include <QProcess>
#include <QStandardPaths>

#include "database/AlbumDatabase.h"
#include "database/tblAlbum.h"
#include "database/tblCaptionStyleFixed.h"
#include "database/tblPage.h"
#include "database/tblUnit.h"
#include "frame/modCommonDB.h"
#include "model/clsUniqueInfo.h"

namespace {

using dbtest::DatabaseTest;
using vldb::Value;

class TemplateTest : public DatabaseTest {
protected:
    // The base fixture is told to make no database, because SetUp puts the template's copy at
    // DatabasePath() and QFile::copy refuses to overwrite a file that is already there.
    bool OpenNewDatabase() const override { return false; }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        templatePath = qEnvironmentVariable("VL_TEST_PROGRAM_DIR").toStdString() + "/MasterDB/VLPA.mdb";
        ASSERT_TRUE(QFile::exists(QString::fromStdString(templatePath))) << templatePath;
        // Work on a copy: the staged template stays as the build made it.
        ASSERT_TRUE(QFile::copy(QString::fromStdString(templatePath), QString::fromStdString(DatabasePath())));
        // Opened only once the copy has succeeded; a failed ASSERT above returns from SetUp and
        // leaves db closed.
        db = vldb::Database::open(DatabasePath(), vldb::AlbumDatabasePassword());
    }

    std::string templatePath;
};

TEST_F(TemplateTest, HoldsEveryTableAtTheCurrentSchema)
{
    dbtest::ExpectCurrentSchema(db);
    std::vector<std::string> expected;
    for (const SchemaTable& table : AlbumSchema())
        expected.push_back(table.name);
    // Both lists are sorted so that only their contents count. Comparing whole lists catches a
    // surplus table as well as a lacking one.
    std::vector<std::string> tables = db.tableNames();
    std::sort(tables.begin(), tables.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tables, expected);
    // The upgrade runs on the template too. An empty list of appended steps shows that the build
    // already made the fields an upgrade would add.
    const UpgradeReport report = UpgradeAndOpenRecordModules(db);
    EXPECT_TRUE(report.appendedSteps.empty());
}

TEST_F(TemplateTest, HoldsTheRowsANewInstallationStartsWith)
{
    InitDatabaseDB(db);
    bool isNull = false;
    tblUnitGoToID(1);
    // Twips per unit: 1440 to the inch, and for the centimetre 1440 / 2.54 = 566.9, held as the
    // whole number 567.
    EXPECT_EQ(tblUnitGetTwipsPerThis(isNull), 1440.0);
    tblUnitGoToID(2);
    EXPECT_EQ(tblUnitGetTwipsPerThis(isNull), 567.0);

    tblAlbumGoToID(1);
    EXPECT_FALSE(tblAlbumGetName(isNull).empty());
    EXPECT_FALSE(tblAlbumGetIsDeleted(isNull));
    std::vector<int32_t> pages;
    EXPECT_EQ(tblPageFillArray(pages, 1), 1);
    std::vector<ListItem> albums;
    tblAlbumFillList(albums);
    EXPECT_EQ(albums.size(), 1u);

    EXPECT_TRUE(tblCaptionStyleFixedFindByName(kGlobalDefaultFormatName));
    EXPECT_TRUE(tblCaptionStyleFixedFindByName("Album000001DefaultFormat"));
    EXPECT_EQ(RawField("tblCaptionStyle", 1, "FontName"), Value("Arial"));

    for (const auto& [field, value] : UniqueInfoFixedDefaults()) {
        // These two are checked on their own below, since the load by InitDatabaseDB has already
        // turned the NudgePixels default into NudgeTwips.
        if (field != "OfferTutorial" && field != "NudgePixels") {
            EXPECT_EQ(RawField("tblUniqueInfo", 1, field), value) << field;
        }
    }
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "OfferTutorial"), Value(true));
    // The first load has kept the nudge step in twips already.
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "NudgePixels"), Value(int32_t{-1}));
    // 72 twips are 72 / 1440 = 0.05 inch.
    EXPECT_EQ(RawField("tblUniqueInfo", 1, "NudgeTwips"), Value(72.0));
    // Filled by the first load on the user's machine.
    EXPECT_TRUE(RawField("tblUniqueInfo", 1, "PrinterName").isNull());
    EXPECT_TRUE(RawField("tblUniqueInfo", 1, "OpenDialogDir").isNull());
    CloseDatabaseDB(db);
}

TEST_F(TemplateTest, Sqlite3ShowsTheTwelveTables)
{
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "sqlite3 is not installed";
    // The tool reads the file from another process, so this connection is closed before it starts.
    db.close();
    QProcess process;
    process.start(sqlite3, {"-readonly", QString::fromStdString(DatabasePath()),
                            "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'tbl%' ORDER BY name"});
    ASSERT_TRUE(process.waitForFinished(10000));
    // The output ends with a line break, which would otherwise add an empty last name to the list.
    const QStringList names = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QStringList expected;
    for (const SchemaTable& table : AlbumSchema())
        expected << QString::fromStdString(table.name);
    // Sorted by character code, as the query's ORDER BY sorts, so the two lists can be compared
    // position by position.
    expected.sort();
    EXPECT_EQ(names, expected);
}

TEST_F(TemplateTest, TheStagedProgramFolderHasAnAlbumDatabase)
{
    // This is the database directly in the program folder, a different file from the template in
    // MasterDB that the other tests copy.
    const QString staged = qEnvironmentVariable("VL_TEST_PROGRAM_DIR") + "/VLPA.mdb";
    EXPECT_TRUE(QFile::exists(staged));
}

}  // namespace
