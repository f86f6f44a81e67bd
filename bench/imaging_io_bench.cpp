// Image-file codecs against their references in the same run: JPEG decoding of a
// 12-megapixel photograph (full size, 1/4 and 1/8) beside libjpeg-turbo's own djpeg on the
// same file, and PNG and TIFF writing beside ImageMagick.
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchCommon.h"
#include "platform/imglib/ISInfo.h"
#include "platform/imglib/codecs/ISCodecs.h"

extern char** environ;

namespace {

// Wall time of one run of djpeg decoding the file at 1/scale, its output thrown away.
double timeDjpeg(const std::string& file, int scale)
{
    const std::string ratio = "1/" + std::to_string(scale);
    std::vector<std::string> args = {"djpeg", "-scale", ratio, "-outfile", "/dev/null", file};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return bench::TimeBest(5, [&] {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, argv.data(), environ) != 0) {
            std::fprintf(stderr, "djpeg not found (Debian package libjpeg-turbo-progs)\n");
            std::exit(1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
    });
}

} // namespace

int main(int, char** argv)
{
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

    std::printf("JPEG decode, %d x %d, %.1f MB file (reference: djpeg of libjpeg-turbo, same file)\n",
                image.width, image.height, dest->bytes().size() / 1e6);
    std::printf("%-34s %12s %12s %8s\n", "operation", "ours MP/s", "djpeg MP/s", "ratio");
    for (int scale : {1, 4, 8}) {
        const double ours = bench::TimeBest(5, [&] {
            // As the program reads a picture: the file into memory, then decoded.
            auto source = islib::ISSource::OpenFile(file);
            int32_t w = 0, h = 0;
            islib::PixelBlock px = islib::ISReadJPG(source->All(), w, h, 24, nullptr, scale);
            if (!px)
                std::exit(1);
        });
        bench::Report("JPEG decode 1/" + std::to_string(scale), mp, ours, timeDjpeg(file, scale));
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
