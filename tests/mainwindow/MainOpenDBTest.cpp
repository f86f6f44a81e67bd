// The start-up's restore and open of the album database: a missing or foreign database is
// replaced by the backup or the template and the replacement noted in the error log; a
// database in use is never replaced.
#include <QFile>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "database/AlbumDatabase.h"
#include "common/FrameFakes.h"
#include "frame/modCommonDB.h"
#include "mainwindow/modMain.h"
#include "platform/db/DbEngine.h"
#include "platform/db/DbPassword.h"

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

class MainOpenDBTest : public FrameFixture, public ::testing::WithParamInterface<RestoreCase> {
protected:
    fs::path Template() const { return fs::path(qgetenv("VL_TEST_PROGRAM_DIR").toStdString()) / "MasterDB" / "VLPA.mdb"; }
    fs::path Database() const { return fs::path(Folder()) / "VLPA.mdb"; }

    void Place(const fs::path& to)
    {
        fs::create_directories(to.parent_path());
        fs::copy_file(Template(), to, fs::copy_options::overwrite_existing);
    }

    void TearDown() override
    {
        CloseDatabase();
        FrameFixture::TearDown();
    }
};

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
        EXPECT_EQ(log.find("Database is being used"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainOpenDBTest,
    ::testing::Values(
        RestoreCase{"MissingTakesTheTemplate", Start::Missing, false, true,
                    "Could not find your database, a new Database is being used.", true},
        RestoreCase{"MissingPrefersTheBackup", Start::Missing, true, true,
                    "Could not find your database, a latest Database is being used.", true},
        RestoreCase{"ForeignFileIsReplaced", Start::Foreign, false, true,
                    "Could not find your database, a new Database is being used.", true},
        RestoreCase{"EmptyTakesTheBackup", Start::Empty, true, true,
                    "Your database was empty, a latest Database is being used.", true},
        RestoreCase{"EmptyWithoutBackupStays", Start::Empty, false, true, "", true},
        RestoreCase{"NothingToRestoreFromEndsTheProgram", Start::Missing, false, false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainOpenDBTest, DatabaseInUseIsNeverReplaced)
{
    Place(Database());
    Place(fs::path(Folder()) / "BackupDB" / "LatestVLPA.mdb");
    vldb::Database holder = vldb::Database::open(Database().string(), vldb::AlbumDatabasePassword());
    EXPECT_THROW(MainOpenDB(), EndedAtOnce);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().second.find("is not also open"), std::string::npos) << messages.back().second;
    EXPECT_EQ(ReadLog().find("Database is being used"), std::string::npos);
    holder.close();
}

} // namespace
