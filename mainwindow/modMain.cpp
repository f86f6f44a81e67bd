#include "mainwindow/modMain.h"

#include <filesystem>
#include <system_error>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "frame/modError.h"
#include "frame/FrameServices.h"

namespace fs = std::filesystem;

namespace {

// Copies a backup or the template over the album database. A log that a crashed run left
// beside the old file would be read into the copy, so it goes first.
void ReplaceDatabaseFile(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::remove(fs::path(to.string() + "-wal"), ec);
    fs::remove(fs::path(to.string() + "-shm"), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec)
        RaiseError(-1, "Failed to copy '" + from.string() + "' to '" + to.string() + "': " + ec.message(),
                   "modMain.MainOpenDB");
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
}

} // namespace

void MainOpenDB()
{
    Traced("modMain.MainOpenDB", [&] {
        const fs::path folder = ProgramFolder();
        const fs::path database = folder / "VLPA.mdb";
        const fs::path backup = folder / "BackupDB" / "LatestVLPA.mdb";
        const fs::path master = folder / "MasterDB" / "VLPA.mdb";

        ProbeFailure failure = ProbeFailure::None;
        const int32_t probe = ProbeDatabase(database.string(), failure);
        if (probe == 0 && FileExists(backup.string())) {
            ReplaceDatabaseFile(backup, database);
            WriteErrorLog("Your database was empty, a latest Database is being used.");
        } else if (probe == -1 &&
                   (failure == ProbeFailure::Missing || failure == ProbeFailure::NotAlbumDatabase)) {
            // A file that is in use, has another password or cannot be read is someone's data:
            // only a missing or foreign file is replaced.
            if (FileExists(backup.string())) {
                ReplaceDatabaseFile(backup, database);
                WriteErrorLog("Could not find your database, a latest Database is being used.");
            } else if (FileExists(master.string())) {
                ReplaceDatabaseFile(master, database);
                WriteErrorLog("Could not find your database, a new Database is being used.");
            }
        }

        DBOpenResult result;
        OpenAlbumDatabase(result);
        if (!result.Ok) {
            if (result.ErrNumber == 3045) {
                ShowMessageBox("", result.Message);
                EndProcessAtOnce(1);
            }
            ErrorHandler(result.ErrNumber, result.ErrDescription, "modMain.MainOpenDB");
        }

        InitDatabase();
        if (!gDatabaseInitialized)
            ErrorHandler(-1, "Failed to open database.", "modMain.MainOpenDB");
    });
}
