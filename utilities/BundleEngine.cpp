#include "utilities/BundleEngine.h"

#include <filesystem>
#include <system_error>

#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "frame/modError.h"
#include "platform/VLError.h"
#include "platform/WholeFile.h"
#include "utilities/ListsAndNames.h"
#include "utilities/VLCopyAlbum.h"
#include "utilities/modVLUtilities.h"

namespace fs = std::filesystem;

namespace {

std::string Cant(const std::string& what)
{
    return std::string("Can") + gQuote + "t " + what;
}

std::string FilesLine(int32_t fileCount, int32_t goodCount, const std::string& space, int64_t sizeKB)
{
    return "Files=" + std::to_string(fileCount) + "       Good Files=" + std::to_string(goodCount) +
           "       Approximate Disk Space " + space + " in KB " + std::to_string(sizeKB);
}

// The folder in the program folder, made when absent ("MkDir " and its path). False, with a
// red line, when it cannot be made.
bool EnsureFolder(CallingWindow& w, const std::string& folder)
{
    if (FolderExists(folder))
        return true;
    std::error_code ec;
    fs::create_directory(folder, ec);
    if (ec) {
        w.Note(StatusNote::BadAppend, Cant("make the folder " + folder + ": " + ec.message()));
        return false;
    }
    w.Note(StatusNote::Append, "MkDir " + folder);
    return true;
}

// Removes a database file left by an earlier run, with its log. False, with a red line,
// when it stays.
bool RemoveLatentFile(CallingWindow& w, const std::string& path, const char* done)
{
    if (!FileExistsNotBlank(path))
        return true;
    if (!KillFileSafe(path)) {
        w.Note(StatusNote::BadAppend, Cant("Delete " + path));
        return false;
    }
    KillFileSafe(path + "-wal");
    KillFileSafe(path + "-shm");
    w.Note(StatusNote::Append, done + path);
    return true;
}

// A database that an open found damaged or not an album database is refused quietly here:
// the bundle database was made by this run, so a failure is this run's.
bool DatabaseIsSound(const std::string& path)
{
    vldb::Database db;
    if (!DBOpenWithPassword(db, path, true).Ok)
        return false;
    const bool sound = DamagedOrForeignFile(db).empty() && CopySchemaGap(db).empty();
    db.close();
    return sound;
}

}  // namespace

bool CheckBundle(CallingWindow& window, int32_t albumID, BundleCheck& check)
{
    if (!FileExistsNotBlank(gTemplateDBPath)) {
        window.Note(StatusNote::BadAppend, Cant("find " + gTemplateDBPath));
        return false;
    }
    if (!IsDatabaseOpen(gDatabase)) {
        window.Note(StatusNote::BadAppend, "You do not have a source mdb");
        return false;
    }

    // Validation pass: the album copied into a scratch database, its pictures counted.
    window.BumpIt();
    const std::string saved = ProgramFolder() + "/SavedDB";
    if (!EnsureFolder(window, saved))
        return false;
    window.BumpIt();
    const std::string scratchName = saved + "/CDValidationAndTest.mdb";
    if (!RemoveLatentFile(window, scratchName, "Deleting latent file "))
        return false;
    window.BumpIt();
    // The check's scratch database only ever has a temporary name: a run cut off anywhere
    // leaves nothing that looks like a finished file, and the next start removes it.
    PendingFile scratchFile(scratchName);
    const std::string& scratchPath = scratchFile.path();
    if (std::string why = CopyOneFile(gTemplateDBPath, scratchPath); !why.empty()) {
        window.Note(StatusNote::BadAppend, why);
        return false;
    }
    window.BumpIt();
    BundlePictures& pictures = check.pictures;
    int64_t& sizeKB = check.sizeKB;
    int32_t& goodCount = check.goodCount;
    int32_t& fileCount = check.fileCount;
    {
        vldb::Database scratch;
        // The scratch copy is read again after its close: a close that could not fold the log
        // back (the disk is full) ends the check with the cause.
        const auto closed = [&] {
            try {
                scratch.close();
                return true;
            } catch (const VLError& e) {
                const std::string cause = WriteFailureCause(e);
                window.Note(StatusNote::BadAppend, (cause.empty() ? e.description : cause) + " Nothing was bundled.");
                return false;
            }
        };
        if (VLDBOpenReopen(scratch, scratchPath, false) == 0) {
            window.Note(StatusNote::BadAppend, Cant("Open " + scratchPath));
            return false;
        }
        window.BumpIt();
        int32_t scratchAlbum = 0;
        VLCopyAlbum(window, albumID, gDatabase, scratch, scratchAlbum, "", "", true);
        if (scratchAlbum < 1) {
            if (closed())
                window.Note(StatusNote::BadAppend, "The album could not be copied; nothing was bundled.");
            return false;
        }
        window.BumpIt();
        if (!closed())
            return false;
        window.BumpIt();
        if (VLDBOpenReopen(scratch, scratchPath, false) == 0) {
            window.Note(StatusNote::BadAppend, Cant("ReOpen " + scratchPath));
            return false;
        }
        window.BumpIt();
        CheckDBPaths(window, scratch, sizeKB, goodCount, fileCount, &pictures);
        window.Note(StatusNote::Append, FilesLine(fileCount, goodCount, "Required", sizeKB));
        window.BumpIt();
        const std::string drive = gProgramDrive.empty() ? ProgramFolder() : gProgramDrive;
        window.Note(StatusNote::Append, drive + " has this much space available in KB " + std::to_string(GetFreeSpaceinKB(ProgramFolder())));
        window.BumpIt();
        if (!closed())
            return false;
    }
    window.BumpIt();
    scratchFile.discard();
    if (FileExists(scratchPath))
        window.Note(StatusNote::BadAppend, Cant("Delete " + scratchPath));
    else
        window.Note(StatusNote::Append, "Deleting " + scratchPath);
    window.BumpIt();
    window.Note(StatusNote::Append, "Note: This test adds and deletes temporary files that look like:  CDValidationAndTest.mdb");
    return true;
}

bool MakeBundle(CallingWindow& window, int32_t albumID, BundleCheck& check, BundleMade& made)
{
    BundlePictures& pictures = check.pictures;
    int64_t& sizeKB = check.sizeKB;
    int32_t& goodCount = check.goodCount;
    int32_t& fileCount = check.fileCount;
    // Bundle pass, in a staging folder that only a finished bundle leaves under its name.
    if (!FileExistsNotBlank(gTemplateDBPath)) {
        window.Note(StatusNote::BadAppend, Cant("find " + gTemplateDBPath));
        return false;
    }
    window.BumpIt();
    const std::string root = ProgramFolder() + "/CDBundle";
    if (!EnsureFolder(window, root))
        return false;
    RemoveStaleStagingFolders(root);
    window.BumpIt();
    const std::string bundleName = NextDirName(root, "CD");
    if (bundleName.empty()) {
        window.Note(StatusNote::BadAppend, "Every bundle folder name of today, " + MakeDBName("CD", UtilitiesNow()) +
                            "0001 to 9999, is taken in " + root + "; delete the oldest ones and try again.");
        return false;
    }
    const std::string bundleFolder = root + "/" + bundleName;
    PendingFile staging(bundleFolder);
    {
        std::error_code ec;
        fs::create_directory(staging.path(), ec);
        if (ec) {
            window.Note(StatusNote::BadAppend, Cant("make the folder " + staging.path() + ": " + ec.message()));
            return false;
        }
    }
    window.Note(StatusNote::Append, "MkDir " + staging.path());
    window.BumpIt();
    const std::string stagedDB = staging.path() + "/" + bundleName + ".mdb";
    if (std::string why = CopyOneFile(gTemplateDBPath, stagedDB); !why.empty()) {
        window.Note(StatusNote::BadAppend, why);
        return false;
    }
    window.BumpIt();

    bool allNamed = true;
    if (std::string why = CopyBundlePictures(window, pictures, staging.path(), allNamed); !why.empty()) {
        window.Note(StatusNote::BadAppend, why + "; nothing was bundled.");
        return false;
    }

    int32_t newAlbumID = 0;
    std::string newName;
    bool adjusted = true;
    {
        // Written through a rollback journal: the bundle's database is one file at every moment,
        // as it must be to be read from a CD.
        vldb::Database bundle;
        if (VLDBOpen(bundle, stagedDB, OpenFor::WritingSelfContained) == 0) {
            window.Note(StatusNote::BadAppend, Cant("Open " + stagedDB));
            return false;
        }
        window.BumpIt();
        const bool stored = RunInTransaction(window, bundle, "The bundle", [&] {
            newName = VLCopyAlbum(window, albumID, gDatabase, bundle, newAlbumID, "", "", false);
            if (newAlbumID < 1)
                return false;
            window.BumpIt();
            adjusted = AdjustDBPaths(window, bundle, pictures, sizeKB, goodCount, fileCount);
            window.BumpIt();
            ChangeLastAlbumID(bundle, newAlbumID);
            ChangeIsDeleted(bundle, 1, true);
            return true;
        });
        window.BumpIt();
        bundle.close();
        if (!stored) {
            window.Note(StatusNote::BadAppend, "The album could not be copied; nothing was bundled.");
            return false;
        }
    }
    if (!adjusted)
        window.Note(StatusNote::BadAppend, "AdjustDBPaths failed");
    if (!DatabaseIsSound(stagedDB)) {
        window.Note(StatusNote::BadAppend, "The bundle database " + stagedDB + " did not pass its check; nothing was bundled.");
        return false;
    }
    window.BumpIt();
    const int64_t databaseKB = FileSizeInKB(stagedDB);
    try {
        staging.publish(WhenTaken::Refuse, "frmCD.cmdBundle_Click");
    } catch (const VLError& e) {
        window.Note(StatusNote::BadAppend, e.description + " Nothing was bundled.");
        return false;
    }
    window.Note(StatusNote::Append, "MkDir " + bundleFolder);
    const std::string bundleDB = bundleFolder + "/" + bundleName + ".mdb";
    made.database = bundleDB;
    made.albumName = newName;
    window.Note(StatusNote::Append, "Final Stats");
    window.Note(StatusNote::Append, FilesLine(fileCount, goodCount, "Used", sizeKB + databaseKB));
    return true;
}
