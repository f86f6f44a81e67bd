// Opening: exclusivity within and across processes, the password, read-only files, and files
// that are not album databases, which must come out of a failed open byte for byte unchanged.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <iostream>
#include <map>

#include "common/DbTestSupport.h"
#include "frame/modCommonDB.h"
#include "platform/db/DbPassword.h"

using namespace dbtest;
using vldb::OpenMode;

namespace {

QByteArray ReadAll(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void WriteAll(const std::string& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Files beside the database that a failed or finished open must not leave behind.
std::vector<std::string> SideFiles(const std::string& path)
{
    std::vector<std::string> found;
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (QFile::exists(QString::fromStdString(path + suffix)))
            found.push_back(path + suffix);
    return found;
}

TEST_F(DbTest, MissingFileAndFolder)
{
    EXPECT_EQ(ErrorNumberOf([&] { vldb::Database::open(pathOf("none.mdb"), kPassword); }), 3024);
    EXPECT_EQ(ErrorNumberOf([&] { vldb::Database::open(pathOf("nofolder/none.mdb"), kPassword); }), 3044);
    try {
        vldb::Database::open(pathOf("none.mdb"), kPassword);
    } catch (const VLError& e) {
        EXPECT_EQ(e.description, "Could not find file '" + pathOf("none.mdb") + "'.");
    }
}

TEST_F(DbTest, WrongPasswordIsRefusedAndTheFileUntouched)
{
    makeSample().close();
    const QByteArray before = ReadAll(pathOf("album.mdb"));
    try {
        vldb::Database::open(pathOf("album.mdb"), "QeRn4Kx");
        FAIL() << "opened with another password";
    } catch (const VLError& e) {
        EXPECT_EQ(e.number, 3031);
        EXPECT_EQ(e.description, "Not a valid password.");
    }
    EXPECT_EQ(ReadAll(pathOf("album.mdb")), before);
    EXPECT_TRUE(SideFiles(pathOf("album.mdb")).empty());
    // The file keeps no clear password, only its salted hash.
    EXPECT_FALSE(before.contains(QByteArray::fromStdString(kPassword)));
}

TEST_F(DbTest, SecondOpenerInThisProcessGets3045UntilTheFirstCloses)
{
    vldb::Database first = makeSample();
    try {
        vldb::Database::open(pathOf("album.mdb"), kPassword, OpenMode::ReadOnly);
        FAIL() << "a second open succeeded";
    } catch (const VLError& e) {
        EXPECT_EQ(e.number, 3045);
        EXPECT_EQ(e.description, "Could not use '" + pathOf("album.mdb") + "'; file already in use.");
    }
    first.close();
    EXPECT_TRUE(SideFiles(pathOf("album.mdb")).empty());  // the log is folded back on close
    vldb::Database again = vldb::Database::open(pathOf("album.mdb"), kPassword);
    EXPECT_TRUE(again.isOpen());
    EXPECT_EQ(again.name(), pathOf("album.mdb"));
}

TEST_F(DbTest, ReadOnlyFileGives3051ForWritingAndOpensReadOnly)
{
    {
        vldb::Database db = makeSample();
        vldb::TableCursor t = db.openTable("tblSample");
        t.addNew();
        t.setField("Name", "only");
        t.update();
    }
    ASSERT_EQ(chmod(pathOf("album.mdb").c_str(), 0444), 0);
    const QByteArray before = ReadAll(pathOf("album.mdb"));
    EXPECT_EQ(ErrorNumberOf([&] { vldb::Database::open(pathOf("album.mdb"), kPassword); }), 3051);
    {
        vldb::Database db = vldb::Database::open(pathOf("album.mdb"), kPassword, OpenMode::ReadOnly);
        EXPECT_TRUE(db.readOnly());
        vldb::TableCursor t = db.openTable("tblSample");
        EXPECT_EQ(t.field("Name").toString(), "only");
        EXPECT_EQ(ErrorNumberOf([&] { t.edit(); }), 3027);
        EXPECT_EQ(ErrorNumberOf([&] { t.addNew(); }), 3027);
        EXPECT_EQ(ErrorNumberOf([&] { db.appendField("tblSample", vldb::FieldDef("X", vldb::FieldType::Long)); }),
                  3027);
        auto rs = db.openRecordset("SELECT Name FROM tblSample");
        EXPECT_EQ(ErrorNumberOf([&] { rs.edit(); }), 3027);
    }
    EXPECT_EQ(ReadAll(pathOf("album.mdb")), before);
    EXPECT_TRUE(SideFiles(pathOf("album.mdb")).empty());
}

TEST_F(DbTest, FilesThatAreNoAlbumDatabaseAreRefusedUnchanged)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int32_t number;
    };
    // A plain SQLite database of another program.
    const std::string foreign = pathOf("foreign.sqlite");
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(foreign.c_str(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "CREATE TABLE t (a); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    // An album database cut short, and one with a page overwritten.
    makeSample().close();
    const QByteArray album = ReadAll(pathOf("album.mdb"));
    QByteArray trampled = album;
    for (int i = 4096; i < 8192 && i < trampled.size(); ++i)
        trampled[i] = char(0xA5);

    const Case cases[] = {
        {"text", QByteArray("This is a text file, not an album.\r\n"), 3343},
        {"empty", QByteArray(), 3343},
        {"foreign", ReadAll(foreign), 3343},
        {"truncated", album.left(album.size() - 4096), 3049},
        {"trampled", trampled, 3049},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = pathOf("VLPA.mdb");
        WriteAll(path, c.bytes);
        EXPECT_EQ(ErrorNumberOf([&] { vldb::Database::open(path, kPassword); }), c.number);
        EXPECT_EQ(ReadAll(path), c.bytes);
        EXPECT_TRUE(SideFiles(path).empty());
        QFile::remove(QString::fromStdString(path));
    }
}

TEST_F(DbTest, CreateRefusesAnExistingFile)
{
    WriteAll(pathOf("VLPA.mdb"), "text");
    EXPECT_EQ(ErrorNumberOf([&] { vldb::Database::create(pathOf("VLPA.mdb"), kPassword); }), 3204);
    EXPECT_EQ(ReadAll(pathOf("VLPA.mdb")), QByteArray("text"));
}

// The holder half of the two-process test: runs only inside the child process that the test
// below starts, holds the database open and waits until its standard input closes.
TEST(DbHolder, HoldsDatabaseOpenForAnotherProcess)
{
    const QByteArray path = qgetenv("VL_DBTEST_HOLD");
    if (path.isEmpty())
        GTEST_SKIP() << "runs as the child of TwoProcesses";
    vldb::Database db = vldb::Database::open(path.toStdString(), vldb::AlbumDatabasePassword());
    std::cout << "held" << std::endl;
    std::string line;
    std::getline(std::cin, line);
}

TEST_F(DbTest, TwoProcessesSecondOpenGets3045AndTheProbeSaysInUse)
{
    const std::string path = pathOf("VLPA.mdb");
    {
        vldb::Database db = vldb::Database::create(path, vldb::AlbumDatabasePassword());
        vldb::TableDef t;
        t.name = "tblPageElement";
        t.fields = {vldb::FieldDef::AutoNumber("ID"), vldb::FieldDef("PageID", vldb::FieldType::Long)};
        t.indexes = {vldb::IndexDef("ByID", {"ID"}, true, true)};
        db.createTable(t);
    }
    QProcess child;
    StartChildTest(child, "VL_DBTEST_HOLD", path, "DbHolder.*");
    ASSERT_TRUE(child.waitForStarted(10000));
    const QByteArray out = ReadChildUntil(child, "held");
    ASSERT_TRUE(out.contains("held")) << out.toStdString() << child.readAllStandardError().toStdString();

    EXPECT_EQ(ErrorNumberOf([&] { vldb::Database::open(path, vldb::AlbumDatabasePassword()); }), 3045);
    EXPECT_EQ(ErrorNumberOf([&] { vldb::Database::open(path, vldb::AlbumDatabasePassword(), OpenMode::ReadOnly); }),
              3045);
    ProbeFailure failure = ProbeFailure::None;
    EXPECT_EQ(ProbeDatabase(path, failure), -1);
    EXPECT_EQ(failure, ProbeFailure::InUse);

    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(ProbeDatabase(path, failure), 0);
    EXPECT_EQ(failure, ProbeFailure::None);
}

// What a writer killed in the middle of its work leaves beside the file (a log of committed
// rows, or the journal of an unfinished write that rolls its pages back) is read by a read-only
// open, whether the file turns out sound or damaged, and the file and everything beside it stay
// byte for byte as they were: the reader reads a private copy.
TEST_F(DbTest, AReadOnlyOpenReadsWhatAKilledWriterLeftAndChangesNothing)
{
    struct Case {
        const char* name;
        bool journal;   // a rollback journal of an unfinished write, else a log of committed rows
        bool damaged;   // a page of the table in the middle of the file overwritten
        int32_t rows;   // what the reader finds in a sound file
    };
    const Case cases[] = {
        {"log", false, false, 203},
        {"log of a damaged file", false, true, -1},
        {"journal", true, false, 200},
    };
    const auto fill = [](vldb::Database& db, int rows) {
        vldb::TableCursor t = db.openTable("tblSample");
        db.beginTrans();
        for (int i = 0; i < rows; ++i) {
            t.addNew();
            t.setField("Notes", std::string(400, char('a' + i % 26)));
            t.update();
        }
        db.commitTrans();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = pathOf(std::string(c.name) + ".mdb");
        {
            vldb::Database db = makeSample(std::string(c.name) + ".mdb");
            fill(db, 200);
        }
        if (c.damaged) {
            QFile file(QString::fromStdString(path));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.seek(file.size() / 2 / 4096 * 4096);
            file.write(QByteArray(4096, char(0x5A)));
        }
        if (c.journal) {
            // The files as a kill leaves them while an update that did not fit in memory has
            // written part of its pages: taken while the writer still holds them, then let go.
            sqlite3* raw = nullptr;
            QFile::copy(QString::fromStdString(path), QString::fromStdString(path + ".writer"));
            ASSERT_EQ(sqlite3_open((path + ".writer").c_str(), &raw), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(raw,
                                   "PRAGMA journal_mode=DELETE; PRAGMA cache_size=2; BEGIN; "
                                   "UPDATE tblSample SET Notes = 'half-done ' || Notes WHERE ID % 2 = 0;",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            WriteAll(path, ReadAll(path + ".writer"));
            WriteAll(path + "-journal", ReadAll(path + ".writer-journal"));
            sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(raw);
            QFile::remove(QString::fromStdString(path + ".writer"));
            ASSERT_FALSE(ReadAll(path + "-journal").isEmpty());
        } else {
            LeaveLogOfAKilledWriter(path, "INSERT INTO tblSample (Name) VALUES ('a'), ('b'), ('c');");
        }
        const QStringList beside = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        std::map<std::string, QByteArray> before;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            before[suffix] = ReadAll(path + suffix);

        {
            vldb::Database db = vldb::Database::open(path, kPassword, OpenMode::ReadOnly);
            if (c.damaged) {
                EXPECT_FALSE(db.quickCheck());
            } else {
                EXPECT_TRUE(db.quickCheck());
                EXPECT_EQ(db.openTable("tblSample").recordCount(), c.rows);
            }
        }
        // The start-up's probe reads it the same way (this file has no album tables).
        EXPECT_EQ(ProbeDatabase(path), -1);

        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            EXPECT_TRUE(ReadAll(path + suffix) == before[suffix]) << "changed: " << path << suffix;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), beside);
    }
}

// The crash half of the recovery test: commits rows, leaves a transaction open and ends the
// process at once, as a power cut or a kill would.
TEST(DbCrasher, EndsAbruptlyWithATransactionOpen)
{
    const QByteArray path = qgetenv("VL_DBTEST_CRASH");
    if (path.isEmpty())
        GTEST_SKIP() << "runs as the child of CrashLeavesTheCommittedRows";
    vldb::Database db = vldb::Database::open(path.toStdString(), kPassword);
    vldb::TableCursor t = db.openTable("tblSample");
    for (int i = 1; i <= 3; ++i) {
        t.addNew();
        t.setField("Name", "committed " + std::to_string(i));
        t.update();
    }
    db.beginTrans();
    t.addNew();
    t.setField("Name", "never committed");
    t.update();
    std::_Exit(0);
}

TEST_F(DbTest, CrashLeavesTheCommittedRowsAndNoDamage)
{
    makeSample().close();
    QProcess child;
    StartChildTest(child, "VL_DBTEST_CRASH", pathOf("album.mdb"), "DbCrasher.*");
    ASSERT_TRUE(child.waitForFinished(20000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    // A refused open leaves the file and the log as they were.
    const QByteArray file = ReadAll(pathOf("album.mdb"));
    const QByteArray log = ReadAll(pathOf("album.mdb-wal"));
    EXPECT_FALSE(log.isEmpty());
    EXPECT_EQ(ErrorNumberOf([&] { vldb::Database::open(pathOf("album.mdb"), "wrong"); }), 3031);
    EXPECT_EQ(ReadAll(pathOf("album.mdb")), file);
    EXPECT_EQ(ReadAll(pathOf("album.mdb-wal")), log);
    {
        vldb::Database db = vldb::Database::open(pathOf("album.mdb"), kPassword, OpenMode::ReadOnly);
        EXPECT_EQ(db.openTable("tblSample").recordCount(), 3);
    }
    {
        vldb::Database db = vldb::Database::open(pathOf("album.mdb"), kPassword);
        vldb::TableCursor t = db.openTable("tblSample");
        EXPECT_EQ(t.recordCount(), 3);
        t.moveLast();
        EXPECT_EQ(t.field("Name").toString(), "committed 3");
        t.addNew();
        t.update();
    }
    EXPECT_TRUE(SideFiles(pathOf("album.mdb")).empty());
    vldb::Database db = vldb::Database::open(pathOf("album.mdb"), kPassword);
    EXPECT_EQ(db.openTable("tblSample").recordCount(), 4);
}

// A program that opened the file for writing and ended without writing or closing leaves it
// saying, in its header, that a log holds its latest rows, with no log beside it.
TEST(DbOpenerThatEnds, OpensAndEnds)
{
    const QByteArray path = qgetenv("VL_DBTEST_OPEN_END");
    if (path.isEmpty())
        GTEST_SKIP() << "runs as the child of AReadOnlyOpenReadsAFileLeftInLogModeAndChangesNothing";
    vldb::Database db = vldb::Database::open(path.toStdString(), kPassword);
    std::_Exit(0);
}

TEST_F(DbTest, AReadOnlyOpenReadsAFileLeftInLogModeAndChangesNothing)
{
    {
        vldb::Database db = makeSample();
        vldb::TableCursor t = db.openTable("tblSample");
        t.addNew();
        t.update();
    }
    QProcess child;
    StartChildTest(child, "VL_DBTEST_OPEN_END", pathOf("album.mdb"), "DbOpenerThatEnds.*");
    ASSERT_TRUE(child.waitForFinished(20000));
    const QByteArray file = ReadAll(pathOf("album.mdb"));
    ASSERT_EQ(file[18], 2) << "the header says a log is in use";
    EXPECT_TRUE(SideFiles(pathOf("album.mdb")).empty());
    {
        vldb::Database db = vldb::Database::open(pathOf("album.mdb"), kPassword, OpenMode::ReadOnly);
        EXPECT_EQ(db.checkIntegrity(), "ok");
        EXPECT_EQ(db.openTable("tblSample").recordCount(), 1);
    }
    EXPECT_EQ(ReadAll(pathOf("album.mdb")), file);
    EXPECT_TRUE(SideFiles(pathOf("album.mdb")).empty());
}

// The writing half of the full-disk test: writes rows until the files may grow no more, then
// ends without closing. Prints how many rows were stored and the number of the failure.
TEST(DbFiller, WritesUntilTheFileCannotGrow)
{
    const QByteArray path = qgetenv("VL_DBTEST_FILL");
    if (path.isEmpty())
        GTEST_SKIP() << "runs as the child of FullDiskKeepsEveryRowStoredBefore";
    std::signal(SIGXFSZ, SIG_IGN);
    vldb::Database db = vldb::Database::open(path.toStdString(), kPassword);
    vldb::TableCursor t = db.openTable("tblSample");
    rlimit limit{512 * 1024, 512 * 1024};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    int stored = 0;
    try {
        for (;; ++stored) {
            t.addNew();
            t.setField("Ordinal", int32_t(stored + 1));
            t.setField("Notes", std::string(20000, char('a' + stored % 26)));
            t.update();
        }
    } catch (const VLError& e) {
        std::cout << "stored " << stored << " failed " << e.number << std::endl;
    }
    std::_Exit(0);
}

TEST_F(DbTest, FullDiskKeepsEveryRowStoredBefore)
{
    makeSample().close();
    QProcess child;
    StartChildTest(child, "VL_DBTEST_FILL", pathOf("album.mdb"), "DbFiller.*");
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray out = child.readAllStandardOutput();
    int stored = -1, failure = 0;
    const int at = out.indexOf("stored ");
    ASSERT_GE(at, 0) << out.toStdString();
    ASSERT_EQ(std::sscanf(out.constData() + at, "stored %d failed %d", &stored, &failure), 2);
    EXPECT_GT(stored, 0);
    EXPECT_TRUE(failure == 3026 || failure == 3043) << failure;

    vldb::Database db = vldb::Database::open(pathOf("album.mdb"), kPassword);
    auto rs = db.openRecordset("SELECT Ordinal, Notes FROM tblSample ORDER BY Ordinal", {},
                               vldb::RecordsetType::Snapshot);
    EXPECT_EQ(rs.recordCount(), stored);
    for (int i = 0; !rs.eof(); ++i, rs.moveNext()) {
        ASSERT_EQ(rs.field("Ordinal").toInt32(), i + 1);
        ASSERT_EQ(rs.field("Notes").toString(), std::string(20000, char('a' + i % 26)));
    }
}

TEST_F(DbTest, LockHeldByAnotherSQLiteUserGives3356)
{
    makeSample().close();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(pathOf("album.mdb").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(ErrorNumberOf([&] { vldb::Database::open(pathOf("album.mdb"), kPassword); }), 3356);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

}  // namespace
