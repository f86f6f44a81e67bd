// The stand-ins for the C library's write calls that make the full disk of FullDisk.h. A test
// program that uses FullDisk links them in, and its libraries' calls reach them before the C
// library's own (the program's definitions come first); each passes its write on to the C
// library's call unless the disk is full for it.
//
// No system header that declares these calls is read here, so that their names stay the
// names defined below whatever the header would map them to.

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <string>

#include "common/FullDisk.h"

extern "C" {
ssize_t readlink(const char* path, char* buffer, size_t size);
off_t lseek(int fd, off_t offset, int whence);
}

namespace fulldisk {

State& Current()
{
    static State state;
    return state;
}

namespace {

template <class Call>
Call Real(const char* name)
{
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

bool IsLog(int fd)
{
    char target[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    const std::string path(target, n > 0 ? size_t(n) : 0);
    return path.size() > 4 && path.compare(path.size() - 4, 4, "-wal") == 0;
}

// True when the write of count bytes at offset (-1: where the file's position is) would make
// a regular file longer and the disk has no room for it; errno is ENOSPC then.
bool Refused(int fd, long long offset, size_t count)
{
    State& s = Current();
    if (!s.full || count == 0)
        return false;
    const int saved = errno;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = saved;
        return false;
    }
    if (offset < 0) {
        const int flags = fcntl(fd, F_GETFL);
        offset = flags >= 0 && (flags & O_APPEND) != 0 ? st.st_size : lseek(fd, 0, SEEK_CUR);
    }
    errno = saved;
    if (offset + static_cast<long long>(count) <= st.st_size)
        return false;
    if (s.room == Room::ForLogsOnly && IsLog(fd))
        return false;
    if (s.roomForWrites > 0) {
        --s.roomForWrites;
        return false;
    }
    ++s.refused;
    errno = ENOSPC;
    return true;
}

size_t Total(const struct iovec* iov, int count)
{
    size_t total = 0;
    for (int i = 0; i < count; ++i)
        total += iov[i].iov_len;
    return total;
}

}  // namespace
}  // namespace fulldisk

using fulldisk::Real;
using fulldisk::Refused;

extern "C" {

ssize_t write(int fd, const void* buffer, size_t count)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    return Refused(fd, -1, count) ? -1 : real(fd, buffer, count);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return Refused(fd, offset, count) ? -1 : real(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return Refused(fd, offset, count) ? -1 : real(fd, buffer, count, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int count)
{
    static const auto real = Real<ssize_t (*)(int, const struct iovec*, int)>("writev");
    return Refused(fd, -1, fulldisk::Total(iov, count)) ? -1 : real(fd, iov, count);
}

ssize_t sendfile(int out, int in, off_t* offset, size_t count)
{
    static const auto real = Real<ssize_t (*)(int, int, off_t*, size_t)>("sendfile");
    return Refused(out, -1, count) ? -1 : real(out, in, offset, count);
}

ssize_t sendfile64(int out, int in, off64_t* offset, size_t count)
{
    static const auto real = Real<ssize_t (*)(int, int, off64_t*, size_t)>("sendfile64");
    return Refused(out, -1, count) ? -1 : real(out, in, offset, count);
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t count, unsigned flags)
{
    static const auto real = Real<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned)>("copy_file_range");
    return Refused(out, outOffset ? *outOffset : -1, count) ? -1 : real(in, inOffset, out, outOffset, count, flags);
}

}  // extern "C"
