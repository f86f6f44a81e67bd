// Separable resampling of 24-bit images.
#include "platform/imglib/effects/ISEffects.h"
#include "platform/imglib/ISPixelsDetail.h"
#include "platform/imglib/effects/ISEffectsDetail.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace islib {

using namespace detail;

namespace {

// Catmull-Rom cubic (a = -0.5): interpolating, support 2.
double catmullRom(double x)
{
    x = std::fabs(x);
    // The two cubic pieces meet at zero for x = 1, and the outer one dips below zero: 0.5 gives
    // 0.5625, 1.5 gives -0.0625. Negative weights can push a sum outside 0..255, so the sums made
    // from them are clamped.
    if (x < 1.0)
        return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0)
        return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

// The weights of one axis: output i reads count[i] source pixels from start[i] on, with
// the fixed-point weights w[i * taps ...], which sum to exactly kOne.
struct AxisWeights {
    std::vector<int32_t> start, count;
    std::vector<int16_t> w;
    // Stride of w, the slots set aside per output. Only the first count[i] of them are filled in,
    // so readers must stop there.
    int32_t taps = 0;
};

// Maps each output centre back onto the source, evaluates the kernel around it, then normalises
// and rounds to fixed point. After a false return the tables must not be used.
bool buildAxis(int32_t src, int32_t dst, AxisWeights& a)
{
    const double ratio = double(src) / double(dst);
    // Shrinking widens the kernel by the ratio so that source pixels between output centres still
    // count. Going from 300 to 100 gives stretch 3, support 6 and 13 taps; enlarging keeps support
    // 2 and 5 taps.
    const double stretch = std::max(1.0, ratio);
    const double support = 2.0 * stretch;
    a.taps = int32_t(std::ceil(support)) * 2 + 1;
    if (!reserveScratch(a.start, size_t(dst)) || !reserveScratch(a.count, size_t(dst))
        || !reserveScratch(a.w, size_t(dst) * size_t(a.taps)))
        return false;
    std::vector<double> f(size_t(a.taps));
    for (int32_t i = 0; i < dst; ++i) {
        // Pixel centres lie at half positions. Enlarging 2 to 4, output 0 is centred at 0.25, the
        // image edge cuts its window from -2..2 to 0..2 (end excluded), and sources 0 and 1 get
        // kernel values 0.867 and -0.070.
        const double center = (i + 0.5) * ratio;
        int32_t lo = std::max<int32_t>(0, int32_t(std::floor(center - support + 0.5)));
        int32_t hi = std::min<int32_t>(src, int32_t(std::floor(center + support + 0.5)));
        if (hi - lo > a.taps)
            hi = lo + a.taps;
        double sum = 0.0;
        for (int32_t j = lo; j < hi; ++j) {
            f[size_t(j - lo)] = catmullRom((j + 0.5 - center) / stretch);
            sum += f[size_t(j - lo)];
        }
        // Trim zero weights at both ends so the inner loops do no useless work.
        int32_t n = hi - lo, first = 0;
        // At equal sizes an inner output sees kernel values 0, 1, 0, 0 and ends with a single tap;
        // n > 1 makes sure that one tap remains.
        while (n > 1 && f[size_t(first)] == 0.0) { ++first; --n; }
        while (n > 1 && f[size_t(first + n - 1)] == 0.0) --n;
        int16_t* wt = &a.w[size_t(i) * size_t(a.taps)];
        int32_t total = 0, biggest = 0;
        for (int32_t k = 0; k < n; ++k) {
            // Dividing by the sum makes up for taps lost at the edge. In the 2 to 4 case the
            // weights become 1.088 and -0.088, so a weight can exceed one and kOne must leave room
            // for that in an int16_t.
            const double v = sum != 0.0 ? f[size_t(first + k)] / sum : (k == 0 ? 1.0 : 0.0);
            wt[k] = int16_t(std::lround(v * kOne));
            total += wt[k];
            if (std::abs(wt[k]) > std::abs(wt[biggest]))
                biggest = k;
        }
        // Rounding can leave the total slightly off kOne. The largest weight absorbs the
        // difference, where it matters least; without this, flat areas would drift in brightness.
        wt[biggest] = int16_t(wt[biggest] + (kOne - total));
        a.start[size_t(i)] = lo + first;
        a.count[size_t(i)] = n;
    }
    return true;
}

// One row resampled across: dw output pixels from the source row s, whose last pixel
// must be followed by one readable byte (the pixels are read as 4-byte words).
#if defined(__SSE2__)
inline __m128i loadPixel(const uint8_t* p)
{
    int32_t v;
    // memcpy because p need not be 4-byte aligned. The fourth byte is not part of this pixel, and
    // its lane is dropped when the result is stored.
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}

// Two taps at a time: the bytes of neighbouring pixels interleaved as 16-bit pairs
// (r0 r1 g0 g1 b0 b1) meet their weight pair in one multiply-add.
void resampleRow(const uint8_t* s, uint8_t* d, int32_t dw, const AxisWeights& a)
{
    const __m128i zero = _mm_setzero_si128();
    for (int32_t x = 0; x < dw; ++x, d += 3) {
        const int16_t* wt = &a.w[size_t(x) * size_t(a.taps)];
        const uint8_t* p = s + size_t(a.start[size_t(x)]) * 3;
        const int32_t n = a.count[size_t(x)];
        // Starting from half a unit turns the flooring shift at the end into rounding to nearest.
        __m128i acc = _mm_set1_epi32(kHalf);
        int32_t k = 0;
        for (; k + 1 < n; k += 2, p += 6) {
            const __m128i pair = _mm_unpacklo_epi8(_mm_unpacklo_epi8(loadPixel(p), loadPixel(p + 3)), zero);
            // The casts to uint16_t keep the sign of a negative first weight out of the upper
            // half, where it would destroy the second weight: -1 and 5 must give 0x0005FFFF.
            const __m128i w = _mm_set1_epi32(int32_t(uint16_t(wt[k]) | (uint32_t(uint16_t(wt[k + 1])) << 16)));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(pair, w));
        }
        // An odd count leaves one tap. Its bytes are widened to 32-bit lanes, so each channel
        // meets the weight and its partner is zero.
        if (k < n) {
            const __m128i one = _mm_unpacklo_epi16(_mm_unpacklo_epi8(loadPixel(p), zero), zero);
            acc = _mm_add_epi32(acc, _mm_madd_epi16(one, _mm_set1_epi32(uint16_t(wt[k]))));
        }
        // The arithmetic shift keeps the sign, and the two saturating packs then clamp: a lane of
        // -12 becomes 0, one of 300 becomes 255.
        acc = _mm_srai_epi32(acc, kShift);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(acc, acc), zero);
        const int32_t v = _mm_cvtsi128_si32(bytes);
        // Only three bytes, because a fourth would land past the end of the row at the last output
        // pixel.
        std::memcpy(d, &v, 3);
    }
}
#else
// Portable counterpart of the SSE2 loop with the same rounding and clamping. Change both together,
// or results will differ between build targets.
void resampleRow(const uint8_t* s, uint8_t* d, int32_t dw, const AxisWeights& a)
{
    for (int32_t x = 0; x < dw; ++x, d += 3) {
        const int16_t* wt = &a.w[size_t(x) * size_t(a.taps)];
        const uint8_t* p = s + size_t(a.start[size_t(x)]) * 3;
        int32_t r = kHalf, g = kHalf, b = kHalf;
        for (int32_t k = 0, n = a.count[size_t(x)]; k < n; ++k, p += 3) {
            r += p[0] * wt[k];
            g += p[1] * wt[k];
            b += p[2] * wt[k];
        }
        d[0] = clampByte(r >> kShift);
        d[1] = clampByte(g >> kShift);
        d[2] = clampByte(b >> kShift);
    }
}
#endif

// Source row i of a w x h image for resampleRow: the last row is copied into `last`
// with room for the byte read past its end.
inline const uint8_t* paddedRow(const uint8_t* src, int32_t w, int32_t h, int32_t i, std::vector<uint8_t>& last)
{
    const uint8_t* row = src + size_t(i) * rowBytes(w);
    // An earlier row is followed in memory by the next one, so its extra byte can be read in
    // place. This relies on rows being packed without gaps.
    if (i < h - 1)
        return row;
    std::memcpy(last.data(), row, rowBytes(w));
    return last.data();
}

// Output rows 0..dh-1, each from the rows that row(i) hands out (i a source row index),
// `bytes` bytes wide.
template <typename Row>
bool resampleDown(size_t bytes, uint8_t* out, int32_t dh, const AxisWeights& a, Row row)
{
    std::vector<int32_t> acc;
    if (!reserveScratch(acc, bytes))
        return false;
    int32_t* ac = acc.data();
    for (int32_t y = 0; y < dh; ++y) {
        // A false here abandons the resize and leaves the rows from y on unwritten.
        if (!rowProgress(y, dh))
            return false;
        std::fill(acc.begin(), acc.end(), kHalf);
        const int16_t* wt = &a.w[size_t(y) * size_t(a.taps)];
        for (int32_t k = 0, n = a.count[size_t(y)]; k < n; ++k) {
            // The pointer is used only until the next call of row, so a provider may recycle its
            // buffers between calls.
            const uint8_t* r = row(a.start[size_t(y)] + k);
            const int32_t wk = wt[k];
            for (size_t b = 0; b < bytes; ++b)
                ac[b] += r[b] * wk;
        }
        uint8_t* d = out + size_t(y) * bytes;
        for (size_t b = 0; b < bytes; ++b)
            d[b] = clampByte(ac[b] >> kShift);
    }
    return true;
}

} // namespace

// Runs only the passes whose size changes: a plain copy, across alone, down alone, or across
// feeding down. In the last case values are rounded and clamped to bytes between the passes.
bool ISResizeRGB(const uint8_t* src, int32_t sw, int32_t sh, uint8_t* dst, int32_t dw, int32_t dh)
{
    if (!validImage(src, sw, sh) || !validImage(dst, dw, dh))
        return false;
    if (sw == dw && sh == dh) {
        std::memcpy(dst, src, rowBytes(sw) * size_t(sh));
        return true;
    }
    AxisWeights ax, ay;
    // The table of an unchanged axis stays empty and must not be read.
    if ((sw != dw && !buildAxis(sw, dw, ax)) || (sh != dh && !buildAxis(sh, dh, ay)))
        return false;
    const size_t sBytes = rowBytes(sw), dBytes = rowBytes(dw);
    std::vector<uint8_t> last;
    if (sw != dw && !reserveScratch(last, sBytes + 4))
        return false;
    if (sh == dh) {
        for (int32_t y = 0; y < sh; ++y) {
            if (!rowProgress(y, sh))
                return false;
            resampleRow(paddedRow(src, sw, sh, y, last), dst + size_t(y) * dBytes, dw, ax);
        }
        return true;
    }
    if (sw == dw)
        return resampleDown(dBytes, dst, dh, ay, [&](int32_t i) { return src + size_t(i) * sBytes; });
    // Rows resampled across as the vertical pass first needs them, kept for its window:
    // no intermediate image.
    RowRing across;
    // ay.taps bounds the source rows that one output row reads, so it is the window size given to
    // the ring.
    if (!across.init(dBytes, sh, ay.taps,
                     [&](int32_t i, uint8_t* out) { resampleRow(paddedRow(src, sw, sh, i, last), out, dw, ax); }))
        return false;
    return resampleDown(dBytes, dst, dh, ay, [&](int32_t i) { return across.row(i); });
}

// Resizes without blending the mask colour into its neighbours. Which pixels drop out depends on
// the whole two-dimensional window, so weights are renormalised per output pixel and the work
// can't be split into two passes.
bool ISResizeRGBMasked(const uint8_t* src, int32_t sw, int32_t sh, uint8_t* dst, int32_t dw, int32_t dh,
                       uint32_t maskColor)
{
    if (!validImage(src, sw, sh) || !validImage(dst, dw, dh))
        return false;
    AxisWeights ax, ay;
    if (!buildAxis(sw, dw, ax) || !buildAxis(sh, dh, ay))
        return false;
    uint8_t mask[3];
    splitColor(maskColor, mask);
    auto isMask = [&](const uint8_t* p) { return p[0] == mask[0] && p[1] == mask[1] && p[2] == mask[2]; };
    const size_t sBytes = rowBytes(sw);
    uint8_t* d = dst;
    for (int32_t y = 0; y < dh; ++y) {
        if (!rowProgress(y, dh))
            return false;
        // The nearest source pixel alone decides between mask and picture, which keeps the outline
        // hard. Enlarging height 2 to 4, output rows 0 to 3 look at source rows 0, 0, 1, 1.
        const int32_t ny = std::min<int32_t>(sh - 1, int32_t((y + 0.5) * sh / dh));
        const int16_t* wy = &ay.w[size_t(y) * size_t(ay.taps)];
        for (int32_t x = 0; x < dw; ++x, d += 3) {
            const int32_t nx = std::min<int32_t>(sw - 1, int32_t((x + 0.5) * sw / dw));
            const uint8_t* nearest = src + size_t(ny) * sBytes + size_t(nx) * 3;
            if (isMask(nearest)) {
                std::memcpy(d, mask, 3);
                continue;
            }
            const int16_t* wx = &ax.w[size_t(x) * size_t(ax.taps)];
            int64_t sum[3] = {0, 0, 0}, weight = 0;
            for (int32_t j = 0; j < ay.count[size_t(y)]; ++j) {
                const uint8_t* p = src + size_t(ay.start[size_t(y)] + j) * sBytes + size_t(ax.start[size_t(x)]) * 3;
                for (int32_t i = 0; i < ax.count[size_t(x)]; ++i, p += 3) {
                    if (isMask(p))
                        continue;
                    const int64_t wgt = int64_t(wy[j]) * wx[i];
                    sum[0] += p[0] * wgt;
                    sum[1] += p[1] * wgt;
                    sum[2] += p[2] * wgt;
                    weight += wgt;
                }
            }
            // With masked pixels left out, the negative weights may outweigh the rest. Dividing by
            // such a total would be meaningless, so the nearest pixel, known to be unmasked here,
            // is copied.
            if (weight <= 0) {
                std::memcpy(d, nearest, 3);
                continue;
            }
            for (int c = 0; c < 3; ++c)
                d[c] = clampByte(int32_t(std::llround(double(sum[c]) / double(weight))));
        }
    }
    return true;
}

// ---- Area averaging ----

namespace {

// ---- Area-average resampling ----

// Weights of the source samples that cover each target sample along one axis.
struct AreaWeights {
    std::vector<int32_t> first;    // first source index of each target
    std::vector<int32_t> count;    // number of source samples
    std::vector<int32_t> offset;   // into weight
    std::vector<float> weight;
};

// Target t covers the source interval a to b, and a sample weighs as much as the part of it
// inside. Shrinking 5 to 2, target 0 covers 0 to 2.5 with weights 0.4, 0.4, 0.2 and target 1 gets
// 0.2, 0.4, 0.4.
AreaWeights areaWeights(int32_t source, int32_t target)
{
    AreaWeights w;
    w.first.resize(target);
    w.count.resize(target);
    w.offset.resize(target);
    const double scale = double(source) / target;
    for (int32_t t = 0; t < target; ++t) {
        const double a = t * scale, b = (t + 1) * scale;
        const int32_t i0 = std::min<int32_t>(int32_t(a), source - 1);
        // Taking ceil minus one leaves out a sample that b merely touches: b = 3 ends at index 2.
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
        // The weights of a target sum to one up to float rounding. If no coverage was found, the
        // samples share equally instead of dividing by zero.
        for (int32_t k = 0; k < w.count[t]; ++k)
            w.weight[w.offset[t] + k] = total > 0 ? float(w.weight[w.offset[t] + k] / total) : 1.0f / w.count[t];
    }
    return w;
}

// The sums stay in float, so rounding happens just once, after the rows have been combined
// vertically.
void areaRow(const uint8_t* src, const AreaWeights& w, int32_t targetWidth, float* out)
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

} // namespace

bool ISDecimateRGB(std::span<const uint8_t> src, int32_t srcWidth, int32_t srcHeight, std::span<uint8_t> dst,
                   int32_t dstWidth, int32_t dstHeight)
{
    if (!sizeFits(src.size(), srcWidth, srcHeight, 3) || !sizeFits(dst.size(), dstWidth, dstHeight, 3))
        return fail(IS_ERR_BADPARAM);
    const AreaWeights across = areaWeights(srcWidth, dstWidth);
    const AreaWeights down = areaWeights(srcHeight, dstHeight);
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
            // Shrinking height 5 to 2, rows 0, 1, 2 go to slots 0, 1, 0; the second target then
            // finds row 2 in slot 0 and puts row 3 in slot 1. When enlarging, a cached row serves
            // several targets.
            int slot = cached[0] == row ? 0 : cached[1] == row ? 1 : -1;
            if (slot < 0) {
                slot = next;
                next ^= 1;
                areaRow(src.data() + size_t(row) * srcWidth * 3, across, dstWidth, cache[slot].data());
                cached[slot] = row;
            }
            const float w = down.weight[down.offset[t] + k];
            const float* h = cache[slot].data();
            for (size_t i = 0; i < rowFloats; ++i)
                acc[i] += w * h[i];
        }
        uint8_t* d = dst.data() + size_t(t) * rowFloats;
        // Adding a half and truncating rounds to nearest. The clamp must come before the cast,
        // since converting an out-of-range float to uint8_t is undefined.
        for (size_t i = 0; i < rowFloats; ++i)
            d[i] = uint8_t(std::clamp(acc[i] + 0.5f, 0.0f, 255.0f));
        if (!rowDone(uint32_t(t + 1), uint32_t(dstHeight)))
            return false;
    }
    return true;
}

} // namespace islib
