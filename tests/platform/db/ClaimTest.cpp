// The claim of a database path: held from before a decision until the open, it keeps every
// other opener and claimer out, and a replacement made under it is whole, claimed the moment it
// has its name, and never reads the old file's log.

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/resource.h>

#include <csignal>
#include <future>
#include <iostream>

#include "common/DbTestSupport.h"

using namespace dbtest;
using vldb::DatabaseClaim;

namespace {

QByteArray ReadAll(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const std::string& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// What is left in the folder under a temporary name.
QStringList Temporaries(const QTemporaryDir& dir)
{
    return QDir(dir.path()).entryList({"*.partial-*"}, QDir::Files | QDir::Hidden);
}

// The database's sample rows by name.
std::vector<std::string> Names(vldb::Database& db)
{
    std::vector<std::string> names;
    vldb::Recordset rs = db.openRecordset("SELECT Name FROM tblSample ORDER BY ID");
    for (; !rs.eof(); rs.moveNext())
        names.push_back(rs.field(0).toString());
    return names;
}

void AddRow(vldb::Database& db, const std::string& name)
{
    vldb::TableCursor t = db.openTable("tblSample");
    t.addNew();
    t.setField("Name", name);
    t.update();
}

TEST_F(DbTest, AClaimKeepsOtherOpenersAndClaimersOutUntilItIsLetGo)
{
    makeSample().close();
    const std::string path = pathOf("album.mdb");
    DatabaseClaim claim = DatabaseClaim::take(path);
    ASSERT_TRUE(claim.fileExists());
    EXPECT_EQ(ErrorNumberOf([&] { DatabaseClaim::take(path); }), 3045);
    EXPECT_EQ(ErrorNumberOf([&] { vldb::Database::open(path, kPassword, vldb::OpenMode::ReadOnly); }), 3045);
    {
        // The claimer's own opens share the claim, one after the other.
        vldb::Database probe = vldb::Database::open(claim, kPassword, vldb::OpenMode::ReadOnly);
        EXPECT_TRUE(probe.readOnly());
    }
    vldb::Database db = vldb::Database::open(claim, kPassword);
    claim.release();
    AddRow(db, "kept");
    EXPECT_EQ(ErrorNumberOf([&] { DatabaseClaim::take(path); }), 3045) << "the open holds what the claim held";
    db.close();
    EXPECT_TRUE(DatabaseClaim::take(path).fileExists());
}

TEST_F(DbTest, AReplacementIsWholeClaimedAndFreeOfTheOldLog)
{
    const std::string path = pathOf("VLPA.mdb"), source = pathOf("backup.mdb"), kept = pathOf("VLPA kept.mdb");
    {
        vldb::Database backup = makeSample("backup.mdb");
        AddRow(backup, "from the backup");
    }
    WriteAll(path, "damaged");
    WriteAll(path + "-wal", "the log of the damaged file");
    WriteAll(path + "-shm", "its index");
    WriteAll(pathOf(".VLPA.mdb.partial-99999"), "what an interrupted replacement left");

    DatabaseClaim claim = DatabaseClaim::take(path);
    claim.keepAs(kept);
    EXPECT_EQ(ReadAll(kept), "damaged");
    EXPECT_EQ(ReadAll(kept + "-wal"), "the log of the damaged file");
    EXPECT_EQ(ReadAll(path), "damaged") << "the path names the old file until it is replaced";
    claim.replaceWith(source);

    EXPECT_EQ(ReadAll(path), ReadAll(source));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path + "-wal")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path + "-shm")));
    EXPECT_TRUE(Temporaries(dir).isEmpty()) << Temporaries(dir).join(", ").toStdString();
    EXPECT_EQ(ErrorNumberOf([&] { vldb::Database::open(path, kPassword); }), 3045) << "the new file is claimed";
    vldb::Database db = vldb::Database::open(claim, kPassword);
    EXPECT_EQ(Names(db), std::vector<std::string>{"from the backup"});
}

// The claiming half of the test below: claims the missing file, says so, and on a line of its
// standard input puts the backup there and holds it until its input closes.
TEST(DbClaimer, ClaimsAMissingFileAndPutsOneThere)
{
    const QByteArray path = qgetenv("VL_DBTEST_CLAIM");
    if (path.isEmpty())
        GTEST_SKIP() << "runs as the child of TheClaimOfAMissingFileLetsOneClaimerPutAFileThere";
    DatabaseClaim claim = DatabaseClaim::take(path.toStdString());
    std::cout << (claim.fileExists() ? "found" : "claimed") << std::endl;
    std::string line;
    std::getline(std::cin, line);
    claim.replaceWith(qgetenv("VL_DBTEST_SOURCE").toStdString());
    vldb::Database db = vldb::Database::open(claim, kPassword);
    AddRow(db, "written by the first claimer");
    std::cout << "replaced" << std::endl;
    std::getline(std::cin, line);
}

TEST_F(DbTest, TheClaimOfAMissingFileLetsOneClaimerPutAFileThere)
{
    const std::string path = pathOf("VLPA.mdb");
    {
        vldb::Database backup = makeSample("backup.mdb");
        AddRow(backup, "from the backup");
    }
    qputenv("VL_DBTEST_SOURCE", QByteArray::fromStdString(pathOf("backup.mdb")));
    QProcess child;
    StartChildTest(child, "VL_DBTEST_CLAIM", path, "DbClaimer.*");
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray out = ReadChildUntil(child, "claimed");
    ASSERT_TRUE(out.contains("claimed")) << out.toStdString() << child.readAllStandardError().toStdString();

    // A second claimer of the missing file waits for the first, then finds its file, held.
    auto second = std::async(std::launch::async, [&] { return ErrorNumberOf([&] { DatabaseClaim::take(path); }); });
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    child.write("go\n");
    ASSERT_TRUE(child.waitForBytesWritten(10000));
    EXPECT_EQ(second.get(), 3045);
    out = ReadChildUntil(child, "replaced", out);
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();

    vldb::Database db = vldb::Database::open(path, kPassword);
    EXPECT_EQ(Names(db), (std::vector<std::string>{"from the backup", "written by the first claimer"}));
    qunsetenv("VL_DBTEST_SOURCE");
}

// The replacing half of the full-disk test: may write no file beyond 8 KiB, replaces the claimed
// file by a larger one and prints what the failure says.
TEST(DbClaimFiller, ReplacesOnADiskWithoutRoom)
{
    const QByteArray path = qgetenv("VL_DBTEST_REPLACE");
    if (path.isEmpty())
        GTEST_SKIP() << "runs as the child of AReplacementThatFindsNoRoomLeavesThePathAsItWas";
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{8192, 8192};
    setrlimit(RLIMIT_FSIZE, &limit);
    DatabaseClaim claim = DatabaseClaim::take(path.toStdString());
    try {
        claim.replaceWith(qgetenv("VL_DBTEST_SOURCE").toStdString());
        std::cout << "replaced" << std::endl;
    } catch (const VLError& e) {
        std::cout << "failed: " << e.description << std::endl;
    }
}

TEST_F(DbTest, AReplacementThatFindsNoRoomLeavesThePathAsItWas)
{
    const std::string path = pathOf("VLPA.mdb");
    {
        vldb::Database backup = makeSample("backup.mdb");
        vldb::TableCursor t = backup.openTable("tblSample");
        for (int i = 0; i < 40; ++i) {
            t.addNew();
            t.setField("Notes", std::string(1000, char('a' + i % 26)));
            t.update();
        }
    }
    ASSERT_GT(ReadAll(pathOf("backup.mdb")).size(), 8192);
    WriteAll(path, "the file that was there");
    qputenv("VL_DBTEST_SOURCE", QByteArray::fromStdString(pathOf("backup.mdb")));
    QProcess child;
    StartChildTest(child, "VL_DBTEST_REPLACE", path, "DbClaimFiller.*");
    ASSERT_TRUE(child.waitForFinished(20000));
    qunsetenv("VL_DBTEST_SOURCE");
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_TRUE(out.contains(QByteArray("failed: Can't copy ") + QByteArray::fromStdString(pathOf("backup.mdb")) +
                             " to " + QByteArray::fromStdString(path) + ": "))
        << out.toStdString();
    EXPECT_EQ(ReadAll(path), "the file that was there");
    EXPECT_TRUE(Temporaries(dir).isEmpty()) << Temporaries(dir).join(", ").toStdString();
}

}  // namespace
