#pragma once
// Helpers shared by the effect routines of the imaging library (not part of its API).

#include "platform/imglib/ISLib.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace islib::detail {

inline uint8_t clampByte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Fixed point of the integer kernels: weights sum to 1 << kShift.
inline constexpr int kShift = 14;
inline constexpr int32_t kOne = 1 << kShift;
inline constexpr int32_t kHalf = 1 << (kShift - 1);

inline size_t rowBytes(int32_t w) { return size_t(w) * 3; }

// Refuses sizes that are not positive or too large to address; sets IS_ERR_BADPARAM.
inline bool validSize(int32_t w, int32_t h)
{
    if (w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) * 3 > kMaxBlockBytes) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    return true;
}

inline bool validImage(const void* p, int32_t w, int32_t h)
{
    if (!p) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    return validSize(w, h);
}

// Scratch memory that a routine needs for one call; false (IS_ERR_MEMORY) when short.
template <typename T>
bool reserveScratch(std::vector<T>& v, size_t n)
{
    try {
        v.resize(n);
        return true;
    } catch (const std::bad_alloc&) {
        ISSetLastError(IS_ERR_MEMORY);
        return false;
    }
}

// Copies one 24-bit row into out with `pad` pixels on each side repeating the edge pixels,
// so a horizontal kernel can run over the row without tests.
inline void padRow(const uint8_t* row, int32_t w, int32_t pad, uint8_t* out)
{
    for (int32_t i = 0; i < pad; ++i)
        std::memcpy(out + size_t(i) * 3, row, 3);
    std::memcpy(out + size_t(pad) * 3, row, rowBytes(w));
    uint8_t* tail = out + (size_t(pad) + size_t(w)) * 3;
    const uint8_t* last = row + (size_t(w) - 1) * 3;
    for (int32_t i = 0; i < pad; ++i)
        std::memcpy(tail + size_t(i) * 3, last, 3);
}

// Progress of a row loop: reports (y, h) and answers false when the callback stopped it.
inline bool rowProgress(int32_t y, int32_t h)
{
    return ISReportProgress(uint32_t(y), uint32_t(h));
}

// Runs rowFn(sourceRow, destinationRow) over the rows of two 24-bit images of one size,
// with progress; false when the callback stopped it.
template <typename RowFn>
bool eachRow(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, RowFn rowFn)
{
    const size_t bytes = rowBytes(w);
    for (int32_t y = 0; y < h; ++y) {
        if (!rowProgress(y, h))
            return false;
        rowFn(src + size_t(y) * bytes, dst + size_t(y) * bytes);
    }
    return true;
}

inline void splitColor(uint32_t c, uint8_t out[3])
{
    out[0] = uint8_t(c & 0xFF);
    out[1] = uint8_t((c >> 8) & 0xFF);
    out[2] = uint8_t((c >> 16) & 0xFF);
}

// A window of image rows prepared one at a time (padded, or already filtered across):
// row(i) hands out the prepared copy of source row i clamped into 0..h-1, preparing it
// on first use. Holds `count` rows, enough for every kernel window of that height.
class RowRing {
public:
    using Producer = std::function<void(int32_t row, uint8_t* out)>;

    bool init(size_t bytes, int32_t h, int32_t count, Producer produce)
    {
        bytes_ = bytes;
        h_ = h;
        count_ = count;
        produce_ = std::move(produce);
        if (!reserveScratch(store_, bytes * size_t(count)) || !reserveScratch(tags_, size_t(count)))
            return false;
        std::fill(tags_.begin(), tags_.end(), -1);
        return true;
    }

    const uint8_t* row(int32_t i)
    {
        i = std::clamp(i, 0, h_ - 1);
        const size_t slot = size_t(i % count_);
        uint8_t* p = store_.data() + slot * bytes_;
        if (tags_[slot] != i) {
            produce_(i, p);
            tags_[slot] = i;
        }
        return p;
    }

private:
    size_t bytes_ = 0;
    int32_t h_ = 0, count_ = 0;
    Producer produce_;
    std::vector<uint8_t> store_;
    std::vector<int32_t> tags_;
};

} // namespace islib::detail
