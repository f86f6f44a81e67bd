#pragma once
// Compaction of the program folder's album database, without ever putting it at risk: the
// database stays open (and held against every other opener) while a compacted copy is made
// from it and checked (SQLite's integrity check, the row count of every table, the password),
// and while the optional dated copy in "SavedDB" is made and checked the same way. Each copy
// is written under a temporary name and takes its own ("CMPQ.mdb", the dated name) only when
// whole and checked. Only then does the checked copy take the database's place in one rename,
// and the database is opened again. A stop at any step leaves the database as it was and
// still open; a process that ends at any moment leaves at the path either the old file or the
// compacted one, whole, and no part of a copy under a copy's name.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/db/DbEngine.h"
#include "utilities/CallingWindow.h"

// The steps, in order; CompactionHooks::beforeStep hears of each before it runs.
enum class CompactStep {
    RemoveOldTemporary,
    Compact,
    CheckCompacted,
    PublishCompacted,
    SavedCopy,
    PublishSavedCopy,
    Replace,
    Reopen
};

// What the compaction asks of the program. The defaults ask the user in message boxes, read the
// free space of the folder's file system, and open the database again as the album database.
struct CompactionHooks {
    // A question with OK and Cancel; true for OK. systemModal marks the two confirmations.
    std::function<bool(const std::string& title, const std::string& text, bool systemModal)> ask;
    // Free space in KB of the file system that holds the folder; empty when it cannot be read.
    std::function<std::optional<uint64_t>(const std::string& folder)> freeSpaceKB;
    // Opens the file at path into db as the program's album database; false when it cannot.
    std::function<bool(vldb::Database& db, const std::string& path)> reopen;
    std::function<void(CompactStep)> beforeStep;
};
CompactionHooks DefaultCompactionHooks();

// Compacts gDatabase, which must be the program folder's "VLPA.mdb", reporting into window.
void MyCompactDatabase(CallingWindow& window, const CompactionHooks& hooks = DefaultCompactionHooks());

// The main database's path, and the compaction's files in the program folder.
std::string MainDatabasePath();
std::string CompactTemporaryPath();  // "CMPQ.mdb"
std::string SavedDBFolder();         // "SavedDB"

// True when the two paths name one existing file (through links and other spellings).
bool SameFile(const std::string& a, const std::string& b);

// Why the album database file at copyPath is not a faithful copy of the open database
// original (it does not open with the password, fails SQLite's check, or a table's row count
// differs), or "" when it is one.
std::string CopyCheckFailure(const std::string& copyPath, vldb::Database& original);
