// Image-file information: type from content and name, size, depth and pages of small files
// made here.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <tiffio.h>

#include "common/ImagingFixtures.h"
#include "imaging/ImgX_Support.h"

namespace {

// Checks what GetImageInfo reports for small files that are written into a temporary folder and
// deleted with the fixture. Some files come from the Qt and libtiff writers, others from byte
// builders that lay out just enough header and body for one format. The writing helpers return the
// full path, and Get passes it on with recognisable starting values, so a test can tell a value
// the call wrote from one it left alone. The tests cover good files, metafiles, files that give
// type 0 and paths that do not open, in that order.
class ImageInfo : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

    // The QFile closes as the function returns, so the bytes are on disk before the caller opens
    // the path. Writing to a name already used replaces the old content.
    std::string Write(const std::string& name, const QByteArray& bytes) const
    {
        QFile file(QString::fromStdString(Path(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }

    // The encoder is chosen by format and not by the name, which is how "no_extension" can hold a
    // JPEG.
    std::string Save(const std::string& name, const QImage& image, const char* format) const
    {
        EXPECT_TRUE(image.save(QString::fromStdString(Path(name)), format));
        return Path(name);
    }

    static QByteArray Read(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // Writes a TIFF of the given pages, each width x height, 8-bit RGB.
    std::string WriteTiff(const std::string& name, int pages, uint32_t width, uint32_t height) const
    {
        TIFF* tif = TIFFOpen(Path(name).c_str(), "w");
        EXPECT_NE(tif, nullptr);
        // One row serves all scanlines: three bytes a pixel, so a width of 12 gives 36 bytes. The
        // value is arbitrary, as no test looks at the pixels.
        std::vector<uint8_t> row(width * 3, 77);
        for (int page = 0; page < pages; ++page) {
            // The tags are set anew for each page because TIFFWriteDirectory starts the next
            // directory with none of them.
            TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
            TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            for (uint32_t y = 0; y < height; ++y)
                TIFFWriteScanline(tif, row.data(), y, 0);
            TIFFWriteDirectory(tif);
        }
        TIFFClose(tif);
        return Path(name);
    }

    // The field order is the order of the braces in the tables below: {3, 6, 4, 24, 3} is type 3,
    // 6 x 4, 24 bits, three pages.
    struct Info {
        int32_t type, width, height, bits, pages;
    };
    // The negative defaults are values no image can have, so an output that was never written
    // fails the comparison.
    Info Get(const std::string& path, int32_t passedW = -7, int32_t passedH = -8, int32_t passedBits = -9) const
    {
        Info info{0, passedW, passedH, passedBits, -1};
        info.type = image.Support().GetImageInfo(path, info.width, info.height, info.bits, info.pages);
        return info;
    }

    // The channels vary at different rates, and qRgb keeps the low eight bits of each: red at x =
    // 39 is 273, stored as 17.
    static QImage Colourful(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, qRgb(x * 7, y * 11, (x + y) * 3));
        return img;
    }

    // The header stores the last column and row, not the size: width 10 is written as 9. Depth is
    // bits times planes, so 8 and 3 make 24. The bytes per line go into one byte, so w must stay
    // below 256.
    static QByteArray Pcx(int w, int h, int bits, int planes)
    {
        QByteArray b(128, '\0');
        b[0] = 0x0A;
        b[1] = 5;
        b[2] = 1;
        b[3] = char(bits);
        b[8] = char((w - 1) & 0xFF);
        b[9] = char((w - 1) >> 8);
        b[10] = char((h - 1) & 0xFF);
        b[11] = char((h - 1) >> 8);
        b[65] = char(planes);
        b[66] = char(w);
        return b + QByteArray(w * h * planes, '\x01');
    }

    // An 18-byte header with little-endian sizes, then raw pixels: 9 x 5 at 24 bits adds 135
    // bytes.
    static QByteArray Tga(int w, int h, int bits, int type = 2)
    {
        QByteArray b(18, '\0');
        b[2] = char(type);
        b[12] = char(w & 0xFF);
        b[13] = char(w >> 8);
        b[14] = char(h & 0xFF);
        b[15] = char(h >> 8);
        b[16] = char(bits);
        return b + QByteArray(w * h * bits / 8, '\x40');
    }

    static QByteArray Psd(uint32_t w, uint32_t h)
    {
        // The length is given because the literal contains zero bytes, at which a plain C string
        // would end.
        QByteArray b("8BPS\0\x01\0\0\0\0\0\0\0\x03", 14);
        auto be32 = [&](uint32_t v) {
            for (int i = 3; i >= 0; --i)
                b += char((v >> (8 * i)) & 0xFF);
        };
        // Height precedes width in this header, both big-endian: 300 becomes 00 01 2C after a
        // leading zero.
        be32(h);
        be32(w);
        b += QByteArray("\0\x08\0\x03", 4);
        return b + QByteArray(64, '\0');
    }

    static QByteArray Wbmp(int w, int h)
    {
        QByteArray b;
        b += '\0';
        b += '\0';
        // The width takes two 7-bit groups, the first flagged with 0x80: 130 gives 0x81 0x02, read
        // as 1 * 128 + 2. The height has a single byte and must stay below 128.
        b += char(0x80 | (w >> 7));
        b += char(w & 0x7F);
        b += char(h);
        return b + QByteArray((w + 7) / 8 * h, '\xAA');
    }

    QTemporaryDir dir;
    // Mutable so that the const Get can call Support() on it.
    mutable ImgX image;
};

TEST_F(ImageInfo, EveryFormatItsTypeSizeDepthAndPages)
{
    // Among the PNG files only the palette one is expected at 8 bits; the grey and the
    // 16-bit-per-channel ones count as 24, while a grey JPEG counts as 8.
    QImage indexed = Colourful(13, 9).convertToFormat(QImage::Format_Indexed8);
    const struct { std::string path; Info expected; } cases[] = {
        {Save("photo.jpg", Colourful(40, 30), "JPG"), {1, 40, 30, 24, 1}},
        {Save("photo.JPEG", Colourful(40, 30), "JPG"), {1, 40, 30, 24, 1}},
        {Save("no_extension", Colourful(40, 30), "JPG"), {1, 40, 30, 24, 1}},
        {Save("grey.jpg", Colourful(8, 6).convertToFormat(QImage::Format_Grayscale8), "JPG"), {1, 8, 6, 8, 1}},
        {Save("colour.png", Colourful(21, 17), "PNG"), {2, 21, 17, 24, 1}},
        {Save("palette.png", indexed, "PNG"), {2, 13, 9, 8, 1}},
        {Save("grey.png", Colourful(5, 4).convertToFormat(QImage::Format_Grayscale8), "PNG"), {2, 5, 4, 24, 1}},
        {Save("deep.png", Colourful(5, 4).convertToFormat(QImage::Format_RGBX64), "PNG"), {2, 5, 4, 24, 1}},
        {Save("picture.bmp", Colourful(11, 7), "BMP"), {6, 11, 7, 24, 1}},
        {WriteTiff("one.tif", 1, 12, 5), {3, 12, 5, 24, 1}},
        {WriteTiff("three.tiff", 3, 6, 4), {3, 6, 4, 24, 3}},
        {Write("scan.pcx", Pcx(10, 4, 8, 3)), {4, 10, 4, 24, 1}},
        {Write("art.tga", Tga(9, 5, 24)), {5, 9, 5, 24, 1}},
        {Write("art.TGA", Tga(9, 5, 32)), {5, 9, 5, 32, 1}},
        {Write("layers.psd", Psd(300, 200)), {9, 300, 200, 0, 1}},
        {Write("phone.wbmp", Wbmp(130, 3)), {10, 130, 3, 1, 1}},
        {Write("phone.bin", Wbmp(130, 3)), {10, 130, 3, 1, 1}},
    };
    for (const auto& c : cases) {
        const Info got = Get(c.path);
        EXPECT_EQ(std::tuple(got.type, got.width, got.height, got.bits, got.pages),
                  std::tuple(c.expected.type, c.expected.width, c.expected.height, c.expected.bits, c.expected.pages))
            << c.path;
    }
}

// All three kinds give type 7 and one page, and 11, 22 and 33 come back untouched, so a caller's
// own size survives the call.
TEST_F(ImageInfo, MetafilesLeaveTheSizeAsPassed)
{
    const QByteArray placeable = QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(60, '\0');
    QByteArray emf(88, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    QByteArray plain("\x01\0\x09\0\0\x03", 6);
    plain += QByteArray(40, '\0');
    for (const std::string& path : {Write("clip.wmf", placeable), Write("clip.emf", emf), Write("plain.dat", plain)}) {
        const Info got = Get(path, 11, 22, 33);
        EXPECT_EQ(std::tuple(got.type, got.width, got.height, got.bits, got.pages), std::tuple(7, 11, 22, 33, 1)) << path;
    }
}

TEST_F(ImageInfo, UnsupportedDamagedAndMisnamedFilesGiveZero)
{
    const QByteArray png = Read(Save("real.png", Colourful(6, 6), "PNG"));
    const QByteArray jpg = Read(Save("real.jpg", Colourful(6, 6), "JPG"));
    const QByteArray junk("this is not an image at all, just some words to fill the file....");
    // The cut files keep their opening marks but end too early: 20 bytes of PNG stop after the
    // width, and 18 bytes of TGA are a full header without pixels.
    const struct { std::string path; int32_t type; } cases[] = {
        {Write("anim.gif", QByteArray("GIF89a\x04\0\x04\0\0\0\0", 13) + QByteArray(30, '\0')), 0},
        {Write("cut.png", png.left(20)), 0},
        {Write("cut.jpg", jpg.left(4)), 0},
        {Write("cut.bmp", QByteArray("BM", 2) + QByteArray(30, '\0')), 0},
        {Write("cut.tif", QByteArray("II*\0\x08\0\0\0", 8)), 0},
        {Write("cut.tga", Tga(9, 5, 24).left(18)), 0},
        {Write("cut.psd", Psd(3, 3).left(16)), 0},
        {Write("cut.wbmp", Wbmp(130, 3).left(6)), 0},
        {Write("junk.jpg", junk), 0},
        {Write("junk.dat", junk), 0},
        {Write("empty.png", QByteArray()), 0},
        {Write("png_named.jpg", png), 2},       // content decides over the name
        {Write("jpg_named.png", jpg), 1},
        {Write("png_named.tga", png), 0},       // .tga is never guessed: tried as TGA only
        {Write("tga_named.wbmp", Tga(9, 5, 24)), 0},
        {Write("tga_named.dat", Tga(9, 5, 24)), 5},   // not recognised: tried as TGA
    };
    for (const auto& c : cases) {
        const Info got = Get(c.path);
        EXPECT_EQ(got.type, c.type) << c.path;
        // Unlike a metafile, a refused file has its outputs overwritten: the -7, -8 and -9 passed
        // in must come back as zeros.
        if (c.type == 0) {
            EXPECT_EQ(std::tuple(got.width, got.height, got.bits, got.pages), std::tuple(0, 0, 0, 0)) << c.path;
        }
    }
}

TEST_F(ImageInfo, AFileThatDoesNotOpenRaisesItsError)
{
    // A folder with an image name exists but cannot be read as a file, so it must fail like the
    // missing one.
    QDir(dir.path()).mkdir("folder.jpg");
    for (const std::string& path : {Path("missing.jpg"), Path("folder.jpg")}) {
        const VLError e = ErrorOf([&] { Get(path); });
        EXPECT_EQ(e.number, static_cast<int32_t>(0x8004028Eu)) << path;
        EXPECT_EQ(e.description, "File Open Error");
        EXPECT_EQ(e.source, "GetImageInfo()");
    }
}

} // namespace
