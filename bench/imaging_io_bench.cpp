// Image-file codecs against their references in the same run: JPEG decoding of a
// 12-megapixel photograph (full size, 1/4 and 1/8) beside libjpeg-turbo decoding the same
// file in this process (its bytes read from disk, decoded at the same scale, the rows thrown
// away), and PNG and TIFF writing beside ImageMagick.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "BenchCommon.h"
#include "BenchJpeg.h"
#include "platform/imglib/ISInfo.h"
#include "platform/imglib/codecs/ISCodecs.h"
#include "platform/SystemInfo.h"

int main(int, char** argv)
{
    // The program's own heap settings, as it applies them first thing.
    SetHeapThresholds();
    bench::InitMagick(argv[0]);
    const bench::TestImage image = bench::MakeTestImage();
    const double mp = image.megapixels();

    auto dest = islib::ISOpenMemoryDest();
    islib::ISJPGWriteOptions options;
    options.quality = 90;
    if (!islib::ISWriteJPG(*dest, image.rgb.data(), image.width, image.height, 24, {72, 72, 1}, options))
        return 1;
    const std::string file = "/tmp/imaging_io_bench_" + std::to_string(getpid()) + ".jpg";
    {
        FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(dest->bytes().data(), 1, dest->bytes().size(), f);
        std::fclose(f);
    }

    std::printf("JPEG decode, %d x %d, %.1f MB file (reference: libjpeg-turbo in this process, same file)\n",
                image.width, image.height, dest->bytes().size() / 1e6);
    for (int scale : {1, 4, 8}) {
        // As the program reads a picture: the file into memory, then decoded.
        const bench::Paired p = bench::TimePaired(
            7,
            [&] {
                auto source = islib::ISSource::OpenFile(file);
                int32_t w = 0, h = 0;
                if (!islib::ISReadJPG(source->All(), w, h, 24, nullptr, scale))
                    std::exit(1);
            },
            [&] {
                if (bench::DecodeJpegScaled(file, scale).rgb.empty())
                    std::exit(1);
            });
        std::printf("JPEG decode 1/%d: ours %.1f ms, libjpeg-turbo %.1f ms (medians of 7)  (%.2f–%.2f) %.2fx\n", scale,
                    p.ours * 1e3, p.reference * 1e3, p.ratio.least, p.ratio.most, p.ratio.median);
        std::fflush(stdout);
    }
    std::remove(file.c_str());

    std::printf("\nWriting, %d x %d (reference: ImageMagick, one thread, same settings)\n", image.width, image.height);
    bench::PrintHeader();
    const double pngOurs = bench::TimeBest(3, [&] {
        auto d = islib::ISOpenMemoryDest();
        islib::ISWritePNG(*d, image.rgb.data(), image.width, image.height, 24, 0, nullptr, {3780, 3780, 1}, {});
    });
    Magick::Image magick = bench::ToMagick(image);
    const double pngMagick = bench::TimeBest(3, [&] {
        Magick::Image copy = magick;
        Magick::Blob blob;
        copy.magick("PNG24");
        copy.quality(75);   // zlib level 7, filter by type (PNG's own adaptive choice)
        copy.write(&blob);
    });
    bench::Report("PNG write 24-bit", mp, pngOurs, pngMagick);

    struct Tiff { const char* name; int code; MagickCore::CompressionType magick; };
    for (const Tiff t : {Tiff{"TIFF write none", 1, MagickCore::NoCompression},
                         Tiff{"TIFF write Deflate", 32946, MagickCore::ZipCompression},
                         Tiff{"TIFF write PackBits", 32773, MagickCore::RLECompression}}) {
        const double ours = bench::TimeBest(3, [&] {
            auto d = islib::ISOpenMemoryDest();
            islib::ISWriteTIFF(*d, image.rgb.data(), image.width, image.height, 24, nullptr, t.code, {96, 96, 2});
        });
        const double reference = bench::TimeBest(3, [&] {
            Magick::Image copy = magick;
            Magick::Blob blob;
            copy.magick("TIFF");
            copy.compressType(t.magick);
            copy.write(&blob);
        });
        bench::Report(t.name, mp, ours, reference);
    }
    return 0;
}
