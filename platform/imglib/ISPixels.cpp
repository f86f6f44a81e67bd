#include "platform/imglib/ISPixels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace islib {

namespace {

bool fail(int32_t code)
{
    ISSetLastError(code);
    return false;
}

// True when width x height pixels of bytesPerPixel fit in `available` bytes.
bool sizeFits(size_t available, int32_t width, int32_t height, int bytesPerPixel)
{
    if (width <= 0 || height <= 0)
        return false;
    return uint64_t(width) * uint64_t(height) * uint64_t(bytesPerPixel) <= available;
}

inline uint32_t colourKey(const uint8_t* p)
{
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

// Progress once per row, for loops over `total` rows.
inline bool rowDone(uint32_t done, uint32_t total)
{
    return ISReportProgress(done, total);
}

// A small open-addressing set of 24-bit colours with an index for each, for images of few
// colours. Keys are stored + 1 so that 0 marks a free slot.
class ColourTable {
public:
    explicit ColourTable(uint32_t maxColours)
        : mask_(std::bit_ceil(std::max<uint32_t>(maxColours * 4, 64)) - 1), keys_(mask_ + 1, 0), values_(mask_ + 1, 0)
    {
    }
    // The slot of the key; inserted with the next index when new. Returns false when the
    // table already holds `limit` colours and this one is new.
    bool find(uint32_t key, uint32_t limit, uint8_t& index)
    {
        uint32_t slot = (key * 2654435761u) >> 8 & mask_;
        while (true) {
            if (keys_[slot] == key + 1) {
                index = uint8_t(values_[slot]);
                return true;
            }
            if (keys_[slot] == 0)
                break;
            slot = (slot + 1) & mask_;
        }
        if (count_ >= limit) {
            ++count_;
            return false;
        }
        keys_[slot] = key + 1;
        values_[slot] = count_;
        order_.push_back(key);
        index = uint8_t(count_);
        ++count_;
        return true;
    }
    uint32_t count() const { return count_; }
    const std::vector<uint32_t>& colours() const { return order_; }

private:
    uint32_t mask_;
    std::vector<uint32_t> keys_;
    std::vector<uint32_t> values_;
    std::vector<uint32_t> order_;
    uint32_t count_ = 0;
};

// Distinct colours up to limit + 1, with their indexes in first-seen order written to
// `indexes` when given.
uint32_t collectFewColours(const uint8_t* rgb, int32_t width, int32_t height, uint32_t limit,
                           ColourTable& table, uint8_t* indexes)
{
    uint32_t lastKey = 0xFFFFFFFFu;
    uint8_t lastIndex = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* p = rgb + size_t(y) * width * 3;
        uint8_t* out = indexes ? indexes + size_t(y) * width : nullptr;
        for (int32_t x = 0; x < width; ++x, p += 3) {
            const uint32_t key = colourKey(p);
            if (key != lastKey) {
                if (!table.find(key, limit, lastIndex))
                    return table.count();
                lastKey = key;
            }
            if (out)
                out[x] = lastIndex;
        }
    }
    return table.count();
}

// ---- Palette choice: median cut over a 5-bit histogram, refined by k-means ----

constexpr int kBits = 5;
constexpr int kSide = 1 << kBits;
constexpr int kBins = kSide * kSide * kSide;

inline int binOf(int r, int g, int b)
{
    return ((r >> (8 - kBits)) << (2 * kBits)) | ((g >> (8 - kBits)) << kBits) | (b >> (8 - kBits));
}

struct Histogram {
    std::vector<uint32_t> count = std::vector<uint32_t>(kBins, 0);
    std::vector<uint64_t> sum[3] = {std::vector<uint64_t>(kBins, 0), std::vector<uint64_t>(kBins, 0),
                                    std::vector<uint64_t>(kBins, 0)};
};

struct Box {
    int lo[3], hi[3];   // inclusive bin bounds per channel
    uint64_t pixels = 0;
    double error = 0;   // weighted squared distance of its bins from their mean
};

void measureBox(const Histogram& h, Box& box)
{
    uint64_t n = 0;
    double s[3] = {0, 0, 0}, s2 = 0;
    int lo[3] = {kSide, kSide, kSide}, hi[3] = {-1, -1, -1};
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const int bin = (r << (2 * kBits)) | (g << kBits) | b;
                const uint32_t c = h.count[bin];
                if (c == 0)
                    continue;
                n += c;
                const int at[3] = {r, g, b};
                for (int k = 0; k < 3; ++k) {
                    const double v = double(h.sum[k][bin]);
                    s[k] += v;
                    s2 += v * v / c;
                    lo[k] = std::min(lo[k], at[k]);
                    hi[k] = std::max(hi[k], at[k]);
                }
            }
    box.pixels = n;
    if (n == 0) {
        box.error = 0;
        return;
    }
    std::copy(lo, lo + 3, box.lo);
    std::copy(hi, hi + 3, box.hi);
    box.error = s2 - (s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) / double(n);
}

// Splits `box` at the weighted median of its widest channel; false when it cannot split.
bool splitBox(const Histogram& h, Box& box, Box& other)
{
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (box.hi[k] - box.lo[k] > box.hi[axis] - box.lo[axis])
            axis = k;
    if (box.hi[axis] == box.lo[axis])
        return false;
    std::vector<uint64_t> slice(kSide, 0);
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const int at[3] = {r, g, b};
                slice[at[axis]] += h.count[(r << (2 * kBits)) | (g << kBits) | b];
            }
    uint64_t running = 0;
    int cut = box.lo[axis];
    for (int v = box.lo[axis]; v < box.hi[axis]; ++v) {
        running += slice[v];
        cut = v;
        if (running * 2 >= box.pixels)
            break;
    }
    other = box;
    box.hi[axis] = cut;
    other.lo[axis] = cut + 1;
    measureBox(h, box);
    measureBox(h, other);
    return true;
}

inline int distance2(int r, int g, int b, const RGBQuad& q)
{
    const int dr = r - q.red, dg = g - q.green, db = b - q.blue;
    return dr * dr + dg * dg + db * db;
}

int nearestEntry(int r, int g, int b, const Palette& palette, int entries)
{
    int best = 0, bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < entries; ++i) {
        const int d = distance2(r, g, b, palette[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Chooses up to `colors` entries; returns the number chosen, 0 when stopped.
int choosePalette(const uint8_t* rgb, int32_t width, int32_t height, int32_t colors, Palette& palette,
                  uint32_t progressTotal)
{
    Histogram h;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* p = rgb + size_t(y) * width * 3;
        for (int32_t x = 0; x < width; ++x, p += 3) {
            const int bin = binOf(p[0], p[1], p[2]);
            ++h.count[bin];
            h.sum[0][bin] += p[0];
            h.sum[1][bin] += p[1];
            h.sum[2][bin] += p[2];
        }
        if (!rowDone(uint32_t(y + 1), progressTotal))
            return 0;
    }
    std::vector<Box> boxes(1);
    boxes[0] = Box{{0, 0, 0}, {kSide - 1, kSide - 1, kSide - 1}};
    measureBox(h, boxes[0]);
    while (int32_t(boxes.size()) < colors) {
        auto worst = std::max_element(boxes.begin(), boxes.end(),
                                      [](const Box& a, const Box& b) { return a.error < b.error; });
        if (worst->error <= 0)
            break;
        Box other;
        if (!splitBox(h, *worst, other)) {
            worst->error = 0;
            continue;
        }
        boxes.push_back(other);
    }

    // Bins in use, each as the mean of its pixels, for the refinement.
    struct UsedBin { float r, g, b; uint32_t n; };
    std::vector<UsedBin> used;
    for (int bin = 0; bin < kBins; ++bin)
        if (const uint32_t c = h.count[bin])
            used.push_back({float(h.sum[0][bin]) / c, float(h.sum[1][bin]) / c, float(h.sum[2][bin]) / c, c});

    const int entries = int(boxes.size());
    std::vector<double> acc(size_t(entries) * 4);
    for (int i = 0; i < entries; ++i) {
        double s[3] = {0, 0, 0};
        uint64_t n = 0;
        const Box& box = boxes[i];
        for (int r = box.lo[0]; r <= box.hi[0]; ++r)
            for (int g = box.lo[1]; g <= box.hi[1]; ++g)
                for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                    const int bin = (r << (2 * kBits)) | (g << kBits) | b;
                    n += h.count[bin];
                    for (int k = 0; k < 3; ++k)
                        s[k] += double(h.sum[k][bin]);
                }
        n = std::max<uint64_t>(n, 1);
        palette[i] = RGBQuad{uint8_t(std::lround(s[2] / n)), uint8_t(std::lround(s[1] / n)),
                             uint8_t(std::lround(s[0] / n)), 0};
    }
    // Two rounds of k-means move each entry to the mean of the colours nearest to it.
    for (int round = 0; round < 2; ++round) {
        std::fill(acc.begin(), acc.end(), 0.0);
        for (const UsedBin& u : used) {
            const int i = nearestEntry(int(u.r + 0.5f), int(u.g + 0.5f), int(u.b + 0.5f), palette, entries);
            acc[i * 4 + 0] += double(u.r) * u.n;
            acc[i * 4 + 1] += double(u.g) * u.n;
            acc[i * 4 + 2] += double(u.b) * u.n;
            acc[i * 4 + 3] += u.n;
        }
        for (int i = 0; i < entries; ++i)
            if (const double n = acc[i * 4 + 3]; n > 0)
                palette[i] = RGBQuad{uint8_t(std::lround(acc[i * 4 + 2] / n)), uint8_t(std::lround(acc[i * 4 + 1] / n)),
                                     uint8_t(std::lround(acc[i * 4 + 0] / n)), 0};
    }
    return entries;
}

// A palette of the exact colours when there are no more than `colors`; false otherwise.
bool exactPalette(const uint8_t* rgb, int32_t width, int32_t height, int32_t colors, Palette& palette,
                  uint8_t* indexes)
{
    ColourTable table{uint32_t(colors)};
    if (collectFewColours(rgb, width, height, uint32_t(colors), table, indexes) > uint32_t(colors))
        return false;
    palette.fill(RGBQuad{});
    const std::vector<uint32_t>& found = table.colours();
    for (size_t i = 0; i < found.size(); ++i)
        palette[i] = RGBQuad{uint8_t(found[i]), uint8_t(found[i] >> 8), uint8_t(found[i] >> 16), 0};
    return true;
}

// ---- Area-average resampling ----

// Weights of the source samples that cover each target sample along one axis.
struct AxisWeights {
    std::vector<int32_t> first;    // first source index of each target
    std::vector<int32_t> count;    // number of source samples
    std::vector<int32_t> offset;   // into weight
    std::vector<float> weight;
};

AxisWeights axisWeights(int32_t source, int32_t target)
{
    AxisWeights w;
    w.first.resize(target);
    w.count.resize(target);
    w.offset.resize(target);
    const double scale = double(source) / target;
    for (int32_t t = 0; t < target; ++t) {
        const double a = t * scale, b = (t + 1) * scale;
        const int32_t i0 = std::min<int32_t>(int32_t(a), source - 1);
        const int32_t i1 = std::min<int32_t>(int32_t(std::ceil(b)) - 1, source - 1);
        w.first[t] = i0;
        w.count[t] = std::max(i1 - i0 + 1, 1);
        w.offset[t] = int32_t(w.weight.size());
        double total = 0;
        for (int32_t i = i0; i < i0 + w.count[t]; ++i) {
            const double cover = std::min<double>(b, i + 1) - std::max<double>(a, i);
            w.weight.push_back(float(std::max(cover, 0.0)));
            total += std::max(cover, 0.0);
        }
        for (int32_t k = 0; k < w.count[t]; ++k)
            w.weight[w.offset[t] + k] = total > 0 ? float(w.weight[w.offset[t] + k] / total) : 1.0f / w.count[t];
    }
    return w;
}

void resampleRow(const uint8_t* src, const AxisWeights& w, int32_t targetWidth, float* out)
{
    for (int32_t t = 0; t < targetWidth; ++t) {
        const uint8_t* p = src + size_t(w.first[t]) * 3;
        const float* weight = w.weight.data() + w.offset[t];
        float r = 0, g = 0, b = 0;
        for (int32_t k = 0; k < w.count[t]; ++k, p += 3) {
            r += weight[k] * p[0];
            g += weight[k] * p[1];
            b += weight[k] * p[2];
        }
        out[t * 3] = r;
        out[t * 3 + 1] = g;
        out[t * 3 + 2] = b;
    }
}

// The clipped rectangle of `top` laid on `bottom` at (x, y); false when nothing overlaps.
struct Overlap {
    int32_t srcX, srcY, dstX, dstY, width, height;
};
bool overlapOf(int32_t bottomWidth, int32_t bottomHeight, int32_t topWidth, int32_t topHeight,
               int32_t x, int32_t y, Overlap& o)
{
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + topWidth, bottomWidth);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + topHeight, bottomHeight);
    if (x1 <= x0 || y1 <= y0)
        return false;
    o = {int32_t(x0 - x), int32_t(y0 - y), int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
    return true;
}

template <class PixelOp>
bool overlayRows(std::span<uint8_t> bottom, int32_t bottomWidth, int32_t bottomHeight,
                 std::span<const uint8_t> top, int32_t topWidth, int32_t topHeight, int32_t x, int32_t y,
                 PixelOp op)
{
    if (!sizeFits(bottom.size(), bottomWidth, bottomHeight, 3) || !sizeFits(top.size(), topWidth, topHeight, 3))
        return fail(IS_ERR_BADPARAM);
    Overlap o;
    if (!overlapOf(bottomWidth, bottomHeight, topWidth, topHeight, x, y, o))
        return true;
    for (int32_t row = 0; row < o.height; ++row) {
        uint8_t* d = bottom.data() + (size_t(o.dstY + row) * bottomWidth + o.dstX) * 3;
        const uint8_t* s = top.data() + (size_t(o.srcY + row) * topWidth + o.srcX) * 3;
        op(d, s, o.width);
        if (!rowDone(uint32_t(row + 1), uint32_t(o.height)))
            return false;
    }
    return true;
}

} // namespace

uint32_t ISCountRGBColors(std::span<const uint8_t> rgb, int32_t width, int32_t height)
{
    if (!sizeFits(rgb.size(), width, height, 3))
        return fail(IS_ERR_BADPARAM), 0;
    const size_t pixels = size_t(width) * height;
    if (pixels <= 4096) {
        std::vector<uint32_t> keys(pixels);
        for (size_t i = 0; i < pixels; ++i)
            keys[i] = colourKey(rgb.data() + i * 3);
        std::sort(keys.begin(), keys.end());
        return uint32_t(std::unique(keys.begin(), keys.end()) - keys.begin());
    }
    // One bit for each of the 2^24 colours.
    std::vector<uint64_t> seen(size_t(1) << 18, 0);
    const uint8_t* p = rgb.data();
    for (size_t i = 0; i < pixels; ++i, p += 3) {
        const uint32_t key = colourKey(p);
        seen[key >> 6] |= uint64_t(1) << (key & 63);
    }
    uint64_t count = 0;
    for (uint64_t word : seen)
        count += std::popcount(word);
    return uint32_t(count);
}

uint32_t ISCountRGBColorsUpTo(std::span<const uint8_t> rgb, int32_t width, int32_t height, uint32_t limit)
{
    if (!sizeFits(rgb.size(), width, height, 3))
        return fail(IS_ERR_BADPARAM), 0;
    if (limit >= 4096)
        return std::min(ISCountRGBColors(rgb, width, height), limit + 1);
    ColourTable table(limit);
    return collectFewColours(rgb.data(), width, height, limit, table, nullptr);
}

bool ISRGBToDIB(std::span<const uint8_t> rgb, int32_t width, int32_t height, std::span<uint8_t> dib, size_t dibStride)
{
    if (!sizeFits(rgb.size(), width, height, 3) || dibStride < size_t(width) * 4 ||
        uint64_t(dibStride) * height > dib.size())
        return fail(IS_ERR_BADPARAM);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = rgb.data() + size_t(y) * width * 3;
        uint32_t* d = reinterpret_cast<uint32_t*>(dib.data() + size_t(y) * dibStride);
        for (int32_t x = 0; x < width; ++x, s += 3)
            d[x] = 0xFF000000u | (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2];
    }
    return true;
}

bool IS8BitToDIB(std::span<const uint8_t> pixels8, int32_t width, int32_t height, const Palette& palette,
                 std::span<uint8_t> dib, size_t dibStride)
{
    if (!sizeFits(pixels8.size(), width, height, 1) || dibStride < size_t(width) * 4 ||
        uint64_t(dibStride) * height > dib.size())
        return fail(IS_ERR_BADPARAM);
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = 0xFF000000u | (uint32_t(palette[i].red) << 16) | (uint32_t(palette[i].green) << 8) | palette[i].blue;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = pixels8.data() + size_t(y) * width;
        uint32_t* d = reinterpret_cast<uint32_t*>(dib.data() + size_t(y) * dibStride);
        for (int32_t x = 0; x < width; ++x)
            d[x] = lut[s[x]];
    }
    return true;
}

bool IS8BitToRGB(std::span<const uint8_t> pixels8, int32_t width, int32_t height, const Palette& palette,
                 std::span<uint8_t> rgb)
{
    if (!sizeFits(pixels8.size(), width, height, 1) || !sizeFits(rgb.size(), width, height, 3))
        return fail(IS_ERR_BADPARAM);
    uint8_t lut[256][3];
    for (int i = 0; i < 256; ++i) {
        lut[i][0] = palette[i].red;
        lut[i][1] = palette[i].green;
        lut[i][2] = palette[i].blue;
    }
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = pixels8.data() + size_t(y) * width;
        uint8_t* d = rgb.data() + size_t(y) * width * 3;
        for (int32_t x = 0; x < width; ++x, d += 3) {
            const uint8_t* c = lut[s[x]];
            d[0] = c[0];
            d[1] = c[1];
            d[2] = c[2];
        }
        if (!rowDone(uint32_t(y + 1), uint32_t(height)))
            return false;
    }
    return true;
}

bool ISGet8BitPaletteFromRGB(std::span<const uint8_t> rgb, int32_t width, int32_t height, int32_t colors,
                             Palette& palette)
{
    if (!sizeFits(rgb.size(), width, height, 3) || colors < 2 || colors > 256)
        return fail(IS_ERR_BADPARAM);
    if (exactPalette(rgb.data(), width, height, colors, palette, nullptr))
        return true;
    palette.fill(RGBQuad{});
    return choosePalette(rgb.data(), width, height, colors, palette, uint32_t(height)) > 0;
}

bool ISQuantizeRGBTo8Bit(std::span<const uint8_t> rgb, int32_t width, int32_t height, std::span<uint8_t> pixels8,
                         int32_t colors, Palette& palette)
{
    if (!sizeFits(rgb.size(), width, height, 3) || !sizeFits(pixels8.size(), width, height, 1) || colors < 2 ||
        colors > 256)
        return fail(IS_ERR_BADPARAM);
    if (exactPalette(rgb.data(), width, height, colors, palette, pixels8.data()))
        return true;
    palette.fill(RGBQuad{});
    const uint32_t total = uint32_t(height) * 2;
    const int entries = choosePalette(rgb.data(), width, height, colors, palette, total);
    if (entries == 0)
        return false;
    // Nearest entry for each 6-bit cell of the colour cube, found on first use.
    constexpr int kCellBits = 6;
    std::vector<int16_t> nearest(size_t(1) << (3 * kCellBits), -1);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* p = rgb.data() + size_t(y) * width * 3;
        uint8_t* out = pixels8.data() + size_t(y) * width;
        for (int32_t x = 0; x < width; ++x, p += 3) {
            const uint32_t cell = (uint32_t(p[0] >> 2) << 12) | (uint32_t(p[1] >> 2) << 6) | (p[2] >> 2);
            int16_t index = nearest[cell];
            if (index < 0) {
                // The centre of the cell stands for all its colours.
                index = int16_t(nearestEntry((p[0] & 0xFC) | 2, (p[1] & 0xFC) | 2, (p[2] & 0xFC) | 2, palette, entries));
                nearest[cell] = index;
            }
            out[x] = uint8_t(index);
        }
        if (!rowDone(uint32_t(height + y + 1), total))
            return false;
    }
    return true;
}

bool ISDecimateRGB(std::span<const uint8_t> src, int32_t srcWidth, int32_t srcHeight, std::span<uint8_t> dst,
                   int32_t dstWidth, int32_t dstHeight)
{
    if (!sizeFits(src.size(), srcWidth, srcHeight, 3) || !sizeFits(dst.size(), dstWidth, dstHeight, 3))
        return fail(IS_ERR_BADPARAM);
    const AxisWeights across = axisWeights(srcWidth, dstWidth);
    const AxisWeights down = axisWeights(srcHeight, dstHeight);
    const size_t rowFloats = size_t(dstWidth) * 3;
    // The last two resampled source rows: neighbouring target rows share at most one.
    std::vector<float> cache[2] = {std::vector<float>(rowFloats), std::vector<float>(rowFloats)};
    int32_t cached[2] = {-1, -1};
    int next = 0;
    std::vector<float> acc(rowFloats);
    for (int32_t t = 0; t < dstHeight; ++t) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (int32_t k = 0; k < down.count[t]; ++k) {
            const int32_t row = down.first[t] + k;
            int slot = cached[0] == row ? 0 : cached[1] == row ? 1 : -1;
            if (slot < 0) {
                slot = next;
                next ^= 1;
                resampleRow(src.data() + size_t(row) * srcWidth * 3, across, dstWidth, cache[slot].data());
                cached[slot] = row;
            }
            const float w = down.weight[down.offset[t] + k];
            const float* h = cache[slot].data();
            for (size_t i = 0; i < rowFloats; ++i)
                acc[i] += w * h[i];
        }
        uint8_t* d = dst.data() + size_t(t) * rowFloats;
        for (size_t i = 0; i < rowFloats; ++i)
            d[i] = uint8_t(std::clamp(acc[i] + 0.5f, 0.0f, 255.0f));
        if (!rowDone(uint32_t(t + 1), uint32_t(dstHeight)))
            return false;
    }
    return true;
}

bool ISCropRGB(std::span<const uint8_t> src, int32_t srcWidth, int32_t srcHeight, std::span<uint8_t> dst,
               int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (!sizeFits(src.size(), srcWidth, srcHeight, 3) || !sizeFits(dst.size(), width, height, 3) || left < 0 ||
        top < 0 || int64_t(left) + width > srcWidth || int64_t(top) + height > srcHeight)
        return fail(IS_ERR_BADPARAM);
    const size_t rowBytes = size_t(width) * 3;
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(dst.data() + size_t(y) * rowBytes, src.data() + (size_t(top + y) * srcWidth + left) * 3, rowBytes);
    return true;
}

bool ISOverlayRGB(std::span<uint8_t> bottom, int32_t bottomWidth, int32_t bottomHeight,
                  std::span<const uint8_t> top, int32_t topWidth, int32_t topHeight, int32_t x, int32_t y,
                  double opacity)
{
    if (!(opacity >= 0.0))
        opacity = 0.0;
    if (opacity >= 1.0)
        return overlayRows(bottom, bottomWidth, bottomHeight, top, topWidth, topHeight, x, y,
                           [](uint8_t* d, const uint8_t* s, int32_t n) { std::memcpy(d, s, size_t(n) * 3); });
    const uint32_t a = uint32_t(std::lround(opacity * 256.0)), keep = 256 - a;
    return overlayRows(bottom, bottomWidth, bottomHeight, top, topWidth, topHeight, x, y,
                       [a, keep](uint8_t* d, const uint8_t* s, int32_t n) {
                           for (int32_t i = 0; i < n * 3; ++i)
                               d[i] = uint8_t((d[i] * keep + s[i] * a + 128) >> 8);
                       });
}

bool ISOverlayRGBTrans(std::span<uint8_t> bottom, int32_t bottomWidth, int32_t bottomHeight,
                       std::span<const uint8_t> top, int32_t topWidth, int32_t topHeight, int32_t x, int32_t y,
                       double opacity, uint32_t transColor)
{
    if (!(opacity >= 0.0))
        opacity = 0.0;
    const uint32_t a = uint32_t(std::lround(std::min(opacity, 1.0) * 256.0)), keep = 256 - a;
    const uint8_t tr = transColor & 0xFF, tg = (transColor >> 8) & 0xFF, tb = (transColor >> 16) & 0xFF;
    return overlayRows(bottom, bottomWidth, bottomHeight, top, topWidth, topHeight, x, y,
                       [=](uint8_t* d, const uint8_t* s, int32_t n) {
                           for (int32_t i = 0; i < n; ++i, d += 3, s += 3) {
                               if (s[0] == tr && s[1] == tg && s[2] == tb)
                                   continue;
                               d[0] = uint8_t((d[0] * keep + s[0] * a + 128) >> 8);
                               d[1] = uint8_t((d[1] * keep + s[1] * a + 128) >> 8);
                               d[2] = uint8_t((d[2] * keep + s[2] * a + 128) >> 8);
                           }
                       });
}

bool ISRGBToGrayScale24(std::span<uint8_t> rgb, int32_t width, int32_t height)
{
    if (!sizeFits(rgb.size(), width, height, 3))
        return fail(IS_ERR_BADPARAM);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = rgb.data() + size_t(y) * width * 3;
        for (int32_t x = 0; x < width; ++x, p += 3) {
            const uint8_t grey = uint8_t((19595u * p[0] + 38470u * p[1] + 7471u * p[2] + 32768u) >> 16);
            p[0] = p[1] = p[2] = grey;
        }
        if (!rowDone(uint32_t(y + 1), uint32_t(height)))
            return false;
    }
    return true;
}

bool ISFillRGB(std::span<uint8_t> rgb, int32_t width, int32_t height, uint8_t red, uint8_t green, uint8_t blue)
{
    if (!sizeFits(rgb.size(), width, height, 3))
        return fail(IS_ERR_BADPARAM);
    const size_t rowBytes = size_t(width) * 3;
    uint8_t* first = rgb.data();
    for (int32_t x = 0; x < width; ++x) {
        first[x * 3] = red;
        first[x * 3 + 1] = green;
        first[x * 3 + 2] = blue;
    }
    for (int32_t y = 1; y < height; ++y)
        std::memcpy(first + size_t(y) * rowBytes, first, rowBytes);
    return true;
}

bool ISMemCpy(std::span<uint8_t> dst, std::span<const uint8_t> src)
{
    if (dst.size() < src.size())
        return fail(IS_ERR_BUFTOOSMALL);
    if (!src.empty())
        std::memcpy(dst.data(), src.data(), src.size());
    return true;
}

} // namespace islib
