// Throughput of the imaging core's pixel work on a 12-megapixel 24-bit image, each figure
// beside ImageMagick (one thread) doing the same job in the same run. Megapixels are those
// of the source image of each operation.

#include <QGuiApplication>
#include <QImage>

#include <cstring>

#include "bench/BenchCommon.h"
#include "imaging/ImgX.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/imglib/ISPixels.h"
#include "platform/imglib/effects/ISEffects.h"
#include "platform/SystemInfo.h"

using namespace islib;

namespace {

constexpr int kRuns = 3;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s failed (library error %d)\n", what, ISGetLastError());
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The program's own heap settings, as it applies them first thing.
    SetHeapThresholds();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    bench::InitMagick(argv[0]);

    const bench::TestImage test = bench::MakeTestImage();
    const int32_t w = test.width, h = test.height;
    const double mp = test.megapixels();
    Magick::Image magick = bench::ToMagick(test);
    std::printf("image %dx%d (%.1f MP)\n", w, h, mp);
    bench::PrintHeader();

    // Colour count.
    uint32_t ours = 0;
    size_t theirs = 0;
    const double countOurs = bench::TimeBest(kRuns, [&] { ours = ISCountRGBColors(test.rgb, w, h); });
    const double countMagick = bench::TimeBest(1, [&] {
        Magick::Image copy = magick;
        copy.modifyImage();
        theirs = copy.totalColors();
    });
    check(ours == theirs, "colour count agreement");
    bench::Report("colour count", mp, countOurs, countMagick);

    // 24 -> 8 reduction to an optimal 256-colour palette, no dithering.
    std::vector<uint8_t> indexes(size_t(w) * h);
    Palette palette{};
    const double quantOurs = bench::TimeBest(kRuns, [&] {
        check(ISQuantizeRGBTo8Bit(test.rgb, w, h, indexes, 256, palette), "quantise");
    });
    Magick::Image reduced;
    const double quantMagick = bench::TimeBest(kRuns, [&] {
        reduced = magick;
        reduced.quantizeColors(256);
        reduced.quantizeDither(false);
        reduced.quantize();
    });
    bench::Report("24 -> 8 reduction (256 colours)", mp, quantOurs, quantMagick);

    // 8 -> 24 expansion through the palette.
    std::vector<uint8_t> expanded(test.rgb.size());
    const double expandOurs = bench::TimeBest(kRuns, [&] {
        check(IS8BitToRGB(indexes, w, h, palette, expanded), "expand");
    });
    const double expandMagick = bench::TimeBest(kRuns, [&] {
        reduced.write(0, 0, size_t(w), size_t(h), "RGB", Magick::CharPixel, expanded.data());
    });
    bench::Report("8 -> 24 expansion", mp, expandOurs, expandMagick);

    // Quality of the two reductions: root-mean-square error per channel against the original.
    auto rms = [&](const std::vector<uint8_t>& rgb) {
        double sum = 0;
        for (size_t i = 0; i < rgb.size(); ++i) {
            const double d = double(rgb[i]) - test.rgb[i];
            sum += d * d;
        }
        return std::sqrt(sum / double(rgb.size()));
    };
    std::vector<uint8_t> oursExpanded(test.rgb.size());
    check(IS8BitToRGB(indexes, w, h, palette, oursExpanded), "expand");
    const double magickError = rms(expanded);
    std::printf("  reduction error (RMS per channel): ours %.2f, Magick %.2f\n", rms(oursExpanded), magickError);

    // Crop of the middle quarter.
    const int32_t cw = w / 2, ch = h / 2;
    std::vector<uint8_t> cropped(size_t(cw) * ch * 3);
    const double cropOurs = bench::TimeBest(kRuns, [&] {
        check(ISCropRGB(test.rgb, w, h, cropped, w / 4, h / 4, cw, ch), "crop");
    });
    const double cropMagick = bench::TimeBest(kRuns, [&] {
        Magick::Image copy = magick;
        copy.crop(Magick::Geometry(size_t(cw), size_t(ch), w / 4, h / 4));
    });
    bench::Report("crop (middle quarter)", mp * 0.25, cropOurs, cropMagick);

    // Overlay of a same-size image at 50 per cent opacity.
    std::vector<uint8_t> bottom = test.rgb;
    std::vector<uint8_t> top(test.rgb.rbegin(), test.rgb.rend());
    const double overlayOurs = bench::TimeBest(kRuns, [&] {
        check(ISOverlayRGB(bottom, w, h, top, w, h, 0, 0, 0.5), "overlay");
    });
    const Magick::Image magickTop(size_t(w), size_t(h), "RGB", Magick::CharPixel, top.data());
    double overlayMagick = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        Magick::Image base = magick;
        base.modifyImage();
        base.artifact("compose:args", "50");
        overlayMagick = std::min(overlayMagick, bench::TimeBest(1, [&] {
            base.composite(magickTop, 0, 0, Magick::BlendCompositeOp);
        }));
    }
    bench::Report("overlay 50% opacity", mp, overlayOurs, overlayMagick);

    // Pack for display: 4 bytes a pixel, blue, green, red, 255.
    QImage dib(w, h, QImage::Format_RGB32);
    const double packOurs = bench::TimeBest(kRuns, [&] {
        check(ISRGBToDIB(test.rgb, w, h, {dib.bits(), size_t(dib.sizeInBytes())}, dib.bytesPerLine()), "pack");
    });
    const double packMagick = bench::TimeBest(kRuns, [&] {
        magick.write(0, 0, size_t(w), size_t(h), "BGRA", Magick::CharPixel, dib.bits());
    });
    bench::Report("pack for display (RGB32)", mp, packOurs, packMagick);

    // Area-average reduction to screen size.
    const int32_t sw = 1600, sh = 1200;
    std::vector<uint8_t> small(size_t(sw) * sh * 3);
    const double decimateOurs = bench::TimeBest(kRuns, [&] {
        check(ISDecimateRGB(test.rgb, w, h, small, sw, sh), "decimate");
    });
    const double decimateMagick = bench::TimeBest(kRuns, [&] {
        Magick::Image copy = magick;
        copy.filterType(Magick::BoxFilter);
        copy.resize(Magick::Geometry(size_t(sw), size_t(sh)));
    });
    bench::Report("area-average to 1600x1200", mp, decimateOurs, decimateMagick);

    // Render at screen scale: the whole image stretched (nearest pixel) into 1600 x 1200 of
    // a device context, from the image's kept display form; ImageMagick samples to the same
    // size and hands out the display form.
    ImgX image;
    {
        islib::PixelBlock block = islib::PixelBlock::allocate(test.rgb.size());
        std::memcpy(block.data(), test.rgb.data(), test.rgb.size());
        auto buffer = std::make_unique<ImgX_Buffer>();
        buffer->SetBuffer(std::move(block), w, h, 24);
        image.f_SetBuffer(std::move(buffer), "No Undo");
    }
    QImage screen(sw, sh, QImage::Format_RGB32);
    const double firstRender = bench::TimeBest(1, [&] {
        gdi::DeviceContext dc(screen);
        image.Render(dc, 0, 0, 0, 0, 0, 0, sw, sh);
    });
    const double renderOurs = bench::TimeBest(kRuns, [&] {
        gdi::DeviceContext dc(screen);
        image.Render(dc, 0, 0, 0, 0, 0, 0, sw, sh);
    });
    std::vector<uint8_t> shown(size_t(sw) * sh * 4);
    const double renderMagick = bench::TimeBest(kRuns, [&] {
        Magick::Image copy = magick;
        copy.sample(Magick::Geometry(size_t(sw), size_t(sh)));
        copy.write(0, 0, size_t(sw), size_t(sh), "BGRA", Magick::CharPixel, shown.data());
    });
    bench::Report("render at screen scale (kept form)", mp, renderOurs, renderMagick);
    bench::Report("render at screen scale (first)", mp, firstRender, renderMagick);
    return 0;
}
