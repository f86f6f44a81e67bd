/*
 * Collects an encoded file in memory and puts it on disk in one step, and holds the size, palette
 * and row helpers the codecs share. Opening a file destination creates only an empty temporary
 * file; appended bytes stay in the vector until ISCloseDest writes them out and renames the file.
 * An open descriptor marks a file destination still unfinished, which is what the destructor and
 * the close go by.
 */
#include "platform/imglib/codecs/ISCodecs.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/imglib/codecs/ISCodecsInternal.h"

namespace islib {

namespace {

// Tells apart destinations opened by one process, on any thread, even for the same path; the
// process id in the name separates processes.
std::atomic<uint64_t> gTempCounter{0};

// A write may take fewer bytes than asked, so it loops over the rest. On false, errno is that of
// the failed write.
bool writeAll(int fd, const uint8_t* data, size_t count)
{
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        count -= size_t(n);
    }
    return true;
}

} // namespace

ISDest::~ISDest()
{
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tempPath_.c_str());
    }
}

void ISDest::append(const void* data, size_t count)
{
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + count);
}

std::unique_ptr<ISDest> ISOpenFileDest(const std::string& path)
{
    if (path.empty()) {
        ISSetLastError(IS_ERR_FILEOPEN);
        return nullptr;
    }
    // The file is written beside its final name and renamed over it only when complete, so
    // a failed write leaves a file of that name as it was.
    const std::string temp = path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(++gTempCounter);
    // O_EXCL makes the open fail rather than reuse a file already bearing the temporary name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        ISSetLastError(IS_ERR_FILEOPEN);
        errno = error;
        return nullptr;
    }
    auto dest = std::unique_ptr<ISDest>(new ISDest);
    dest->fd_ = fd;
    dest->path_ = path;
    dest->tempPath_ = temp;
    return dest;
}

std::unique_ptr<ISDest> ISOpenMemoryDest()
{
    return std::unique_ptr<ISDest>(new ISDest);
}

uint64_t ISGetSize(const ISDest& dest)
{
    return dest.bytes().size();
}

bool ISCloseDest(std::unique_ptr<ISDest>& dest)
{
    if (!dest)
        return false;
    if (dest->fd_ < 0)
        return true;
    const bool written = writeAll(dest->fd_, dest->bytes_.data(), dest->bytes_.size());
    const bool closed = ::close(dest->fd_) == 0;
    // Keeps the destructor from closing the descriptor again and from unlinking; the failure
    // branch below therefore removes the temporary file itself.
    dest->fd_ = -1;
    if (!written || !closed || ::rename(dest->tempPath_.c_str(), dest->path_.c_str()) != 0) {
        // Saved because the unlink and the release may change errno before the caller reads it.
        const int error = errno;
        ::unlink(dest->tempPath_.c_str());
        dest.reset();
        ISSetLastError(IS_ERR_FILEWRITE);
        errno = error;
        return false;
    }
    dest.reset();
    return true;
}

namespace codec {

bool acceptableSize(int64_t width, int64_t height, int32_t errorCode)
{
    if (width <= 0 || height <= 0) {
        ISSetLastError(errorCode);
        return false;
    }
    // Measured at 24 bits whatever depth the caller wants, so an 8-bit request meets the same cap.
    if (uint64_t(width) * uint64_t(height) > kMaxPixels
        || PixelBlock::imageBytes(width, height, 24) > kMaxBlockBytes) {
        ISSetLastError(IS_ERR_MEMORY);
        return false;
    }
    return true;
}

bool validWriteArgs(const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                    const Palette* palette, bool paletteOptional)
{
    if (!pixels || width <= 0 || height <= 0 || (bitsPerPixel != 8 && bitsPerPixel != 24)
        || (bitsPerPixel == 8 && !palette && !paletteOptional)) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    return true;
}

void greyPalette(Palette& palette, int levels)
{
    palette = {};
    for (int i = 0; i < levels && i < 256; ++i) {
        // Spreads the levels evenly over 0 to 255: 4 levels give 0, 85, 170, 255. Entries past the
        // last level stay zero.
        const auto v = uint8_t(levels > 1 ? i * 255 / (levels - 1) : 0);
        palette[size_t(i)] = RGBQuad{v, v, v, 0};
    }
}

void preferHugePages(PixelBlock& block)
{
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<uintptr_t>(block.data());
    // Rounds the start up and the end down to whole 2 MiB pages inside the block: one from 1 MiB
    // to 4 MiB is advised from 2 to 4.
    const uintptr_t start = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (begin + block.size()) & ~(kHugePage - 1);
    if (block && end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

bool rowsFor(const ISPlaceRows* place, int32_t width, int32_t height, int bitsPerPixel, PixelBlock& block,
             ISRowTarget& target)
{
    if (place) {
        target = (*place)(width, height);
        return target.first != nullptr;
    }
    block = PixelBlock::allocate(PixelBlock::imageBytes(width, height, bitsPerPixel));
    if (!block)
        return false;
    preferHugePages(block);
    target = {block.data(), ptrdiff_t(PixelBlock::imageBytes(width, 1, bitsPerPixel))};
    return true;
}

bool rowProgress(int64_t row, int64_t rows)
{
    // Reports at every 64th row and at the end: for 100 rows, at 0, 64 and 100.
    if ((row & 63) != 0 && row != rows)
        return true;
    return ISReportProgress(uint32_t(row), uint32_t(rows));
}

} // namespace codec
} // namespace islib
