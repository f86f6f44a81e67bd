// Colour counting and reduction to a palette: the exact colours of an image of few colours,
// else a palette chosen by median cut over a 5-bit histogram, refined by k-means.
#include "platform/imglib/ISPixels.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/imglib/ISPixelsDetail.h"

namespace islib {

using namespace detail;

namespace {

// The key stays below 2^24, so key + 1 cannot wrap to the free mark 0.
inline uint32_t colourKey(const uint8_t* p)
{
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

// A small open-addressing set of 24-bit colours with an index for each, for images of few
// colours. Keys are stored + 1 so that 0 marks a free slot.
class ColourTable {
public:
    // The slot count is a power of two, so the mask can replace a modulo, and at least four times
    // the colours. Probing therefore meets a free slot and ends, as long as find gets a limit no
    // larger than maxColours. For 256 colours there are 1024 slots and the mask is 1023.
    explicit ColourTable(uint32_t maxColours)
        : mask_(std::bit_ceil(std::max<uint32_t>(maxColours * 4, 64)) - 1), keys_(mask_ + 1, 0), values_(mask_ + 1, 0)
    {
    }
    // The slot of the key; inserted with the next index when new. Returns false when the
    // table already holds `limit` colours and this one is new.
    bool find(uint32_t key, uint32_t limit, uint8_t& index)
    {
        // The product wraps at 32 bits; dropping its low 8 bits takes the slot from better mixed
        // ones.
        uint32_t slot = (key * 2654435761u) >> 8 & mask_;
        while (true) {
            if (keys_[slot] == key + 1) {
                index = uint8_t(values_[slot]);
                return true;
            }
            // A free slot ends the search because keys are not removed: the colour would have been
            // met before it.
            if (keys_[slot] == 0)
                break;
            slot = (slot + 1) & mask_;
        }
        // Checked after the search, so a full table still finds the colours it knows. Counting the
        // refused colour makes count() limit + 1, the sign for "too many"; order_ does not get it,
        // so the caller should stop here.
        if (count_ >= limit) {
            ++count_;
            return false;
        }
        keys_[slot] = key + 1;
        values_[slot] = count_;
        order_.push_back(key);
        // The index is a byte and so is meaningful only for limits up to 256; callers with larger
        // limits use the count alone.
        index = uint8_t(count_);
        ++count_;
        return true;
    }
    uint32_t count() const { return count_; }
    const std::vector<uint32_t>& colours() const { return order_; }

private:
    // Must stay declared before the vectors, whose sizes are initialised from it.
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
    // No 24-bit key has this value, so the first pixel goes to the table. After that, a run of one
    // colour costs a single lookup.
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

// Keeps the top 5 bits of each channel. For (200, 100, 50) these are 25, 12 and 6, giving bin 25 *
// 1024 + 12 * 32 + 6 = 25990.
inline int binOf(int r, int g, int b)
{
    return ((r >> (8 - kBits)) << (2 * kBits)) | ((g >> (8 - kBits)) << kBits) | (b >> (8 - kBits));
}

// The sums keep the full 8-bit values, so a bin yields the true mean of its pixels and not just
// its centre. They are 64-bit because about 16.8 million white pixels would already overflow 32
// bits.
struct Histogram {
    std::vector<uint32_t> count = std::vector<uint32_t>(kBins, 0);
    std::vector<uint64_t> sum[3] = {std::vector<uint64_t>(kBins, 0), std::vector<uint64_t>(kBins, 0),
                                    std::vector<uint64_t>(kBins, 0)};
};

// The boxes in use do not overlap and together hold every occupied bin.
struct Box {
    int lo[3], hi[3];   // inclusive bin bounds per channel
    uint64_t pixels = 0;
    double error = 0;   // weighted squared distance of its bins from their mean
};

// Shrinks the box to its occupied bins and computes its error without a second pass, as the sum of
// v * v / c less the squared total over n. Two single-pixel bins with 10 and 20 in one channel
// give 500 - 30 * 30 / 2 = 50 there. Spread inside a bin is not counted, so a box of one bin has
// an error of about 0.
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
    // On equal widths the earlier channel wins: red, then green, then blue.
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (box.hi[k] - box.lo[k] > box.hi[axis] - box.lo[axis])
            axis = k;
    // The widest channel spans one bin, so the whole box is a single bin.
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
    // Stops short of the upper bound so that the other half keeps at least one slice. Slices of 3,
    // 4 and 13 pixels cut after the second, giving 7 and 13. As measureBox has trimmed the box,
    // both its end slices are occupied and neither half is empty.
    for (int v = box.lo[axis]; v < box.hi[axis]; ++v) {
        running += slice[v];
        cut = v;
        if (running * 2 >= box.pixels)
            break;
    }
    other = box;
    box.hi[axis] = cut;
    other.lo[axis] = cut + 1;
    // Both halves are measured again, since their bounds, pixel counts and errors are still those
    // of the undivided box.
    measureBox(h, box);
    measureBox(h, other);
    return true;
}

inline int distance2(int r, int g, int b, const RGBQuad& q)
{
    const int dr = r - q.red, dg = g - q.green, db = b - q.blue;
    return dr * dr + dg * dg + db * db;
}

// Ties go to the lowest index. The largest possible distance, 3 * 255 * 255 = 195075, fits an int
// easily.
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
    // Only this pass reads the pixels and reports progress; the later steps work on at most 32768
    // bins, whatever the size of the image.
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
    // Trims the full cube to the colours present, which splitBox relies on.
    measureBox(h, boxes[0]);
    while (int32_t(boxes.size()) < colors) {
        auto worst = std::max_element(boxes.begin(), boxes.end(),
                                      [](const Box& a, const Box& b) { return a.error < b.error; });
        // No box has any error left to reduce, so the palette may end up with fewer entries than
        // asked for.
        if (worst->error <= 0)
            break;
        Box other;
        if (!splitBox(h, *worst, other)) {
            // Rounding can leave a tiny error on a box of one bin. Without clearing it,
            // max_element would pick the same box again and the loop would not end.
            worst->error = 0;
            continue;
        }
        // May move the vector's storage, so worst is not valid after this and is looked up anew
        // each time round.
        boxes.push_back(other);
    }

    // Bins in use, each as the mean of its pixels, for the refinement.
    struct UsedBin { float r, g, b; uint32_t n; };
    std::vector<UsedBin> used;
    for (int bin = 0; bin < kBins; ++bin)
        if (const uint32_t c = h.count[bin])
            used.push_back({float(h.sum[0][bin]) / c, float(h.sum[1][bin]) / c, float(h.sum[2][bin]) / c, c});

    const int entries = int(boxes.size());
    // Four running values for each entry: the red, green and blue sums and the pixel count.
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
        // Keeps the division defined for a box without pixels.
        n = std::max<uint64_t>(n, 1);
        palette[i] = RGBQuad{uint8_t(std::lround(s[2] / n)), uint8_t(std::lround(s[1] / n)),
                             uint8_t(std::lround(s[0] / n)), 0};
    }
    // Two rounds of k-means move each entry to the mean of the colours nearest to it.
    for (int round = 0; round < 2; ++round) {
        std::fill(acc.begin(), acc.end(), 0.0);
        for (const UsedBin& u : used) {
            // The bin means are rounded to whole values, as nearestEntry compares integers; the
            // sums below use the unrounded means, weighted by the bin's pixels.
            const int i = nearestEntry(int(u.r + 0.5f), int(u.g + 0.5f), int(u.b + 0.5f), palette, entries);
            acc[i * 4 + 0] += double(u.r) * u.n;
            acc[i * 4 + 1] += double(u.g) * u.n;
            acc[i * 4 + 2] += double(u.b) * u.n;
            acc[i * 4 + 3] += u.n;
        }
        // An entry that attracted no bin keeps its colour, which also avoids a division by zero.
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
    // When there are too many colours, the palette is left untouched but indexes may be partly
    // written; ISQuantizeRGBTo8Bit writes them all again in its mapping pass.
    ColourTable table{uint32_t(colors)};
    if (collectFewColours(rgb, width, height, uint32_t(colors), table, indexes) > uint32_t(colors))
        return false;
    palette.fill(RGBQuad{});
    const std::vector<uint32_t>& found = table.colours();
    // The entries follow first-seen order, the order of the indexes already written. The low byte
    // of a key is blue: 0x0A141E becomes red 10, green 20, blue 30.
    for (size_t i = 0; i < found.size(); ++i)
        palette[i] = RGBQuad{uint8_t(found[i]), uint8_t(found[i] >> 8), uint8_t(found[i] >> 16), 0};
    return true;
}

} // namespace

uint32_t ISCountRGBColors(std::span<const uint8_t> rgb, int32_t width, int32_t height)
{
    if (!sizeFits(rgb.size(), width, height, 3))
        return fail(IS_ERR_BADPARAM), 0;
    const size_t pixels = size_t(width) * height;
    // Sorting a few keys spares small images the clearing and scanning of the 2 MiB bit table
    // below.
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
        // The upper bits of the key choose the word and the low six the bit: key 130 is bit 2 of
        // word 2.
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
    // Large limits go to the full counter, with its answer capped to the same limit + 1.
    if (limit >= 4096)
        return std::min(ISCountRGBColors(rgb, width, height), limit + 1);
    ColourTable table(limit);
    return collectFewColours(rgb.data(), width, height, limit, table, nullptr);
}

bool ISGet8BitPaletteFromRGB(std::span<const uint8_t> rgb, int32_t width, int32_t height, int32_t colors,
                             Palette& palette)
{
    // The upper bound of 256 matches the palette's size and the one-byte indexes.
    if (!sizeFits(rgb.size(), width, height, 3) || colors < 2 || colors > 256)
        return fail(IS_ERR_BADPARAM);
    if (exactPalette(rgb.data(), width, height, colors, palette, nullptr))
        return true;
    palette.fill(RGBQuad{});
    // Zero entries means the callback stopped the work; ISReportProgress has then set the error.
    return choosePalette(rgb.data(), width, height, colors, palette, uint32_t(height)) > 0;
}

bool ISQuantizeRGBTo8Bit(std::span<const uint8_t> rgb, int32_t width, int32_t height, std::span<uint8_t> pixels8,
                         int32_t colors, Palette& palette)
{
    if (!sizeFits(rgb.size(), width, height, 3) || !sizeFits(pixels8.size(), width, height, 1) || colors < 2 ||
        colors > 256)
        return fail(IS_ERR_BADPARAM);
    // The exact case fills the pixels in the same pass that collects the colours, and reports no
    // progress.
    if (exactPalette(rgb.data(), width, height, colors, palette, pixels8.data()))
        return true;
    palette.fill(RGBQuad{});
    // The image is walked twice, so the total is two steps a row. With 100 rows the histogram
    // reports 1 to 100 and the mapping 101 to 200.
    const uint32_t total = uint32_t(height) * 2;
    const int entries = choosePalette(rgb.data(), width, height, colors, palette, total);
    if (entries == 0)
        return false;
    // Nearest entry for each 6-bit cell of the colour cube, found on first use.
    constexpr int kCellBits = 6;
    // The entries are 16 bits wide because a byte could not hold all 256 indexes and the mark -1
    // for "not looked up yet".
    std::vector<int16_t> nearest(size_t(1) << (3 * kCellBits), -1);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* p = rgb.data() + size_t(y) * width * 3;
        uint8_t* out = pixels8.data() + size_t(y) * width;
        for (int32_t x = 0; x < width; ++x, p += 3) {
            const uint32_t cell = (uint32_t(p[0] >> 2) << 12) | (uint32_t(p[1] >> 2) << 6) | (p[2] >> 2);
            int16_t index = nearest[cell];
            // Red values 200 to 203 share a cell and are looked up as 202. Each cell is searched
            // once, so the result does not depend on which of its colours comes first.
            if (index < 0) {
                // The centre of the cell stands for all its colours.
                index = int16_t(nearestEntry((p[0] & 0xFC) | 2, (p[1] & 0xFC) | 2, (p[2] & 0xFC) | 2, palette, entries));
                nearest[cell] = index;
            }
            out[x] = uint8_t(index);
        }
        // A stop here leaves the palette filled but the rows below unmapped, so the output is not
        // usable after false.
        if (!rowDone(uint32_t(height + y + 1), total))
            return false;
    }
    return true;
}

} // namespace islib
