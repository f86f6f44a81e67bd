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
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/VLError.h"
#include "platform/db/DbInternal.h"

namespace vldb {

namespace detail {

namespace {

const char* const kSrcEngine = "VLDB.DBEngine";
const char* const kSrcTableDef = "VLDB.TableDef";

constexpr uint32_t kApplicationId = 0x564C5041;  // "VLPA"
constexpr char kFormatName[] = "VLPA album database 1";

uint32_t BigEndian32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

std::string ParentFolder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// A file that is to be opened must exist as a file in an existing folder.
void RequireExistingFile(const std::string& path)
{
    if (path.empty())
        RaiseDbError(kErrInvalidArgument, kSrcEngine);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == EACCES)
            RaiseDbError(kErrNoPermission, kSrcEngine, path);
        const std::string folder = ParentFolder(path);
        if (!IsFolder(folder))
            RaiseDbError(kErrInvalidPath, kSrcEngine, folder);
        RaiseDbError(kErrFileNotFound, kSrcEngine, path);
    }
    if (!S_ISREG(st.st_mode))
        RaiseDbError(kErrFileNotFound, kSrcEngine, path);
}

// A file that is to be made must not exist, in a folder that does.
void RequireNewFile(const std::string& path)
{
    if (path.empty())
        RaiseDbError(kErrInvalidArgument, kSrcEngine);
    if (PathExists(path))
        RaiseDbError(kErrDatabaseExists, kSrcEngine);
    const std::string folder = ParentFolder(path);
    if (!IsFolder(folder))
        RaiseDbError(kErrInvalidPath, kSrcEngine, folder);
}

// A file system without flock() leaves exclusivity to SQLite's own locks, which it takes at
// the first read.
void LockOrRaise(int fd, const std::string& path)
{
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 || errno == ENOLCK || errno == EOPNOTSUPP)
        return;
    RaiseDbError(errno == EWOULDBLOCK ? kErrFileInUse : kErrNoPermission, kSrcEngine, path);
}

bool LogLeftBeside(const std::string& path)
{
    struct stat wal {};
    return stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
}

// The header of an album database, read without SQLite so that a file of any other kind is
// refused before anything could write to it. A file shorter than its header says is damaged,
// unless a write-ahead log beside it still holds pages for it.
void CheckHeader(int fd, const std::string& path)
{
    unsigned char h[100];
    const ssize_t n = pread(fd, h, sizeof h, 0);
    if (n != static_cast<ssize_t>(sizeof h) || std::memcmp(h, "SQLite format 3", 16) != 0 ||
        BigEndian32(h + 68) != kApplicationId)
        RaiseDbError(kErrNotAlbumDatabase, kSrcEngine, path);
    const uint32_t pageSize = (uint32_t(h[16]) << 8 | h[17]) == 1 ? 65536u : (uint32_t(h[16]) << 8 | h[17]);
    const uint32_t pages = BigEndian32(h + 28);
    const bool sizeValid = BigEndian32(h + 92) == BigEndian32(h + 24);
    struct stat st {};
    if (fstat(fd, &st) == 0 && sizeValid && !LogLeftBeside(path) &&
        static_cast<uint64_t>(st.st_size) < uint64_t(pages) * pageSize)
        RaiseDbError(kErrDatabaseDamaged, kSrcEngine, path);
}

std::string PasswordHash(const QByteArray& salt, const std::string& password)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(salt);
    h.addData(QByteArray::fromStdString(password));
    return h.result().toHex().toStdString();
}

bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The first read of the file: the layer's own table and the password record. A file without
// them is no album database; a damaged one is reported as such.
void VerifyAlbumDatabase(Connection& c, const std::string& password)
{
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(c.db, "SELECT key, value FROM vl_meta", -1, &raw, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(raw);
        if (rc == SQLITE_ERROR)
            RaiseDbError(kErrNotAlbumDatabase, kSrcEngine, c.path);
        c.raise(rc, kSrcEngine, c.path);
    }
    std::string format, salt, hash;
    int step;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto text = [&](int col) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(raw, col));
            return t ? std::string(t) : std::string();
        };
        const std::string key = text(0);
        if (key == "format")
            format = text(1);
        else if (key == "password_salt")
            salt = text(1);
        else if (key == "password_hash")
            hash = text(1);
    }
    sqlite3_finalize(raw);
    if (step != SQLITE_DONE)
        c.raise(step, kSrcEngine, c.path);
    if (format != kFormatName || salt.empty() || hash.empty())
        RaiseDbError(kErrNotAlbumDatabase, kSrcEngine, c.path);
    if (!SameText(PasswordHash(QByteArray::fromHex(QByteArray::fromStdString(salt)), password), hash))
        RaiseDbError(kErrNotValidPassword, kSrcEngine);
}

// SQL literal of a default value, already converted to its field's type.
std::string SqlLiteral(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: return "NULL";
    case Value::Kind::Boolean: return v.toBool() ? "1" : "0";
    case Value::Kind::Integer:
    case Value::Kind::Long: return std::to_string(v.toInt32());
    case Value::Kind::Double: {
        if (!std::isfinite(v.toDouble()))
            RaiseDbError(kErrInvalidArgument, kSrcTableDef);
        std::string s = v.toString();
        if (s.find_first_of(".eE") == std::string::npos)
            s += ".0";
        return s;
    }
    case Value::Kind::Text:
    case Value::Kind::Date: {
        std::string out = "'";
        for (char ch : v.toString()) {
            if (ch == '\'')
                out += '\'';
            out += ch;
        }
        return out + "'";
    }
    }
    return "NULL";
}

Value ParseDefault(const char* literal, FieldType type)
{
    if (!literal)
        return {};
    std::string_view s(literal);
    if (s.empty() || EqualsNoCase(s, "NULL"))
        return {};
    if (s.front() == '\'' && s.size() >= 2 && s.back() == '\'') {
        std::string text;
        for (size_t i = 1; i + 1 < s.size(); ++i) {
            text += s[i];
            if (s[i] == '\'' && i + 2 < s.size() && s[i + 1] == '\'')
                ++i;
        }
        try {
            return Value(text).convertedTo(type);
        } catch (const VLError&) {
            return Value(text);
        }
    }
    try {
        return Value(std::string(s)).convertedTo(type);
    } catch (const VLError&) {
        return {};
    }
}

std::string ColumnDefinition(const FieldDef& f)
{
    std::string sql = Quoted(f.name) + " " + DeclaredType(f);
    if (f.autoIncrement)
        return sql + " PRIMARY KEY AUTOINCREMENT";
    if (f.required)
        sql += " NOT NULL";
    if (!f.defaultValue.isNull())
        sql += " DEFAULT " + SqlLiteral(ValueForField(f, f.defaultValue, kSrcTableDef));
    if ((f.type == FieldType::Text || f.type == FieldType::Memo) && !f.caseSensitive)
        sql += " COLLATE NOCASE";
    return sql;
}

std::string JoinFields(const std::vector<std::string>& fields)
{
    std::string out;
    for (const auto& f : fields)
        out += (out.empty() ? "" : ";") + f;
    return out;
}

std::vector<std::string> SplitFields(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find(';', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

// A schema change as one unit inside whatever transaction is open: all of it or nothing.
class DdlUnit {
public:
    explicit DdlUnit(Connection& c) : c_(c) { c_.exec("SAVEPOINT vl_ddl", kSrcTableDef); }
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
        c_.exec("RELEASE vl_ddl", kSrcTableDef);
        done_ = true;
    }

private:
    Connection& c_;
    bool done_ = false;
};

std::shared_ptr<Connection> OpenConnection(const std::string& path, const std::string& password,
                                           OpenMode mode, bool forCompaction = false)
{
    RequireExistingFile(path);
    auto c = std::make_shared<Connection>();
    c->path = path;
    c->readOnly = mode == OpenMode::ReadOnly;
    c->lockFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (c->lockFd < 0)
        RaiseDbError(errno == ENOENT ? kErrFileNotFound : kErrNoPermission, kSrcEngine, path);
    LockOrRaise(c->lockFd, path);
    CheckHeader(c->lockFd, path);
    // A file without any write permission is read-only for everyone, the super-user included,
    // as a read-only file attribute would be.
    struct stat st {};
    const bool writable = fstat(c->lockFd, &st) == 0 && (st.st_mode & 0222) != 0 &&
                          access(path.c_str(), W_OK) == 0 && access(ParentFolder(path).c_str(), W_OK) == 0;
    if (!c->readOnly && !writable)
        RaiseDbError(kErrNoPermission, kSrcEngine, path);
    // A log left by a process that ended without closing holds committed rows. A read-only
    // opener of a writable file reads them through a writing connection that this layer keeps
    // from writing, and folds the log back on close; SQLite cannot read such a log in
    // exclusive mode without writing. A file that cannot be written is read as SQLite can.
    const bool logLeft = LogLeftBeside(path);
    const bool openWritable = !c->readOnly || (logLeft && writable);
    const bool exclusiveMode = openWritable || !logLeft;

    const int flags = openWritable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    const int rc = sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr);
    if (rc != SQLITE_OK)
        c->raise(rc, kSrcEngine, path);
    sqlite3_extended_result_codes(c->db, 1);
    // Until the open has succeeded, closing must not fold a log left beside the file into it.
    sqlite3_db_config(c->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (exclusiveMode)
        c->exec("PRAGMA locking_mode=EXCLUSIVE", kSrcEngine);
    VerifyAlbumDatabase(*c, password);
    if (!c->readOnly) {
        sqlite3_stmt* s = c->prepare("PRAGMA journal_mode=WAL", kSrcEngine);
        StmtUse use(s);
        const int step = sqlite3_step(s);
        if (step != SQLITE_ROW)
            c->raise(step, kSrcEngine, path);
        const auto* m = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!m || !EqualsNoCase(m, "wal"))
            RaiseDbError(kErrNoPermission, kSrcEngine, path);
        c->walActive = true;
        c->exec("PRAGMA synchronous=NORMAL", kSrcEngine);
    } else {
        c->walActive = openWritable;
        if (!forCompaction)
            c->exec("PRAGMA query_only=1", kSrcEngine);
    }
    sqlite3_db_config(c->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return c;
}

}  // namespace

// ---- helpers shared inside the layer ----

namespace {
unsigned char FoldAscii(char ch)
{
    const auto c = static_cast<unsigned char>(ch);
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}
}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

bool NoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return FoldAscii(a[i]) < FoldAscii(b[i]);
    return a.size() < b.size();
}

std::string Quoted(std::string_view name)
{
    std::string out = "\"";
    for (char ch : name) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    return out + "\"";
}

int TableInfo::fieldIndex(std::string_view fieldName) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (EqualsNoCase(fields[i].name, fieldName))
            return static_cast<int>(i);
    return -1;
}

const IndexDef* TableInfo::index(std::string_view indexName) const
{
    for (const auto& idx : indexes)
        if (EqualsNoCase(idx.name, indexName))
            return &idx;
    return nullptr;
}

void RequireConnection(const std::shared_ptr<Connection>& c, const char* source)
{
    if (!c || !c->isOpen())
        RaiseDbError(kErrObjectClosed, source);
}

std::string DeclaredType(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Boolean: return "BOOLEAN";
    case FieldType::Integer: return "SMALLINT";
    case FieldType::Long: return "INTEGER";
    case FieldType::Double: return "DOUBLE";
    case FieldType::Date: return "DATETIME";
    case FieldType::Text: return "VARCHAR(" + std::to_string(f.size > 0 ? f.size : kDefaultTextSize) + ")";
    case FieldType::Memo: return "TEXT";
    }
    return "TEXT";
}

void ParseDeclaredType(std::string_view declared, FieldDef& f)
{
    f.size = 0;
    if (EqualsNoCase(declared, "BOOLEAN"))
        f.type = FieldType::Boolean;
    else if (EqualsNoCase(declared, "SMALLINT"))
        f.type = FieldType::Integer;
    else if (EqualsNoCase(declared, "INTEGER"))
        f.type = FieldType::Long;
    else if (EqualsNoCase(declared, "DOUBLE"))
        f.type = FieldType::Double;
    else if (EqualsNoCase(declared, "DATETIME"))
        f.type = FieldType::Date;
    else if (declared.size() > 9 && EqualsNoCase(declared.substr(0, 8), "VARCHAR(")) {
        f.type = FieldType::Text;
        int32_t size = 0;
        std::from_chars(declared.data() + 8, declared.data() + declared.size(), size);
        f.size = size > 0 ? size : kDefaultTextSize;
    } else
        f.type = FieldType::Memo;
}

void Bind(sqlite3_stmt* s, int index, const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: sqlite3_bind_null(s, index); break;
    case Value::Kind::Boolean: sqlite3_bind_int(s, index, v.toBool() ? 1 : 0); break;
    case Value::Kind::Integer:
    case Value::Kind::Long: sqlite3_bind_int(s, index, v.toInt32()); break;
    case Value::Kind::Double: sqlite3_bind_double(s, index, v.toDouble()); break;
    case Value::Kind::Text:
    case Value::Kind::Date: {
        const std::string text = v.toString();
        sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

Value ColumnAsStored(sqlite3_stmt* s, int col)
{
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_column_int64(s, col);
        if (i >= INT32_MIN && i <= INT32_MAX)
            return Value(static_cast<int32_t>(i));
        return Value(static_cast<double>(i));
    }
    case SQLITE_FLOAT: return Value(sqlite3_column_double(s, col));
    default: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        return Value(std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, col))));
    }
    }
}

Value Column(sqlite3_stmt* s, int col, FieldType type)
{
    const int stored = sqlite3_column_type(s, col);
    if (stored == SQLITE_NULL)
        return {};
    switch (type) {
    case FieldType::Boolean:
        if (stored == SQLITE_INTEGER)
            return Value(sqlite3_column_int64(s, col) != 0);
        break;
    case FieldType::Integer:
        if (stored == SQLITE_INTEGER)
            return Value(static_cast<int16_t>(sqlite3_column_int(s, col)));
        break;
    case FieldType::Long:
        if (stored == SQLITE_INTEGER)
            return Value(static_cast<int32_t>(sqlite3_column_int64(s, col)));
        break;
    case FieldType::Double:
        if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)
            return Value(sqlite3_column_double(s, col));
        break;
    case FieldType::Text:
    case FieldType::Memo:
        if (stored == SQLITE_TEXT) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
            return Value(std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, col))));
        }
        break;
    case FieldType::Date: break;
    }
    // Stored otherwise than this layer writes it (a date is stored as text): convert as a write would.
    const Value raw = ColumnAsStored(s, col);
    try {
        return raw.convertedTo(type);
    } catch (const VLError&) {
        return raw;
    }
}

Value ValueForField(const FieldDef& f, const Value& v, const char* source)
{
    Value converted;
    try {
        converted = v.convertedTo(f.type);
    } catch (const VLError& e) {
        RaiseError(e.number, e.description, source);
    }
    if (f.type == FieldType::Text && !converted.isNull()) {
        const int32_t limit = f.size > 0 ? f.size : kDefaultTextSize;
        const std::string text = converted.toString();
        // UTF-8 has at least one byte per UTF-16 unit, so a short text needs no counting.
        if (text.size() > static_cast<size_t>(limit) && QString::fromStdString(text).size() > limit)
            RaiseDbError(kErrFieldTooSmall, source);
    }
    return converted;
}

// ---- the connection ----

Connection::~Connection()
{
    close();
}

void Connection::requireOpen(const char* source) const
{
    if (!isOpen())
        RaiseDbError(kErrObjectClosed, source);
}

sqlite3_stmt* Connection::prepare(const std::string& sql, const char* source)
{
    requireOpen(source);
    const auto it = stmts.find(sql);
    if (it != stmts.end())
        return it->second;
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        raise(rc, source);
    }
    stmts.emplace(sql, s);
    return s;
}

void Connection::exec(const std::string& sql, const char* source)
{
    requireOpen(source);
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(rc, source);
}

void Connection::raise(int rc, const char* source, std::string_view object)
{
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const std::string file = object.empty() ? path : std::string(object);
    switch (rc & 0xff) {
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_NOTNULL) {
            const auto colon = message.find(": ");
            RaiseDbError(kErrRequired, source, colon == std::string::npos ? message : message.substr(colon + 2));
        }
        RaiseDbError(kErrDuplicateKey, source);
    case SQLITE_READONLY: RaiseDbError(kErrReadOnly, source);
    case SQLITE_FULL: RaiseDbError(kErrDiskFull, source);
    case SQLITE_IOERR: RaiseDbError(kErrDiskError, source);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: RaiseDbError(kErrDatabaseDamaged, source, file);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: RaiseDbError(kErrLockedElsewhere, source);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: RaiseDbError(kErrNoPermission, source, file);
    case SQLITE_ERROR:
        if (message.rfind("no such table: ", 0) == 0)
            RaiseDbError(kErrNoSuchTable, source, message.substr(15));
        RaiseDbError(kErrSyntax, source, message);
    default: break;
    }
    RaiseError(kErrReserved, DbErrorDescription(kErrReserved, std::to_string(rc)) + " " + message, source);
}

std::shared_ptr<TableInfo> Connection::table(const std::string& name, const char* source)
{
    requireOpen(source);
    auto it = tables.find(name);
    if (it != tables.end() && it->second->exists)
        return it->second;
    auto info = it != tables.end() ? it->second : std::make_shared<TableInfo>();
    info->name = name;
    reloadTable(*info);
    if (!info->exists)
        RaiseDbError(kErrNoSuchTable, source, name);
    tables[info->name] = info;
    return info;
}

void Connection::reloadTable(TableInfo& info)
{
    const char* src = kSrcTableDef;
    ++info.schemaVersion;
    ++info.dataVersion;
    info.fields.clear();
    info.indexes.clear();
    info.autoIncField = -1;
    {
        sqlite3_stmt* s = prepare(
            "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE "
            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE 'vl\\_%' ESCAPE '\\'",
            src);
        StmtUse use(s);
        Bind(s, 1, Value(info.name));
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            info.name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            info.exists = true;
        } else if (rc == SQLITE_DONE) {
            info.exists = false;
            return;
        } else {
            raise(rc, src);
        }
    }
    {
        sqlite3_stmt* s = prepare("SELECT name, type, dflt_value FROM pragma_table_xinfo(?1)", src);
        StmtUse use(s);
        Bind(s, 1, Value(info.name));
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            FieldDef f;
            f.name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const auto* declared = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            ParseDeclaredType(declared ? declared : "", f);
            const char* collation = nullptr;
            int notNull = 0, primaryKey = 0, autoInc = 0;
            sqlite3_table_column_metadata(db, "main", info.name.c_str(), f.name.c_str(), nullptr,
                                          &collation, &notNull, &primaryKey, &autoInc);
            f.caseSensitive = (f.type == FieldType::Text || f.type == FieldType::Memo) &&
                              !(collation && EqualsNoCase(collation, "NOCASE"));
            f.required = notNull != 0;
            f.autoIncrement = autoInc != 0 && f.type == FieldType::Long;
            f.defaultValue = ParseDefault(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)), f.type);
            if (f.autoIncrement)
                info.autoIncField = static_cast<int>(info.fields.size());
            info.fields.push_back(std::move(f));
        }
        if (rc != SQLITE_DONE)
            raise(rc, src);
    }
    {
        sqlite3_stmt* s = prepare(
            "SELECT name, fields, is_primary, is_unique, ignore_nulls FROM vl_indexes "
            "WHERE tbl = ?1 ORDER BY seq",
            src);
        StmtUse use(s);
        Bind(s, 1, Value(info.name));
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            IndexDef idx;
            idx.name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            idx.fields = SplitFields(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            idx.primary = sqlite3_column_int(s, 2) != 0;
            idx.unique = sqlite3_column_int(s, 3) != 0;
            idx.ignoreNulls = sqlite3_column_int(s, 4) != 0;
            info.indexes.push_back(std::move(idx));
        }
        if (rc != SQLITE_DONE)
            raise(rc, src);
    }
}

void Connection::invalidateAll()
{
    for (auto& [name, info] : tables) {
        try {
            reloadTable(*info);
        } catch (const VLError&) {
            ++info->dataVersion;
            ++info->schemaVersion;
        }
    }
}

void Connection::close()
{
    if (db) {
        if (transDepth > 0)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        transDepth = 0;
        for (auto& [sql, s] : stmts)
            sqlite3_finalize(s);
        stmts.clear();
        // Folding the log back leaves one self-contained file that can be copied or opened
        // read-only anywhere.
        if (walActive)
            sqlite3_exec(db, "PRAGMA query_only=0; PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
        walActive = false;
        for (auto& [name, info] : tables) {
            ++info->dataVersion;
            ++info->schemaVersion;
        }
    }
    if (lockFd >= 0) {
        ::close(lockFd);
        lockFd = -1;
    }
}

}  // namespace detail

using detail::Connection;
using detail::EqualsNoCase;
using detail::Quoted;

namespace {
const char* const kSrcEngine = "VLDB.DBEngine";
const char* const kSrcDatabase = "VLDB.Database";
const char* const kSrcTableDef = "VLDB.TableDef";
}  // namespace

// ---- TableDef ----

const FieldDef* TableDef::field(std::string_view fieldName) const
{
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
    try {
        close();
    } catch (...) {
    }
}

Database::Database(Database&& other) noexcept : conn_(std::move(other.conn_)) {}

Database& Database::operator=(Database&& other) noexcept
{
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

Database Database::create(const std::string& path, const std::string& password)
{
    detail::RequireNewFile(path);
    auto c = std::make_shared<Connection>();
    c->path = path;
    c->lockFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (c->lockFd < 0)
        RaiseDbError(errno == EEXIST ? kErrDatabaseExists : kErrNoPermission, kSrcEngine, path);
    try {
        detail::LockOrRaise(c->lockFd, path);
        const int rc = sqlite3_open_v2(path.c_str(), &c->db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK)
            c->raise(rc, kSrcEngine, path);
        sqlite3_extended_result_codes(c->db, 1);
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
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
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
    sqlite3_stmt* s = c->prepare("VACUUM INTO ?1", kSrcEngine);
    int rc;
    {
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

bool Database::isOpen() const
{
    return conn_ && conn_->isOpen();
}

void Database::close()
{
    if (conn_)
        conn_->close();
    conn_.reset();
}

const std::string& Database::name() const
{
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
    sqlite3_stmt* s = conn_->prepare(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' AND name NOT LIKE 'vl\\_%' ESCAPE '\\' ORDER BY rowid",
        kSrcDatabase);
    detail::StmtUse use(s);
    std::vector<std::string> names;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    if (rc != SQLITE_DONE)
        conn_->raise(rc, kSrcDatabase);
    return names;
}

TableDef Database::tableDef(const std::string& table) const
{
    detail::RequireConnection(conn_, kSrcDatabase);
    std::shared_ptr<detail::TableInfo> info;
    try {
        info = conn_->table(table, kSrcDatabase);
    } catch (const VLError& e) {
        if (e.number == kErrNoSuchTable)
            RaiseDbError(kErrItemNotFound, kSrcDatabase);
        throw;
    }
    return TableDef{info->name, info->fields, info->indexes};
}

bool Database::hasTable(const std::string& table) const
{
    for (const std::string& name : tableNames())
        if (name == table)
            return true;
    return false;
}

bool Database::hasField(const std::string& table, const std::string& field) const
{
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

    detail::DdlUnit unit(c);
    c.exec(sql, kSrcTableDef);
    int seq = 0;
    for (const IndexDef& idx : def.indexes) {
        const bool unique = idx.unique || idx.primary;
        {
            sqlite3_stmt* s = c.prepare(
                "INSERT INTO vl_indexes (tbl, name, seq, fields, is_primary, is_unique, ignore_nulls) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                kSrcTableDef);
            detail::StmtUse use(s);
            detail::Bind(s, 1, Value(def.name));
            detail::Bind(s, 2, Value(idx.name));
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
        if (idx.fields.size() == 1 && first->autoIncrement)
            continue;
        std::string create = std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " +
                             Quoted(def.name + "." + idx.name) + " ON " + Quoted(def.name) + " (";
        std::string where;
        for (size_t i = 0; i < idx.fields.size(); ++i) {
            create += (i ? ", " : "") + Quoted(def.field(idx.fields[i])->name);
            where += (i ? " AND " : "") + Quoted(def.field(idx.fields[i])->name) + " IS NOT NULL";
        }
        create += ")";
        if (idx.ignoreNulls)
            create += " WHERE " + where;
        c.exec(create, kSrcTableDef);
    }
    unit.commit();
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
    if (field.name.empty() || field.autoIncrement || field.required)
        RaiseDbError(kErrInvalidArgument, kSrcTableDef);
    if (info->fieldIndex(field.name) >= 0)
        RaiseDbError(kErrFieldExists, kSrcTableDef, field.name);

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
    c.exec(c.transDepth == 0 ? std::string("BEGIN") : "SAVEPOINT vl_t" + std::to_string(c.transDepth), kSrcDatabase);
    ++c.transDepth;
}

void Database::commitTrans(bool forceFlush)
{
    detail::RequireConnection(conn_, kSrcDatabase);
    Connection& c = *conn_;
    if (c.transDepth == 0)
        RaiseDbError(kErrNoTransaction, kSrcDatabase);
    if (c.transDepth > 1) {
        c.exec("RELEASE vl_t" + std::to_string(c.transDepth - 1), kSrcDatabase);
        --c.transDepth;
        return;
    }
    const int rc = sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (sqlite3_get_autocommit(c.db)) {
            c.transDepth = 0;
            c.invalidateAll();
        }
        c.raise(rc, kSrcDatabase);
    }
    c.transDepth = 0;
    // With synchronous=NORMAL a commit is durable at the next checkpoint; make that now.
    if (forceFlush && c.walActive) {
        const int ck = sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (ck != SQLITE_OK)
            c.raise(ck, kSrcDatabase);
    }
}

void Database::rollback()
{
    detail::RequireConnection(conn_, kSrcDatabase);
    Connection& c = *conn_;
    if (c.transDepth == 0)
        RaiseDbError(kErrNoTransaction, kSrcDatabase);
    if (c.transDepth > 1) {
        const std::string name = "vl_t" + std::to_string(c.transDepth - 1);
        c.exec("ROLLBACK TO " + name + "; RELEASE " + name, kSrcDatabase);
    } else {
        c.exec("ROLLBACK", kSrcDatabase);
    }
    --c.transDepth;
    c.invalidateAll();
}

int32_t Database::transactionDepth() const
{
    return conn_ && conn_->isOpen() ? conn_->transDepth : 0;
}

}  // namespace vldb
