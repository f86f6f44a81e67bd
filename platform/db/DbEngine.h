#pragma once
// The album database engine: a small data-access layer over SQLite that behaves as the
// record modules, the schema upgrade and the utilities program expect of their engine.
//
//   Database        one database file, opened exclusively (held from open to close against
//                   every other opener, in this process or another), with the database password
//   TableCursor     a table-type recordset: one current row, an index chosen by name, Seek "="
//   Recordset       the rows of an SQL query with bound parameters, walked in order, updatable
//   TableDef ...    the catalogue: tables, fields, indexes; creating tables, appending fields
//
// Every failure raises VLError (platform/VLError.h) with the engine's number and description:
//   3021 "No current record."            a field read or written, Edit or Delete with no row
//   3022 duplicate value in a unique index (the engine's long description)
//   3024 "Could not find file '<path>'."  3044 "'<folder>' isn't a valid path."
//   3031 "Not a valid password."
//   3045 "Could not use '<path>'; file already in use."
//   3049 damaged file ("Cannot open database '<path>'. It may not be a database ...")
//   3051 the file may not be written (read-only file or folder) and was opened for writing
//   3343 "Unrecognized database format '<path>'."   (a file that is not an album database)
//   3041 an album database of a later version ("... made by a newer version of the program.") or
//        of another one, its format number no whole number ("... made by another version ...")
//   3356 locked by a program outside this engine
//   3163 text longer than its field's size     3349 number does not fit its field
//   3421 value does not convert to the field's type
//   3265 "Item not found in this collection."  (no such field or table)
//   3800 "'<name>' isn't an index in this table."   3019 Seek without a current index
//   3020 Update without Edit or AddNew          3027 write to a read-only database or recordset
//   3034 commit or rollback without a transaction     3420 use of a closed object
//   3078 no such table (open, SQL)   3075 SQL syntax   3061 parameters do not match the "?"s
//   3219 SQL that would change data opened as a recordset   3142 text after the statement
//   3164 the auto-number written   3167 the row was deleted by another cursor
//   3204 "Database already exists."   94 "Invalid use of Null" (a Null value converted)
// The file of a failed open is left exactly as it was.
//
// Every connection runs with SQLite's defensive mode and trusted_schema off, so a crafted file
// cannot edit its schema through pragmas or call functions from a view or trigger.
//
// Single-threaded, as is the program. Text fields compare without case unless their
// definition says caseSensitive (file paths: Linux file names are case-sensitive).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DbValue.h"

namespace vldb {

namespace detail {
struct Connection;
struct FileLock;
struct TableCursorState;
struct RecordsetState;
}  // namespace detail

// The exclusive claim on an album database path, for whoever must decide about the file and
// perhaps replace it before opening it: taken first, held while the file is probed, kept aside
// and replaced, then taken over by the open, so that no other program opens the file or puts
// another in its place in between. The claim of a file is the lock that every opener takes;
// the claim of a missing file is a lock on its folder that every claimer of that path takes, so
// only one of them puts a file there.
class DatabaseClaim {
public:
    DatabaseClaim();
    ~DatabaseClaim();
    DatabaseClaim(DatabaseClaim&&) noexcept;
    DatabaseClaim& operator=(DatabaseClaim&&) noexcept;
    DatabaseClaim(const DatabaseClaim&) = delete;
    DatabaseClaim& operator=(const DatabaseClaim&) = delete;

    // Claims the file at path: 3045 when another opener holds it, 3051 when it cannot be read,
    // 3044 when its folder does not exist. A missing file is claimed as missing.
    static DatabaseClaim take(const std::string& path);

    bool held() const;
    const std::string& path() const { return path_; }
    bool fileExists() const;

    // Keeps the claimed file, with the log a crashed run left beside it, under keptPath too (a
    // second name of the same file where the file system allows, else a copy); the claimed path
    // still names it. A failure raises the file error (platform/WholeFile.h) that names the
    // file and the cause.
    void keepAs(const std::string& keptPath);
    // Puts a copy of the file at source in the claimed path, whole or not at all: the copy is
    // written under a temporary name beside it (what an interrupted replacement left there is
    // removed first), flushed and claimed, the old file's log is removed, and the copy is renamed
    // into place. The claim then holds the new file. A failure leaves the path as it was and
    // raises the file error that names the file and the cause.
    void replaceWith(const std::string& source);

    // Lets the path go.
    void release();

private:
    friend class Database;
    std::string path_;
    std::shared_ptr<detail::FileLock> lock_;
    bool missing_ = false;  // the lock is the folder's
};

// The field attribute that marks the auto-increment field.
constexpr int32_t kAutoIncrField = 16;
// The size a Text field gets when it is defined without one.
constexpr int32_t kDefaultTextSize = 255;

struct FieldDef {
    FieldDef() = default;
    FieldDef(std::string fieldName, FieldType fieldType, int32_t textSize = 0)
        : name(std::move(fieldName)), type(fieldType), size(textSize) {}
    // The table's auto-number: a Long with the auto-increment attribute.
    static FieldDef AutoNumber(std::string fieldName)
    {
        FieldDef f(std::move(fieldName), FieldType::Long);
        f.autoIncrement = true;
        return f;
    }
    FieldDef& withDefault(Value v) { defaultValue = std::move(v); return *this; }
    FieldDef& exact() { caseSensitive = true; return *this; }
    FieldDef& notNull() { required = true; return *this; }

    std::string name;
    FieldType type = FieldType::Text;
    int32_t size = 0;            // Text: maximum characters; 0 = kDefaultTextSize
    bool autoIncrement = false;  // Long only: the table's AutoNumber (one per table)
    bool required = false;       // Null refused on Update
    Value defaultValue;          // given to a row added without a value for the field; Null = none
    bool caseSensitive = false;  // Text, Memo: compare, seek and sort exactly

    int32_t attributes() const { return autoIncrement ? kAutoIncrField : 0; }
};

struct IndexDef {
    IndexDef() = default;
    IndexDef(std::string indexName, std::vector<std::string> keyFields, bool isPrimary = false,
             bool isUnique = false, bool isIgnoreNulls = false)
        : name(std::move(indexName)), fields(std::move(keyFields)), primary(isPrimary),
          unique(isUnique), ignoreNulls(isIgnoreNulls) {}

    std::string name;
    std::vector<std::string> fields;  // ascending, in key order
    bool primary = false;             // implies unique
    bool unique = false;
    bool ignoreNulls = false;         // rows with a Null key field are left out of the index
};

struct TableDef {
    std::string name;
    std::vector<FieldDef> fields;  // in table order
    std::vector<IndexDef> indexes;

    // Look-up by name, without case, as the engine's collections do; nullptr when absent.
    const FieldDef* field(std::string_view fieldName) const;
    const IndexDef* index(std::string_view indexName) const;
};

class TableCursor;
class Recordset;

// ReadWrite writes through a write-ahead log beside the file; ReadWriteRollback through a
// rollback journal with every commit on the disk before it returns, so that the file alone is
// the database at every moment (one that goes where no log can follow it, such as a bundle for
// a CD). ReadOnly never writes the file.
enum class OpenMode { ReadWrite, ReadOnly, ReadWriteRollback };

// Snapshot: read-only. Dynaset: the current row can be edited and updated, when the query
// reads one table (its columns are written back to that table's row).
enum class RecordsetType { Dynaset, Snapshot };

// An open album database file, or nothing (default-constructed or closed). Move-only; closing
// (or destroying) it closes every cursor and recordset opened on it and releases the file.
class Database {
public:
    Database();
    ~Database();
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an album database exclusively. The file is checked before anything is written:
    // missing 3024/3044, not an album database 3343, of a later or other version 3041, damaged 3049,
    // held by another opener 3045, locked by another program 3356, not writable while writing
    // is asked 3051, a password
    // other than the file's 3031. ReadWrite runs with a write-ahead log and synchronous=NORMAL;
    // closing folds the log back into the file, so a closed database is one self-contained file.
    // ReadOnly leaves the file byte for byte as it was; on a read-only medium (a read-only file
    // system, or a folder that cannot be written) it is read as immutable, without locks,
    // journal or shared memory beside it.
    // A process that ends without closing leaves the log ("<path>-wal") beside the file; the
    // next open reads its committed rows. Whoever copies another file over a database path
    // removes "<path>-wal" first: SQLite would read that log into the copy.
    static Database open(const std::string& path, const std::string& password,
                         OpenMode mode = OpenMode::ReadWrite);
    // The same through a claim of the file, which the open shares: the claim may be let go or
    // used for another open once this database is closed. 3024 when the claimed file is missing.
    static Database open(const DatabaseClaim& claim, const std::string& password,
                         OpenMode mode = OpenMode::ReadWrite);

    // Makes a new, empty album database protected by the password (a salted hash of it is kept
    // in the file; the file itself is not encrypted) and returns it open. 3204
    // "Database already exists." when the path exists.
    static Database create(const std::string& path, const std::string& password);

    // Compacts the closed database at source into a new file at destination (which must not
    // exist: 3204), keeping every row, the schema and the password. The source is opened as
    // open() does (same errors) and is left unchanged.
    static void compact(const std::string& source, const std::string& destination,
                        const std::string& password);

    // Compacts this open database into a new file at destination (3204 when it exists), with
    // every committed row, the schema and the password; the database stays open and unchanged.
    // Refused (3219) while a transaction is open. A failure removes what was written of the new
    // file. The new file is not flushed to disk: whoever keeps it does that.
    void compactInto(const std::string& destination) const;

    // Puts the complete album database file at replacement in this open database's place and
    // closes this database. The log is folded into the old file first, the replacement is
    // flushed, renamed over the path and the folder flushed: at every moment the path names the
    // old file or the new one, whole, with no log of the old one beside it, and the old file is
    // held until the rename is done. A failure before the rename leaves this database open and
    // both files as they were. Refused (3219) while a transaction is open or when read-only.
    void replaceFileWith(const std::string& replacement);

    // SQLite's own check of the file: "ok", or the first problem found. quick skips the check
    // of index contents against the tables.
    std::string checkIntegrity(bool quick = false) const;
    // The triggers and views the file holds ("trigger <name>", "view <name>"); this layer makes
    // neither, so any is the mark of a file made elsewhere.
    std::vector<std::string> triggersAndViews() const;

    bool isOpen() const;
    // Closes the database and lets go of the file; closing one that is not open does nothing.
    // When the log cannot be folded back into the file (3026 the disk is full, 3043), the file
    // is let go all the same with the log beside it, which holds every commit and which the
    // next open reads; but the file alone is not the database, and the close raises that.
    void close();

    const std::string& name() const;  // the path it was opened with
    bool readOnly() const;
    std::string version() const;      // the engine's version text

    // Catalogue. tableNames lists the user tables in order of creation; tableDef looks one up
    // by name without case (3265 when absent).
    std::vector<std::string> tableNames() const;
    TableDef tableDef(const std::string& table) const;
    // Exact (case-sensitive) name tests over the catalogue. hasField of a table that does not
    // exist raises 3265, as tableDef does.
    bool hasTable(const std::string& table) const;
    // SQLite's quick check of the whole file (every page, record and index entry, without
    // matching indexes against their tables): false when anything in the file is damaged.
    bool quickCheck() const;
    // True when the file is as this layer left it the last time it was closed after a check:
    // the same file, with nothing written to it since by anyone (the kernel gives every change
    // a later change time, which no program can set back) and no log or journal beside it.
    // Such a file needs no whole check; any other file may have been damaged since.
    bool knownSound() const;
    // The file is sound (checked or known so) and what this connection writes keeps it so: when
    // it is closed with everything in the file itself, a note beside it (".<name>.sound", in its
    // folder) says so for knownSound. Where the note cannot be written, the next open checks.
    void rememberSoundWhenClosed();
    bool hasField(const std::string& table, const std::string& field) const;

    // Creates a table with its fields (at most one autoIncrement Long) and indexes. 3010
    // "Table '<name>' already exists.".
    void createTable(const TableDef& def);
    // Appends a field to a table, stored at once. Rows that exist hold Null in it; rows added
    // later get its defaultValue. 3191 "Cannot define field more than once." when it exists.
    void appendField(const std::string& table, const FieldDef& field);

    // Transactions nest. Every cursor and recordset of the database sees the uncommitted rows.
    // commitTrans(true) makes the commit durable on disk before it returns: it commits, then
    // flushes, so an error raised by the flush comes after a commit that holds.
    void beginTrans();
    void commitTrans(bool forceFlush = false);
    // Makes every committed transaction durable on disk now (with synchronous=NORMAL a commit
    // is durable at the next checkpoint). Inside a transaction nothing is committed yet, and it
    // does nothing. A failure (3026 the disk is full, 3043) leaves every commit committed.
    void flush();
    void rollback();
    int32_t transactionDepth() const;

    TableCursor openTable(const std::string& table);  // 3078 for a table that does not exist
    // The query's "?" placeholders take params in order; values are never joined into the text.
    Recordset openRecordset(const std::string& sql, const std::vector<Value>& params = {},
                            RecordsetType type = RecordsetType::Dynaset);

private:
    explicit Database(std::shared_ptr<detail::Connection> c);
    std::shared_ptr<detail::Connection> conn_;
};

// A table-type recordset: one current row (or none), one selected index. On open the first row
// in table order is current (none when the table is empty; then BOF and EOF are both true).
//
// Positioning:
//   setIndex(name)  selects an index of the table (3800 when it has none of that name); the
//                   current row stays. Without an index the order is that of the ID.
//   seek(key...)    Seek "=" on the selected index (3019 without one) with one value per key
//                   field (fewer: the leading fields): the first match in index order becomes
//                   current and noMatch() is false; no match: noMatch() true, no current row,
//                   EOF true. Key values convert to the key fields' types.
//   moveFirst/moveLast   3021 on an empty table.
//   moveNext/movePrevious   in index order, across key boundaries; past the end EOF (past the
//                   start BOF) becomes true with no current row; moving on from there is 3021.
//                   After deleteRow, moveNext goes to the row that followed the deleted one.
//   moveToLastModified   the row last added or updated through this cursor becomes current
//                   (the Parts' "Bookmark = LastModified").
//
// Reading: field(name) gives Null or the value, typed as the field (3021 with no current row,
// 3265 for an unknown name, 3167 "Record is deleted." when another cursor deleted the row).
// While an Edit or AddNew is pending, field() reads the pending values.
//
// Writing: edit() then setField() then update() writes the current row (3021 with no row);
// addNew() then setField() then update() adds a row: fields not set get their defaults, the
// auto-number ID is assigned, and the new row becomes current (its "ID" readable). setField
// converts the value to the field's type and checks it there (3421, 3349, 3163 text too long,
// 3164 "Field can't be updated." for the auto-number); update() reports 3022 for a duplicate
// key in a unique index and 3314 for Null in a required field; after a failed update the edit
// stays pending. Every update writes through to the file at once. Moving cancels a pending
// edit. deleteRow() deletes the current row; afterwards no row is current.
class TableCursor {
public:
    TableCursor();
    ~TableCursor();
    TableCursor(TableCursor&&) noexcept;
    TableCursor& operator=(TableCursor&&) noexcept;
    TableCursor(const TableCursor&) = delete;
    TableCursor& operator=(const TableCursor&) = delete;

    bool isOpen() const;  // false once closed, or when its database was closed
    void close();         // 3420 when not open
    const std::string& tableName() const;

    void setIndex(const std::string& indexName);
    const std::string& index() const;  // empty when none is selected

    void seek(const std::vector<Value>& key);
    void seek(const Value& key1) { seek(std::vector<Value>{key1}); }
    void seek(const Value& key1, const Value& key2) { seek(std::vector<Value>{key1, key2}); }
    bool noMatch() const;

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void moveToLastModified();
    bool bof() const;
    bool eof() const;
    bool hasCurrent() const;     // a row is current (reads would not raise 3021)
    int32_t recordCount() const;  // rows in the table

    Value field(std::string_view fieldName) const;
    std::vector<FieldDef> fields() const;  // the table's fields, in table order

    enum class EditMode { None, Edit, AddNew };
    void edit();
    void addNew();
    void setField(std::string_view fieldName, const Value& value);
    // The same for the field at that position of fields(), for callers that write many rows
    // of one table and look their fields up once.
    void setField(int position, const Value& value);
    void update();
    void cancelUpdate();
    EditMode editMode() const;
    void deleteRow();

    // A query on the cursor's database, as Database::openRecordset runs it (3420 when the
    // cursor is closed).
    Recordset openRecordset(const std::string& sql, const std::vector<Value>& params = {},
                            RecordsetType type = RecordsetType::Snapshot) const;

private:
    friend class Database;
    std::unique_ptr<detail::TableCursorState> s_;
};

// The rows of an SQL query, read when it is opened, walked in the query's order. The first row
// is current after open (none for an empty result: BOF and EOF both true). Columns are named as
// the query names them; values are typed by the table field a column comes from (a Boolean
// field reads as a Boolean), computed columns by what SQLite returns. A Dynaset over one table
// can edit the current row: edit(), setField(), update() write the row at once, with the same
// conversions and checks as a table cursor. recordCount() is the number of rows of the result.
// In SQL text a Boolean field compares with True and False (it is stored as 1 and 0, and read
// as -1 and 0); a date is stored as text "yyyy-MM-dd HH:mm:ss", so bound dates compare in
// order; text fields compare as their definition says (without case unless caseSensitive).
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool isOpen() const;
    void close();

    void moveFirst();  // 3021 on an empty result
    void moveLast();   // 3021 on an empty result
    void moveNext();   // past the last row: EOF; from EOF: 3021
    void movePrevious();
    // The row at that place of the result (0 is the first) becomes current; 3021 when the
    // result has no such row.
    void moveTo(int32_t position);
    bool bof() const;
    bool eof() const;
    int32_t recordCount() const;

    int32_t fieldCount() const;
    std::string fieldName(int32_t index) const;  // 3265 out of range
    Value field(int32_t index) const;
    Value field(std::string_view fieldName) const;  // without case; 3265 when absent

    void edit();  // 3027 for a Snapshot or a query that is not over one table
    void setField(std::string_view fieldName, const Value& value);
    void update();
    void cancelUpdate();

private:
    friend class Database;
    friend class TableCursor;
    static Recordset open(const std::shared_ptr<detail::Connection>& conn, const std::string& sql,
                          const std::vector<Value>& params, RecordsetType type);
    std::unique_ptr<detail::RecordsetState> s_;
};

}  // namespace vldb
