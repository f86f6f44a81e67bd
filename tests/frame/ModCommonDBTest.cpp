// Finding, probing, opening and closing the album database, and the two schema tests.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "common/DbTestSupport.h"
#include "database/AlbumDatabase.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "frame/modError.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbPassword.h"

using namespace dbtest;

namespace {

// The extension may be in upper or lower case, and the path must begin with a slash that comes
// before it. What follows the extension matters: a closing quote or a longer rest such as "
// --other" is accepted, while a single other character, as in .mdbz, makes it a different
// extension. An empty result means that the line names no database.
TEST(MdbPathInCommandLine, FindsAnAbsolutePathEndingInMdb)
{
    struct Case {
        const char* line;
        const char* path;
    };
    const Case cases[] = {
        {"/home/ann/Albums/Family.mdb", "/home/ann/Albums/Family.mdb"},
        {"\"/home/ann/My Albums/Family.MDB\"", "/home/ann/My Albums/Family.MDB"},  // closing quote
        {"'/data/x.Mdb'", "/data/x.Mdb"},
        {"/data/x.mdb --other", "/data/x.mdb"},  // two or more characters after
        {"-style fusion /data/x.mdb", "/data/x.mdb"},
        {"/data/x.mdbz", ""},                    // exactly one character that closes nothing
        {"albums/x.mdb", ""},                    // relative
        {"./x.mdb", ""},
        {"x.mdb /data/y.txt", ""},               // the path starts only after ".mdb"
        {"/data/photos.jpg", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MdbPathInCommandLine(c.line), c.path) << c.line;
}

class AlbumDatabaseTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The program folder is where OpenAlbumDatabase looks for VLPA.mdb, so each test works on
        // a file in its own temporary folder. The two program names appear in the message about a
        // file in use.
        OverrideProgramFolder(dir.path().toStdString());
        gThisProgramName = "Velmora";
        gOtherProgramName = "Velmora Utilities";
    }
    void TearDown() override
    {
        // gDatabase is global; closing it here keeps one test's open file from reaching the next.
        CloseDatabase();
        OverrideProgramFolder("");
    }
    // An album database with the page-element table, holding the given number of elements.
    std::string makeAlbumDatabase(int elements, const std::string& name = "VLPA.mdb")
    {
        // Database and cursor are local, so the file is closed again on return. Otherwise the
        // probes that follow would find it in use.
        vldb::Database db = vldb::Database::create(pathOf(name), vldb::AlbumDatabasePassword());
        vldb::TableDef t;
        t.name = "tblPageElement";
        t.fields = {vldb::FieldDef::AutoNumber("ID"), vldb::FieldDef("PageID", vldb::FieldType::Long),
                    vldb::FieldDef("ZOrder", vldb::FieldType::Long), vldb::FieldDef("ElType", vldb::FieldType::Long)};
        // The second index has to accept equal keys, since the loop below gives each element page
        // 1 and no ZOrder.
        t.indexes = {vldb::IndexDef("ByID", {"ID"}, true, true), vldb::IndexDef("ByPageID", {"PageID", "ZOrder"})};
        db.createTable(t);
        vldb::TableCursor c = db.openTable("tblPageElement");
        for (int i = 0; i < elements; ++i) {
            c.addNew();
            c.setField("PageID", int32_t(1));
            c.update();
        }
        return pathOf(name);
    }
};

// The answer is 1 for an album database with elements, 0 for one without, and -1 for a file that
// can't be used, with the reason in the second argument. It is no count: two elements also give 1.
TEST_F(AlbumDatabaseTest, ProbeAnswersAndTellsWhy)
{
    ProbeFailure why = ProbeFailure::None;
    EXPECT_EQ(ProbeDatabase(pathOf("VLPA.mdb"), why), -1);
    EXPECT_EQ(why, ProbeFailure::Missing);

    makeAlbumDatabase(0);
    EXPECT_EQ(ProbeDatabase(pathOf("VLPA.mdb"), why), 0);
    // The reason is set back on success; it still held Missing from the probe before.
    EXPECT_EQ(why, ProbeFailure::None);

    QFile::remove(dir.filePath("VLPA.mdb"));
    makeAlbumDatabase(2);
    EXPECT_EQ(ProbeDatabase(pathOf("VLPA.mdb")), 1);

    {
        // The block ends the hold on the file. While it lasts, even another handle in the same
        // process makes the file count as in use.
        vldb::Database held = vldb::Database::open(pathOf("VLPA.mdb"), vldb::AlbumDatabasePassword());
        EXPECT_EQ(ProbeDatabase(pathOf("VLPA.mdb"), why), -1);
        EXPECT_EQ(why, ProbeFailure::InUse);
    }

    vldb::Database::create(pathOf("other.mdb"), "another password").close();
    EXPECT_EQ(ProbeDatabase(pathOf("other.mdb"), why), -1);
    EXPECT_EQ(why, ProbeFailure::WrongPassword);

    // The password is right here but the element table is missing, so opening the file is not
    // enough to pass the probe.
    vldb::Database::create(pathOf("bare.mdb"), vldb::AlbumDatabasePassword()).close();
    EXPECT_EQ(ProbeDatabase(pathOf("bare.mdb"), why), -1);
    EXPECT_EQ(why, ProbeFailure::NotAlbumDatabase);
}

TEST_F(AlbumDatabaseTest, TextFileNamedLikeTheDatabaseIsNotOneAndStaysAsItWas)
{
    const QByteArray text = "VLPA.mdb is only a text file here.\n";
    {
        QFile f(dir.filePath("VLPA.mdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    ProbeFailure why = ProbeFailure::None;
    EXPECT_EQ(ProbeDatabase(pathOf("VLPA.mdb"), why), -1);
    EXPECT_EQ(why, ProbeFailure::NotAlbumDatabase);
    DBOpenResult result;
    OpenAlbumDatabase(result);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.ErrNumber, 3343);
    // Message stays empty for this failure; the tests below expect text in it only for a file in
    // use. The cause is told by number.
    EXPECT_TRUE(result.Message.empty());
    QFile f(dir.filePath("VLPA.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Neither the probe nor the open may write to a file that is not a database, as it may be
    // something the user still needs.
    EXPECT_EQ(f.readAll(), text);
    // Counts the files to make sure that no helper file was left beside it either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(AlbumDatabaseTest, OpenSetsTheDatabaseAndTheEngineVersion)
{
    makeAlbumDatabase(1);
    // A value from an earlier open must be replaced by the version of the library in use.
    gJetVersion = "stale";
    DBOpenResult result;
    OpenAlbumDatabase(result);
    ASSERT_TRUE(result.Ok) << result.ErrDescription;
    EXPECT_EQ(result.ErrNumber, 0);
    EXPECT_TRUE(result.ErrDescription.empty() && result.ErrSource.empty() && result.Message.empty());
    EXPECT_TRUE(gDatabase.isOpen());
    EXPECT_EQ(gDatabase.name(), pathOf("VLPA.mdb"));
    EXPECT_EQ(gJetVersion, std::string("SQLite ") + sqlite3_libversion());

    // Set by hand, so that CloseDatabase has a flag to clear.
    gDatabaseInitialized = true;
    CloseDatabase();
    EXPECT_FALSE(gDatabaseInitialized);
    EXPECT_FALSE(gDatabase.isOpen());
    EXPECT_EQ(ProbeDatabase(pathOf("VLPA.mdb")), 1);  // released
}

// A file sound at its probe and written over after it, as a failing disk might: the element
// table's last pages.
void DamageTail(QTemporaryDir& dir)
{
    // Overwrites 4096 bytes starting 8192 before the end. In a file of 40960 bytes that is 32768
    // to 36863, so the length and the start of the file stay the same and only a check of the
    // content can find the damage.
    QFile f(dir.filePath("VLPA.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_GT(f.size(), 4 * 4096);
    f.seek(f.size() - 2 * 4096);
    f.write(QByteArray(4096, '\xA5'));
}

TEST_F(AlbumDatabaseTest, AProbeStandsOnlyForTheFileAsItWasProbed)
{
    // Probed, then damaged: the open checks again and finds the damage.
    makeAlbumDatabase(400);
    ASSERT_EQ(ProbeDatabase(pathOf("VLPA.mdb")), 1);
    DamageTail(dir);
    DBOpenResult result;
    OpenAlbumDatabase(result);
    EXPECT_FALSE(result.Ok);
    // The good answer of the probe must not be reused once the file has changed. The open reports
    // the damage under its own number, whereas a probe calls such a file NotAlbumDatabase.
    EXPECT_EQ(result.ErrNumber, vldb::kErrDatabaseDamaged);
    EXPECT_FALSE(gDatabase.isOpen());

    // Probed ahead on a worker, then damaged: the start-up's probe of its claim finds the damage.
    QFile::remove(dir.filePath("VLPA.mdb"));
    makeAlbumDatabase(400);
    BeginProbingAlbumDatabase();
    // Waiting here makes sure that the worker has finished with the sound file before it is
    // damaged; otherwise the worker might see the damage itself.
    AwaitAlbumDatabaseProbe();
    DamageTail(dir);
    {
        vldb::DatabaseClaim claim = vldb::DatabaseClaim::take(pathOf("VLPA.mdb"));
        ProbeFailure why = ProbeFailure::None;
        EXPECT_EQ(ProbeDatabase(claim, why), -1);
        EXPECT_EQ(why, ProbeFailure::NotAlbumDatabase);
    }

    // Probed ahead and untouched: the answer stands, and the file opens.
    QFile::remove(dir.filePath("VLPA.mdb"));
    makeAlbumDatabase(0);
    BeginProbingAlbumDatabase();
    AwaitAlbumDatabaseProbe();
    {
        vldb::DatabaseClaim claim = vldb::DatabaseClaim::take(pathOf("VLPA.mdb"));
        ProbeFailure why = ProbeFailure::None;
        EXPECT_EQ(ProbeDatabase(claim, why), 0);
        // Probe and open are given the same claim, so the file stays claimed from one to the
        // other.
        OpenAlbumDatabase(result, &claim);
        EXPECT_TRUE(result.Ok) << result.ErrDescription;
    }
    CloseDatabase();
    ReleaseInstanceLock();
}

TEST_F(AlbumDatabaseTest, FileInUseGivesTheMessageNamingTheOtherProgram)
{
    makeAlbumDatabase(1);
    vldb::Database held = vldb::Database::open(pathOf("VLPA.mdb"), vldb::AlbumDatabasePassword());
    DBOpenResult result;
    OpenAlbumDatabase(result);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.ErrNumber, 3045);
    EXPECT_FALSE(result.ErrSource.empty());
    // The user's message names the other program first, then this one, and adds the engine's text
    // after a line break.
    EXPECT_EQ(result.Message, "Check that Velmora Utilities is not also open. It may be conflicting with Velmora. \r\n" +
                                  result.ErrDescription);
    // A failed open does not leave a version behind that could be taken for that of an open
    // database.
    EXPECT_EQ(gJetVersion, "Not Found");
    EXPECT_FALSE(gDatabase.isOpen());
}

TEST_F(AlbumDatabaseTest, MissingDatabaseComesBackInTheRecord)
{
    DBOpenResult result;
    // A missing file is no exception: the caller gets number and text in the record and no message
    // to show.
    OpenAlbumDatabase(result);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.ErrNumber, 3024);
    EXPECT_EQ(result.ErrDescription, "Could not find file '" + pathOf("VLPA.mdb") + "'.");
    EXPECT_TRUE(result.Message.empty());
}

TEST_F(AlbumDatabaseTest, SchemaTestsCompareNamesExactly)
{
    makeAlbumDatabase(0);
    vldb::Database db = vldb::Database::open(pathOf("VLPA.mdb"), vldb::AlbumDatabasePassword());
    EXPECT_TRUE(CheckForTableInDb("tblPageElement", db));
    // The comparison is by exact case, although SQLite itself treats names that differ only in
    // case as the same.
    EXPECT_FALSE(CheckForTableInDb("tblpageelement", db));
    EXPECT_FALSE(CheckForTableInDb("tblImageFrame", db));
    EXPECT_TRUE(FieldExistsInTable(db, "tblPageElement", "ID"));
    EXPECT_TRUE(FieldExistsInTable(db, "tblPageElement", "ElType"));  // the last field
    EXPECT_TRUE(FieldExistsInTable(db, "tblPageElement", "ZOrder"));
    EXPECT_FALSE(FieldExistsInTable(db, "tblPageElement", "zorder"));
    EXPECT_FALSE(FieldExistsInTable(db, "tblPageElement", "Alignment"));
    db.appendField("tblPageElement", vldb::FieldDef("Alignment", vldb::FieldType::Long));
    // The new field is found through the same open database, so the test does not work from a list
    // read earlier.
    EXPECT_TRUE(FieldExistsInTable(db, "tblPageElement", "Alignment"));
    // Whether a name was found or not, each call must leave the call stack as it met it.
    EXPECT_EQ(CallStackCount(), 0);
}

// The child half of the redirect test: started with an album database path on its command line.
TEST(DbRedirect, OpensTheDatabaseNamedOnTheCommandLine)
{
    // The parent passes the path in this variable as well, so the child knows what to expect. In a
    // normal run it is not set and the test is skipped.
    const QByteArray expected = qgetenv("VL_DBTEST_REDIRECT");
    if (expected.isEmpty())
        GTEST_SKIP() << "runs as the child of CommandLineDatabaseIsOpenedAndAnnounced";
    std::vector<std::pair<std::string, std::string>> boxes;
    const MessageSink previous = SetMessageSink([&](const std::string& title, const std::string& text) {
        boxes.emplace_back(title, text);
    });
    // This folder does not exist, so the open can succeed only through the path on the command
    // line.
    OverrideProgramFolder("/nonexistent-program-folder");
    DBOpenResult result;
    OpenAlbumDatabase(result);
    EXPECT_TRUE(result.Ok) << result.ErrDescription;
    EXPECT_EQ(gDatabase.name(), expected.toStdString());
    // This text later becomes the last line of an error report, which then shows that another
    // database was in use.
    EXPECT_EQ(gErrorExtraInfo, "MDB Redirect Done: " + expected.toStdString());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "MDB Redirect");
    EXPECT_EQ(boxes[0].second, expected.toStdString());
    CloseDatabase();
    SetMessageSink(previous);
}

// The command line of a process is fixed when it starts, so the redirect needs a child with the
// path among its arguments. The blank in the name and the capital extension are part of the test.
TEST_F(AlbumDatabaseTest, CommandLineDatabaseIsOpenedAndAnnounced)
{
    const std::string path = makeAlbumDatabase(1, "Other Album.MDB");
    QProcess child;
    StartChildTest(child, "VL_DBTEST_REDIRECT", path, "DbRedirect.*", {QString::fromStdString(path)});
    ASSERT_TRUE(child.waitForFinished(20000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // The exit code would also be 0 if the child had skipped its test, so the output must say that
    // one test passed.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

}  // namespace
