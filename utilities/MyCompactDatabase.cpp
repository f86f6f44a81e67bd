/*
 * Compacts the open album database gDatabase into a checked copy and puts that copy in the place
 * of the live file. MyCompactDatabase first passes its gates: database open, right file, enough
 * room, two confirmations. It then writes the compacted copy and, if wanted, a dated backup, both
 * through WriteCheckedCopy, and finally replaces the live file, closes the database and reopens
 * it. Questions, free space and reopening go through the hooks, and beforeStep, when set, is told
 * of each step before its work starts.
 */
#include "utilities/MyCompactDatabase.h"

#include <sys/stat.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <cmath>

#include "database/AlbumDatabase.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "frame/MessageBox.h"
#include "frame/modError.h"
#include "platform/VLError.h"
#include "platform/WholeFile.h"
#include "platform/db/DbPassword.h"
#include "utilities/ListsAndNames.h"
#include "utilities/modVLUtilities.h"

namespace {

const char* const kStrikeTail = "This procedure should only be used on a very infrequent basis if ever at all.";

const char* const kSource = "modVLUtilities.MyCompactDatabase";

// Used where a failure is already being reported: a second one while tidying up must not hide the
// first. A file left behind is dealt with by the next run's RemoveOldTemporary step.
void RemoveQuietly(const std::string& path)
{
    try {
        DeleteDatabaseFile(path, kSource);
    } catch (const VLError&) {
    }
}

// Compacts gDatabase into the pending file's temporary, checks the copy and gives it its name.
// The reason when any of it failed (the temporary is then removed), else empty.
std::string WriteCheckedCopy(PendingFile& file, WhenTaken taken, const std::function<void()>& beforeCheck,
                             const std::function<void()>& beforePublish)
{
    try {
        gDatabase.compactInto(file.path());
        // Either callback may be empty; the backup copy passes none for the check.
        if (beforeCheck)
            beforeCheck();
        // The check has to come before publish: with WhenTaken::Replace a bad copy would otherwise
        // already hold the final name.
        if (std::string failure = CopyCheckFailure(file.path(), gDatabase); !failure.empty())
            return "the copy failed its check: " + failure;
        if (beforePublish)
            beforePublish();
        file.publish(taken, kSource);
        return {};
    } catch (const VLError& e) {
        // A file the disk had no room for is named, with the cause.
        const std::string cause = WriteFailureCause(e);
        return cause.empty() ? e.description : cause;
    }
}

}  // namespace

std::string MainDatabasePath()
{
    return ProgramFolder() + "/VLPA.mdb";
}

// Lies in ProgramFolder, the folder whose free space is measured before the run.
std::string CompactTemporaryPath()
{
    return ProgramFolder() + "/CMPQ.mdb";
}

std::string SavedDBFolder()
{
    return ProgramFolder() + "/SavedDB";
}

bool SameFile(const std::string& a, const std::string& b)
{
    // Device and inode identify the file, so a symbolic link or another spelling of the path still
    // matches. If either path cannot be read the answer is false, which makes the compaction
    // refuse.
    struct stat sa {}, sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Runs from the general to the particular: integrity, table names, then the row count of each
// table. The original must not change between the compaction and this check, or the counts differ.
// An error while opening or reading comes back as the reason instead of leaving the function.
std::string CopyCheckFailure(const std::string& copyPath, vldb::Database& original)
{
    try {
        // Opened read-only so that checking cannot alter the copy about to be published.
        vldb::Database copy = vldb::Database::open(copyPath, vldb::AlbumDatabasePassword(), vldb::OpenMode::ReadOnly);
        const std::string check = copy.checkIntegrity();
        if (check != "ok")
            return check;
        const std::vector<std::string> tables = original.tableNames();
        if (copy.tableNames() != tables)
            return "the tables differ";
        for (const std::string& table : tables) {
            if (copy.openTable(table).recordCount() != original.openTable(table).recordCount())
                return "the rows of " + table + " differ";
        }
        return {};
    } catch (const VLError& e) {
        return e.description;
    }
}

CompactionHooks DefaultCompactionHooks()
{
    CompactionHooks hooks;
    hooks.ask = [](const std::string& title, const std::string& text, bool systemModal) {
        return AskOkCancel(title, text, systemModal);
    };
    // 0 KB free is also what an unreadable file system gives: either way there is no room.
    hooks.freeSpaceKB = [](const std::string& folder) -> std::optional<uint64_t> {
        // The clamp matters because a negative number cast to uint64_t would look like enormous
        // room. This hook answers a value in every case, so with it an unreadable file system ends
        // in the "not enough free space" message.
        return static_cast<uint64_t>(std::max<int64_t>(0, GetFreeSpaceinKB(folder)));
    };
    hooks.reopen = [](vldb::Database& db, const std::string& path) { return VLDBOpenReopen(db, path, false) == -1; };
    return hooks;
}

void MyCompactDatabase(CallingWindow& window, const CompactionHooks& hooks)
{
    Traced("modVLUtilities.MyCompactDatabase", [&] {
        const auto note = [&](StatusNote kind, const std::string& text) { window.Note(kind, text); };
        const auto step = [&](CompactStep s) {
            if (hooks.beforeStep)
                hooks.beforeStep(s);
        };
        const std::string mainPath = MainDatabasePath();
        const std::string tempPath = CompactTemporaryPath();
        const std::string folder = ProgramFolder();

        if (!gDatabase.isOpen()) {
            note(StatusNote::Bad, "Missing object");
            return;
        }
        // The copies are made from gDatabase, while the size test and the reopening go by
        // mainPath, so both have to be the same file.
        if (!SameFile(gDatabase.name(), mainPath)) {
            note(StatusNote::Bad, "You can only Compact and Repair this database: " + mainPath);
            return;
        }
        note(StatusNote::Good, "Starting Compact Procedure");
        const std::optional<uint64_t> free = hooks.freeSpaceKB(folder);
        if (!free) {
            note(StatusNote::Bad, "Cannot determine the free space for " + folder + " compact and repair cannot proceed.");
            return;
        }
        // A database of 102400 KB needs more than 409600 KB free; exactly four times its size is
        // refused. Free space of 0 is refused whatever the size, even when that reads as 0.
        if (*free <= 4 * static_cast<uint64_t>(FileSizeInKB(mainPath))) {
            note(StatusNote::Bad, folder + " does not have enough free space to run Compaction.");
            return;
        }
        // Both questions need an OK. Cancelling either ends the run before a folder or file has
        // been made.
        for (const char* strike : {"1", "2"}) {
            const bool first = strike[0] == '1';
            const std::string text = std::string("S T R I K E - ") + strike + " of 2\r\n\r\n" +
                                     (first ? "Are you sure that you want to Compact your database?"
                                            : "Again, are you sure that you want to Compact your database?") +
                                     "\r\n\r\n" + kStrikeTail;
            if (!hooks.ask(std::string("Compact Database Strike ") + strike + " of 2", text, true)) {
                note(StatusNote::Good, "Cancel selected");
                return;
            }
        }

        const std::string saved = SavedDBFolder();
        // A plain file of that name is not a folder either; mkpath then fails and the run stops.
        // The folder is made before the backup question, so it exists even if the backup is
        // declined.
        if (!QFileInfo(QString::fromStdString(saved)).isDir()) {
            if (!QDir().mkpath(QString::fromStdString(saved))) {
                note(StatusNote::BadAppend, "Can't make the directory " + saved + ", compact and repair cannot proceed.");
                return;
            }
            note(StatusNote::GoodAppend, "Made directory " + saved);
        }

        step(CompactStep::RemoveOldTemporary);
        // Clearing a leftover first means that one which cannot be deleted stops the run before
        // the long compaction.
        if (QFileInfo::exists(QString::fromStdString(tempPath))) {
            try {
                DeleteDatabaseFile(tempPath, "modVLUtilities.MyCompactDatabase");
            } catch (const VLError&) {
                note(StatusNote::BadAppend, "Can't Delete " + tempPath + " compact and repair cannot proceed.");
                return;
            }
            note(StatusNote::GoodAppend, "Deleting " + tempPath);
        }

        // Each copy is written and checked under a temporary name, and takes its own name only
        // when whole: a run cut off at any moment leaves no part of a file under a good name.
        step(CompactStep::Compact);
        std::string failure;
        {
            // The inner block ends the PendingFile's life before the result is acted on, so its
            // cleanup is over when tempPath is removed or used.
            PendingFile compacted(tempPath);
            failure = WriteCheckedCopy(compacted, WhenTaken::Replace, [&] { step(CompactStep::CheckCompacted); },
                                       [&] { step(CompactStep::PublishCompacted); });
        }
        if (!failure.empty()) {
            RemoveQuietly(tempPath);
            note(StatusNote::BadAppend, "The database could not be compacted (" + failure + "). Your database is unchanged.");
            return;
        }
        const std::string compacting = "Compacting " + mainPath + " to " + tempPath;
        note(StatusNote::GoodAppend, compacting);
        WriteErrorLog(compacting);

        // This has to happen before the Replace step, while gDatabase still stands for the
        // original. The backup is itself a compacted and checked copy, not a byte-for-byte one.
        if (hooks.ask("", "Do you want to make a date stamped backup of your original database in the SavedDB folder?",
                      false)) {
            const std::string name = NextDBName(saved, "SBR");
            if (name.empty()) {
                note(StatusNote::Bad, "Failed to find a free file name in the folder " + saved +
                                          " to copy the existing database into: all the names with the pattern " +
                                          MakeDBName("SBR", UtilitiesNow()) + " 0001 to 9999 are taken.");
            } else {
                step(CompactStep::SavedCopy);
                const std::string copyPath = saved + "/" + name;
                {
                    PendingFile copy(copyPath);
                    // Refuse covers the time between NextDBName's test and the publishing: a file
                    // that took the name meanwhile makes the backup fail rather than being
                    // overwritten.
                    failure = WriteCheckedCopy(copy, WhenTaken::Refuse, {}, [&] { step(CompactStep::PublishSavedCopy); });
                }
                if (!failure.empty()) {
                    // A wanted backup that fails ends the whole run, so the finished compacted
                    // copy is thrown away and the live file is not replaced.
                    RemoveQuietly(tempPath);
                    note(StatusNote::BadAppend, "The backup in " + saved + " could not be made (" + failure +
                                                    "). Your database is unchanged.");
                    return;
                }
                const std::string copying = "Copying: " + mainPath + " to " + copyPath;
                note(StatusNote::GoodAppend, copying);
                WriteErrorLog(copying);
            }
        } else {
            // Declining does not stop the compaction. Good replaces the box's text, so the lines
            // noted so far disappear.
            note(StatusNote::Good, "Cancelled SavedDB backup");
        }

        step(CompactStep::Replace);
        try {
            // This is the turning point: the steps before it can be abandoned by deleting
            // tempPath, while after it the compacted file is the main database.
            gDatabase.replaceFileWith(tempPath);
        } catch (const VLError& e) {
            RemoveQuietly(tempPath);
            note(StatusNote::BadAppend, "Can't replace " + mainPath + " (" + e.description +
                                            "). Your database is unchanged.");
            return;
        }
        // The handle is closed here so that the reopening below starts afresh on the new file.
        CloseDatabaseDB(gDatabase);
        const std::string compacted = "Compacted: " + tempPath + " to " + mainPath;
        note(StatusNote::GoodAppend, compacted);
        WriteErrorLog(compacted);

        step(CompactStep::Reopen);
        // A failed reopening undoes nothing: the compacted file is already in place, and the
        // message asks for a restart to pick it up.
        if (hooks.reopen(gDatabase, mainPath))
            note(StatusNote::Append, "Successfully initialized the compacted/repaired database " + mainPath + ".");
        else
            note(StatusNote::BadAppend, "Could not initialize the compacted/repaired database, the application has to "
                                        "be restarted for these changes to take effect.");
    });
}
