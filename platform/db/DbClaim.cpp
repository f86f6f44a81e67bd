// The claim of an album database path: deciding about a file and replacing it while no other
// program can open it or put another file in its place.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/WholeFile.h"
#include "platform/VLError.h"
#include "platform/db/DbInternal.h"

namespace vldb {

using detail::FileLock;
using detail::kSrcEngine;

namespace {

// How long a claimer of a missing file waits for another to put one there, in milliseconds.
constexpr int kFolderWaitStep = 20;
constexpr int kFolderWaitLimit = 60000;

bool PathExists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

void RemoveLogs(const std::string& path)
{
    ::unlink((path + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
}

}  // namespace

DatabaseClaim::DatabaseClaim() = default;
DatabaseClaim::~DatabaseClaim() = default;
DatabaseClaim::DatabaseClaim(DatabaseClaim&&) noexcept = default;
DatabaseClaim& DatabaseClaim::operator=(DatabaseClaim&&) noexcept = default;

DatabaseClaim DatabaseClaim::take(const std::string& path)
{
    if (path.empty())
        RaiseDbError(kErrInvalidArgument, kSrcEngine);
    DatabaseClaim claim;
    claim.path_ = path;
    for (;;) {
        const int fd = detail::OpenLocked(path);
        if (fd >= 0) {
            claim.lock_ = std::make_shared<FileLock>(fd);
            return claim;
        }
        const std::string folder = detail::ParentFolder(path);
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd < 0) {
            if (errno == ENOENT || errno == ENOTDIR)
                RaiseDbError(kErrInvalidPath, kSrcEngine, folder);
            RaiseDbFileError(kErrNoPermission, kSrcEngine, folder, folder);
        }
        auto folderLock = std::make_shared<FileLock>(folderFd);
        // Claimers of a missing file put one there in turn, each while it holds the folder;
        // the wait is as long as one copy. A claimer that never lets go counts as one that
        // holds the file.
        for (int waited = 0; flock(folderFd, LOCK_EX | LOCK_NB) != 0; waited += kFolderWaitStep) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                break;
            if (waited >= kFolderWaitLimit)
                RaiseDbError(kErrFileInUse, kSrcEngine, path);
            usleep(kFolderWaitStep * 1000);
        }
        if (!PathExists(path)) {
            claim.lock_ = std::move(folderLock);
            claim.missing_ = true;
            return claim;
        }
    }
}

bool DatabaseClaim::held() const
{
    return lock_ != nullptr;
}

bool DatabaseClaim::fileExists() const
{
    return held() && !missing_;
}

void DatabaseClaim::keepAs(const std::string& keptPath)
{
    if (!fileExists())
        RaiseDbError(kErrFileNotFound, kSrcEngine, path_);
    if (::link(path_.c_str(), keptPath.c_str()) != 0) {
        if (errno == EEXIST)
            RaiseDbError(kErrDatabaseExists, kSrcEngine);
        CopyFileWhole(path_, keptPath, WhenTaken::Refuse, kSrcEngine);
    }
    if (PathExists(path_ + "-wal") && std::rename((path_ + "-wal").c_str(), (keptPath + "-wal").c_str()) != 0)
        RaiseFileError(errno, "Can't rename " + path_ + "-wal to " + keptPath + "-wal", kSrcEngine);
    ::unlink((path_ + "-shm").c_str());
    FlushToDisk(detail::ParentFolder(keptPath), kSrcEngine);
}

void DatabaseClaim::replaceWith(const std::string& source)
{
    if (!held() || lock_.use_count() > 1)
        RaiseDbError(kErrInvalidOperation, kSrcEngine, "replace");
    // Only a holder of this claim writes a replacement: whatever another left under a
    // temporary name of this path was left by a run that ended before its rename.
    const std::string temporaries = "." + path_.substr(path_.find_last_of('/') + 1) + ".partial-";
    RemoveEntries(detail::ParentFolder(path_), [&](const std::string& name) {
        return name.compare(0, temporaries.size(), temporaries) == 0 && IsTemporaryName(name);
    });
    PendingFile copy(path_);
    auto replacement = std::make_shared<FileLock>(CopyIntoNewFile(source, copy.path(), path_, kSrcEngine));
    // Nobody else knows the new file yet: its lock is taken at once, so it is claimed the
    // moment it has its name.
    if (flock(replacement->fd, LOCK_EX | LOCK_NB) != 0 && errno != ENOLCK && errno != EOPNOTSUPP)
        RaiseDbError(kErrFileInUse, kSrcEngine, path_);
    // The old file's log would be read into the new file; while the claim holds the old file
    // (or the folder of a missing one) nobody else reads it.
    RemoveLogs(path_);
    copy.publish(WhenTaken::Replace, kSrcEngine);
    lock_ = std::move(replacement);
    missing_ = false;
}

void DatabaseClaim::release()
{
    lock_.reset();
    missing_ = false;
}

}  // namespace vldb
