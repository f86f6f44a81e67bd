/*
 * Generates small pixel buffers and encoded JPEG, TIFF and metafile bytes, and measures how far
 * decoded pixels stray from the expected ones. A TestImage is the known source: its colours()
 * gives the RGB bytes a QImage is compared with, while the buffer comparisons take plain packed
 * bytes. The JPEG and TIFF makers pass gradient() pixels straight to libjpeg and libtiff. The TIFF
 * helpers work through files in the one folder that tempPath() keeps for the whole program.
 */
#pragma once
// Small generated images and files for the reader and writer tests, and independent checks
// of files (QImage, libtiff, libjpeg directly).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <tiffio.h>

#include "platform/imglib/ISLib.h"

namespace iotest {

// Pixels are packed from the top row down with no row padding. The factories fill either rgb or
// indexes with palette, and colours() tells the two apart by whether rgb is empty.
struct TestImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;       // 24-bit images
    std::vector<uint8_t> indexes;   // 8-bit images
    islib::Palette palette {};

    // Red rises from left to right and green from top to bottom over 0 to 255: at width 5 the reds
    // are 0, 63, 127, 191, 255. The max(1, ...) keeps an image one pixel wide or high from
    // dividing by zero.
    static TestImage gradient(int w, int h)
    {
        TestImage t;
        t.width = w;
        t.height = h;
        t.rgb.resize(size_t(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &t.rgb[(size_t(y) * w + x) * 3];
                p[0] = uint8_t(x * 255 / std::max(1, w - 1));
                p[1] = uint8_t(y * 255 / std::max(1, h - 1));
                // Blue steps by 7 a column and 13 a row and wraps at 256: pixel (30, 10) gives 340
                // & 0xFF = 84.
                p[2] = uint8_t((x * 7 + y * 13) & 0xFF);
            }
        return t;
    }

    // Blocks of 16 x 16 in a few strong colours: survives scaling away from block edges.
    static TestImage blocks(int w, int h)
    {
        static const uint8_t colours[4][3] = {{255, 0, 0}, {0, 128, 255}, {20, 200, 40}, {250, 250, 0}};
        TestImage t;
        t.width = w;
        t.height = h;
        t.rgb.resize(size_t(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Block column and row are summed, so blocks sharing an edge differ in colour:
                // pixel (40, 20) lies in block (2, 1) and takes colour 3.
                const uint8_t* c = colours[((x / 16) + (y / 16)) % 4];
                std::copy(c, c + 3, &t.rgb[(size_t(y) * w + x) * 3]);
            }
        return t;
    }

    // colours divides the index formula, so it must be at least 1, and at most 256 for an index to
    // fit its byte.
    static TestImage paletted(int w, int h, int colours)
    {
        TestImage t;
        t.width = w;
        t.height = h;
        t.indexes.resize(size_t(w) * h);
        // Products wrap to a byte: entry 7 is written as 3 (259 - 256), 220 and 125 (637 - 512).
        for (int i = 0; i < colours; ++i)
            t.palette[size_t(i)] = islib::RGBQuad{uint8_t(i * 37), uint8_t(255 - i * 5), uint8_t(i * 91), 0};
        // i / w is the row, which shifts the pattern: with w 10 and 16 colours, pixel 12 gets (84
        // + 1) % 16 = 5.
        for (size_t i = 0; i < t.indexes.size(); ++i)
            t.indexes[i] = uint8_t((i * 7 + i / size_t(w)) % size_t(colours));
        return t;
    }

    // The grey values are not counted against the size, so the caller passes exactly w * h of
    // them.
    static TestImage fromGrey(const std::vector<uint8_t>& grey, int w, int h)
    {
        TestImage t;
        t.width = w;
        t.height = h;
        for (uint8_t v : grey)
            t.rgb.insert(t.rgb.end(), {v, v, v});
        return t;
    }

    std::vector<uint8_t> expanded() const
    {
        std::vector<uint8_t> out;
        out.reserve(indexes.size() * 3);
        for (uint8_t i : indexes)
            out.insert(out.end(), {palette[i].red, palette[i].green, palette[i].blue});
        return out;
    }

    std::vector<uint8_t> colours() const { return rgb.empty() ? expanded() : rgb; }
};

// count is in pixels, so the result holds three times as many bytes; idx must be packed without
// row padding.
inline std::vector<uint8_t> expandIndexes(const uint8_t* idx, size_t count, const islib::Palette& pal)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < count; ++i)
        out.insert(out.end(), {pal[idx[i]].red, pal[idx[i]].green, pal[idx[i]].blue});
    return out;
}

// expected sets the length, so actual must hold at least as many bytes. An empty expected gives 0.
inline int maxDifference(const std::vector<uint8_t>& expected, const uint8_t* actual)
{
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        worst = std::max(worst, std::abs(int(expected[i]) - int(actual[i])));
    return worst;
}

inline int maxDifference(const QImage& image, const TestImage& expected)
{
    // A channel can differ by 255 at most, so 1000 marks a wrong size and exceeds every sensible
    // tolerance.
    if (image.width() != expected.width || image.height() != expected.height)
        return 1000;
    const std::vector<uint8_t> rgb = expected.colours();
    int worst = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const uint8_t* e = &rgb[(size_t(y) * expected.width + x) * 3];
            worst = std::max({worst, std::abs(qRed(c) - e[0]), std::abs(qGreen(c) - e[1]), std::abs(qBlue(c) - e[2])});
        }
    return worst;
}

// The mean is taken per channel byte, not per pixel: one pixel off by 3 in red alone gives 3 / 3 =
// 1.
inline double meanDifference(const std::vector<uint8_t>& expected, const uint8_t* actual)
{
    double sum = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        sum += std::abs(int(expected[i]) - int(actual[i]));
    return expected.empty() ? 0 : sum / double(expected.size());
}

// Reading through pixel() makes the result independent of the image's format and scan line
// padding.
inline std::vector<uint8_t> rgbOf(const QImage& image)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            out.insert(out.end(), {uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))});
        }
    return out;
}

// 0x00BBGGRR of a pixel of a 24-bit image.
inline uint32_t pixelAt(const uint8_t* rgb, int width, int x, int y)
{
    const uint8_t* p = rgb + (size_t(y) * width + x) * 3;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// The static folder is shared by all callers and removed when the program ends, so the same name
// always means the same file.
inline std::string tempPath(const std::string& name)
{
    static QTemporaryDir dir;
    return (dir.path() + "/" + QString::fromStdString(name)).toStdString();
}

// A file that can't be opened and an empty file both give an empty vector.
inline std::vector<uint8_t> readFileBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return std::vector<uint8_t>(all.begin(), all.end());
}

inline void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// A JPEG made with libjpeg directly from samples of the given colour space; setup may
// change the compressor's settings after the defaults.
inline std::vector<uint8_t> encodeJpeg(const std::vector<uint8_t>& samples, int w, int h, int components,
                                       J_COLOR_SPACE space, const std::function<void(jpeg_compress_struct&)>& setup)
{
    jpeg_compress_struct c {};
    jpeg_error_mgr err {};
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates and grows the output itself; the caller
    // must release it with free().
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = components;
    c.in_color_space = space;
    // The defaults depend on in_color_space, so that is set first, and setup runs afterwards so
    // that its changes are not overwritten.
    jpeg_set_defaults(&c);
    setup(c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&samples[size_t(c.next_scanline) * w * components]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The buffer and its size are final only after jpeg_finish_compress, and destroying the
    // compressor does not free them.
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

// A JPEG with a JFIF density unit and value, or with no JFIF segment at all.
inline std::vector<uint8_t> makeJpeg(int w, int h, int unit, int density, bool jfif)
{
    return encodeJpeg(TestImage::gradient(w, h).rgb, w, h, 3, JCS_RGB, [&](jpeg_compress_struct& c) {
        // jpeg_set_defaults turns the JFIF header on for RGB input, so it is switched here, after
        // it. Without the header the density is not stored.
        c.write_JFIF_header = jfif ? TRUE : FALSE;
        c.density_unit = UINT8(unit);
        c.X_density = UINT16(density);
        c.Y_density = UINT16(density);
    });
}

// A TIFF of several RGB pages made with libtiff directly.
inline std::vector<uint8_t> makeMultiPageTiff(const std::vector<std::pair<int, int>>& sizes)
{
    const std::string path = tempPath("pages.tif");
    TIFF* t = TIFFOpen(path.c_str(), "w");
    for (const auto& [w, h] : sizes) {
        const TestImage img = TestImage::gradient(w, h);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        for (int y = 0; y < h; ++y)
            TIFFWriteScanline(t, const_cast<uint8_t*>(&img.rgb[size_t(y) * w * 3]), uint32_t(y), 0);
        // Closes this page and starts an empty directory, which is why each pass sets all the tags
        // again.
        TIFFWriteDirectory(t);
    }
    // Closing flushes the file, so it has to come before the bytes are read back.
    TIFFClose(t);
    return readFileBytes(path);
}

struct TiffFacts {
    int compression = -1, photometric = -1, unit = -1;
    float xres = 0;
    std::vector<uint8_t> rgb;
};

// Looks at the first page only. If libtiff can't open the bytes, the result keeps its -1 values.
inline TiffFacts tiffFacts(const std::vector<uint8_t>& bytes)
{
    const std::string path = tempPath("facts.tif");
    writeFileBytes(path, bytes);
    TiffFacts f;
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t)
        return f;
    // libtiff writes these tags through untyped pointers to 16-bit values, so they can't go
    // straight into the int fields.
    uint16_t comp = 0, photo = 0, unit = 0;
    uint32_t w = 0, h = 0;
    TIFFGetField(t, TIFFTAG_COMPRESSION, &comp);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photo);
    // The defaulted call supplies the standard unit when the tag is absent; a missing resolution
    // simply leaves xres at 0.
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetField(t, TIFFTAG_XRESOLUTION, &f.xres);
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    f.compression = comp;
    f.photometric = photo;
    f.unit = unit;
    std::vector<uint32_t> raster(size_t(w) * h);
    // Converts whatever photometric the file uses to RGBA, top row first as in TestImage. If it
    // fails, rgb stays empty.
    if (TIFFReadRGBAImageOriented(t, w, h, raster.data(), ORIENTATION_TOPLEFT, 0))
        for (uint32_t px : raster)
            f.rgb.insert(f.rgb.end(), {uint8_t(TIFFGetR(px)), uint8_t(TIFFGetG(px)), uint8_t(TIFFGetB(px))});
    TIFFClose(t);
    return f;
}

// An enhanced metafile drawn by hand: a 100 x 100 mm frame on a device of 1 pixel a mm, an
// unknown record and a comment, a red brush, no pen, and a rectangle over the left half.
inline std::vector<uint8_t> makeDrawingEmf()
{
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    u32(1); u32(88);
    // Bounds are inclusive device pixels, 0 to 99; the frame below is in hundredths of a
    // millimetre, so 9999 is about 100 mm.
    u32(0); u32(0); u32(99); u32(99);
    u32(0); u32(0); u32(9999); u32(9999);
    u32(0x464D4520); u32(0x10000); u32(0); u32(7); u32(2); u32(0); u32(0); u32(0);
    u32(100); u32(100); u32(100); u32(100);
    // Each record starts with its type and its length in bytes, here 12 for three words, which
    // lets a reader step over a type it doesn't know.
    u32(200); u32(12); u32(0xDEADBEEF);             // unknown record
    u32(70); u32(16); u32(4); u32(0x41424344);      // comment
    u32(39); u32(24); u32(1); u32(0); u32(0x0000FF); u32(0);   // red solid brush as object 1
    u32(37); u32(12); u32(1);
    u32(37); u32(12); u32(0x80000008);              // stock null pen
    u32(43); u32(24); u32(0); u32(0); u32(50); u32(100);
    u32(14); u32(20); u32(0); u32(16); u32(20);
    // The header's length field at offset 48 was written as 0 and is filled in now: 88 for the
    // header plus 120 for the other records is 208.
    const uint32_t size = uint32_t(b.size());
    for (int i = 0; i < 4; ++i)
        b[48 + size_t(i)] = uint8_t(size >> (8 * i));
    return b;
}

} // namespace iotest
