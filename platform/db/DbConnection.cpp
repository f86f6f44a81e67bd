// The connection: one open SQLite file with its lock, its prepared statements and the
// catalogue of its tables as the engine describes them.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/WholeFile.h"
#include "platform/VLError.h"
#include "platform/db/DbInternal.h"

namespace vldb::detail {

void Harden(Connection& c)
{
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    c.exec("PRAGMA trusted_schema=OFF", kSrcEngine);
}

namespace {

bool OnReadOnlyMedium(const std::string& path)
{
    struct statvfs fs {};
    return (statvfs(path.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0) ||
           access(ParentFolder(path).c_str(), W_OK) != 0;
}

// The path as an SQLite URI that opens the file immutable: the URI's own characters escaped.
std::string ImmutableUri(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    // "file://" and an absolute path: an empty authority, so a path that starts with "//" stays
    // a path.
    std::string uri = path.empty() || path[0] != '/' ? "file:" : "file://";
    for (const char ch : path) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '%' || ch == '?' || ch == '#' || u < 0x20) {
            uri += '%';
            uri += hex[u >> 4];
            uri += hex[u & 15];
        } else {
            uri += ch;
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

FileLock::~FileLock()
{
    if (fd >= 0)
        ::close(fd);
}

std::shared_ptr<Connection> OpenConnection(const std::string& path, const std::string& password,
                                           OpenMode mode, bool forCompaction, std::shared_ptr<FileLock> lock)
{
    RequireExistingFile(path);
    auto c = std::make_shared<Connection>();
    c->path = path;
    c->readOnly = mode == OpenMode::ReadOnly;
    if (lock) {
        c->lock = std::move(lock);
    } else {
        const int fd = OpenLocked(path);
        if (fd < 0)
            RaiseDbError(kErrFileNotFound, kSrcEngine, path);
        c->lock = std::make_shared<FileLock>(fd);
    }
    const int lockFd = c->lock->fd;
    CheckHeader(lockFd, path);
    // A file or folder without any write permission is read-only for everyone, the super-user
    // included, as a read-only attribute would be.
    const std::string folder = ParentFolder(path);
    struct stat st {}, folderStat {};
    const bool writable = fstat(lockFd, &st) == 0 && (st.st_mode & 0222) != 0 && access(path.c_str(), W_OK) == 0 &&
                          stat(folder.c_str(), &folderStat) == 0 && (folderStat.st_mode & 0222) != 0 &&
                          access(folder.c_str(), W_OK) == 0;
    if (!c->readOnly && !writable)
        RaiseDbFileError(kErrNoPermission, kSrcEngine, path, path);
    // A log or a journal left by a process that ended without closing holds committed rows, or
    // the undoing of an unfinished write. Reading them means writing: SQLite folds a log back
    // or rolls a journal back into the file. A read-only opener reads a private copy of the
    // file with what lies beside it instead, so that the file and its log stay byte for byte
    // as they were, whatever the reader finds in them; the lock above is still the file's own.
    const bool privateCopy = c->readOnly && CompanionLeftBeside(path);
    c->knownSound = !CompanionLeftBeside(path) && SoundNoteMatches(lockFd, path);
    if (privateCopy)
        c->privateFolder = MakePrivateCopy(path);
    const bool openWritable = !c->readOnly || privateCopy;

    // Read as immutable: a file on a read-only medium, where nothing can change it and SQLite
    // could make no journal or shared memory beside it; and a file whose header says it is
    // written through a log when no log holds anything, which a read-only connection in
    // exclusive mode could not read otherwise without a write lock. Either way everything the
    // file holds is in the file itself, and the lock above keeps this layer's writers away.
    const bool immutable = !openWritable && (OnReadOnlyMedium(path) || WalModeHeader(lockFd));
    const int flags = (openWritable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | kOpenOneThread |
                      (immutable ? SQLITE_OPEN_URI : 0);
    const std::string name =
        privateCopy ? PrivateCopyPath(c->privateFolder) : immutable ? ImmutableUri(path) : path;
    const int rc = sqlite3_open_v2(name.c_str(), &c->db, flags, nullptr);
    if (rc != SQLITE_OK)
        c->raise(rc, kSrcEngine, path);
    sqlite3_extended_result_codes(c->db, 1);
    Harden(*c);
    // Until the open has succeeded, closing must not fold a log left beside the file into it.
    sqlite3_db_config(c->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    c->exec("PRAGMA locking_mode=EXCLUSIVE", kSrcEngine);
    VerifyAlbumDatabase(*c, password);
    if (!c->readOnly) {
        const bool wal = mode == OpenMode::ReadWrite;
        sqlite3_stmt* s = c->prepare(wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", kSrcEngine);
        StmtUse use(s);
        const int step = sqlite3_step(s);
        if (step != SQLITE_ROW)
            c->raise(step, kSrcEngine, path);
        const auto* m = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (!m || !EqualsNoCase(m, wal ? "wal" : "delete"))
            RaiseDbError(kErrNoPermission, kSrcEngine, path);
        c->walActive = wal;
        c->exec(wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", kSrcEngine);
    } else if (!forCompaction) {
        c->exec("PRAGMA query_only=1", kSrcEngine);
    }
    // A private copy is thrown away whole: nothing of it need be folded back.
    if (!privateCopy)
        sqlite3_db_config(c->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return c;
}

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
    case SQLITE_READONLY: RaiseDbFileError(kErrReadOnly, source, file);
    case SQLITE_FULL: RaiseDbFileError(kErrDiskFull, source, file);
    case SQLITE_IOERR: {
        // SQLite reports some writes that found the disk full (growing the log's index) as
        // input/output errors; the system's error, where SQLite still knows it, tells them apart.
        const int error = db ? sqlite3_system_errno(db) : 0;
        RaiseDbFileError(FileErrorNumber(error) == vlerr::DiskFull ? kErrDiskFull : kErrDiskError, source, file);
    }
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: RaiseDbError(kErrDatabaseDamaged, source, file);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: RaiseDbError(kErrLockedElsewhere, source);
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: RaiseDbFileError(kErrNoPermission, source, file, file);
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

int32_t Connection::close()
{
    int32_t failure = 0;
    if (db) {
        if (transDepth > 0)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        transDepth = 0;
        for (auto& [sql, s] : stmts)
            sqlite3_finalize(s);
        stmts.clear();
        // Folding the log back leaves one self-contained file that can be copied or opened
        // read-only anywhere. When the disk takes no more of the file, the log stays beside it
        // and still holds every commit (the next open reads it), but the file alone is not the
        // database: that is the close's failure.
        bool full = false;
        if (walActive) {
            const int rc = sqlite3_exec(db, "PRAGMA query_only=0; PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
            full = (rc & 0xff) == SQLITE_FULL || FileErrorNumber(sqlite3_system_errno(db)) == vlerr::DiskFull;
        }
        sqlite3_close(db);
        db = nullptr;
        if (walActive && LogLeftBeside(path))
            failure = full ? kErrDiskFull : kErrDiskError;
        walActive = false;
        RemovePrivateCopy(privateFolder);
        privateFolder.clear();
        // Everything is in the file itself now, or a log or journal stayed and the next open
        // checks the file whole.
        if (rememberSound && failure == 0 && lock && !CompanionLeftBeside(path))
            WriteSoundNote(lock->fd, path);
        rememberSound = false;
        knownSound = false;
        for (auto& [name, info] : tables) {
            ++info->dataVersion;
            ++info->schemaVersion;
        }
    }
    lock.reset();
    return failure;
}

}  // namespace vldb::detail
