#pragma once
// Shared pieces of the benchmark programs: a timer, a generated photograph-like test image,
// the ImageMagick reference that each figure is set beside in the same run, and the staged
// program folder.

#include <Magick++.h>

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "frame/modCommon.h"
#include "output/modUtilities.h"

namespace bench {

// The program folder staged by the build (build/program, beside build/bench) as the
// program's folder, its graphics read from there; answers its path. Needs the application
// object.
inline std::string UseStagedProgramFolder()
{
    const std::string program =
        QDir(QCoreApplication::applicationDirPath() + "/../program").absolutePath().toStdString();
    OverrideProgramFolder(program);
    RegisterProgramGraphicLoader();
    return program;
}

// Best wall-clock time in seconds of `runs` calls of fn (the best run is the one least
// disturbed by the rest of the machine).
inline double TimeBest(int runs, const std::function<void()>& fn)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// The median of runs' figures with their least and most.
struct Spread {
    double median = 0;
    double least = 0;
    double most = 0;
};
inline Spread SpreadOf(std::vector<double> values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.least = values.front();
    s.most = values.back();
    return s;
}

// Ours and the reference timed one after the other `runs` times: the median time of each and
// the spread of ours ÷ reference over the runs (each run's pair taken under the same load).
struct Paired {
    double ours = 0;        // median seconds
    double reference = 0;   // median seconds
    Spread ratio;
};
inline Paired TimePaired(int runs, const std::function<void()>& ours, const std::function<void()>& reference)
{
    std::vector<double> a, b, r;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        ours();
        const double o = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        reference();
        const double f = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        a.push_back(o);
        b.push_back(f);
        r.push_back(o / f);
    }
    return {SpreadOf(a).median, SpreadOf(b).median, SpreadOf(r)};
}

// 24-bit pixels: rows of red, green, blue without padding, top row first.
struct TestImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
    double megapixels() const { return double(width) * height / 1e6; }
};

// A 12-megapixel (4000 x 3000) image with what photographs have: smooth gradients, soft
// shapes, fine noise and hard edges, so colour counts and palettes behave as on real pictures.
inline TestImage MakeTestImage(int32_t width = 4000, int32_t height = 3000, uint32_t seed = 12345)
{
    TestImage image{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
    uint32_t state = seed;
    auto noise = [&state]() {
        state = state * 1664525u + 1013904223u;
        return int((state >> 24) & 15) - 8;
    };
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = image.rgb.data() + size_t(y) * width * 3;
        const double fy = double(y) / height;
        for (int32_t x = 0; x < width; ++x, p += 3) {
            const double fx = double(x) / width;
            const double wave = std::sin(fx * 9.0 + fy * 4.0) * 0.5 + 0.5;
            const bool band = ((x / 400) + (y / 300)) % 5 == 0;
            int r = int(255 * (0.6 * fx + 0.4 * wave)) + noise();
            int g = int(255 * (0.5 * fy + 0.5 * (1 - wave))) + noise();
            int b = int(255 * (0.3 + 0.4 * fx * fy + 0.3 * wave)) + noise();
            if (band) {
                r = 255 - r;
                b = b / 2;
            }
            p[0] = uint8_t(std::clamp(r, 0, 255));
            p[1] = uint8_t(std::clamp(g, 0, 255));
            p[2] = uint8_t(std::clamp(b, 0, 255));
        }
    }
    return image;
}

// ImageMagick set up for comparison: one thread, as our routines use.
inline void InitMagick(const char* argv0)
{
    Magick::InitializeMagick(argv0);
    Magick::ResourceLimits::thread(1);
}

inline Magick::Image ToMagick(const TestImage& image)
{
    return Magick::Image(size_t(image.width), size_t(image.height), "RGB", Magick::CharPixel, image.rgb.data());
}

inline void PrintHeader()
{
    std::printf("%-34s %12s %12s %8s\n", "operation", "ours MP/s", "Magick MP/s", "ratio");
}

// One line: throughput of ours and of the reference over the same megapixels, and how many
// times faster ours is.
inline void Report(const std::string& name, double megapixels, double oursSeconds, double referenceSeconds)
{
    const double ours = megapixels / oursSeconds;
    const double reference = megapixels / referenceSeconds;
    std::printf("%-34s %12.1f %12.1f %7.2fx\n", name.c_str(), ours, reference, ours / reference);
    std::fflush(stdout);
}

} // namespace bench
