#pragma once
// A full disk as SQLite meets it, in this process: while a FullDisk lives, every write of
// SQLite that would make a file longer fails with ENOSPC, as on a disk without a free block.
// Writes inside a file's length still succeed (their blocks are the file's already). With
// room for logs only, the write-ahead logs may still grow: a commit succeeds and the flush
// that folds it into the database file finds the disk full.
//
// Made through SQLite's own hook for replacing the system calls of its file layer.

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace fulldisk {

enum class Room { None, ForLogsOnly };

inline Room& CurrentRoom()
{
    static Room room = Room::None;
    return room;
}

// True when the write would make the file longer and the disk has no room for it.
inline bool Refused(int fd, off_t offset, size_t count)
{
    struct stat st {};
    if (fstat(fd, &st) != 0 || static_cast<off_t>(offset + count) <= st.st_size)
        return false;
    if (CurrentRoom() == Room::ForLogsOnly) {
        char target[4096] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        const std::string path(target, n > 0 ? size_t(n) : 0);
        if (path.size() > 4 && path.compare(path.size() - 4, 4, "-wal") == 0)
            return false;
    }
    errno = ENOSPC;
    return true;
}

using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
using Pwrite64 = ssize_t (*)(int, const void*, size_t, off64_t);
using Write = ssize_t (*)(int, const void*, size_t);

inline Pwrite& RealPwrite()
{
    static Pwrite call = nullptr;
    return call;
}
inline Pwrite64& RealPwrite64()
{
    static Pwrite64 call = nullptr;
    return call;
}
inline Write& RealWrite()
{
    static Write call = nullptr;
    return call;
}

inline ssize_t FullPwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    return Refused(fd, offset, count) ? -1 : RealPwrite()(fd, buffer, count, offset);
}
inline ssize_t FullPwrite64(int fd, const void* buffer, size_t count, off64_t offset)
{
    return Refused(fd, offset, count) ? -1 : RealPwrite64()(fd, buffer, count, offset);
}
inline ssize_t FullWrite(int fd, const void* buffer, size_t count)
{
    return Refused(fd, lseek(fd, 0, SEEK_CUR), count) ? -1 : RealWrite()(fd, buffer, count);
}

class FullDisk {
public:
    explicit FullDisk(Room room = Room::None) : vfs_(sqlite3_vfs_find(nullptr))
    {
        CurrentRoom() = room;
        Swap("pwrite", RealPwrite(), &FullPwrite);
        Swap("pwrite64", RealPwrite64(), &FullPwrite64);
        Swap("write", RealWrite(), &FullWrite);
    }
    ~FullDisk()
    {
        for (const char* name : {"pwrite", "pwrite64", "write"})
            vfs_->xSetSystemCall(vfs_, name, nullptr);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    template <class Call>
    void Swap(const char* name, Call& real, Call replacement)
    {
        if (!real)
            real = reinterpret_cast<Call>(vfs_->xGetSystemCall(vfs_, name));
        if (real)
            vfs_->xSetSystemCall(vfs_, name, reinterpret_cast<sqlite3_syscall_ptr>(replacement));
    }

    sqlite3_vfs* vfs_;
};

}  // namespace fulldisk
