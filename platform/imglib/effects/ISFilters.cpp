// Tone curve, blur, sharpen, convolution and colour matrix of 24-bit images.
#include "platform/imglib/effects/ISEffects.h"
#include "platform/imglib/effects/ISEffectsDetail.h"

#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace islib {

using namespace detail;

namespace {

// Largest blur radius (percent 100: sigma 4, radius 12).
constexpr int32_t kMaxRadius = 12;

// Symmetric 1-D kernel of 2r + 1 fixed-point taps: out[b] = sum over k of
// w[k] x in(b + step x (k - r)), where in(...) is read through `at`.
// The mirrored taps are added first, so each pair costs one multiply; the sums of two
// taps then meet their two weights in one multiply-add of 16-bit lanes.
template <typename At>
inline void symmetricKernel(uint8_t* out, size_t bytes, const int32_t* w, int32_t r, At at)
{
    // Tap t of the folded kernel: rows lo[t] and hi[t] (the same row for the centre, whose
    // weight is halved to match), weight wt[t].
    const uint8_t* lo[kMaxRadius + 2];
    const uint8_t* hi[kMaxRadius + 2];
    int32_t wt[kMaxRadius + 2];
    int32_t taps = 0;
    // The kernel is symmetric, so r + 1 taps are enough: tap 0 is the centre and tap k joins the
    // inputs k before and k after it. With r = 2, five weights fold into three taps. The pointers
    // are all fetched here and used until the end, so whatever `at` returns must stay valid for
    // the full window at once.
    for (int32_t k = 0; k <= r; ++k, ++taps) {
        lo[taps] = at(-k);
        hi[taps] = at(k);
        wt[taps] = k == 0 ? w[r] : w[r + k];
    }
    size_t b = 0;
#if defined(__SSE2__)
    // The centre counts once: its weight goes in the first pair with a zero partner.
    const __m128i zero = _mm_setzero_si128();
    // Eight output bytes at a time. Left-over bytes, or a whole row shorter than eight, go to the
    // scalar loop below, which does the same arithmetic; the two must change together or the right
    // edge will differ.
    for (; b + 8 <= bytes; b += 8) {
        __m128i acc0 = _mm_set1_epi32(kHalf), acc1 = acc0;
        const __m128i centre = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lo[0] + b)), zero);
        for (int32_t t = 0; t < taps; t += 2) {
            // The sum of two bytes is at most 510, so it fits a signed 16-bit lane.
            const __m128i first = t == 0 ? centre
                : _mm_add_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lo[t] + b)), zero),
                                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(hi[t] + b)), zero));
            __m128i second = zero;
            int32_t w2 = 0;
            // With an odd number of taps the last one has no partner, and a zero row with a zero
            // weight adds nothing.
            if (t + 1 < taps) {
                second = _mm_add_epi16(
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lo[t + 1] + b)), zero),
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(hi[t + 1] + b)), zero));
                w2 = wt[t + 1];
            }
            // The weight of `first` sits in the low half and that of `second` in the high half,
            // matching the order in which the unpack below interleaves them. The uint16_t casts
            // stop the sign of a negative weight from spilling into the other half.
            const __m128i weights = _mm_set1_epi32(int32_t(uint16_t(wt[t]) | (uint32_t(uint16_t(w2)) << 16)));
            acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi16(first, second), weights));
            acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi16(first, second), weights));
        }
        // The two packs saturate, first to signed 16 bits and then to 0..255, so they take the
        // place of clampByte here.
        const __m128i words = _mm_packs_epi32(_mm_srai_epi32(acc0, kShift), _mm_srai_epi32(acc1, kShift));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + b), _mm_packus_epi16(words, zero));
    }
#endif
    for (; b < bytes; ++b) {
        // Tap 0 is added on its own because lo[0] and hi[0] are the same input, which a pair sum
        // would count twice.
        int32_t acc = kHalf + lo[0][b] * wt[0];
        for (int32_t t = 1; t < taps; ++t)
            acc += (lo[t][b] + hi[t][b]) * wt[t];
        out[b] = clampByte(acc >> kShift);
    }
}

} // namespace

// Works in place because each output byte depends only on the input byte at the same position.
bool ISApplyBrightnessContrastToRGB(uint8_t* pixels, int32_t w, int32_t h, double brightness, double contrast)
{
    return ISApplyBrightnessContrastToRGBTo(pixels, w, h, pixels, brightness, contrast);
}

bool ISApplyBrightnessContrastToRGBTo(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, double brightness,
                                      double contrast)
{
    // The range tests are written as negated ANDs so that NaN, which fails every comparison, is
    // rejected too.
    if (!validImage(src, w, h) || !dst || !(brightness >= -1.0 && brightness <= 1.0)
        || !(contrast >= -1.0 && contrast <= 1.0)) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    uint8_t lut[256];
    // Contrast -1 gives slope 0 (everything becomes mid grey, 128), 0 gives slope 1 (no change),
    // and 1 gives a huge slope, which with brightness 0 turns 127 and below black and 128 and
    // above white.
    const double slope = std::tan((contrast + 1.0) * std::numbers::pi / 4.0);
    for (int i = 0; i < 256; ++i) {
        double v = i / 255.0;
        // Negative brightness scales towards black, positive moves the value by that share of its
        // distance to white: 0.2 at brightness 0.5 becomes 0.6. This comes before the contrast
        // step, so brightness 1 with contrast -1 still ends at mid grey.
        v = brightness < 0.0 ? v * (1.0 + brightness) : v + (1.0 - v) * brightness;
        v = (v - 0.5) * slope + 0.5;
        // Clamping comes before rounding because a steep slope can push v far outside the range of
        // an integer.
        lut[i] = clampByte(int32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)));
    }
    const size_t bytes = rowBytes(w);
    return eachRow(src, w, h, dst, [&](const uint8_t* s, uint8_t* d) {
        for (size_t b = 0; b < bytes; ++b)
            d[b] = lut[s[b]];
    });
}

// The Gaussian is separable, so each row is blurred across first and the blurred rows are then
// blurred down with the same weights. This costs two passes of 2r + 1 taps a byte instead of (2r +
// 1) squared.
bool ISBlurRGB(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t percent)
{
    if (!validImage(src, w, h) || !dst || percent < 1 || percent > 100) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    // Percent 1 gives sigma 0.535 and radius 2, percent 50 gives 2.25 and 7, percent 100 gives 4
    // and 12. The radius must not pass kMaxRadius, which sizes the tap arrays of symmetricKernel.
    const double sigma = 0.5 + 0.035 * percent;
    const int32_t r = std::min(kMaxRadius, int32_t(std::ceil(3.0 * sigma)));
    std::vector<double> g(size_t(2 * r + 1));
    double sum = 0.0;
    for (int32_t k = -r; k <= r; ++k)
        sum += g[size_t(k + r)] = std::exp(-(k * k) / (2.0 * sigma * sigma));
    std::vector<int32_t> wt(g.size());
    int32_t total = 0;
    for (size_t k = 0; k < g.size(); ++k)
        total += wt[k] = int32_t(std::lround(g[k] / sum * kOne));
    // Rounding each weight can leave the total slightly off kOne; the centre takes the difference,
    // so that a flat area keeps its exact value.
    wt[size_t(r)] += kOne - total;

    const size_t bytes = rowBytes(w);
    std::vector<uint8_t> padded;
    if (!reserveScratch(padded, bytes + size_t(2 * r) * 3))
        return false;
    // Rows blurred across, kept for the 2r + 1 rows of the vertical window.
    RowRing across;
    const bool ok = across.init(bytes, h, 2 * r + 1, [&](int32_t row, uint8_t* out) {
        padRow(src + size_t(row) * bytes, w, r, padded.data());
        // Points at the first real pixel, past the r padding pixels, so mid + k * 3 is the same
        // channel k pixels away and stays inside the padded row for every k from -r to r.
        const uint8_t* mid = padded.data() + size_t(r) * 3;
        symmetricKernel(out, bytes, wt.data(), r, [&](int32_t k) { return mid + k * 3; });
    });
    if (!ok)
        return false;
    for (int32_t y = 0; y < h; ++y) {
        // A false result stops the work and leaves the rows already written in dst.
        if (!rowProgress(y, h))
            return false;
        symmetricKernel(dst + size_t(y) * bytes, bytes, wt.data(), r, [&](int32_t k) { return across.row(y + k); });
    }
    return true;
}

bool ISSharpenRGB(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t percent)
{
    if (!validImage(src, w, h) || !dst || percent < 1 || percent > 100) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    // v' = v + s (v - mean of 8) = v + q (8 v - sum of 8) / 2^14 with q = s / 8 in fixed point.
    const double s = percent / 50.0;
    // Percent 50 gives s = 1: a pixel of 100 among neighbours of 90 has a difference of 800 - 720
    // = 80, an eighth of which is added, giving 110.
    const int32_t q = int32_t(std::lround(s / 8.0 * kOne));
    const size_t bytes = rowBytes(w);
    RowRing rows;
    // One padding pixel on each side (6 bytes a row) lets the edge columns use the same
    // eight-neighbour formula as the rest.
    if (!rows.init(bytes + 6, h, 3, [&](int32_t row, uint8_t* out) { padRow(src + size_t(row) * bytes, w, 1, out); }))
        return false;
    for (int32_t y = 0; y < h; ++y) {
        if (!rowProgress(y, h))
            return false;
        // Padded rows: byte b + 3 of each is the pixel above, at, or below output byte b.
        const uint8_t* u = rows.row(y - 1);
        const uint8_t* m = rows.row(y);
        const uint8_t* d = rows.row(y + 1);
        uint8_t* out = dst + size_t(y) * bytes;
        size_t b = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        // (difference, 1) pairs meet (q, rounding half) in one multiply-add.
        const __m128i weights = _mm_set1_epi32(int32_t(uint32_t(uint16_t(q)) | (uint32_t(kHalf) << 16)));
        const __m128i ones = _mm_set1_epi16(1);
        auto load = [&](const uint8_t* p) {
            return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        };
        // The furthest load starts at b + 6 and ends at b + 14, which is at most bytes + 6, the
        // exact length of a padded row.
        for (; b + 8 <= bytes; b += 8) {
            const __m128i centre = load(m + b + 3);
            const __m128i around = _mm_add_epi16(
                _mm_add_epi16(_mm_add_epi16(load(u + b), load(u + b + 3)), _mm_add_epi16(load(u + b + 6), load(m + b))),
                _mm_add_epi16(_mm_add_epi16(load(m + b + 6), load(d + b)), _mm_add_epi16(load(d + b + 3), load(d + b + 6))));
            // Both the eightfold centre and the neighbour sum are at most 2040, so the difference
            // fits a signed 16-bit lane.
            const __m128i diff = _mm_sub_epi16(_mm_slli_epi16(centre, 3), around);
            const __m128i lo = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(diff, ones), weights), kShift);
            const __m128i hi = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(diff, ones), weights), kShift);
            const __m128i sum = _mm_add_epi16(centre, _mm_packs_epi32(lo, hi));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + b), _mm_packus_epi16(sum, zero));
        }
#endif
        for (; b < bytes; ++b) {
            const int32_t around = u[b] + u[b + 3] + u[b + 6] + m[b] + m[b + 6] + d[b] + d[b + 3] + d[b + 6];
            out[b] = clampByte(m[b + 3] + ((kHalf + (8 * m[b + 3] - around) * q) >> kShift));
        }
    }
    return true;
}

// The weights are row by row and are not mirrored: weights[0] multiplies the neighbour rx columns
// left and ry rows above. Both sizes must be odd so that the kernel has a centre pixel.
bool ISApplyConvolutionFilterToRGB(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t cols,
                                   int32_t rows, const double* weights, double divisor)
{
    if (!validImage(src, w, h) || !dst || !weights || cols < 1 || rows < 1 || cols % 2 == 0 || rows % 2 == 0
        || cols > 63 || rows > 63 || divisor == 0.0 || !std::isfinite(divisor)) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    const int32_t rx = cols / 2, ry = rows / 2;
    const size_t bytes = rowBytes(w);
    RowRing ring;
    if (!ring.init(bytes + size_t(2 * rx) * 3, h, rows,
                   [&](int32_t row, uint8_t* out) { padRow(src + size_t(row) * bytes, w, rx, out); }))
        return false;
    std::vector<float> acc;
    if (!reserveScratch(acc, bytes))
        return false;
    const float scale = float(1.0 / divisor);
    for (int32_t y = 0; y < h; ++y) {
        if (!rowProgress(y, h))
            return false;
        std::fill(acc.begin(), acc.end(), 0.0f);
        // Each weight is swept over the whole row before the next is taken, so the inner loop is a
        // plain multiply-add over bytes and a zero weight skips a full row of work.
        for (int32_t j = 0; j < rows; ++j) {
            const uint8_t* p = ring.row(y + j - ry);
            for (int32_t i = 0; i < cols; ++i) {
                const float wt = float(weights[size_t(i) + size_t(j) * size_t(cols)]) * scale;
                if (wt == 0.0f)
                    continue;
                // The rows carry rx pixels of padding on the left, so starting at pixel i reads
                // column x + i - rx for output column x.
                const uint8_t* q = p + size_t(i) * 3;
                for (size_t b = 0; b < bytes; ++b)
                    acc[b] += wt * q[b];
            }
        }
        uint8_t* out = dst + size_t(y) * bytes;
        // Converting an out-of-range float to an integer is undefined, so the sum is limited
        // first. The bounds -1 and 256 lie just outside a byte, and clampByte brings them to 0 and
        // 255.
        for (size_t b = 0; b < bytes; ++b)
            out[b] = clampByte(int32_t(std::nearbyint(std::clamp(acc[b], -1.0f, 256.0f))));
    }
    return true;
}

bool ISApplyMatrixToRGB(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t channels, bool zeroOthers,
                        bool feedback, double divisor, const double* m)
{
    if (!validImage(src, w, h) || !dst || !m || divisor == 0.0 || !std::isfinite(divisor)) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    double k[9];
    for (int i = 0; i < 9; ++i)
        k[i] = m[i] / divisor;
    // Bits 1, 2 and 4 of `channels` switch on the first, second and third byte of the pixel.
    const bool on[3] = {(channels & 1) != 0, (channels & 2) != 0, (channels & 4) != 0};
    return eachRow(src, w, h, dst, [&](const uint8_t* s, uint8_t* d) {
        for (int32_t x = 0; x < w; ++x, s += 3, d += 3) {
            // The pixel is copied before anything is written, and d is filled only after all three
            // channels are done, so src and dst may be the same pixel.
            uint8_t in[3] = {s[0], s[1], s[2]};
            uint8_t out[3];
            for (int j = 0; j < 3; ++j) {
                if (!on[j]) {
                    // Only the output is zeroed: `in` keeps the original value, so later channels
                    // still see it even with feedback on.
                    out[j] = zeroOthers ? 0 : s[j];
                    continue;
                }
                const double v = k[3 * j] * in[0] + k[3 * j + 1] * in[1] + k[3 * j + 2] * in[2];
                out[j] = clampByte(int32_t(std::nearbyint(std::clamp(v, -1.0, 256.0))));
                // With feedback, later channels use the new values of earlier ones. For pixel (10,
                // 20, 30) and a matrix that swaps the first two channels, the result is (20, 10,
                // 30) without it and (20, 20, 30) with it.
                if (feedback)
                    in[j] = out[j];
            }
            d[0] = out[0];
            d[1] = out[1];
            d[2] = out[2];
        }
    });
}

} // namespace islib
