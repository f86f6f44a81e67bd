// Speed of the effects the album runs on every picture, on a 12-megapixel image, through
// the image object exactly as the album calls them (result buffer, hand-over and all),
// beside ImageMagick doing the same operation on the same pixels in the same run.
// Ours runs on one thread; ImageMagick on one thread too, or on VL_BENCH_IM_THREADS.
// Figures are input megapixels per second, best of several runs.
#include "bench/BenchCommon.h"

#include <cstdlib>
#include <cstring>

#include "imaging/ImgX.h"
#include "imaging/ImgX_Effects.h"
#include "platform/SystemInfo.h"

namespace {

constexpr int kRuns = 5;

// Best time of `runs` runs of op, each on a freshly prepared input (not timed).
double bestOf(int runs, const std::function<void()>& prepare, const std::function<void()>& op)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        prepare();
        best = std::min(best, bench::TimeBest(1, op));
    }
    return best;
}

} // namespace

int main(int, char** argv)
{
    // The program's own heap settings, as it applies them first thing.
    SetHeapThresholds();
    bench::InitMagick(argv[0]);
    const char* threads = std::getenv("VL_BENCH_IM_THREADS");
    const long imThreads = threads ? std::max(1L, std::atol(threads)) : 1;
    Magick::ResourceLimits::thread(imThreads);
    // VL_BENCH_ONLY=text runs only the operations whose name contains the text.
    const char* only = std::getenv("VL_BENCH_ONLY");

    const bench::TestImage picture = bench::MakeTestImage();
    const Magick::Image magickPicture = bench::ToMagick(picture);
    ImgX img;
    Magick::Image im;
    auto freshImgX = [&] {
        ImgX_Buffer& b = img.f_GetBuffer();
        b.Allocate(picture.width, picture.height, 24);
        std::memcpy(b.Pointer(), picture.rgb.data(), picture.rgb.size());
        b.Refresh();
    };
    auto freshMagick = [&] {
        im = magickPicture;
        im.modifyImage();
    };

    std::printf("%dx%d (%.0f MP); ours 1 thread, ImageMagick %ld thread(s)\n", picture.width, picture.height,
                picture.megapixels(), imThreads);
    bench::PrintHeader();
    auto row = [&](const std::string& name, const std::function<void()>& ours, const std::function<void()>& theirs,
                   int theirRuns = kRuns) {
        if (only && name.find(only) == std::string::npos)
            return;
        const double a = bestOf(kRuns, freshImgX, ours);
        const double b = bestOf(theirRuns, freshMagick, theirs);
        bench::Report(name, picture.megapixels(), a, b);
    };
    ImgX_Effects& fx = img.Effects();

    // Area averaging when both sides shrink: ImageMagick's box filter is the same operation.
    row("resize 1000x750 (area average)", [&] { fx.Resize(1000, 750); },
        [&] { im.filterType(Magick::BoxFilter); im.resize(Magick::Geometry("1000x750!")); });
    row("resize 3300x2550 (area average)", [&] { fx.Resize(3300, 2550); },
        [&] { im.filterType(Magick::BoxFilter); im.resize(Magick::Geometry("3300x2550!")); });
    // Cubic resampling (Decimate off), against ImageMagick's Catmull-Rom.
    row("resize 1000x750 (cubic)", [&] { fx.Resize(1000, 750, false); },
        [&] { im.filterType(Magick::CatromFilter); im.resize(Magick::Geometry("1000x750!")); });
    row("resize 3300x2550 (cubic)", [&] { fx.Resize(3300, 2550, false); },
        [&] { im.filterType(Magick::CatromFilter); im.resize(Magick::Geometry("3300x2550!")); });
    row("rotate 90", [&] { fx.Rotate(90); }, [&] { im.rotate(90); });
    row("rotate 180", [&] { fx.Rotate(180); }, [&] { im.rotate(180); });
    row("flip horizontal", [&] { fx.Flip(0); }, [&] { im.flop(); });
    row("flip vertical", [&] { fx.Flip(1); }, [&] { im.flip(); });
    row("brightness 20 contrast 10", [&] { fx.Brightness(20, 10); }, [&] { im.brightnessContrast(20, 10); });
    // Blur 50%: gaussian sigma 2.25, radius 7, as ours.
    row("blur 50%", [&] { fx.Blur(50); }, [&] { im.gaussianBlur(7, 2.25); }, 2);
    // Sharpen 50%: a 3 x 3 kernel; ImageMagick's sharpen with radius 1.
    row("sharpen 50%", [&] { fx.Sharpen(50); }, [&] { im.sharpen(1, 0.5); });
    row("grey (Rec. 601)", [&] { fx.GrayScale(); },
        [&] { im.grayscale(MagickCore::Rec601LumaPixelIntensityMethod); });
    return 0;
}
