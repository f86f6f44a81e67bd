// Opening, creating, compacting and closing album databases; the catalogue, the schema
// changes and the transactions.
//
// An album database is an SQLite file marked with the application id "VLPA" in its header and
// holding two tables of this layer: vl_meta (format and the salted hash of the password) and
// vl_indexes (the indexes by table and name, as the engine's catalogue has them; SQLite names
// its indexes per database and has no index of its own for a key on the auto-number).
//
// Exclusivity: the file is locked with flock() from open to close, so a second opener in this
// or another process fails with 3045 before SQLite touches the file; SQLite itself runs with
// locking_mode=EXCLUSIVE. The lock descriptor is the last thing closed.

#include <fcntl.h>
#include <unistd.h>

#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include "platform/VLError.h"
#include "platform/db/DbInternal.h"

namespace vldb {

using detail::Connection;
using detail::EqualsNoCase;
using detail::Quoted;
using detail::kSrcDatabase;
using detail::kSrcEngine;
using detail::kSrcTableDef;

namespace detail {
namespace {

// A schema change as one unit inside whatever transaction is open: all of it or nothing.
class DdlUnit {
public:
    // SAVEPOINT works with or without an open transaction: with none open, SQLite starts one here
    // and the matching RELEASE commits it; inside one, RELEASE merely merges the change into the
    // outer transaction.
    explicit DdlUnit(Connection& c) : c_(c) { c_.exec("SAVEPOINT vl_ddl", kSrcTableDef); }
    // Reached without commit() when a step of the change raised. ROLLBACK TO undoes the work but
    // leaves the savepoint on SQLite's stack, so RELEASE must follow. Both go straight to
    // sqlite3_exec with the result ignored, because an exception thrown here, during unwinding,
    // would end the program.
    ~DdlUnit()
    {
        if (!done_) {
            sqlite3_exec(c_.db, "ROLLBACK TO vl_ddl", nullptr, nullptr, nullptr);
            sqlite3_exec(c_.db, "RELEASE vl_ddl", nullptr, nullptr, nullptr);
            c_.invalidateAll();
        }
    }
    void commit()
    {
        // done_ is set after the RELEASE succeeds; if it raises, the destructor still rolls the
        // change back.
        c_.exec("RELEASE vl_ddl", kSrcTableDef);
        done_ = true;
    }

private:
    Connection& c_;
    bool done_ = false;
};

}  // namespace
}  // namespace detail

// ---- TableDef ----

const FieldDef* TableDef::field(std::string_view fieldName) const
{
    // The pointer returned leads into the fields vector, so it holds until that vector is changed
    // or the TableDef goes away.
    for (const auto& f : fields)
        if (EqualsNoCase(f.name, fieldName))
            return &f;
    return nullptr;
}

const IndexDef* TableDef::index(std::string_view indexName) const
{
    for (const auto& i : indexes)
        if (EqualsNoCase(i.name, indexName))
            return &i;
    return nullptr;
}

// ---- Database ----

Database::Database() = default;
Database::Database(std::shared_ptr<detail::Connection> c) : conn_(std::move(c)) {}

Database::~Database()
{
    // close() raises when the log cannot be folded back, and a destructor must not throw. A caller
    // that needs to know of that failure calls close() itself first.
    try {
        close();
    } catch (...) {
    }
}

Database::Database(Database&& other) noexcept : conn_(std::move(other.conn_)) {}

Database& Database::operator=(Database&& other) noexcept
{
    // Assigning a database to itself must not close it. Otherwise the file held so far is let go
    // before the other connection is taken over, and a failure of that close is dropped because
    // the operator is noexcept.
    if (this != &other) {
        try {
            close();
        } catch (...) {
        }
        conn_ = std::move(other.conn_);
    }
    return *this;
}

Database Database::open(const std::string& path, const std::string& password, OpenMode mode)
{
    return Database(detail::OpenConnection(path, password, mode));
}

Database Database::open(const DatabaseClaim& claim, const std::string& password, OpenMode mode)
{
    // Two separate tests, since a claim can be held and yet have no file: one taken on a path
    // where nothing exists holds the lock of the folder.
    if (!claim.held())
        RaiseDbError(kErrInvalidArgument, kSrcEngine);
    if (!claim.fileExists())
        RaiseDbError(kErrFileNotFound, kSrcEngine, claim.path());
    // The claim's own lock is handed on instead of taking a new one: flock() on a second
    // descriptor of the same file would conflict with the first, even within this process.
    return Database(detail::OpenConnection(claim.path(), password, mode, false, claim.lock_));
}

Database Database::create(const std::string& path, const std::string& password)
{
    detail::RequireNewFile(path);
    auto c = std::make_shared<Connection>();
    c->path = path;
    // O_EXCL decides who makes the file. If one appears after the RequireNewFile check, this fails
    // with EEXIST and the other file is neither opened nor truncated.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            RaiseDbError(kErrDatabaseExists, kSrcEngine);
        RaiseDbFileError(errno == ENOSPC || errno == EDQUOT ? kErrDiskFull : kErrNoPermission, kSrcEngine, path, path);
    }
    c->lock = std::make_shared<detail::FileLock>(fd);
    // The cleanup below deletes the path, so the try starts after this call has made the file
    // itself; the EEXIST failure above never reaches the unlink.
    try {
        detail::LockOrRaise(fd, path);
        // There is no SQLITE_OPEN_CREATE because the empty file is already there, and SQLite takes
        // an empty file as a new database.
        const int rc = sqlite3_open_v2(path.c_str(), &c->db, SQLITE_OPEN_READWRITE | detail::kOpenOneThread, nullptr);
        if (rc != SQLITE_OK)
            c->raise(rc, kSrcEngine, path);
        // Result codes from here on carry detail above the low byte, so a comparison with a
        // primary code has to mask with 0xff, as checkIntegrity does.
        sqlite3_extended_result_codes(c->db, 1);
        detail::Harden(*c);
        // Set before the switch to the write-ahead log, so that SQLite keeps the log's index in
        // its own memory and needs no shared-memory file beside the database.
        c->exec("PRAGMA locking_mode=EXCLUSIVE", kSrcEngine);
        // Made in rollback mode, so that the header and the layer's tables are in the file
        // itself before the write-ahead log takes over.
        c->exec("BEGIN; PRAGMA application_id=" + std::to_string(detail::kApplicationId) + "; " +
                "CREATE TABLE vl_meta (key TEXT PRIMARY KEY, value TEXT); "
                "CREATE TABLE vl_indexes (tbl TEXT NOT NULL COLLATE NOCASE, "
                "name TEXT NOT NULL COLLATE NOCASE, seq INTEGER NOT NULL, fields TEXT NOT NULL, "
                "is_primary INTEGER NOT NULL, is_unique INTEGER NOT NULL, "
                "ignore_nulls INTEGER NOT NULL, PRIMARY KEY (tbl, name));",
                kSrcEngine);
        QByteArray salt(16, '\0');
        // The generator fills whole 32-bit words: 16 / 4 = 4 of them cover the salt. A size that
        // is no multiple of 4 would leave its last bytes zero.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
        // The hash is taken over the 16 raw salt bytes, while the file keeps the salt as 32 hex
        // digits; checking a password needs the digits turned back into bytes first.
        const std::pair<std::string, std::string> meta[] = {
            {"format", detail::kFormatName},
            {"password_salt", salt.toHex().toStdString()},
            {"password_hash", detail::PasswordHash(salt, password)},
        };
        for (const auto& [key, value] : meta) {
            sqlite3_stmt* s = c->prepare("INSERT INTO vl_meta (key, value) VALUES (?1, ?2)", kSrcEngine);
            detail::StmtUse use(s);
            detail::Bind(s, 1, Value(key));
            detail::Bind(s, 2, Value(value));
            const int step = sqlite3_step(s);
            if (step != SQLITE_DONE)
                c->raise(step, kSrcEngine);
        }
        // Ends the transaction begun with the tables above, so tables and password rows arrive
        // together. COMMIT has to come first: SQLite cannot change to WAL inside a transaction.
        c->exec("COMMIT; PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", kSrcEngine);
        c->walActive = true;
    } catch (...) {
        c->close();
        ::unlink(path.c_str());
        throw;
    }
    return Database(std::move(c));
}

void Database::compact(const std::string& source, const std::string& destination, const std::string& password)
{
    detail::RequireNewFile(destination);
    auto c = detail::OpenConnection(source, password, OpenMode::ReadOnly, true);
    // VACUUM INTO copies the tables of this layer too, which is how the format and the password
    // reach the new file. The path is bound as a parameter, so quotes in it need no escaping.
    sqlite3_stmt* s = c->prepare("VACUUM INTO ?1", kSrcEngine);
    int rc;
    {
        // The block ends the use of the statement before the connection raises or closes; rc is
        // declared outside it to outlive it.
        detail::StmtUse use(s);
        detail::Bind(s, 1, Value(destination));
        rc = sqlite3_step(s);
    }
    if (rc != SQLITE_DONE) {
        ::unlink(destination.c_str());
        c->raise(rc, kSrcEngine, source);
    }
    c->close();
}

namespace {
// The first column of every row of a query of the catalogue.
std::vector<std::string> CatalogueNames(Connection& c, const char* sql)
{
    // The query must give non-null text in its first column, as a std::string is built from the
    // pointer directly. The text is copied at once because SQLite's buffer does not survive the
    // next step.
    sqlite3_stmt* s = c.prepare(sql, kSrcDatabase);
    detail::StmtUse use(s);
    std::vector<std::string> names;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    // The loop also ends on an error; without this test a read that fails halfway would pass for a
    // shorter list.
    if (rc != SQLITE_DONE)
        c.raise(rc, kSrcDatabase);
    return names;
}
}  // namespace

void Database::compactInto(const std::string& destination) const
{
    detail::RequireConnection(conn_, kSrcEngine);
    Connection& c = *conn_;
    // SQLite refuses VACUUM inside a transaction; testing the depth first gives the caller the
    // engine's own number before anything is written.
    if (c.transDepth > 0)
        RaiseDbError(kErrInvalidOperation, kSrcEngine, "VACUUM INTO");
    detail::RequireNewFile(destination);
    sqlite3_stmt* s = c.prepare("VACUUM INTO ?1", kSrcEngine);
    int rc;
    {
        detail::StmtUse use(s);
        detail::Bind(s, 1, Value(destination));
        rc = sqlite3_step(s);
    }
    if (rc != SQLITE_DONE) {
        ::unlink(destination.c_str());
        c.raise(rc, kSrcEngine, destination);
    }
}

void Database::replaceFileWith(const std::string& replacement)
{
    detail::RequireConnection(conn_, kSrcEngine);
    Connection& c = *conn_;
    // Everything that can fail and be reported comes before the rename, in this order: refusals,
    // emptying the log, flushing the replacement. Up to there the old file is still in place and
    // this database still open.
    if (c.transDepth > 0 || c.readOnly)
        RaiseDbError(kErrInvalidOperation, kSrcEngine, "replace");
    detail::RequireExistingFile(replacement);
    // The replacement is another file, never checked here.
    c.rememberSound = false;
    // An empty log: nothing of the old file may be read into the new one, should the process
    // end between the rename and the close.
    if (c.walActive) {
        const int rc = sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_OK)
            c.raise(rc, kSrcEngine);
    }
    // Opens the path anew and syncs it through that descriptor, which serves for a folder as well
    // as a file. False when either the open or the fsync fails.
    const auto flush = [](const std::string& path, int flags) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        const bool ok = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        return ok;
    };
    // The contents must be on the disk before the name points to them; otherwise a power cut after
    // the rename could leave the path naming a file whose data was never written.
    if (!flush(replacement, O_RDONLY))
        RaiseDbFileError(kErrDiskError, kSrcEngine, replacement);
    // rename() swaps the name in one step but cannot cross file systems, so the replacement has to
    // lie on the same one as the database.
    if (::rename(replacement.c_str(), c.path.c_str()) != 0)
        RaiseDbFileError(kErrNoPermission, kSrcEngine, c.path, c.path);
    // The rename is done: from here the new file is the database whatever the folder's flush
    // answers.
    flush(detail::ParentFolder(c.path), O_RDONLY | O_DIRECTORY);
    // What the close does with the old file's emptied log no longer concerns the new file.
    conn_->close();
    // From here isOpen() is false and name() is empty: this object does not go over to the new
    // file, which the caller has to open afresh.
    conn_.reset();
}

std::string Database::checkIntegrity(bool quick) const
{
    detail::RequireConnection(conn_, kSrcEngine);
    Connection& c = *conn_;
    // The argument 1 stops the check at the first problem, so a single step gives the whole
    // answer.
    sqlite3_stmt* s = c.prepare(quick ? "PRAGMA quick_check(1)" : "PRAGMA integrity_check(1)", kSrcEngine);
    detail::StmtUse use(s);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        return t ? t : "";
    }
    // Damage that keeps the check itself from running is an answer here, not an exception. The
    // mask drops the extended part: SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11,
    // SQLITE_CORRUPT.
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
        return sqlite3_errmsg(c.db);
    c.raise(rc, kSrcEngine);
}

std::vector<std::string> Database::triggersAndViews() const
{
    detail::RequireConnection(conn_, kSrcDatabase);
    return CatalogueNames(*conn_,
                          "SELECT type || ' ' || name FROM sqlite_schema WHERE type IN ('trigger', 'view') ORDER BY rowid");
}

bool Database::isOpen() const
{
    return conn_ && conn_->isOpen();
}

void Database::close()
{
    if (!conn_)
        return;
    // The connection is moved out before it is closed, so this object counts as closed even when
    // the close raises, and a second close() does nothing. The local pointer keeps the path alive
    // for the error.
    const std::shared_ptr<Connection> c = std::move(conn_);
    if (const int32_t failure = c->close())
        RaiseDbFileError(failure, kSrcDatabase, c->path);
}

const std::string& Database::name() const
{
    // A closed database still has to return a reference to something that outlives the call. For
    // an open one the reference leads into the connection, so copy the name if it is needed after
    // closing.
    static const std::string none;
    return conn_ ? conn_->path : none;
}

bool Database::readOnly() const
{
    detail::RequireConnection(conn_, kSrcDatabase);
    return conn_->readOnly;
}

std::string Database::version() const
{
    detail::RequireConnection(conn_, kSrcDatabase);
    return std::string("SQLite ") + sqlite3_libversion();
}

std::vector<std::string> Database::tableNames() const
{
    detail::RequireConnection(conn_, kSrcDatabase);
    // In LIKE an underscore stands for any character, hence the escapes: unescaped, the pattern
    // for this layer's tables would also hide a user table called "vlans".
    return CatalogueNames(*conn_, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                                  "ESCAPE '\\' AND name NOT LIKE 'vl\\_%' ESCAPE '\\' ORDER BY rowid");
}

TableDef Database::tableDef(const std::string& table) const
{
    detail::RequireConnection(conn_, kSrcDatabase);
    std::shared_ptr<detail::TableInfo> info;
    try {
        info = conn_->table(table, kSrcDatabase);
    } catch (const VLError& e) {
        // Catalogue look-ups answer 3265 for an unknown table, where opening one gives 3078, so
        // the number is translated and other failures pass through.
        if (e.number == kErrNoSuchTable)
            RaiseDbError(kErrItemNotFound, kSrcDatabase);
        throw;
    }
    // Fields and indexes are copied out, so a later schema change does not alter a definition the
    // caller holds.
    return TableDef{info->name, info->fields, info->indexes};
}

bool Database::quickCheck() const
{
    detail::RequireConnection(conn_, kSrcDatabase);
    // A damaged file may fail the check's own reads: that is damage as well.
    try {
        // Unlike checkIntegrity, which raises for failures other than damage, this turns every
        // VLError of the check into false. A closed database still raises, because that test
        // stands before the try.
        sqlite3_stmt* s = conn_->prepare("PRAGMA quick_check(1)", kSrcDatabase);
        detail::StmtUse use(s);
        if (sqlite3_step(s) != SQLITE_ROW)
            return false;
        const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        return answer != nullptr && std::string(answer) == "ok";
    } catch (const VLError&) {
        return false;
    }
}

bool Database::knownSound() const
{
    detail::RequireConnection(conn_, kSrcDatabase);
    return conn_->knownSound;
}

void Database::rememberSoundWhenClosed()
{
    detail::RequireConnection(conn_, kSrcDatabase);
    // Merely noted here and acted on at the close; replaceFileWith() clears it again, since the
    // file then in place is a different one.
    conn_->rememberSound = true;
}

bool Database::hasTable(const std::string& table) const
{
    // Goes through tableNames(), so the layer's own tables are never found. With a table "Parts",
    // asking for "parts" gives false, although tableDef("parts") finds it.
    for (const std::string& name : tableNames())
        if (name == table)
            return true;
    return false;
}

bool Database::hasField(const std::string& table, const std::string& field) const
{
    // Just the field's name is compared exactly; tableDef finds the table without regard to case.
    for (const FieldDef& f : tableDef(table).fields)
        if (f.name == field)
            return true;
    return false;
}

void Database::createTable(const TableDef& def)
{
    detail::RequireConnection(conn_, kSrcTableDef);
    Connection& c = *conn_;
    if (c.readOnly)
        RaiseDbError(kErrReadOnly, kSrcTableDef);
    // All checks of the definition run before the DdlUnit opens, so a refused definition leaves
    // the database untouched.
    if (def.name.empty() || def.fields.empty())
        RaiseDbError(kErrInvalidArgument, kSrcTableDef);
    for (const auto& existing : tableNames())
        if (EqualsNoCase(existing, def.name))
            RaiseDbError(kErrTableExists, kSrcTableDef, def.name);
    int autoIncrements = 0;
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        if (f.name.empty())
            RaiseDbError(kErrInvalidArgument, kSrcTableDef);
        // The count goes up only for a Long, as the type is tested first. The first auto-number
        // makes it 1 and passes; a second makes it 2 and is refused.
        if (f.autoIncrement && (f.type != FieldType::Long || ++autoIncrements > 1))
            RaiseDbError(kErrInvalidArgument, kSrcTableDef);
        for (size_t j = 0; j < i; ++j)
            if (EqualsNoCase(def.fields[j].name, f.name))
                RaiseDbError(kErrFieldExists, kSrcTableDef, f.name);
    }
    for (size_t i = 0; i < def.indexes.size(); ++i) {
        const IndexDef& idx = def.indexes[i];
        if (idx.name.empty() || idx.fields.empty())
            RaiseDbError(kErrInvalidArgument, kSrcTableDef);
        // A key field must be one of the table's own fields and have no ';' in its name. A field
        // with ';' is accepted in the table itself but cannot be part of an index.
        for (const auto& f : idx.fields)
            if (!def.field(f) || f.find(';') != std::string::npos)
                RaiseDbError(kErrItemNotFound, kSrcTableDef);
        for (size_t j = 0; j < i; ++j)
            if (EqualsNoCase(def.indexes[j].name, idx.name))
                RaiseDbError(kErrIndexExists, kSrcTableDef);
    }

    std::string sql = "CREATE TABLE " + Quoted(def.name) + " (";
    for (size_t i = 0; i < def.fields.size(); ++i)
        sql += (i ? ", " : "") + detail::ColumnDefinition(def.fields[i]);
    sql += ")";

    // The table, its rows in vl_indexes and the SQLite indexes stand or fall together; a failure
    // in any of them leaves no table whose catalogue entries are incomplete.
    detail::DdlUnit unit(c);
    c.exec(sql, kSrcTableDef);
    int seq = 0;
    for (const IndexDef& idx : def.indexes) {
        // A primary index is stored and built as unique even when the definition does not say so.
        const bool unique = idx.unique || idx.primary;
        {
            sqlite3_stmt* s = c.prepare(
                "INSERT INTO vl_indexes (tbl, name, seq, fields, is_primary, is_unique, ignore_nulls) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                kSrcTableDef);
            detail::StmtUse use(s);
            detail::Bind(s, 1, Value(def.name));
            detail::Bind(s, 2, Value(idx.name));
            // Numbers the indexes 0, 1, 2 in the order of the definition, including one that gets
            // no SQLite index below.
            detail::Bind(s, 3, Value(int32_t(seq++)));
            detail::Bind(s, 4, Value(detail::JoinFields(idx.fields)));
            detail::Bind(s, 5, Value(int32_t(idx.primary)));
            detail::Bind(s, 6, Value(int32_t(unique)));
            detail::Bind(s, 7, Value(int32_t(idx.ignoreNulls)));
            const int rc = sqlite3_step(s);
            if (rc != SQLITE_DONE)
                c.raise(rc, kSrcTableDef);
        }
        // A key on the auto-number alone is the table's own row order: SQLite needs no index.
        const FieldDef* first = def.field(idx.fields.front());
        // Skipped after the INSERT on purpose: the index is in vl_indexes and can be found by
        // name, though SQLite has none of its own for it. A key of several fields that includes
        // the auto-number still gets a real index.
        if (idx.fields.size() == 1 && first->autoIncrement)
            continue;
        // The table's name goes in front to keep index names apart across tables: index "Name" of
        // table "Parts" becomes "Parts.Name".
        std::string create = std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " +
                             Quoted(def.name + "." + idx.name) + " ON " + Quoted(def.name) + " (";
        std::string where;
        for (size_t i = 0; i < idx.fields.size(); ++i) {
            // Takes the spelling of the table's field, not that of the index definition, which may
            // differ in case. The look-up cannot give nullptr, as the checks above found each key
            // field.
            create += (i ? ", " : "") + Quoted(def.field(idx.fields[i])->name);
            where += (i ? " AND " : "") + Quoted(def.field(idx.fields[i])->name) + " IS NOT NULL";
        }
        create += ")";
        // The condition makes a partial index. For keys a and b it reads a IS NOT NULL AND b IS
        // NOT NULL, so a row with Null in either one is left out, and a unique index does not
        // check it.
        if (idx.ignoreNulls)
            create += " WHERE " + where;
        c.exec(create, kSrcTableDef);
    }
    unit.commit();
    // The connection may already hold an entry under this name; it is reloaded after the commit so
    // that it describes the table just made.
    const auto it = c.tables.find(def.name);
    if (it != c.tables.end())
        c.reloadTable(*it->second);
}

void Database::appendField(const std::string& table, const FieldDef& field)
{
    detail::RequireConnection(conn_, kSrcTableDef);
    Connection& c = *conn_;
    if (c.readOnly)
        RaiseDbError(kErrReadOnly, kSrcTableDef);
    std::shared_ptr<detail::TableInfo> info;
    try {
        info = c.table(table, kSrcTableDef);
    } catch (const VLError& e) {
        if (e.number == kErrNoSuchTable)
            RaiseDbError(kErrItemNotFound, kSrcTableDef);
        throw;
    }
    // A required field cannot be added because the rows that exist will hold Null in it, and the
    // auto-number is the table's own row key, which SQLite cannot add to an existing table.
    if (field.name.empty() || field.autoIncrement || field.required)
        RaiseDbError(kErrInvalidArgument, kSrcTableDef);
    if (info->fieldIndex(field.name) >= 0)
        RaiseDbError(kErrFieldExists, kSrcTableDef, field.name);

    // Covers the UPDATE below as well: were the column kept and the UPDATE lost, the old rows
    // would show the default instead of Null.
    detail::DdlUnit unit(c);
    c.exec("ALTER TABLE " + Quoted(info->name) + " ADD COLUMN " + detail::ColumnDefinition(field), kSrcTableDef);
    // SQLite shows a new column's default in the rows that exist; here they hold Null, and only
    // rows added from now on get the default.
    if (!field.defaultValue.isNull())
        c.exec("UPDATE " + Quoted(info->name) + " SET " + Quoted(field.name) + " = NULL", kSrcTableDef);
    unit.commit();
    c.reloadTable(*info);
}

void Database::beginTrans()
{
    detail::RequireConnection(conn_, kSrcDatabase);
    Connection& c = *conn_;
    // The depth names the savepoint: at 0 this is BEGIN, at 1 SAVEPOINT vl_t1, at 2 SAVEPOINT
    // vl_t2. The count goes up after the statement succeeds, so a failed begin leaves it matching
    // SQLite's own nesting.
    c.exec(c.transDepth == 0 ? std::string("BEGIN") : "SAVEPOINT vl_t" + std::to_string(c.transDepth), kSrcDatabase);
    ++c.transDepth;
}

void Database::commitTrans(bool forceFlush)
{
    detail::RequireConnection(conn_, kSrcDatabase);
    Connection& c = *conn_;
    if (c.transDepth == 0)
        RaiseDbError(kErrNoTransaction, kSrcDatabase);
    // An inner commit just merges into the level around it: at depth 3 it releases vl_t2 and
    // leaves depth 2. Nothing is durable yet, so forceFlush has no effect here, and an outer
    // rollback still undoes the work.
    if (c.transDepth > 1) {
        c.exec("RELEASE vl_t" + std::to_string(c.transDepth - 1), kSrcDatabase);
        --c.transDepth;
        return;
    }
    const int rc = sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Autocommit being on again means SQLite has already rolled the transaction back, so the
        // depth drops to 0 and what was read is invalidated. If it is off, the transaction is
        // still open and the depth stays 1, so the caller can commit again or roll back.
        if (sqlite3_get_autocommit(c.db)) {
            c.transDepth = 0;
            c.invalidateAll();
        }
        c.raise(rc, kSrcDatabase);
    }
    // Must precede the flush, which does nothing while the depth is above 0.
    c.transDepth = 0;
    if (forceFlush)
        flush();
}

void Database::flush()
{
    detail::RequireConnection(conn_, kSrcDatabase);
    Connection& c = *conn_;
    if (!c.walActive || c.transDepth > 0)
        return;
    // The checkpoint syncs the log before copying it into the file, which is what makes earlier
    // commits durable. PASSIVE does not empty the log, unlike the TRUNCATE that replaceFileWith()
    // needs.
    const int ck = sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (ck != SQLITE_OK)
        c.raise(ck, kSrcDatabase);
}

void Database::rollback()
{
    detail::RequireConnection(conn_, kSrcDatabase);
    Connection& c = *conn_;
    if (c.transDepth == 0)
        RaiseDbError(kErrNoTransaction, kSrcDatabase);
    // Undoes the innermost level alone. At depth 2 that is ROLLBACK TO vl_t1, and the RELEASE then
    // removes the savepoint itself, so that the next beginTrans can use the name again.
    if (c.transDepth > 1) {
        const std::string name = "vl_t" + std::to_string(c.transDepth - 1);
        c.exec("ROLLBACK TO " + name + "; RELEASE " + name, kSrcDatabase);
    } else {
        c.exec("ROLLBACK", kSrcDatabase);
    }
    // Reached only if the statement succeeded; otherwise the depth stays as it was. Rows read
    // within the level may no longer exist, so everything is invalidated after an inner rollback
    // too.
    --c.transDepth;
    c.invalidateAll();
}

int32_t Database::transactionDepth() const
{
    // A closed database answers 0 here instead of raising, unlike the transaction calls above.
    return conn_ && conn_->isOpen() ? conn_->transDepth : 0;
}

}  // namespace vldb
