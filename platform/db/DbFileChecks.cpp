// File checks and the password: what is known of a file before SQLite reads it, the header
// of an album database, the exclusive lock, and the salted hash of the password.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>

#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/VLError.h"
#include "platform/WholeFile.h"
#include "platform/db/DbInternal.h"

namespace vldb::detail {

namespace {

uint32_t BigEndian32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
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

bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The version an album database's format name gives: the same words as ours and a number.
enum class FormatVersion { NotOurs, Later, Other };

// A file named with our words and a higher whole number was made by a later version of this
// layer; with our words and anything else ("1.1", "2b", "0") by some other version. Neither is
// anyone's to replace or change: the file is left as it is.
FormatVersion VersionOfFormat(const std::string& format)
{
    const std::string words = kFormatWords;
    if (format.size() <= words.size() || format.compare(0, words.size(), words) != 0)
        return FormatVersion::NotOurs;
    const std::string number = format.substr(words.size());
    const bool whole = number.size() <= 9 && number.find_first_not_of("0123456789") == std::string::npos;
    return whole && std::stoi(number) > kFormatNumber ? FormatVersion::Later : FormatVersion::Other;
}

}  // namespace

std::string ParentFolder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

int OpenLocked(const std::string& path)
{
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                return -1;
            RaiseDbFileError(kErrNoPermission, kSrcEngine, path, path);
        }
        try {
            LockOrRaise(fd, path);
        } catch (...) {
            ::close(fd);
            throw;
        }
        // The lock holds the file that was opened; whoever replaced it held that one's lock
        // until its replacement was in place, and holds the new one.
        struct stat held {}, named {};
        if (fstat(fd, &held) != 0)
            return fd;
        if (stat(path.c_str(), &named) != 0 && errno != ENOENT)
            return fd;
        if (held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
}

bool LogLeftBeside(const std::string& path)
{
    struct stat wal {};
    return stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
}

bool CompanionLeftBeside(const std::string& path)
{
    struct stat st {};
    return LogLeftBeside(path) || (stat((path + "-journal").c_str(), &st) == 0 && st.st_size > 0);
}

std::string PrivateCopyPath(const std::string& folder)
{
    return folder + "/album.mdb";
}

void RemovePrivateCopy(const std::string& folder)
{
    if (folder.empty())
        return;
    const std::string copy = PrivateCopyPath(folder);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        ::unlink((copy + suffix).c_str());
    ::rmdir(folder.c_str());
}

std::string MakePrivateCopy(const std::string& path)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/vldb-probe-XXXXXX";
    if (!mkdtemp(folder.data()))
        RaiseFileError(errno, "Can't make a private copy of " + path, kSrcEngine);
    const std::string copy = PrivateCopyPath(folder);
    try {
        for (const char* suffix : {"", "-wal", "-journal"}) {
            struct stat st {};
            if (*suffix && stat((path + suffix).c_str(), &st) != 0)
                continue;
            ::close(CopyIntoNewFile(path + suffix, copy + suffix, copy + suffix, kSrcEngine));
        }
    } catch (...) {
        RemovePrivateCopy(folder);
        throw;
    }
    return folder;
}

namespace {

int64_t Nanoseconds(const timespec& t)
{
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::string SoundNotePath(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return (slash == std::string::npos ? std::string(".") : ParentFolder(path)) + "/." + name + ".sound";
}

// What identifies the file and its last change: device, inode, size, modification and change
// times. The change time cannot be set by any program: a write, a truncation, a rename or a
// new link each give the file a later one.
std::string SoundStamp(const struct stat& st)
{
    return "1 " + std::to_string(uint64_t(st.st_dev)) + " " + std::to_string(uint64_t(st.st_ino)) + " " +
           std::to_string(int64_t(st.st_size)) + " " + std::to_string(Nanoseconds(st.st_mtim)) + " " +
           std::to_string(Nanoseconds(st.st_ctim)) + "\n";
}

}  // namespace

void WriteSoundNote(int fd, const std::string& path)
{
    struct stat held {}, named {};
    if (fstat(fd, &held) != 0 || stat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino)
        return;
    // The kernel stamps a change with its clock's last tick: a change in the same tick as the
    // last write could keep the change time the note holds. The note is written once the clock
    // has passed that time (within a tick or two), so every later change shows; on a file
    // system with coarser times it is not written at all.
    const int64_t changed = Nanoseconds(held.st_ctim);
    for (int waited = 0;; ++waited) {
        timespec now {};
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (Nanoseconds(now) > changed)
            break;
        if (waited >= 50)
            return;
        usleep(1000);
    }
    const std::string note = SoundNotePath(path);
    const std::string stamp = SoundStamp(held);
    const int out = ::open(note.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return;
    // A note cut short (a full disk) matches no file: the next open checks the file whole.
    const bool written = ::write(out, stamp.data(), stamp.size()) == static_cast<ssize_t>(stamp.size());
    ::close(out);
    if (!written)
        ::unlink(note.c_str());
}

bool SoundNoteMatches(int fd, const std::string& path)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    const int in = ::open(SoundNotePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    char text[128];
    const ssize_t n = ::read(in, text, sizeof text);
    ::close(in);
    const std::string stamp = SoundStamp(st);
    return n == static_cast<ssize_t>(stamp.size()) && stamp.compare(0, stamp.size(), text, size_t(n)) == 0;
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

bool WalModeHeader(int fd)
{
    unsigned char versions[2];
    return pread(fd, versions, sizeof versions, 18) == 2 && versions[0] == 2 && versions[1] == 2;
}

std::string PasswordHash(const QByteArray& salt, const std::string& password)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(salt);
    h.addData(QByteArray::fromStdString(password));
    return h.result().toHex().toStdString();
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
    if (format != kFormatName) {
        const FormatVersion version = VersionOfFormat(format);
        if (version == FormatVersion::Later)
            RaiseDbError(kErrNewerFormat, kSrcEngine, c.path);
        if (version == FormatVersion::Other)
            RaiseError(kErrNewerFormat, "The database '" + c.path + "' was made by another version of the program.",
                       kSrcEngine);
    }
    if (format != kFormatName || salt.empty() || hash.empty())
        RaiseDbError(kErrNotAlbumDatabase, kSrcEngine, c.path);
    if (!SameText(PasswordHash(QByteArray::fromHex(QByteArray::fromStdString(salt)), password), hash))
        RaiseDbError(kErrNotValidPassword, kSrcEngine);
}

}  // namespace vldb::detail
