#include "mainwindow/modMain.h"

#include "database/AlbumDatabase.h"
#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "frame/modError.h"

void MainOpenDB()
{
    constexpr const char* kSource = "modMain.MainOpenDB";
    Traced(kSource, [&] {
        const std::string folder = ProgramFolder();
        const std::string database = folder + "/VLPA.mdb";
        const std::string backup = folder + "/BackupDB/LatestVLPA.mdb";
        const std::string master = folder + "/MasterDB/VLPA.mdb";

        ProbeFailure failure = ProbeFailure::None;
        const int32_t probe = ProbeDatabase(database, failure);
        if (probe == 0 && FileExists(backup)) {
            ReplaceDatabaseFile(backup, database, kSource);
            WriteErrorLog("Your database was empty, a latest Database is being used.");
        } else if (probe == -1 &&
                   (failure == ProbeFailure::Missing || failure == ProbeFailure::NotAlbumDatabase)) {
            // A file that is in use, has another password or cannot be read is someone's data:
            // only a missing or foreign file is replaced.
            if (FileExists(backup)) {
                ReplaceDatabaseFile(backup, database, kSource);
                WriteErrorLog("Could not find your database, a latest Database is being used.");
            } else if (FileExists(master)) {
                ReplaceDatabaseFile(master, database, kSource);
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
