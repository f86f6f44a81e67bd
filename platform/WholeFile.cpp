/*
 * Writes files so that the final name shows either the old content or the complete new one.
 * Content goes into a hidden temporary in the target's folder, is flushed to the disk and then
 * renamed; PendingFile owns that temporary and removes it unless publish succeeds. The temporary's
 * name carries the writer's process id, which lets RemoveLeftTemporaries tell leftovers of ended
 * processes from files still being written. System errors are turned into VLError numbers and
 * readable causes by the functions at the end.
 */
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/VLError.h"

namespace fs = std::filesystem;

namespace {

// TemporaryPathFor writes this mark and WriterOf looks for it; a changed mark would leave older
// temporaries unrecognised.
const char* const kMark = ".partial-";
// The endings SQLite adds to a database's name for its side files.
const std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

std::string NameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // A file directly under the root has its slash at 0, where the cut would give an empty name.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The writer's process id in a temporary's name (companion endings allowed); 0 when the name
// is none.
pid_t WriterOf(const std::string& name)
{
    if (name.size() < 2 || name[0] != '.')
        return 0;
    // Searched from the end, since the final name may itself contain the mark. At least one
    // character must stand between the leading dot and the mark.
    const auto mark = name.rfind(kMark);
    if (mark == std::string::npos || mark < 2)
        return 0;
    std::string_view digits(name.c_str() + mark + std::strlen(kMark));
    for (const char* companion : kCompanions) {
        const std::string_view c(companion);
        // For ".a.db.partial-4711-wal" this cuts "4711-wal" down to "4711".
        if (digits.size() > c.size() && digits.substr(digits.size() - c.size()) == c) {
            digits.remove_suffix(c.size());
            break;
        }
    }
    long pid = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // The rest must be digits to its end, so "4711x" is no temporary and is never removed as one.
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || pid <= 0)
        return 0;
    return static_cast<pid_t>(pid);
}

bool ProcessRuns(pid_t pid)
{
    // Signal 0 sends nothing and just tests for the process; EPERM means that it exists but
    // belongs to another user.
    return pid == getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

bool EntryExists(const std::string& path)
{
    // lstat does not follow links, so a link that leads nowhere still counts as a taken name.
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

int FlushPath(const std::string& path, bool folder)
{
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // The error is saved before close, which may overwrite errno.
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

void RemoveWithCompanions(const std::string& path)
{
    // Errors are dropped on purpose: a missing file is the usual case, and the destructor of
    // PendingFile calls this and must not throw.
    std::error_code ec;
    fs::remove_all(path, ec);
    for (const char* companion : kCompanions)
        fs::remove(path + companion, ec);
}

// Copies every byte of one open file into another; errno, or 0.
int CopyBytes(int from, int to)
{
    std::array<char, 1 << 16> buffer;
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // write may take fewer bytes than offered, so the rest is offered again until the block is
        // out.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            done += put;
        }
    }
}

}  // namespace

std::string TemporaryPathFor(const std::string& finalPath)
{
    const std::string folder = FolderOf(finalPath);
    // "/data/a.db" written by process 4711 becomes "/data/.a.db.partial-4711". It lies in the same
    // folder because rename cannot cross file systems.
    const std::string name = "." + NameOf(finalPath) + kMark + std::to_string(getpid());
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool IsTemporaryName(const std::string& name)
{
    return WriterOf(name) != 0;
}

std::vector<std::string> RemoveEntries(const std::string& folder, const std::function<bool(const std::string&)>& taken)
{
    std::vector<std::string> removed;
    std::error_code ec;
    // A folder that cannot be opened gives the end iterator at once, and so an empty list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!taken(it->path().filename().string()))
            continue;
        // Kept apart from ec, so that one entry that cannot be removed does not end the loop.
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
        if (!removeError)
            removed.push_back(it->path().string());
    }
    return removed;
}

std::vector<std::string> RemoveLeftTemporaries(const std::string& folder)
{
    return RemoveEntries(folder, [](const std::string& name) {
        const pid_t writer = WriterOf(name);
        // Temporaries of running processes stay, this process's own among them. A reused process
        // id merely delays the removal.
        return writer != 0 && !ProcessRuns(writer);
    });
}

void FlushToDisk(const std::string& path, const std::string& source)
{
    std::error_code ec;
    const bool folder = fs::is_directory(fs::symlink_status(path, ec));
    if (const int error = FlushPath(path, folder))
        RaiseFileError(error, "Can't write " + path + " to the disk", source);
}

// Flushing comes before the rename: otherwise a power failure could leave the final name on a file
// whose content never reached the disk. If a step up to the rename raises, the temporary still
// exists and its owner has to remove it.
void PublishTemporary(const std::string& temporary, const std::string& finalPath, WhenTaken taken,
                      const std::string& source)
{
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(temporary, ec))) {
        // The files inside are flushed before the folder that lists them.
        for (fs::directory_iterator it(temporary, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec))
                FlushToDisk(it->path().string(), source);
        if (ec)
            RaiseFileError(ec.value(), "Can't read the folder " + temporary, source);
        // A folder is never put over an existing entry, whatever the caller asked for.
        taken = WhenTaken::Refuse;
    }
    FlushToDisk(temporary, source);
    if (taken == WhenTaken::Replace) {
        if (::rename(temporary.c_str(), finalPath.c_str()) != 0)
            RaiseFileError(errno, "Can't rename " + temporary + " to " + finalPath, source);
    } else if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, finalPath.c_str(), RENAME_NOREPLACE) != 0) {
        // Saved at once, because building the messages may change errno.
        const int error = errno;
        // A file system without the no-replace rename: look first, then rename.
        if (error != EINVAL && error != ENOSYS)
            RaiseFileError(error, "Can't rename " + temporary + " to " + finalPath, source);
        // Between this look and the rename another process can still take the name; the one-step
        // rename above has no such gap.
        if (EntryExists(finalPath))
            RaiseFileError(EEXIST, "Can't rename " + temporary + " to " + finalPath, source);
        if (::rename(temporary.c_str(), finalPath.c_str()) != 0)
            RaiseFileError(errno, "Can't rename " + temporary + " to " + finalPath, source);
    }
    // The rename is done: from here the new file has its name whatever the folder's flush says.
    FlushPath(FolderOf(finalPath), true);
}

void CopyFileWhole(const std::string& from, const std::string& finalPath, WhenTaken taken, const std::string& source)
{
    PendingFile copy(finalPath);
    // close can be the first call to report a failed write, as on network file systems, so its
    // result counts. When anything here raises, the destructor of copy removes the temporary.
    if (::close(CopyIntoNewFile(from, copy.path(), finalPath, source)) != 0)
        RaiseFileError(errno, "Can't copy " + from + " to " + finalPath, source);
    copy.publish(taken, source);
}

// Returns the open descriptor of the new file, which the caller must close. Messages about the
// target use named, so a user reads the final name and not the temporary's.
int CopyIntoNewFile(const std::string& from, const std::string& to, const std::string& named, const std::string& source)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        RaiseFileError(errno, "Can't read " + from, source);
    // O_EXCL refuses an existing file, so the unlink on failure below can only hit a file made
    // here.
    const int out = ::open(to.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        RaiseFileError(error, "Can't write " + named, source);
    }
    int error = CopyBytes(in, out);
    ::close(in);
    struct stat st {};
    // Whatever the umask took away, the owner can read and write the copy.
    if (error == 0 && (::fstat(out, &st) != 0 || ::fchmod(out, st.st_mode | S_IRUSR | S_IWUSR) != 0))
        error = errno;
    if (error != 0) {
        ::close(out);
        // The file was made here (it did not exist): what part of the copy got in goes.
        ::unlink(to.c_str());
        RaiseFileError(error, "Can't copy " + from + " to " + named, source);
    }
    return out;
}

PendingFile::PendingFile(std::string finalPath)
    : finalPath_(std::move(finalPath)), temporary_(TemporaryPathFor(finalPath_))
{
    // An earlier process with the same id, or an earlier attempt in this one, may have left files
    // under this name, and CopyIntoNewFile would refuse to write there.
    RemoveWithCompanions(temporary_);
}

PendingFile::~PendingFile()
{
    if (!published_)
        RemoveWithCompanions(temporary_);
}

void PendingFile::publish(WhenTaken taken, const std::string& source)
{
    PublishTemporary(temporary_, finalPath_, taken, source);
    // Reached only when nothing was raised; after a failure the flag stays false and the
    // destructor cleans up.
    published_ = true;
    // What SQLite left named after the temporary belongs to no file now.
    RemoveWithCompanions(temporary_);
}

void PendingFile::discard()
{
    RemoveWithCompanions(temporary_);
    // The object can be filled and published again, and the destructor again removes what is left.
    published_ = false;
}

std::string FileErrorCause(int errnoValue)
{
    // Each text completes the sentence that RaiseFileError builds, hence the small first letter
    // and no full stop.
    switch (errnoValue) {
    case ENOSPC: return "the disk is full";
    case EDQUOT: return "the disk quota is used up";
    case EROFS: return "the disk or the folder is read-only";
    case EACCES:
    case EPERM: return "permission is denied";
    case ENOENT: return "it does not exist";
    case ENOTDIR: return "a folder of its path does not exist";
    case EEXIST:
    case ENOTEMPTY: return "the name is taken";
    case ENAMETOOLONG: return "the name is too long";
    case EIO: return "the disk could not be read or written";
    default: return std::strerror(errnoValue);
    }
}

namespace {

// A file or folder: read-only when it has no write permission at all, the system's cause when
// this user may not write it; empty when it may be written or is not there.
std::string ModeCause(const std::string& path, const char* readOnly)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    // Tested apart from access, which lets root write even where no write bit is set.
    if ((st.st_mode & 0222) == 0)
        return readOnly;
    if (::access(path.c_str(), W_OK) != 0)
        return FileErrorCause(errno);
    return {};
}

}  // namespace

// Returns the first cause found, or an empty string when none is. The order runs from the widest
// obstacle to the narrower ones: a read-only file system, the file, its folder, then a full disk.
std::string WhyNotWritable(const std::string& path)
{
    const std::string folder = FolderOf(path);
    struct statvfs fs {};
    // A file not made yet is judged by its folder's file system.
    const bool known = ::statvfs((EntryExists(path) ? path : folder).c_str(), &fs) == 0;
    if (known && (fs.f_flag & ST_RDONLY) != 0)
        return FileErrorCause(EROFS);
    if (std::string cause = ModeCause(path, "the file is read-only"); !cause.empty())
        return cause;
    if (std::string cause = ModeCause(folder, "the folder is read-only"); !cause.empty())
        return cause;
    // f_bavail counts the blocks open to ordinary users, so it can reach 0 while some remain
    // reserved for root.
    if (known && fs.f_bavail == 0)
        return FileErrorCause(ENOSPC);
    return {};
}

int FileErrorNumber(int errnoValue)
{
    switch (errnoValue) {
    case ENOSPC:
    case EDQUOT: return vlerr::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM: return vlerr::PermissionDenied;
    case ENOENT: return vlerr::FileNotFound;
    case ENOTDIR: return vlerr::PathNotFound;
    case EEXIST:
    case ENOTEMPTY: return vlerr::FileAlreadyExists;
    case EIO: return vlerr::DeviceIOError;
    // Causes without a number of their own, such as ENAMETOOLONG, end here; FileErrorCause still
    // words them.
    default: return vlerr::PathFileAccessError;
    }
}

void RaiseFileError(int errnoValue, const std::string& what, const std::string& source)
{
    // ENOENT with "Can't read /data/a" raises 53, "Can't read /data/a: it does not exist."
    RaiseError(FileErrorNumber(errnoValue), what + ": " + FileErrorCause(errnoValue) + ".", source);
}
