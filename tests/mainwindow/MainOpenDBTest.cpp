// The start-up's restore and open of the album database: a missing, damaged or foreign database
// is replaced by the backup or the template and the replacement noted in the error log; a file
// that was there is kept aside, never overwritten; a database in use is never replaced.
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "database/AlbumDatabase.h"
#include "common/DbTestSupport.h"
#include "common/FrameFakes.h"
#include "frame/modCommonDB.h"
#include "mainwindow/modMain.h"
#include "platform/db/DbEngine.h"
#include "platform/db/DbPassword.h"

#include <sqlite3.h>

namespace fs = std::filesystem;

namespace {

enum class Start { Missing, Foreign, Empty };

struct RestoreCase {
    const char* name;
    Start start;
    bool backup;
    bool master;
    const char* logged;     // the note in the error log, or "" for none
    bool opens;
};

// A program folder whose album database, backup and template are copies of the template the
// build makes.
class ProgramFolderFixture : public FrameFixture {
protected:
    fs::path Template() const { return fs::path(qgetenv("VL_TEST_PROGRAM_DIR").toStdString()) / "MasterDB" / "VLPA.mdb"; }
    fs::path Database() const { return fs::path(Folder()) / "VLPA.mdb"; }

    // The damaged databases the start-up kept aside in the program folder.
    std::vector<fs::path> KeptDatabases() const
    {
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(Folder()))
            if (entry.path().filename().string().rfind("VLPA kept ", 0) == 0 && entry.path().extension() == ".mdb")
                kept.push_back(entry.path());
        return kept;
    }

    void Place(const fs::path& to)
    {
        fs::create_directories(to.parent_path());
        fs::copy_file(Template(), to, fs::copy_options::overwrite_existing);
        fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    }

    void TearDown() override
    {
        CloseDatabase();
        FrameFixture::TearDown();
    }
};

class MainOpenDBTest : public ProgramFolderFixture, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(MainOpenDBTest, RestoresWhatIsMissingAndNotesIt)
{
    const RestoreCase& c = GetParam();
    ASSERT_TRUE(fs::exists(Template())) << "the build makes the template";
    if (c.start == Start::Foreign)
        std::ofstream(Database()) << "not an album database";
    if (c.start == Start::Empty)
        Place(Database());
    if (c.backup)
        Place(fs::path(Folder()) / "BackupDB" / "LatestVLPA.mdb");
    if (c.master)
        Place(fs::path(Folder()) / "MasterDB" / "VLPA.mdb");

    if (c.opens) {
        MainOpenDB();
        EXPECT_TRUE(gDatabaseInitialized);
    } else {
        EXPECT_THROW(MainOpenDB(), OrderlyEnd);
        EXPECT_FALSE(gDatabaseInitialized);
    }
    const std::string log = ReadLog();
    if (*c.logged)
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    else
        EXPECT_EQ(log.find("database is being used"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainOpenDBTest,
    ::testing::Values(
        RestoreCase{"MissingTakesTheTemplate", Start::Missing, false, true,
                    "Could not find your database; a new database is being used.", true},
        RestoreCase{"MissingPrefersTheBackup", Start::Missing, true, true,
                    "Could not find your database; the latest backup database is being used.", true},
        RestoreCase{"ForeignFileIsReplaced", Start::Foreign, false, true,
                    "Your database is damaged or is not an album database; a new database is being used.", true},
        RestoreCase{"EmptyTakesTheBackup", Start::Empty, true, true,
                    "Your database was empty; the latest backup database is being used.", true},
        RestoreCase{"EmptyWithoutBackupStays", Start::Empty, false, true, "", true},
        RestoreCase{"NothingToRestoreFromEndsTheProgram", Start::Missing, false, false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Damage { ZeroedHeader, CutInHalf, DamagedTablePage, DamagedTablePageWithLog, EmptyFile, ForeignFile };

struct DamageCase {
    const char* name;
    Damage damage;
    bool backup;
};

QByteArray ReadAll(const fs::path& path)
{
    QFile f(QString::fromStdString(path.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const fs::path& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdString(path.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Overwrites the first page of the album table's b-tree with garbage; the rest of the file
// (its header, the catalogue, the other tables) stays sound, so the file still opens.
void DamageAlbumTablePage(const fs::path& path)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'tblAlbum'", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const int64_t page = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const int64_t pageSize = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    ASSERT_GT(page, 1);
    QByteArray bytes = ReadAll(path);
    ASSERT_GE(bytes.size(), page * pageSize);
    for (int64_t i = 0; i < pageSize; ++i)
        bytes[qsizetype((page - 1) * pageSize + i)] = char(0xA5 ^ (i * 7));
    WriteAll(path, bytes);
}

class DamagedDatabaseTest : public ProgramFolderFixture, public ::testing::WithParamInterface<DamageCase> {};

// Each kind of damage, with and without a backup: the damaged file is kept aside byte for
// byte under a dated name, the message and the log name it, and the program starts on the
// restored database.
TEST_P(DamagedDatabaseTest, IsKeptAsideAndTheProgramStartsOnARestoredDatabase)
{
    const DamageCase& c = GetParam();
    ASSERT_TRUE(fs::exists(Template())) << "the build makes the template";
    Place(Database());
    switch (c.damage) {
    case Damage::ZeroedHeader: {
        QByteArray bytes = ReadAll(Database());
        bytes.replace(0, 100, QByteArray(100, '\0'));
        WriteAll(Database(), bytes);
        break;
    }
    case Damage::CutInHalf: WriteAll(Database(), ReadAll(Database()).left(ReadAll(Database()).size() / 2)); break;
    case Damage::DamagedTablePage: DamageAlbumTablePage(Database()); break;
    case Damage::DamagedTablePageWithLog:
        // A writer killed after its commit left its rows in the log; the file is damaged
        // where the log does not reach.
        dbtest::LeaveLogOfAKilledWriter(Database().string(), "CREATE TABLE notes (x); INSERT INTO notes VALUES (1);");
        DamageAlbumTablePage(Database());
        break;
    case Damage::EmptyFile: WriteAll(Database(), QByteArray()); break;
    case Damage::ForeignFile: WriteAll(Database(), "Albums I still have to make:\n- Summer\n"); break;
    }
    // A log beside a file refused at its header goes aside with it (SQLite never reads it).
    const bool withLog = c.damage == Damage::ZeroedHeader || c.damage == Damage::EmptyFile;
    if (withLog)
        WriteAll(fs::path(Database().string() + "-wal"), "log a crashed run left");
    const QByteArray original = ReadAll(Database());
    const QByteArray originalLog = ReadAll(Database().string() + "-wal");
    if (c.backup)
        Place(fs::path(Folder()) / "BackupDB" / "LatestVLPA.mdb");
    Place(fs::path(Folder()) / "MasterDB" / "VLPA.mdb");

    MainOpenDB();
    EXPECT_TRUE(gDatabaseInitialized);

    const std::vector<fs::path> kept = KeptDatabases();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadAll(kept[0]), original);
    // The log goes aside with its file, as it was.
    if (!originalLog.isEmpty()) {
        EXPECT_TRUE(ReadAll(kept[0].string() + "-wal") == originalLog);
    }
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().second.find(kept[0].string()), std::string::npos) << messages.back().second;
    const std::string log = ReadLog();
    EXPECT_NE(log.find(kept[0].string()), std::string::npos) << log;
    EXPECT_NE(log.find(c.backup ? "the latest backup database is being used" : "a new database is being used"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("Could not find your database"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedDatabaseTest,
    ::testing::Values(DamageCase{"ZeroedHeader", Damage::ZeroedHeader, false},
                      DamageCase{"ZeroedHeaderWithBackup", Damage::ZeroedHeader, true},
                      DamageCase{"CutInHalf", Damage::CutInHalf, false},
                      DamageCase{"CutInHalfWithBackup", Damage::CutInHalf, true},
                      DamageCase{"DamagedTablePage", Damage::DamagedTablePage, false},
                      DamageCase{"DamagedTablePageWithBackup", Damage::DamagedTablePage, true},
                      DamageCase{"DamagedTablePageWithLog", Damage::DamagedTablePageWithLog, false},
                      DamageCase{"DamagedTablePageWithLogAndBackup", Damage::DamagedTablePageWithLog, true},
                      DamageCase{"EmptyFile", Damage::EmptyFile, false},
                      DamageCase{"EmptyFileWithBackup", Damage::EmptyFile, true},
                      DamageCase{"ForeignFile", Damage::ForeignFile, false},
                      DamageCase{"ForeignFileWithBackup", Damage::ForeignFile, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's last close vouches for a file nothing has touched since, so a start need not
// read all of it; a page garbled in the middle of a large file afterwards is still found, and
// the file kept aside as it is.
TEST_F(MainOpenDBTest, AGarbledPageInALargeDatabaseTheProgramLeftSoundIsFound)
{
    Place(Database());
    Place(fs::path(Folder()) / "MasterDB" / "VLPA.mdb");
    dbtest::RunSqlOnFile(Database().string(),
                         "CREATE TABLE notes (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                         "WHERE i < 8000) INSERT INTO notes SELECT randomblob(400) FROM n;");
    MainOpenDB();
    ASSERT_TRUE(gDatabaseInitialized);
    CloseDatabase();
    {
        vldb::Database db =
            vldb::Database::open(Database().string(), vldb::AlbumDatabasePassword(), vldb::OpenMode::ReadOnly);
        EXPECT_TRUE(db.knownSound()) << "the program's close vouches for the file";
    }
    QByteArray bytes = ReadAll(Database());
    ASSERT_GT(bytes.size(), 3000000);
    const qsizetype middle = bytes.size() / 2 / 4096 * 4096;
    bytes.replace(middle, 4096, QByteArray(4096, char(0x5A)));
    WriteAll(Database(), bytes);

    MainOpenDB();
    EXPECT_TRUE(gDatabaseInitialized);
    const std::vector<fs::path> kept = KeptDatabases();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(ReadAll(kept[0]) == bytes);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().second.find("Your database is damaged"), std::string::npos) << messages.back().second;
}

TEST_F(MainOpenDBTest, DatabaseInUseIsNeverReplaced)
{
    Place(Database());
    Place(fs::path(Folder()) / "BackupDB" / "LatestVLPA.mdb");
    vldb::Database holder = vldb::Database::open(Database().string(), vldb::AlbumDatabasePassword());
    EXPECT_THROW(MainOpenDB(), EndedAtOnce);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().second.find("is not also open"), std::string::npos) << messages.back().second;
    EXPECT_EQ(ReadLog().find("database is being used"), std::string::npos);
    holder.close();
}

// A database that cannot be written, or one a newer version of the program made, is left as it
// is: a plain message names the file and why, and the program ends before anything is loaded.
TEST_F(MainOpenDBTest, ADatabaseThatCannotBeUsedIsLeftAsItIsWithAPlainMessage)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
        const char* first;  // the message's first line; "|" stands for the program folder
    };
    const std::string folder = Folder();
    const std::string file = Database().string();
    const auto SetFormat = [&](const std::string& format) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, ("UPDATE vl_meta SET value = '" + format + "' WHERE key = 'format'").c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    };
    const Case cases[] = {
        {"read-only file", [&] { fs::permissions(file, fs::perms::owner_write | fs::perms::group_write |
                                                          fs::perms::others_write, fs::perm_options::remove); },
         [&] { fs::permissions(file, fs::perms::owner_write, fs::perm_options::add); },
         "Can't write |/VLPA.mdb: the file is read-only."},
        {"read-only program folder", [&] { ::chmod(folder.c_str(), 0555); }, [&] { ::chmod(folder.c_str(), 0755); },
         "Can't write |/VLPA.mdb: the folder is read-only."},
        {"newer version", [&] { SetFormat("VLPA album database 2"); }, [] {},
         "The database '|/VLPA.mdb' was made by a newer version of the program."},
        // A format number that is no whole number is another version's: left as it is too.
        {"version 1.1", [&] { SetFormat("VLPA album database 1.1"); }, [] {},
         "The database '|/VLPA.mdb' was made by another version of the program."},
        {"version 2b", [&] { SetFormat("VLPA album database 2b"); }, [] {},
         "The database '|/VLPA.mdb' was made by another version of the program."},
    };
    // The template holds no page element: with a backup beside it, it would be replaced as empty.
    Place(fs::path(Folder()) / "MasterDB" / "VLPA.mdb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(Database());
        c.make();
        const QByteArray before = ReadAll(Database());
        messages.clear();
        gFatalErrorActive = false;
        bool ended = false;
        try {
            MainOpenDB();
        } catch (const OrderlyEnd&) {
            ended = true;
        } catch (const EndedAtOnce&) {
            ended = true;
        }
        c.undo();
        EXPECT_TRUE(ended);
        EXPECT_FALSE(gDatabaseInitialized);
        EXPECT_EQ(dialogsShown, 0);
        ASSERT_EQ(messages.size(), 1u);
        std::string first = c.first;
        first.replace(first.find('|'), 1, folder);
        EXPECT_TRUE(messages[0].second.starts_with(first + "\r\n")) << messages[0].second;
        EXPECT_NE(messages[0].second.find("will now close"), std::string::npos) << messages[0].second;
        EXPECT_EQ(ReadAll(Database()), before);
        for (const auto& entry : fs::directory_iterator(Folder()))
            EXPECT_EQ(entry.path().filename().string().find(" kept "), std::string::npos) << entry.path();
        CloseDatabase();
    }
}

} // namespace
