#include "mainwindow/modMain.h"

#include "database/AlbumDatabase.h"
#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "frame/modError.h"

#include <QFile>

namespace {

// True when both files hold the same bytes (replacing one by the other then loses nothing).
bool SameFileContents(const std::string& a, const std::string& b)
{
    QFile first(QString::fromStdString(a)), second(QString::fromStdString(b));
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    while (!first.atEnd())
        if (first.read(1 << 16) != second.read(1 << 16))
            return false;
    return true;
}

} // namespace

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
        // A file that is in use, has another password or cannot be read is someone's data: only
        // a missing, damaged, foreign or empty one is replaced.
        const bool unusable =
            probe == -1 && (failure == ProbeFailure::Missing || failure == ProbeFailure::NotAlbumDatabase);
        std::string from, note;
        if (probe == 0 && FileExists(backup)) {
            from = backup;
            note = "Your database was empty, a latest Database is being used.";
        } else if (unusable && FileExists(backup)) {
            from = backup;
            note = "Could not find your database, a latest Database is being used.";
        } else if (unusable && FileExists(master)) {
            from = master;
            note = "Could not find your database, a new Database is being used.";
        }
        if (!from.empty()) {
            // A file that is there is never overwritten: it is kept aside, and the user and the
            // log are told where.
            if (failure != ProbeFailure::Missing && !SameFileContents(database, from)) {
                const std::string kept = KeepDatabaseAside(database, kSource);
                const std::string used = from == backup ? "a latest" : "a new";
                note = (probe == 0 ? "Your database was empty" : "Your database is damaged or is not an album database") +
                       std::string(", " + used + " Database is being used. The old database was kept as '") + kept + "'.";
                ShowMessageBox("", note);
            }
            ReplaceDatabaseFile(from, database, kSource);
            WriteErrorLog(note);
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
