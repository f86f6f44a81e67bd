// Speed of the effects on a 12-megapixel picture, beside ImageMagick doing the same
// operation on the same pixels in the same run. Both sides single-threaded unless
// VL_BENCH_IM_THREADS says otherwise. Figures are input megapixels per second, best of
// several runs; the ratio is ours over ImageMagick's.
#include "platform/imglib/ISLib.h"
#include "platform/imglib/effects/ISEffects.h"

#include <Magick++.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kW = 4000, kH = 3000;
constexpr int kRuns = 5;

double bestSeconds(const std::function<void()>& prepare, const std::function<void()>& run)
{
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        prepare();
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

// A photograph-like test picture: smooth gradients with fine texture.
std::vector<uint8_t> makePicture()
{
    std::vector<uint8_t> px(size_t(kW) * kH * 3);
    uint32_t seed = 12345;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28) - 8;
            uint8_t* p = &px[(size_t(y) * kW + x) * 3];
            p[0] = uint8_t(std::clamp(x * 255 / kW + noise, 0, 255));
            p[1] = uint8_t(std::clamp(y * 255 / kH + noise, 0, 255));
            p[2] = uint8_t(std::clamp((x + y) * 255 / (kW + kH) + noise, 0, 255));
        }
    return px;
}

struct Row {
    std::string name;
    double ours, magick;
};

} // namespace

int main()
{
    Magick::InitializeMagick(nullptr);
    const char* threads = std::getenv("VL_BENCH_IM_THREADS");
    const long imThreads = threads ? std::max(1L, std::atol(threads)) : 1;
    Magick::ResourceLimits::thread(imThreads);

    const std::vector<uint8_t> picture = makePicture();
    const double mp = double(kW) * kH / 1e6;
    std::vector<uint8_t> work(picture.size()), out(picture.size() * 2);
    const Magick::Image base(kW, kH, "RGB", Magick::CharPixel, picture.data());
    Magick::Image im;
    auto freshCopy = [&] { im = base; im.modifyImage(); };
    auto freshWork = [&] { std::copy(picture.begin(), picture.end(), work.begin()); };
    auto none = [] {};

    // VL_BENCH_ONLY=text runs only the operations whose name contains the text.
    const char* only = std::getenv("VL_BENCH_ONLY");
    std::vector<Row> rows;
    auto add = [&](const std::string& name, const std::function<void()>& prepOurs, const std::function<void()>& ours,
                   const std::function<void()>& theirs) {
        if (only && name.find(only) == std::string::npos)
            return;
        const double a = bestSeconds(prepOurs, ours);
        const double b = bestSeconds(freshCopy, theirs);
        rows.push_back({name, mp / a, mp / b});
    };

    add("resize to 1000x750 (resample)", none,
        [&] { islib::ISResizeRGB(picture.data(), kW, kH, out.data(), 1000, 750); },
        [&] { im.filterType(Magick::CatromFilter); im.resize(Magick::Geometry("1000x750!")); });
    add("resize to 3300x2550 (resample)", none,
        [&] { islib::ISResizeRGB(picture.data(), kW, kH, out.data(), 3300, 2550); },
        [&] { im.filterType(Magick::CatromFilter); im.resize(Magick::Geometry("3300x2550!")); });
    add("quarter turn", none, [&] { islib::ISQuickRotateRGBTo(picture.data(), kW, kH, out.data(), 0); },
        [&] { im.rotate(90); });
    add("flip horizontal", freshWork, [&] { islib::ISFlipHorizontalImage(work.data(), kW, kH, 3); },
        [&] { im.flop(); });
    add("flip vertical", freshWork, [&] { islib::ISVertFlipBuf(work.data(), kW * 3, kH); }, [&] { im.flip(); });
    add("brightness/contrast", freshWork,
        [&] { islib::ISApplyBrightnessContrastToRGB(work.data(), kW, kH, 0.2, 0.1); },
        [&] { im.brightnessContrast(20, 10); });
    add("blur 50% (sigma 2.25)", none, [&] { islib::ISBlurRGB(picture.data(), kW, kH, out.data(), 50); },
        [&] { im.gaussianBlur(7, 2.25); });
    add("sharpen 50% (3x3)", none, [&] { islib::ISSharpenRGB(picture.data(), kW, kH, out.data(), 50); },
        [&] { im.sharpen(1, 0.5); });

    std::printf("12 MP (%dx%d), input MP/s, best of %d; ours 1 thread, ImageMagick %ld thread(s)\n", kW, kH, kRuns,
                imThreads);
    std::printf("%-34s %10s %12s %8s\n", "operation", "ours", "ImageMagick", "ratio");
    for (const Row& r : rows)
        std::printf("%-34s %10.1f %12.1f %8.2f\n", r.name.c_str(), r.ours, r.magick, r.ours / r.magick);
    return 0;
}
