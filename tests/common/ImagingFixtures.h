#pragma once
// Small images made in the imaging tests, and the error a call raises.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "imaging/ImgX.h"
#include "imaging/ImgX_Buffer.h"
#include "common/ErrorOf.h"

// A 24-bit buffer whose pixel (x, y) is colour(x, y) as (red, green, blue).
inline std::unique_ptr<ImgX_Buffer> MakeRGBBuffer(int32_t width, int32_t height,
                                                  const std::function<uint32_t(int32_t, int32_t)>& colour)
{
    auto buffer = std::make_unique<ImgX_Buffer>();
    EXPECT_TRUE(buffer->Allocate(width, height, 24));
    uint8_t* p = buffer->Pointer();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x, p += 3) {
            const uint32_t c = colour(x, y);
            p[0] = c >> 16 & 0xFF;
            p[1] = c >> 8 & 0xFF;
            p[2] = c & 0xFF;
        }
    return buffer;
}

// A colour for each pixel: n distinct colours repeated over the image.
inline std::function<uint32_t(int32_t, int32_t)> DistinctColours(int32_t width, int32_t n)
{
    return [width, n](int32_t x, int32_t y) {
        const uint32_t i = uint32_t((y * width + x) % n);
        return (i * 7919u) & 0xFFFFFFu;
    };
}

// Gives an image the buffer without an undo level.
inline void Give(ImgX& image, std::unique_ptr<ImgX_Buffer> buffer)
{
    image.f_SetBuffer(std::move(buffer), "No Undo");
}
