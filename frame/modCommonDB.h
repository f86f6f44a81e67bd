#pragma once
// Finding, probing, replacing and opening the album database file, and the two schema tests
// that the upgrade uses. Bringing it to the current schema, opening the record modules on it
// and closing it again is the record modules' own work (database/AlbumDatabase.h).

#include <cstdint>
#include <string>

#include "platform/db/DbEngine.h"

// The open album database (closed until OpenAlbumDatabase succeeds). Every record module opens
// its table on it.
extern vldb::Database gDatabase;
// True once the schema is current and every record module's table is open.
extern bool gDatabaseInitialized;

struct DBOpenResult {
    bool Ok = false;
    int32_t ErrNumber = 0;
    std::string ErrDescription;
    std::string ErrSource;
    std::string Message;  // the user text for 3045 (file in use); empty otherwise
    std::string ErrFile;  // the file the error concerns, where the engine names one
};

// Why a probe answered -1. Only Missing and NotAlbumDatabase justify replacing the file by the
// backup or the template: a file in use, with another password or not readable is someone's
// data.
enum class ProbeFailure {
    None,              // the probe opened the file (answer 0 or 1)
    Missing,           // no such file
    NotAlbumDatabase,  // not an album database, damaged, or without the page-element table
    InUse,             // held by another program or opener (3045, 3356)
    NewerVersion,      // an album database of a later or another version of the program (3041)
    WrongPassword,     // 3031
    CannotOpen,        // any other failure (no permission, read-only file, disk error)
};

// An album database path named on the command line ("MDB Redirect"), or empty. When one is
// named and exists, a message box titled "MDB Redirect" shows it.
std::string RedirectMDB();
// The rule RedirectMDB applies to the command line (the arguments joined by blanks): the first
// ".mdb" in any letter case, and the absolute path that ends with it, starting with "/" at the
// start of the line or after a blank or a quotation mark. Taken when ".mdb" ends the line, is
// followed by two or more characters, or by one closing quotation mark. Empty when none.
std::string MdbPathInCommandLine(const std::string& commandLine);

// -1: missing, damaged (SQLite's quick check, unless the file is as the program last left it:
// Database::knownSound) or cannot be opened exclusively with the password; 0: opens and
// tblPageElement has no rows; 1: it has rows. Never raises; opens and closes the file itself
// and leaves it, and whatever lies beside it, byte for byte as it was.
int32_t ProbeDatabase(const std::string& path);
int32_t ProbeDatabase(const std::string& path, ProbeFailure& failure);
// The same for a file this program has claimed (a missing one answers -1, Missing).
int32_t ProbeDatabase(const vldb::DatabaseClaim& claim, ProbeFailure& failure);
// The probe of the program folder's album database begun on a worker while the application
// is made, so that the start-up's own probe finds it done. Only the instance that holds the
// instance lock touches the database: the lock is taken first, and where another instance
// holds it nothing is begun (the start-up check says so in its turn). A file changed since is
// probed again.
void BeginProbingAlbumDatabase();
// Waits for that probe; before anything else of this process opens or claims the database.
void AwaitAlbumDatabaseProbe();

// The user text for an album database that another program holds (3045): asks to check that
// the other program is not open too, then the engine's description.
std::string FileInUseMessage(const std::string& description);

// Opens the album database (the command line's, else the program folder's "VLPA.mdb") into
// gDatabase; a file that fails SQLite's quick check (made unless the probe or the program's
// last close vouches for the file) is closed again and reported damaged (3049). Once open, the
// file is noted sound when it is closed. Never raises: a failure comes back in the record. With a claim of the file that is
// to be opened, the open takes it over.
void OpenAlbumDatabase(DBOpenResult& result, const vldb::DatabaseClaim* claim = nullptr);

// The one way an album database file is copied over or deleted. A log that a crashed run left
// beside the old file would be read into the new one, so the "-wal" and "-shm" files go first.
// A failed copy raises the file error that names the file and the cause ("the disk is full")
// and leaves no part of the copy; a failed delete raises -1. Deleting a missing file is no
// failure.
void ReplaceDatabaseFile(const std::string& from, const std::string& to, const std::string& source);
void DeleteDatabaseFile(const std::string& path, const std::string& source);
// Keeps a claimed album database file that is about to be replaced, byte for byte, under a
// dated name in its folder ("VLPA.mdb" -> "VLPA kept 2026-12-17 05-31-07.mdb"), with the log a
// crashed run left beside it (renamed to match, so the kept file still opens with it); the
// claimed path names the old file until it is replaced. Returns the new path.
std::string KeepDatabaseAside(vldb::DatabaseClaim& claim);

// Exact (case-sensitive) name tests over the catalogue. FieldExistsInTable of a table that does
// not exist is an error (3265) for the central error handler.
bool CheckForTableInDb(const std::string& tableName, vldb::Database& db);
bool FieldExistsInTable(vldb::Database& db, const std::string& tableName, const std::string& fieldName);
