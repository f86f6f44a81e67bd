#pragma once
// Small generated images and error capture for the effect tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "imaging/ImgX.h"
#include "imaging/ImgX_Buffer.h"
#include "imaging/ImgX_Effects.h"
#include "common/ErrorOf.h"

namespace fx {

using Pixels = std::vector<uint8_t>;

// Channel c of (x, y) = (x * 7 + y * 13 + c * 50) mod 256: every pixel of a small image differs.
inline Pixels pattern(int32_t w, int32_t h)
{
    Pixels p(size_t(w) * h * 3);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                p[(size_t(y) * w + x) * 3 + c] = uint8_t((x * 7 + y * 13 + c * 50) % 256);
    return p;
}

inline Pixels flat(int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b)
{
    Pixels p(size_t(w) * h * 3);
    for (size_t i = 0; i < p.size(); i += 3) {
        p[i] = r;
        p[i + 1] = g;
        p[i + 2] = b;
    }
    return p;
}

inline void load(ImgX& img, int32_t w, int32_t h, const Pixels& p)
{
    ImgX_Buffer& b = img.f_GetBuffer();
    ASSERT_TRUE(b.Allocate(w, h, 24));
    std::memcpy(b.Pointer(), p.data(), p.size());
    b.Refresh();
}

// An 8-bit image whose index i has the palette colour (i, 255 - i, 7).
inline void load8(ImgX& img, int32_t w, int32_t h)
{
    ImgX_Buffer& b = img.f_GetBuffer();
    ASSERT_TRUE(b.Allocate(w, h, 8));
    for (size_t i = 0; i < size_t(w) * h; ++i)
        b.Pointer()[i] = uint8_t(i % 256);
    islib::Palette pal{};
    for (int i = 0; i < 256; ++i)
        pal[size_t(i)] = {7, uint8_t(255 - i), uint8_t(i), 0};
    b.SetPalette(pal);
    b.Refresh();
}

inline Pixels pixels(ImgX& img)
{
    auto s = img.f_GetBuffer().Pixels();
    return Pixels(s.begin(), s.end());
}

inline const uint8_t* at(const Pixels& p, int32_t w, int32_t x, int32_t y) { return &p[(size_t(y) * w + x) * 3]; }

inline std::vector<int> rgb(const Pixels& p, int32_t w, int32_t x, int32_t y)
{
    const uint8_t* q = at(p, w, x, y);
    return {q[0], q[1], q[2]};
}

// An image with undo on, so every hand-over leaves its text.
struct Image {
    ImgX img;
    explicit Image(int32_t w = 0, int32_t h = 0, const Pixels& p = {})
    {
        img.SetUndoCount(5);
        if (w > 0)
            load(img, w, h, p.empty() ? pattern(w, h) : p);
    }
    ImgX_Effects& fx() { return img.Effects(); }
    int32_t undoCount() const { return img.UndoCount(); }
    std::string lastUndo() const { return img.UndoText(0); }
};

} // namespace fx
