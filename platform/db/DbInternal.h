#pragma once
// What the parts of the engine share inside the layer: the connection with its statement
// cache and catalogue, and the helpers that move values in and out of SQLite.

#include <sqlite3.h>

#include <QByteArray>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/DbEngine.h"
#include "platform/db/DbErrors.h"

namespace vldb::detail {

// The sources the engine's errors name.
inline constexpr const char* kSrcEngine = "VLDB.DBEngine";
inline constexpr const char* kSrcDatabase = "VLDB.Database";
inline constexpr const char* kSrcTableDef = "VLDB.TableDef";

// A connection is used by one thread only (the engine is single-threaded, as is the program),
// so SQLite's locking around every call is left out.
inline constexpr int kOpenOneThread = SQLITE_OPEN_NOMUTEX;

// The mark of an album database: SQLite's application id "VLPA" and the layer's format name.
inline constexpr uint32_t kApplicationId = 0x564C5041;
inline constexpr char kFormatName[] = "VLPA album database 1";
// The format names of later versions: the same words and a higher number.
inline constexpr char kFormatWords[] = "VLPA album database ";
inline constexpr int kFormatNumber = 1;

bool EqualsNoCase(std::string_view a, std::string_view b);

struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// "name" quoted as an SQL identifier.
std::string Quoted(std::string_view name);

// One table as the catalogue describes it. A connection keeps one per table for its whole
// life and refreshes it in place when the schema changes, so cursors may hold on to it.
struct TableInfo {
    std::string name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    int autoIncField = -1;      // position of the auto-number field, -1 when none
    uint64_t dataVersion = 1;   // changes with every write to the table through this layer
    uint64_t schemaVersion = 1; // changes with every change of its definition
    bool exists = true;

    int fieldIndex(std::string_view fieldName) const;  // -1 when absent
    const IndexDef* index(std::string_view indexName) const;
};

// A statement of the cache in use: reset and unbound when the use ends, so the same statement
// can serve the next caller.
class StmtUse {
public:
    explicit StmtUse(sqlite3_stmt* s) : s_(s) {}
    ~StmtUse()
    {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;
    sqlite3_stmt* get() const { return s_; }
    operator sqlite3_stmt*() const { return s_; }

private:
    sqlite3_stmt* s_;
};

// An open descriptor that holds the exclusive lock (flock) on an album database file, or on
// the folder of a missing one while a file is put there; closed with the last holder.
struct FileLock {
    explicit FileLock(int descriptor) : fd(descriptor) {}
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    int fd = -1;
};

struct Connection {
    sqlite3* db = nullptr;
    // The file's lock; shared with the claim the file was opened through.
    std::shared_ptr<FileLock> lock;
    std::string path;
    bool readOnly = false;
    bool walActive = false;  // the write-ahead log is on and is folded back on close
    int32_t transDepth = 0;
    // The folder of the private copy a read-only connection reads instead of the file (empty
    // when it reads the file itself); removed when the connection closes.
    std::string privateFolder;
    // The file is as it was noted sound when this connection opened it; and whether closing it
    // notes it sound again.
    bool knownSound = false;
    bool rememberSound = false;
    std::unordered_map<std::string, sqlite3_stmt*> stmts;
    std::map<std::string, std::shared_ptr<TableInfo>, NoCaseLess> tables;

    ~Connection();
    bool isOpen() const { return db != nullptr; }
    void requireOpen(const char* source) const;

    // A cached prepared statement; a failure raises the mapped engine error.
    sqlite3_stmt* prepare(const std::string& sql, const char* source);
    void exec(const std::string& sql, const char* source);
    // The error SQLite reported for rc, as the engine's number.
    [[noreturn]] void raise(int rc, const char* source, std::string_view object = {});

    // The catalogue entry of a table, read on first use; 3078 when there is no such table.
    std::shared_ptr<TableInfo> table(const std::string& name, const char* source);
    void reloadTable(TableInfo& info);
    // After a rollback every table may hold other rows and another definition.
    void invalidateAll();

    // Closes the file and lets go of its lock: 0, or the engine's error (3026 the disk is full,
    // 3043) when the log could not be folded back into the file and stays beside it.
    int32_t close();
};

// The declared SQLite column type of a field definition, and back.
std::string DeclaredType(const FieldDef& f);
void ParseDeclaredType(std::string_view declared, FieldDef& f);

void Bind(sqlite3_stmt* s, int index, const Value& v);
Value Column(sqlite3_stmt* s, int col, FieldType type);
// A column of a query that does not come from a known field: typed by what SQLite holds.
Value ColumnAsStored(sqlite3_stmt* s, int col);

// The value converted and checked for a field: type, text size, required is left to SQLite.
Value ValueForField(const FieldDef& f, const Value& v, const char* source);

// Raises 3420 when the connection is gone or closed.
void RequireConnection(const std::shared_ptr<Connection>& c, const char* source);

// Field definitions as SQL: a column definition (type, default, required), the default value
// read back from the catalogue, and a key's field list written and read.
std::string ColumnDefinition(const FieldDef& f);
Value ParseDefault(const char* literal, FieldType type);
std::string JoinFields(const std::vector<std::string>& fields);
std::vector<std::string> SplitFields(const std::string& text);

// The folder of a path ("." for a bare name).
std::string ParentFolder(const std::string& path);
// File checks (DbFileChecks.cpp). A file to open must exist as a file in an existing folder;
// a file to make must not exist, in a folder that does.
void RequireExistingFile(const std::string& path);
void RequireNewFile(const std::string& path);
// Locks the open file for this opener alone (3045 when another holds it).
void LockOrRaise(int fd, const std::string& path);
// Opens the file at path and locks it for this opener alone: 3045 when another holds it. A file
// that was replaced by another between the opening and the lock is let go and the new one
// taken. -1 with errno ENOENT when there is no file; any other failure raises 3051.
int OpenLocked(const std::string& path);
// A write-ahead log that a crashed run left beside the file.
bool LogLeftBeside(const std::string& path);
// A non-empty log or rollback journal beside the file, as a writer that ended without closing
// leaves them.
bool CompanionLeftBeside(const std::string& path);
// Copies the file with its log and journal into a new private folder of the system's temporary
// folder and answers that folder; a failure raises the file error and leaves nothing behind.
// The copy of the file itself is PrivateCopyPath(folder); RemovePrivateCopy removes it all.
std::string MakePrivateCopy(const std::string& path);
std::string PrivateCopyPath(const std::string& folder);
void RemovePrivateCopy(const std::string& folder);
// The note beside a file that says the file is sound as it is now: written by a holder of the
// file's lock once the file is self-contained, read by SoundNoteMatches before SQLite reads the
// file. A file changed in any way since the note no longer matches it.
void WriteSoundNote(int fd, const std::string& path);
bool SoundNoteMatches(int fd, const std::string& path);
// True when the file's header says it is written through a write-ahead log.
bool WalModeHeader(int fd);
// Refuses a file that is no album database, or a damaged one, before SQLite reads it.
void CheckHeader(int fd, const std::string& path);
// The salted hash of the password that the file keeps, and the check of a password against it.
std::string PasswordHash(const QByteArray& salt, const std::string& password);
void VerifyAlbumDatabase(Connection& c, const std::string& password);

// Every connection distrusts the file it reads: no schema edits through pragmas, no functions
// with side effects called from the schema (a view or trigger of a crafted file).
void Harden(Connection& c);

// Opens the file: the checks, the lock (a claim's, when one is given), SQLite, the password
// (DbConnection.cpp).
std::shared_ptr<Connection> OpenConnection(const std::string& path, const std::string& password, OpenMode mode,
                                           bool forCompaction = false, std::shared_ptr<FileLock> lock = nullptr);

}  // namespace vldb::detail
