// Palette mapping with dithering, and alpha blending, of 24-bit images.
#include "platform/imglib/effects/ISEffects.h"
#include "platform/imglib/effects/ISEffectsDetail.h"

#include <cmath>

namespace islib {

using namespace detail;

namespace {

// Nearest palette entry of a colour, remembered in a direct-mapped cache keyed by the
// whole colour, so photographs (whose colours repeat) cost one search per new colour.
class NearestColor {
public:
    // The palette is kept by pointer, so it must outlive this object and stay unchanged, or cached
    // answers would go stale.
    NearestColor(const RGBQuad* palette, int32_t n) : palette_(palette), n_(n)
    {
        // A real key uses only the low 24 bits, so kEmpty can never match one.
        keys_.assign(kSlots, kEmpty);
        values_.assign(kSlots, 0);
    }

    // Each channel must be within 0..255, otherwise its bits would run into its neighbour's in the
    // key. The callers clamp for this reason.
    uint8_t operator()(int32_t r, int32_t g, int32_t b)
    {
        const uint32_t key = uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
        // Shifting the 32-bit product right by 17 keeps its top 15 bits, where the multiplication
        // has mixed the channels best. The shift goes with kSlots = 2^15, so change both together.
        const uint32_t slot = ((key * 2654435761u) >> 17) & (kSlots - 1);
        if (keys_[slot] == key)
            return values_[slot];
        int32_t best = 0, bestDist = INT32_MAX;
        for (int32_t i = 0; i < n_; ++i) {
            const int32_t dr = r - palette_[i].red, dg = g - palette_[i].green, db = b - palette_[i].blue;
            const int32_t dist = dr * dr + dg * dg + db * db;
            // The strict comparison lets the lowest index win among duplicate or equally distant
            // entries.
            if (dist < bestDist) {
                bestDist = dist;
                best = i;
            }
        }
        // A colour that shares the slot is simply overwritten; meeting it again costs another
        // search but never gives a wrong answer, as the full key is compared.
        keys_[slot] = key;
        values_[slot] = uint8_t(best);
        return uint8_t(best);
    }

private:
    static constexpr uint32_t kSlots = 1u << 15;
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    const RGBQuad* palette_;
    int32_t n_;
    std::vector<uint32_t> keys_;
    std::vector<uint8_t> values_;
};

constexpr uint8_t kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

// Spreads the error of each pixel to neighbours not yet visited, running alternate rows in
// opposite directions so that errors do not drift to one side. `errors` must hold two rows of (w +
// 2) * 3 values.
void mapFloydSteinberg(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, const RGBQuad* pal,
                       NearestColor& nearest, std::vector<int32_t>& errors)
{
    // Two rows of errors in sixteenths, with one guard pixel at each end.
    const size_t span = (size_t(w) + 2) * 3;
    int32_t* cur = errors.data();
    int32_t* next = cur + span;
    std::fill(errors.begin(), errors.end(), 0);
    for (int32_t y = 0; y < h; ++y) {
        const bool leftToRight = (y % 2) == 0;
        const int32_t step = leftToRight ? 1 : -1;
        // After the swap, `next` still holds the errors of a finished row, so it has to be cleared
        // before collecting new ones.
        std::fill(next, next + span, 0);
        for (int32_t i = 0; i < w; ++i) {
            const int32_t x = leftToRight ? i : w - 1 - i;
            const uint8_t* s = src + (size_t(y) * size_t(w) + size_t(x)) * 3;
            // The offset by one pixel skips the left guard, so neighbours of the first and last
            // pixel stay inside the buffer.
            const size_t e = (size_t(x) + 1) * 3;
            int32_t v[3];
            // Adding 8 with the sign of the error rounds sixteenths to nearest on both sides of
            // zero: 24 becomes 2 and -24 becomes -2. The clamp drops any excess and keeps the
            // range that `nearest` needs.
            for (int c = 0; c < 3; ++c)
                v[c] = std::clamp(s[c] + (cur[e + c] + (cur[e + c] >= 0 ? 8 : -8)) / 16, 0, 255);
            const uint8_t idx = nearest(v[0], v[1], v[2]);
            dst[size_t(y) * size_t(w) + size_t(x)] = idx;
            const int32_t got[3] = {pal[idx].red, pal[idx].green, pal[idx].blue};
            for (int c = 0; c < 3; ++c) {
                const int32_t err = v[c] - got[c];
                // Ahead and behind follow the direction of travel, not left and right. An error of
                // 16 sends 112 ahead, then 48, 80 and 16 to the next row, together 256 sixteenths,
                // so nothing is lost. Shares landing on a guard pixel are never read.
                const size_t ahead = size_t(int64_t(e) + step * 3) + c, behind = size_t(int64_t(e) - step * 3) + c;
                cur[ahead] += err * 7;
                next[behind] += err * 3;
                next[e + c] += err * 5;
                next[ahead] += err;
            }
        }
        std::swap(cur, next);
    }
}

} // namespace

bool ISRGBTo8BitBestFit(const uint8_t* src, int32_t w, int32_t h, uint8_t* dst, int32_t n, const RGBQuad* palette,
                        Dithering dithering)
{
    if (!validImage(src, w, h) || !dst || !palette || n < 1 || n > 256) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    NearestColor nearest(palette, n);
    if (dithering == Dithering::FloydSteinberg) {
        std::vector<int32_t> errors;
        if (!reserveScratch(errors, (size_t(w) + 2) * 3 * 2))
            return false;
        // Error diffusion reports progress only at its start and end, so it can be stopped before
        // it begins but not between rows.
        if (!ISReportProgress(0, uint32_t(h)))
            return false;
        mapFloydSteinberg(src, w, h, dst, palette, nearest, errors);
        return ISReportProgress(uint32_t(h), uint32_t(h));
    }
    // Mean spacing of a palette spread evenly over the colour cube (at least two levels
    // a channel, so a two-colour palette dithers over the whole range).
    const double levels = std::max(2.0, std::cbrt(double(n)));
    // Up to 8 colours give 2 levels and a spacing of 255; 27 give 3 levels and about 127.5. Zero
    // marks plain nearest-colour mapping.
    const double spacing = dithering == Dithering::Ordered ? 255.0 / (levels - 1.0) : 0.0;
    for (int32_t y = 0; y < h; ++y) {
        if (!rowProgress(y, h))
            return false;
        const uint8_t* s = src + size_t(y) * rowBytes(w);
        uint8_t* d = dst + size_t(y) * size_t(w);
        for (int32_t x = 0; x < w; ++x, s += 3) {
            if (spacing == 0.0) {
                d[x] = nearest(s[0], s[1], s[2]);
                continue;
            }
            // Maps the threshold to an offset centred on zero and about one spacing wide: at
            // spacing 255, entry 0 gives -126 and entry 63 gives 126. All three channels get the
            // same offset.
            const int32_t t = int32_t(std::lround((kBayer8[y & 7][x & 7] + 0.5) / 64.0 * spacing - spacing / 2.0));
            d[x] = nearest(std::clamp(s[0] + t, 0, 255), std::clamp(s[1] + t, 0, 255), std::clamp(s[2] + t, 0, 255));
        }
    }
    return true;
}

bool ISAlphaBlendRGB(uint8_t* base, int32_t bw, int32_t bh, const uint8_t* top, int32_t tw, int32_t th, int32_t x,
                     int32_t y, const uint8_t* mask)
{
    if (!validImage(base, bw, bh) || !validImage(top, tw, th) || !mask) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    // The part of the top inside the base, in top coordinates; 64 bits against overflow.
    const int64_t left = std::max<int64_t>(0, -int64_t(x)), up = std::max<int64_t>(0, -int64_t(y));
    // When the images do not overlap, a lower bound is not below its upper bound, the loops do not
    // run and the call succeeds.
    const int64_t right = std::min<int64_t>(tw, int64_t(bw) - x), down = std::min<int64_t>(th, int64_t(bh) - y);
    for (int64_t ty = up; ty < down; ++ty) {
        const uint8_t* t = top + (size_t(ty) * size_t(tw) + size_t(left)) * 3;
        // The mask has one byte a pixel and the size of the top image, so it is clipped and
        // stepped along with it.
        const uint8_t* a = mask + size_t(ty) * size_t(tw) + size_t(left);
        uint8_t* b = base + (size_t(ty + y) * size_t(bw) + size_t(left + x)) * 3;
        for (int64_t tx = left; tx < right; ++tx, t += 3, b += 3, ++a) {
            const int32_t k = *a;
            // Dividing by 255 makes both ends exact: mask 0 keeps the base and 255 gives the top.
            // With mask 128, 100 under 200 becomes (12700 + 25600 + 127) / 255 = 150.
            for (int c = 0; c < 3; ++c)
                b[c] = uint8_t((b[c] * (255 - k) + t[c] * k + 127) / 255);
        }
    }
    return true;
}

} // namespace islib
