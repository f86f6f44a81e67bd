// Reading and writing images through the image object: every save type and depth checked by
// a reader that is not ours, the file reader's choices (pages, depth roads, resolution,
// texts), the memory and byte-array forms, the other imports, and every failure path.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <png.h>

#include "common/ErrorOf.h"
#include "common/FrameFakes.h"
#include "common/TestImages.h"
#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "imaging/Globals.h"
#include "imaging/ImgX.h"
#include "platform/imglib/ISPixels.h"
#include "platform/imglib/effects/ISEffects.h"
#include "imaging/ImgX_Export.h"
#include "imaging/ImgX_Import.h"
#include "imaging/ImgX_TextBlocks.h"
#include "imaging/ScreenTwips.h"
#include "imaging/clsByteArrayImage.h"
#include "output/modUtilities.h"
#include "platform/VLError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/imglib/codecs/ISCodecs.h"

using namespace iotest;

namespace {

// Moves known pixels into image objects, writes them out in the supported formats, and compares
// what comes back through a second image object or through Qt, libpng and a TIFF tag reader. This
// helper and pixelsOf are the usual way in and out: both use packed 24-bit RGB, so buffers compare
// byte for byte. Attributes steer both directions and have to be set before the Import or Export
// call they should affect. Failing calls run inside ErrorOf, which hands back the raised error,
// and the tests then look at what the failure left behind in the image, the buffer or the file.
void load(ImgX& img, const TestImage& t)
{
    ByteArray a = ByteArray::ForImage(t.width, t.height);
    const std::vector<uint8_t> rgb = t.colours();
    std::memcpy(a.bytes.data(), rgb.data(), rgb.size());
    img.Import().FromByteArray(a, "");
}

// ToByteArray turns an 8-bit image into a 24-bit one in place, so a test that checks the depth has
// to read ixaBitsPerPixel before it calls this.
std::vector<uint8_t> pixelsOf(ImgX& img)
{
    ByteArray a;
    img.Export().ToByteArray(a);
    return a.bytes;
}

bool fileExists(const std::string& path) { return QFile::exists(QString::fromStdString(path)); }

// A limit of 0 demands equal bytes, any other bounds the average difference and tolerates single
// outliers. The pointer carries no length, so actual must hold at least as many bytes as expected.
void expectClose(const std::vector<uint8_t>& expected, const uint8_t* actual, int meanDiff)
{
    if (meanDiff == 0)
        EXPECT_EQ(maxDifference(expected, actual), 0);
    else
        EXPECT_LE(meanDifference(expected, actual), meanDiff);
}

// One row of the save table. A null qtFormat skips the outside reader, which leaves only the read
// back through ImgX as a check.
struct SaveCase {
    int32_t type;
    int32_t bits;          // asked
    const char* ext;
    const char* qtFormat;  // independent reader, where Qt has one
    int meanDiff;          // 0 for lossless: every byte exact
};

class ImgXSaveTypes : public testing::TestWithParam<SaveCase> {};

} // namespace

// Every save type at each depth it allows: the file read by another reader, read back by
// ours, and the image itself untouched by the save.
TEST_P(ImgXSaveTypes, RoundTripLeavesTheImageAsItWas)
{
    const SaveCase c = GetParam();
    // Few colours, so an 8-bit write is exact; blocks so a metafile redraw keeps them.
    const TestImage source = TestImage::blocks(48, 32);
    ImgX img;
    load(img, source);
    const std::string path = tempPath(std::string("save") + std::to_string(c.type) + "_" + std::to_string(c.bits) + c.ext);
    img.Export().ToFile(path, c.type, c.bits);
    // The image was loaded at 24 bits and must still be 24 after an 8-bit save, so the reduction
    // may not happen on the image held. This is read before pixelsOf, which would hide a changed
    // depth.
    EXPECT_EQ(img.Attrib(ixaBitsPerPixel).toInt(), 24);
    EXPECT_EQ(pixelsOf(img), source.rgb);
    EXPECT_FALSE(img.IsChanged());
    EXPECT_EQ(img.Attrib(ixaLastFileType).toInt(), c.type);

    if (c.qtFormat) {
        const QImage q(QString::fromStdString(path), c.qtFormat);
        ASSERT_FALSE(q.isNull());
        // Type 10 keeps one bit a pixel, so only light or dark can be compared. The limit 382 is
        // half of 3 * 255: a pixel of 200, 100, 50 sums to 350 and must come out dark. Every fifth
        // row and column is sampled.
        if (c.type == 10) {
            for (int y = 0; y < 32; y += 5)
                for (int x = 0; x < 48; x += 5) {
                    const uint32_t px = pixelAt(source.rgb.data(), 48, x, y);
                    const int sum = int(px & 0xFF) + int((px >> 8) & 0xFF) + int(px >> 16);
                    EXPECT_EQ(qGray(q.pixel(x, y)) > 128, sum > 382) << x << "," << y;
                }
        } else if (c.type == 1 && c.bits == 8) {
            // An 8-bit JPEG is grey, so its colours cannot match the source and only the greyness
            // is checked.
            EXPECT_TRUE(q.isGrayscale());
        } else {
            ASSERT_EQ(q.size(), QSize(48, 32));
            expectClose(source.rgb, rgbOf(q).data(), c.meanDiff);
        }
    }

    ImgX back;
    // Metafiles are read at the size in these attributes, so they must be set before FromFile for
    // types 7 and 8 to come back as 48 x 32.
    back.SetAttrib(ixaWMFDefWidth, 48);
    back.SetAttrib(ixaWMFDefHeight, 32);
    back.Import().FromFile(path);
    EXPECT_EQ(back.Width(), 48);
    EXPECT_EQ(back.Height(), 32);
    // The one-bit type and the grey JPEG have lost the colours, so for them the size is all that
    // is compared.
    if (c.type != 10 && !(c.type == 1 && c.bits == 8)) {
        expectClose(source.rgb, pixelsOf(back).data(), c.meanDiff);
    }
}

// The lambda names each case from type and depth, as in type2_24. A new row needs a pair not yet
// used, because GoogleTest rejects duplicate names. The pair {1, 0} asks for no particular depth.
INSTANTIATE_TEST_SUITE_P(AllTypes, ImgXSaveTypes,
    testing::Values(SaveCase{1, 0, ".jpg", "JPG", 8}, SaveCase{1, 8, ".jpg", "JPG", 0},
                    SaveCase{2, 24, ".png", "PNG", 0}, SaveCase{2, 8, ".png", "PNG", 0},
                    SaveCase{3, 24, ".tif", "TIFF", 0}, SaveCase{3, 8, ".tif", "TIFF", 0},
                    SaveCase{4, 24, ".pcx", nullptr, 0}, SaveCase{4, 8, ".pcx", nullptr, 0},
                    SaveCase{5, 24, ".tga", nullptr, 0}, SaveCase{5, 8, ".tga", nullptr, 0},
                    SaveCase{6, 24, ".bmp", "BMP", 0}, SaveCase{6, 8, ".bmp", "BMP", 0},
                    SaveCase{7, 8, ".wmf", nullptr, 10}, SaveCase{8, 24, ".emf", nullptr, 0},
                    SaveCase{9, 24, ".psd", nullptr, 0}, SaveCase{9, 8, ".psd", nullptr, 0},
                    SaveCase{10, 24, ".wbmp", "WBMP", 0}),
    [](const auto& info) { return "type" + std::to_string(info.param.type) + "_" + std::to_string(info.param.bits); });

TEST(ImgXWrite, EightBitImageWrittenAsPalettePngAndKeepsItsDepth)
{
    ImgX img;
    load(img, TestImage::blocks(20, 20));
    img.f_GetBuffer().ChangeColorDepth(8, false);
    const std::string path = tempPath("pal.png");
    // Depth 0 means the image's own depth, so the image reduced to 8 bits just above yields a
    // palette PNG without asking for 8.
    img.Export().ToFile(path, 2, 0);
    EXPECT_EQ(img.Attrib(ixaBitsPerPixel).toInt(), 8);
    EXPECT_EQ(QImage(QString::fromStdString(path)).format(), QImage::Format_Indexed8);
    ImgX back;
    back.Import().FromFile(path);
    // Read ahead of the pixel comparison, since pixelsOf would already have made the image 24-bit.
    EXPECT_EQ(back.Attrib(ixaBitsPerPixel).toInt(), 8);
    EXPECT_EQ(maxDifference(TestImage::blocks(20, 20).rgb, pixelsOf(back).data()), 0);
}

TEST(ImgXWrite, ResolutionRecords)
{
    // PNG stores dots per metre, rounded from dpi / 0.0254: 96 gives 3779.5 and so 3780, 72 gives
    // 2834.6 and so 2835, 300 gives 11811. Reading must round again to return the whole dpi, as
    // 3780 * 0.0254 is 96.012.
    struct Case { int dpi; uint32_t ppm; };
    for (const Case c : {Case{96, 3780}, Case{72, 2835}, Case{300, 11811}}) {
        ImgX img;
        load(img, TestImage::gradient(8, 8));
        img.SetAttrib(ixaDotsPerInchX, c.dpi);
        img.SetAttrib(ixaDotsPerInchY, c.dpi);
        std::vector<uint8_t> png;
        img.Export().ToMemoryFile(png, 2, 0);
        EXPECT_EQ(QImage::fromData(png.data(), int(png.size())).dotsPerMeterX(), int(c.ppm));
        const std::string tif = tempPath("res.tif");
        img.Export().ToFile(tif, 3, 0);
        const TiffFacts f = tiffFacts(readFileBytes(tif));
        // TIFF can record inches directly, so the value is compared without any rounding.
        EXPECT_EQ(f.xres, float(c.dpi));
        EXPECT_EQ(f.unit, RESUNIT_INCH);
        for (int type : {1, 2, 3}) {
            std::vector<uint8_t> file;
            img.Export().ToMemoryFile(file, type, 0);
            ImgX back;
            back.Import().FromMemoryFile(file, type);
            EXPECT_EQ(back.Attrib(ixaDotsPerInchX).toInt(), c.dpi) << type;
        }
    }
}

TEST(ImgXWrite, TextBlocksAsJpegCommentsAndPngTexts)
{
    ImgX img;
    load(img, TestImage::gradient(8, 8));
    img.TextBlocks().Add("Title", "Holiday");
    img.TextBlocks().Add("", "Beach");
    // The two lengths sit on either side of the limit for compression: a text of 1000 characters
    // is stored plain, one of 1001 is stored as zTXt.
    img.TextBlocks().Add("Long", std::string(1000, 'a'));
    img.TextBlocks().Add("Longer", std::string(1001, 'b'));
    // A JPEG comment is a single string with no place for a key. With keys on, the key is written
    // in front of the text; with keys off, it is dropped. Either way it comes back with an empty
    // Key, and "Beach", which never had one, is the same in both rounds.
    for (bool keys : {true, false}) {
        img.SetAttrib(ixaJPGTextKeys, keys);
        std::vector<uint8_t> jpg;
        img.Export().ToMemoryFile(jpg, 1, 0);
        ImgX back;
        back.Import().FromMemoryFile(jpg, 1);
        ASSERT_EQ(back.TextBlocks().Count(), 4);
        EXPECT_EQ(back.TextBlocks().Item(1)->Text(), keys ? "Title: Holiday" : "Holiday");
        EXPECT_EQ(back.TextBlocks().Item(1)->Key(), "");
        EXPECT_EQ(back.TextBlocks().Item(2)->Text(), "Beach");
    }
    std::vector<uint8_t> png;
    img.Export().ToMemoryFile(png, 2, 0);
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    // The source for libpng: the file bytes and the offset reached so far. The callback copies n
    // bytes from that offset and moves it on, so the pair has to outlive the reading calls.
    std::pair<const std::vector<uint8_t>*, size_t> reader {&png, 0};
    png_set_read_fn(p, &reader, [](png_structp s, png_bytep out, size_t n) {
        auto* r = static_cast<std::pair<const std::vector<uint8_t>*, size_t>*>(png_get_io_ptr(s));
        std::memcpy(out, r->first->data() + r->second, n);
        r->second += n;
    });
    // Stops at the first image data chunk, so the four texts are found only if they were written
    // ahead of the pixels.
    png_read_info(p, info);
    png_textp text = nullptr;
    int count = 0;
    png_get_text(p, info, &text, &count);
    ASSERT_EQ(count, 4);
    EXPECT_STREQ(text[0].key, "Title");
    // A PNG keyword may not be empty, so a block without a key is written under its position, here
    // 2. The read below therefore returns "2" as its key and not an empty one.
    EXPECT_STREQ(text[1].key, "2");
    EXPECT_EQ(text[2].compression, PNG_TEXT_COMPRESSION_NONE);
    EXPECT_EQ(text[3].compression, PNG_TEXT_COMPRESSION_zTXt);
    png_destroy_read_struct(&p, &info, nullptr);

    ImgX back;
    back.Import().FromMemoryFile(png, 2);
    ASSERT_EQ(back.TextBlocks().Count(), 4);
    EXPECT_EQ(back.TextBlocks().Item(1)->Key(), "Title");
    EXPECT_EQ(back.TextBlocks().Item(2)->Key(), "2");
    // Item counts from 1, so 4 is the last block. Its 1001 characters must survive compression and
    // expansion unchanged.
    EXPECT_EQ(back.TextBlocks().Item(4)->Text(), std::string(1001, 'b'));
}

TEST(ImgXWrite, PngKeyWithForbiddenCharactersKeepsItInTheText)
{
    ImgX img;
    load(img, TestImage::gradient(4, 4));
    // PNG keywords may not contain two spaces in a row. The key is stored as "a b", and the
    // original key is put in front of the text so that nothing is lost.
    img.TextBlocks().Add("a  b", "text");
    std::vector<uint8_t> png;
    img.Export().ToMemoryFile(png, 2, 0);
    ImgX back;
    back.Import().FromMemoryFile(png, 2);
    ASSERT_EQ(back.TextBlocks().Count(), 1);
    EXPECT_EQ(back.TextBlocks().Item(1)->Key(), "a b");
    EXPECT_EQ(back.TextBlocks().Item(1)->Text(), "a  b: text");
}

TEST(ImgXWrite, TiffCompressionFromTheAttribute)
{
    ImgX img;
    load(img, TestImage::gradient(24, 24));
    // TIFF compression codes expected for attribute values 0 to 3: none, JPEG, PackBits and
    // Deflate. The array index is the attribute value.
    const int written[] = {1, 7, 32773, 8};
    for (int i = 0; i < 4; ++i) {
        img.SetAttrib(ixaTIFCompression, i);
        std::vector<uint8_t> file;
        img.Export().ToMemoryFile(file, 3, 24);
        EXPECT_EQ(tiffFacts(file).compression, written[i]);
        file.clear();
        img.Export().ToMemoryFile(file, 3, 8);
        // JPEG cannot hold a palette: the palette file falls back to Deflate.
        EXPECT_EQ(tiffFacts(file).compression, i == 1 ? 8 : written[i]);
        EXPECT_EQ(tiffFacts(file).photometric, PHOTOMETRIC_PALETTE);
    }
}

TEST(ImgXWrite, Failures)
{
    ImgX empty;
    // An image that was never filled is refused before any other argument matters. Error 5 is
    // shared by several argument failures, so the description tells them apart.
    VLError e = ErrorOf([&] { empty.Export().ToFile(tempPath("x.png"), 2, 0); });
    EXPECT_EQ(e.number, 5);
    EXPECT_EQ(e.description, "No Image Data");
    EXPECT_EQ(e.source, "ImgX.Export.ToFile");

    ImgX img;
    load(img, TestImage::gradient(8, 8));
    e = ErrorOf([&] { img.Export().ToFile(tempPath("x.png"), 2, 16); });
    EXPECT_EQ(e.description, "Invalid BitsPerPixel Property");
    // The values just outside the range 1 to 10, and a negative one. The check must come before
    // the file is opened, otherwise an empty badtype.png would be left behind.
    for (int type : {0, 11, -1}) {
        const std::string path = tempPath("badtype.png");
        e = ErrorOf([&] { img.Export().ToFile(path, type, 0); });
        EXPECT_EQ(e.number, 5);
        EXPECT_EQ(e.description, "Invalid Image Type Parameter");
        EXPECT_FALSE(fileExists(path));
    }
    e = ErrorOf([&] { img.Export().ToFile(tempPath("no/such/folder/x.png"), 2, 0); });
    // Errors from the codec layer are passed on as IMGX_ERR_BASE plus the codec's own code, while
    // the source still names the public method.
    EXPECT_EQ(e.number, IMGX_ERR_BASE + islib::IS_ERR_FILEOPEN);
    EXPECT_EQ(e.source, "ImgX.Export.ToFile");

    // A write that fails part way leaves no file: a metafile cannot hold 40000 columns.
    ImgX wide;
    // Windows metafile coordinates are signed 16-bit numbers with a maximum of 32767, so the
    // failure comes from the writer and not from the checks on type and depth.
    wide.Import().FromNew(40000, 1, 0xFFFFFF);
    const std::string path = tempPath("wide.wmf");
    e = ErrorOf([&] { wide.Export().ToFile(path, 7, 0); });
    EXPECT_EQ(e.number, IMGX_ERR_BASE + islib::IS_ERR_BADPARAM);
    EXPECT_FALSE(fileExists(path));
    // A failed save must not be recorded as the last file.
    EXPECT_NE(wide.Attrib(ixaLastFileType).toInt(), 7);

    // A cancel from the progress event ends the write and leaves no file either.
    img.SetAttrib(ixaProgressEvents, true);
    // The handler stays attached for the rest of the test. It is also what makes the ToMemoryFile
    // call near the end fail, so moving that call above this line would change its outcome.
    img.Progress = [](int32_t&, bool& cancel) { cancel = true; };
    const std::string cancelled = tempPath("cancelled.png");
    e = ErrorOf([&] { img.Export().ToFile(cancelled, 2, 0); });
    EXPECT_EQ(e.number, IMGX_ERR_ABORTED);
    EXPECT_FALSE(fileExists(cancelled));
    // A picture already at the path survives a failed write over it.
    writeFileBytes(cancelled, {'o', 'l', 'd'});
    e = ErrorOf([&] { img.Export().ToFile(cancelled, 2, 0); });
    EXPECT_EQ(readFileBytes(cancelled), (std::vector<uint8_t>{'o', 'l', 'd'}));

    // Recognisable content, compared at the end: neither a refused type nor a cancelled write may
    // alter the caller's buffer.
    std::vector<uint8_t> buf {1, 2, 3};
    // These types can be saved with ToFile but are refused for a file in memory.
    for (int type : {7, 8, 10}) {
        e = ErrorOf([&] { img.Export().ToMemoryFile(buf, type, 0); });
        EXPECT_EQ(e.description, "Invalid Image Type Parameter");
        EXPECT_EQ(e.source, "ImgX.Export.ToMemoryFile");
    }
    // The type is valid this time, so the write starts and is ended by the progress handler set
    // above.
    e = ErrorOf([&] { img.Export().ToMemoryFile(buf, 2, 0); });
    EXPECT_EQ(e.number, IMGX_ERR_ABORTED);
    EXPECT_EQ(e.source, "ImgX.Export.ToMemoryFile");
    EXPECT_EQ(buf, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(ImgXWrite, PathTrimmedAndNameRecorded)
{
    ImgX img;
    load(img, TestImage::gradient(4, 4));
    const std::string path = tempPath("page001.jpg");
    // The blanks around the path must be gone both from the name on disk and from the recorded
    // path. Otherwise the comparison with the plain path fails.
    img.Export().ToFile("  " + path + "  ", 1, 0);
    EXPECT_EQ(img.Attrib(ixaLastFilePath).toString().toStdString(), path);
    EXPECT_EQ(img.Attrib(ixaLastFileName).toString().toStdString(), "page001.jpg");
    EXPECT_TRUE(fileExists(path));

    // Names beyond ASCII pass to the system as their UTF-8 bytes, both ways.
    const std::string named = tempPath("Grüße \xE5\x86\x99\xE7\x9C\x9F.png");
    // The name is handed over as bytes and looked up through Qt as UTF-8, so a conversion through
    // a local code page on either side would miss the file.
    img.Export().ToFile(named, 2, 0);
    EXPECT_TRUE(QFile::exists(QString::fromUtf8(named.c_str())));
    ImgX back;
    back.Import().FromFile(named);
    EXPECT_EQ(back.Width(), 4);
    EXPECT_EQ(back.Attrib(ixaLastFileName).toString().toStdString(), "Grüße \xE5\x86\x99\xE7\x9C\x9F.png");
}

TEST(ImgXWrite, MemoryFileOfATinyImageWithLargeTexts)
{
    ImgX img;
    load(img, TestImage::gradient(1, 1));
    // The text is far larger than the picture: 5000 characters against three bytes of pixels. An
    // output buffer sized from the pixels alone would be too small for the formats that store
    // texts.
    img.TextBlocks().Add("Story", std::string(5000, 's'));
    for (int type : {1, 2, 3, 4, 5, 6, 9}) {
        std::vector<uint8_t> file;
        img.Export().ToMemoryFile(file, type, 0);
        ImgX back;
        back.Import().FromMemoryFile(file, type);
        EXPECT_EQ(back.Width(), 1) << type;
        EXPECT_EQ(back.Attrib(ixaBitsPerPixel).toInt(), 24) << type;
        // JPEG is lossy, so its single pixel may differ slightly. The other types must return it
        // exactly.
        if (type != 1) {
            EXPECT_EQ(pixelsOf(back), pixelsOf(img)) << type;
        }
    }
}

TEST(ImgXRead, PagesOfATiff)
{
    const std::string path = tempPath("three.tif");
    writeFileBytes(path, makeMultiPageTiff({{10, 10}, {20, 12}, {30, 14}}));
    ImgX img;
    // Pages count from 1, so 0 is refused as a parameter. Page 2 gives the 20-wide page, and 7,
    // beyond the three there are, gives the last one, 30 wide.
    VLError e = ErrorOf([&] { img.Import().FromFile(path, 0); });
    EXPECT_EQ(e.description, "Invalid Page Parameter");
    img.Import().FromFile(path, 2);
    EXPECT_EQ(img.Width(), 20);
    img.Import().FromFile(path, 7);
    EXPECT_EQ(img.Width(), 30);
    EXPECT_EQ(img.Attrib(ixaLastFileType).toInt(), 3);
}

TEST(ImgXRead, GifAndUnknownContentRefused)
{
    const std::string gif = tempPath("anim.gif");
    QImage(4, 4, QImage::Format_RGB32).save(QString::fromStdString(gif), "GIF");
    // Qt may have no GIF writer. If no file appeared, a minimal header is written by hand, so the
    // refusal is tested either way.
    if (!fileExists(gif))
        writeFileBytes(gif, {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0, 0, 0, ';'});
    ImgX img;
    VLError e = ErrorOf([&] { img.Import().FromFile(gif); });
    EXPECT_EQ(e.number, IMGX_ERR_UNKNOWN_FORMAT);
    EXPECT_EQ(e.description, "Unknown Image Format");
    EXPECT_EQ(e.source, "ImgX.Import.FromFile");
    EXPECT_TRUE(img.IsEmpty());
}

TEST(ImgXRead, DepthRoads)
{
    // A 12 x 9 picture of indexes into 16 colours. Written straight through the codecs, the files
    // contain exactly this palette and not one chosen by a colour reduction.
    const TestImage pal = TestImage::paletted(12, 9, 16);
    auto dest = islib::ISOpenMemoryDest();
    ASSERT_TRUE(islib::ISWritePNG(*dest, pal.indexes.data(), 12, 9, 8, 16, &pal.palette, {}, {}));
    const std::string path = tempPath("pal16.png");
    writeFileBytes(path, dest->bytes());
    ImgX img;
    img.Import().FromFile(path);
    EXPECT_EQ(img.Attrib(ixaBitsPerPixel).toInt(), 8);
    for (int i = 0; i < 16; ++i) {
        const auto& q = pal.palette[size_t(i)];
        // Palette entries are packed with red in the low byte, so pure red is 0x0000FF and pure
        // blue 0xFF0000.
        EXPECT_EQ(img.Palette(uint8_t(i)), int32_t(q.red | q.green << 8 | q.blue << 16));
    }
    ImgX mem;
    // The same bytes read as a file gave 8 bits above, but read from memory they come in at 24.
    // The pixels agree once the indexes are expanded.
    mem.Import().FromMemoryFile(dest->bytes(), 2);
    EXPECT_EQ(mem.Attrib(ixaBitsPerPixel).toInt(), 24);
    EXPECT_EQ(pixelsOf(mem), pal.expanded());

    // 8-bit BMP, PCX and TGA take the palette road, 24-bit ones the colour road.
    struct Case { bool (*write)(islib::ISDest&, const uint8_t*, int32_t, int32_t, int, const islib::Palette*); const char* ext; };
    // ISWriteBMP takes a colour count and a flag that the other two writers lack. The lambda fills
    // them in, and as it captures nothing it converts to the plain function pointer in Case.
    auto bmp = [](islib::ISDest& d, const uint8_t* p, int32_t w, int32_t h, int b, const islib::Palette* q) {
        return islib::ISWriteBMP(d, p, w, h, b, 16, q, false);
    };
    for (const Case c : {Case{bmp, ".bmp"}, Case{islib::ISWritePCX, ".pcx"}, Case{islib::ISWriteTGA, ".tga"}}) {
        auto d = islib::ISOpenMemoryDest();
        ASSERT_TRUE(c.write(*d, pal.indexes.data(), 12, 9, 8, &pal.palette));
        const std::string file = tempPath(std::string("pal") + c.ext);
        writeFileBytes(file, d->bytes());
        ImgX read;
        read.Import().FromFile(file);
        EXPECT_EQ(read.Attrib(ixaBitsPerPixel).toInt(), 8) << c.ext;
        EXPECT_EQ(pixelsOf(read), pal.expanded()) << c.ext;
    }
    const TestImage rgb = TestImage::gradient(12, 9);
    auto d = islib::ISOpenMemoryDest();
    ASSERT_TRUE(islib::ISWriteBMP(*d, rgb.rgb.data(), 12, 9, 24, 0, nullptr, false));
    writeFileBytes(tempPath("rgb.bmp"), d->bytes());
    // The object still holds the 8-bit PNG from the start, so this also shows that a read replaces
    // the old depth.
    img.Import().FromFile(tempPath("rgb.bmp"));
    EXPECT_EQ(img.Attrib(ixaBitsPerPixel).toInt(), 24);
    EXPECT_EQ(pixelsOf(img), rgb.rgb);
}

TEST(ImgXRead, ResolutionOfTheFile)
{
    struct Case { std::vector<uint8_t> file; const char* ext; int dpi; };
    QImage q(8, 8, QImage::Format_RGB32);
    q.fill(Qt::red);
    q.setDotsPerMeterX(3780);
    q.setDotsPerMeterY(3780);
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    q.save(&buffer, "PNG");
    auto bmp = islib::ISOpenMemoryDest();
    const TestImage t = TestImage::gradient(8, 8);
    islib::ISWriteBMP(*bmp, t.rgb.data(), 8, 8, 24, 0, nullptr, false);
    const int screen = DefaultDotsPerInchX();
    // A JPEG with unit 2 counts dots per centimetre: 118 * 2.54 is 299.7, taken as 300. Unit 1 is
    // dots per inch and is used as it stands. Unit 0 gives no physical size, so that file falls
    // back to the screen value, as does the BMP. The PNG's 3780 dots per metre are 96.
    for (const Case& c : {Case{makeJpeg(8, 8, 2, 118, true), ".jpg", 300}, Case{makeJpeg(8, 8, 1, 72, true), ".jpg", 72},
                          Case{makeJpeg(8, 8, 0, 1, true), ".jpg", screen}, Case{makeJpeg(8, 8, 0, 0, false), ".jpg", screen},
                          Case{std::vector<uint8_t>(pngBytes.begin(), pngBytes.end()), ".png", 96},
                          Case{bmp->bytes(), ".bmp", screen}}) {
        const std::string path = tempPath(std::string("res") + c.ext);
        writeFileBytes(path, c.file);
        ImgX img;
        // An odd starting value, so that a read which leaves the old resolution in place cannot
        // pass for the screen fallback.
        img.SetAttrib(ixaDotsPerInchX, 1);
        img.Import().FromFile(path);
        EXPECT_EQ(img.Attrib(ixaDotsPerInchX).toInt(), c.dpi) << c.ext;
    }
}

TEST(ImgXRead, TextBlocksReplacedAndUndoTextAndLastFile)
{
    ImgX writer;
    load(writer, TestImage::gradient(6, 6));
    writer.TextBlocks().Add("Title", "Holiday");
    const std::string png = tempPath("Cat.png");
    writer.Export().ToFile(png, 2, 0);
    // Without this the JPEG would carry the title as well, and the count of one below would fail.
    writer.TextBlocks().Clear();
    writer.TextBlocks().Add("", "a comment");
    const std::string jpg = tempPath("Cat.jpg");
    writer.Export().ToFile(jpg, 1, 0);

    ImgX img;
    img.SetUndoCount(3);
    // A picture has to be there first, so that opening the next one has something to record as an
    // undo step.
    load(img, TestImage::gradient(2, 2));
    img.Import().FromFile(png);
    ASSERT_EQ(img.TextBlocks().Count(), 1);
    EXPECT_EQ(img.TextBlocks().Item(1)->Key(), "Title");
    EXPECT_EQ(img.UndoText(0), "Open Cat.png");
    img.Import().FromFile(jpg);
    // The block that came from the PNG must be gone: each file read replaces the texts and does
    // not add to them.
    ASSERT_EQ(img.TextBlocks().Count(), 1);
    EXPECT_EQ(img.TextBlocks().Item(1)->Key(), "");
    EXPECT_EQ(img.TextBlocks().Item(1)->Text(), "a comment");
    EXPECT_EQ(img.Attrib(ixaLastFilePath).toString().toStdString(), jpg);
    EXPECT_EQ(img.Attrib(ixaLastFileName).toString().toStdString(), "Cat.jpg");
    EXPECT_EQ(img.Attrib(ixaLastFileType).toInt(), 1);
    EXPECT_FALSE(img.IsChanged());
    img.Import().FromMemoryFile(readFileBytes(png), 2);
    EXPECT_EQ(img.UndoText(0), "Import Memory File");
    // A memory file has no place on disk, so the record of the last file stays as the JPEG left
    // it: type 1, although a PNG was just read.
    EXPECT_EQ(img.Attrib(ixaLastFileType).toInt(), 1);
}

TEST(ImgXRead, MetafilesAtTheDefaultSizeAndBackColour)
{
    ImgX src;
    load(src, TestImage::blocks(32, 32));
    const std::string emf = tempPath("pic.emf");
    const std::string wmf = tempPath("pic.wmf");
    src.Export().ToFile(emf, 8, 0);
    src.Export().ToFile(wmf, 7, 0);
    for (const std::string& path : {emf, wmf}) {
        ImgX img;
        // Width and height differ from the 32 x 32 source and from each other, so a read that used
        // the metafile's own size, or swapped the two, would fail.
        img.SetAttrib(ixaWMFDefWidth, 64);
        img.SetAttrib(ixaWMFDefHeight, 48);
        img.Import().FromFile(path);
        EXPECT_EQ(img.Width(), 64) << path;
        EXPECT_EQ(img.Height(), 48);
        // Both kinds are recorded as 7 after a read, although the enhanced one was saved as type
        // 8.
        EXPECT_EQ(img.Attrib(ixaLastFileType).toInt(), 7);
        // A red block stays red away from its edges.
        EXPECT_EQ(img.Pixel(10, 7), 0x0000FF) << path;
    }
}

TEST(ImgXRead, MemoryFileArguments)
{
    ImgX img;
    for (int type : {0, 7, 8, 10, 11}) {
        VLError e = ErrorOf([&] { img.Import().FromMemoryFile({1, 2, 3}, type); });
        EXPECT_EQ(e.description, "Invalid Image Type Parameter") << type;
        EXPECT_EQ(e.source, "ImgX.Import.FromMemoryFile");
    }
    // An empty array and a single byte are both turned away by the argument check, before any
    // decoder sees them.
    for (const std::vector<uint8_t>& b : {std::vector<uint8_t>{}, std::vector<uint8_t>{0xFF}}) {
        VLError e = ErrorOf([&] { img.Import().FromMemoryFile(b, 1); });
        EXPECT_EQ(e.description,
                  "Invalid Buffer.  Must be a zero-based one dimensional array containing an in-memory image file.");
    }
    // Long enough to pass the argument check and opening like a JPEG, so this error comes from the
    // decoder. Its source names FromFile even though the memory form was called.
    VLError e = ErrorOf([&] { img.Import().FromMemoryFile({0xFF, 0xD8, 0xFF, 0x00}, 1); });
    EXPECT_EQ(e.number, IMGX_ERR_BASE + islib::IS_ERR_INVALIDJPG);
    EXPECT_EQ(e.source, "ImgX.Import.FromFile");
    EXPECT_TRUE(img.IsEmpty());
}

TEST(ImgXByteArray, LayoutAndRoundTrip)
{
    ImgX img;
    const TestImage t = TestImage::gradient(2, 3);
    load(img, t);
    ByteArray a;
    img.Export().ToByteArray(a);
    // The bounds run from the fastest dimension to the slowest: colour channel, column, row. For
    // an image 2 wide and 3 high that is 0 to 2, 0 to 1 and 0 to 2.
    EXPECT_EQ(a.bounds, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {0, 1}, {0, 2}}));
    // Index 16 is row 2, column 1, green: (2 * 2 + 1) * 3 + 1. Rows follow each other without
    // padding, so a two-pixel row takes six bytes.
    EXPECT_EQ(a.bytes[16], t.rgb[(2 * 2 + 1) * 3 + 1]);
    ImgX other;
    other.SetUndoCount(2);
    other.Import().FromNew(1, 1, 0);
    other.Import().FromByteArray(a, "");
    EXPECT_EQ(other.UndoText(0), "Import From Byte Array");
    EXPECT_EQ(pixelsOf(other), t.rgb);

    ImgX eight;
    load(eight, TestImage::blocks(16, 16));
    eight.f_GetBuffer().ChangeColorDepth(8, false);
    eight.Export().ToByteArray(a);
    // The export changes the image it reads from: an 8-bit image is 24-bit afterwards.
    EXPECT_EQ(eight.Attrib(ixaBitsPerPixel).toInt(), 24);

    ImgX empty;
    VLError e = ErrorOf([&] { empty.Export().ToByteArray(a); });
    EXPECT_EQ(e.description, "No Image Data");
    EXPECT_EQ(e.source, "ImgX.Export.ToByteArray");
}

TEST(ImgXByteArray, WrongShapesRefused)
{
    ImgX img;
    load(img, TestImage::gradient(2, 2));
    const auto before = pixelsOf(img);
    ByteArray shifted = ByteArray::ForImage(2, 2);
    // Still three elements, but counted from 1, so the zero base is tested apart from the size.
    shifted.bounds[0] = {1, 3};
    ByteArray twoDims;
    twoDims.bounds = {{0, 2}, {0, 1}};
    twoDims.bytes.resize(6);
    ByteArray fourDims = ByteArray::ForImage(2, 2);
    // The extra dimension has a single element and leaves the number of bytes as it was, so only a
    // check of the dimension count can catch it.
    fourDims.bounds.push_back({0, 0});
    for (const ByteArray& bad : {ByteArray{}, shifted, twoDims, fourDims}) {
        VLError e = ErrorOf([&] { img.Import().FromByteArray(bad, ""); });
        EXPECT_EQ(e.number, 5);
        // The first 52 characters are exactly this phrase; the rest of the message is not
        // compared.
        EXPECT_EQ(e.description.substr(0, 52), "The byte array must contain exactly three dimensions");
        EXPECT_EQ(e.source, "ImgX.Import.FromByteArray");
    }
    // Four refused imports must leave the picture that was loaded before them.
    EXPECT_EQ(pixelsOf(img), before);
}

// Program graphics come from the program folder through the loader the program registers.
class ImgXProgramGraphic : public FrameFixture {
protected:
    // The base set-up runs first, then the loader is registered, since Load gets its graphics
    // through it. This is repeated for each test of the fixture.
    void SetUp() override
    {
        FrameFixture::SetUp();
        RegisterProgramGraphicLoader();
    }
};

TEST_F(ImgXProgramGraphic, ProgramGraphicHeldAsBytes)
{
    QDir(QString::fromStdString(Folder())).mkpath("ProgramGraphics");
    const TestImage t = TestImage::gradient(5, 4);
    ImgX src;
    load(src, t);
    src.Export().ToFile(Folder() + "/ProgramGraphics/face.png", 2, 0);

    clsByteArrayImage graphic;
    // Before Load the size reads as zero without an error, but asking for the image itself raises
    // error 5.
    EXPECT_EQ(graphic.Width(), 0);
    VLError e = ErrorOf([&] { graphic.Image(); });
    EXPECT_EQ(e.number, 5);
    graphic.Load("face.png");
    EXPECT_EQ(graphic.Width(), 5);
    EXPECT_EQ(graphic.Height(), 4);
    // Each call builds a separate image from the bytes held. Painting on one must not show in
    // another, nor in one made later, which the last two comparisons check.
    auto a = graphic.Image();
    auto b = graphic.Image();
    EXPECT_NE(a.get(), b.get());
    a->SetPixel(0, 0, 0x123456);
    EXPECT_EQ(pixelsOf(*b), t.rgb);
    EXPECT_EQ(pixelsOf(*graphic.Image()), t.rgb);
}

TEST_F(ImgXProgramGraphic, MissingProgramGraphicIsToldAndEndsTheProgram)
{
    clsByteArrayImage graphic;
    // The end of the program arrives here as an OrderlyEnd exception, so the test can go on to
    // look at the message that was shown before it.
    EXPECT_THROW(graphic.Load("gone.png"), OrderlyEnd);
    const std::string path = Folder() + "/ProgramGraphics/gone.png";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first + "|" + messages[0].second,
              "Velmora Error Message|The graphic file '" + path + "' is required for this program to run, "
              "but it is not present. Re-install the program to restore it.");
    EXPECT_EQ(graphic.Width(), 0);
}

TEST(ImgXImport, NewCopyAndPictures)
{
    ImgX img;
    img.SetUndoCount(5);
    VLError e = ErrorOf([&] { img.Import().FromNew(0, 5, 0); });
    EXPECT_EQ(e.description, "Invalid Width and Height Parameters.");
    img.Import().FromNew(64, 48, 0x00FF8040);
    EXPECT_EQ(img.Pixel(63, 47), 0x00FF8040);
    img.Import().FromNew(6, 4, 0x000000FF);
    EXPECT_EQ(img.UndoText(0), "New 6X4 Image");
    // A colour may use only the low 24 bits, so a value with bits in the top byte is refused.
    e = ErrorOf([&] { img.Import().FromNew(6, 4, 0x7F000000); });
    EXPECT_EQ(e.description, "Bad Color Parameter");

    ImgX other;
    // Three refusals in turn: the object itself, a null pointer, and an object without a picture.
    // Each has its own message, as the error number alone would not tell them apart.
    e = ErrorOf([&] { img.Import().FromImgX(&img); });
    EXPECT_EQ(e.description, "ImgX passed in cannot be the same ImgX object.");
    e = ErrorOf([&] { img.Import().FromImgX(nullptr); });
    EXPECT_EQ(e.description, "ImgX parameter cannot be Nothing.");
    e = ErrorOf([&] { img.Import().FromImgX(&other); });
    EXPECT_EQ(e.description, "ImgX passed in does not contain a valid image.");
    load(other, TestImage::blocks(16, 16));
    other.f_GetBuffer().ChangeColorDepth(8, false);
    img.Import().FromImgX(&other);
    EXPECT_EQ(img.Attrib(ixaBitsPerPixel).toInt(), 8);
    // The copy takes over depth and palette as they are, with no detour through 24 bits.
    EXPECT_EQ(img.f_GetBuffer().Palette(), other.f_GetBuffer().Palette());

    const int32_t before = img.UndoCount();
    // A null picture is ignored without an error and without an undo step, whereas a picture
    // object that holds no image raises one.
    img.Import().FromPicture(nullptr);
    EXPECT_EQ(img.UndoCount(), before);
    e = ErrorOf([&] { img.Import().FromPicture(std::make_shared<Picture>(Picture::Bitmap, QImage())); });
    EXPECT_EQ(e.description, "The Picture object contains no image data.");

    QImage bitmap(10, 7, QImage::Format_RGB32);
    bitmap.fill(QColor(1, 2, 3));
    // The default metafile width must not affect a bitmap, which keeps its own 10 pixels.
    img.SetAttrib(ixaWMFDefWidth, 640);
    img.Import().FromPicture(std::make_shared<Picture>(Picture::Bitmap, bitmap));
    EXPECT_EQ(img.Width(), 10);
    EXPECT_EQ(img.Pixel(0, 0), 0x030201);

    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    // The painter is a temporary and ends with the statement, so the drawing is finished before
    // the icon is handed to the picture.
    QPainter(&icon).fillRect(8, 8, 16, 16, Qt::blue);
    img.SetAttrib(ixaIconBackColor, 0x00FF00);
    img.Import().FromPicture(std::make_shared<Picture>(Picture::Icon, icon));
    // Transparent parts of an icon are filled with ixaIconBackColor. The square covers 8 to 23 in
    // both directions, so the corner shows that colour and (16, 16) the blue, which is 0xFF0000
    // with red in the low byte.
    EXPECT_EQ(img.Pixel(0, 0), 0x00FF00);
    EXPECT_EQ(img.Pixel(16, 16), 0xFF0000);
}

// A metafile loaded as a picture object keeps its own size and is played again at the size it
// is imported at; imported at the default size it matches the same file read by FromFile.
TEST(ImgXImport, MetafilePictures)
{
    const TestImage t = TestImage::gradient(64, 48);
    const struct { const char* name; bool enhanced; const char* ext; } kinds[] = {
        {"enhanced metafile", true, ".emf"},
        {"placeable Windows metafile", false, ".wmf"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto dest = islib::ISOpenMemoryDest();
        ASSERT_TRUE(kind.enhanced ? islib::ISWriteRGBToEMF(*dest, t.rgb.data(), 64, 48)
                                  : islib::ISWriteRGBToWMF(*dest, t.rgb.data(), 64, 48, true));
        const std::string path = tempPath(std::string("picture") + kind.ext);
        writeFileBytes(path, dest->bytes());

        const PictureRef picture = islib::ISLoadPicture(path);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->type(), kind.enhanced ? Picture::EnhMetafile : Picture::Metafile);
        // The picture keeps the file's bytes unaltered, which is what lets it be played again at
        // another size without scaling a bitmap.
        EXPECT_EQ(picture->metafile(), dest->bytes());
        // The unit is a hundredth of a millimetre, 2540 to the inch: 64 pixels make 1693 and 48
        // make 1270. The margin of 2 allows for rounding.
        EXPECT_NEAR(picture->himetricWidth(), 64 * 2540 / 96, 2);   // written at 96 dots an inch
        EXPECT_NEAR(picture->himetricHeight(), 48 * 2540 / 96, 2);
        // What drawing it shows: the metafile played at its own size.
        ASSERT_EQ(picture->image().size(), QSize(64, 48));
        EXPECT_LE(meanDifference(t.rgb, rgbOf(picture->image()).data()), 3);

        ImgX fromFile, fromPicture;
        // Five times the size the metafile was written at, and set alike on both objects, so the
        // two roads can be compared pixel by pixel.
        fromFile.SetAttrib(ixaWMFDefWidth, 320);
        fromFile.SetAttrib(ixaWMFDefHeight, 240);
        fromPicture.SetAttrib(ixaWMFDefWidth, 320);
        fromPicture.SetAttrib(ixaWMFDefHeight, 240);
        fromFile.Import().FromFile(path);
        fromPicture.Import().FromPicture(picture);
        ASSERT_EQ(fromPicture.Width(), 320);
        ASSERT_EQ(fromPicture.Height(), 240);
        const std::vector<uint8_t> expected = pixelsOf(fromFile);
        // Played two pixels wider than the image, the picture comes a little stretched.
        EXPECT_LE(meanDifference(expected, pixelsOf(fromPicture).data()), 3);
    }

    ImgX img;
    // A size alone is not enough: a metafile picture without bytes is refused like an empty
    // bitmap.
    const auto empty = std::make_shared<Picture>(Picture::EnhMetafile, std::vector<uint8_t>(), QSize(100, 100), QImage());
    EXPECT_EQ(ErrorOf([&] { img.Import().FromPicture(empty); }).description, "The Picture object contains no image data.");
    const std::string broken = tempPath("broken.emf");
    // Six bytes, much shorter than a metafile header. The loader answers with a null picture here
    // and raises nothing.
    writeFileBytes(broken, {1, 0, 0, 0, 88, 0});
    EXPECT_FALSE(islib::ISLoadPicture(broken));
}

TEST(ImgXImport, ClipboardDeviceContextAndDibs)
{
    ImgX img;
    QGuiApplication::clipboard()->setText("only text");
    VLError e = ErrorOf([&] { img.Import().FromClipBoard(); });
    EXPECT_EQ(e.number, IMGX_ERR_NO_CLIPBOARD_BITMAP);
    EXPECT_EQ(e.description, "No Bitmap On ClipBoard");
    QImage shot(9, 5, QImage::Format_RGB32);
    shot.fill(QColor(200, 100, 50));
    QGuiApplication::clipboard()->setImage(shot);
    // Some platforms do not give back an image placed on the clipboard. The paste is checked only
    // where Qt itself can read it again.
    if (!QGuiApplication::clipboard()->image().isNull()) {
        img.SetUndoCount(2);
        img.Import().FromNew(1, 1, 0);
        img.Import().FromClipBoard();
        EXPECT_EQ(img.Width(), 9);
        // 200, 100 and 50 are C8, 64 and 32 in hex, packed with red lowest.
        EXPECT_EQ(img.Pixel(0, 0), 0x3264C8);
        EXPECT_EQ(img.UndoText(0), "Paste from ClipBoard");
    }

    img.SetUndoCount(2);
    img.Import().FromNew(1, 1, 0);
    img.Import().FromScreen();
    // The screen size depends on the machine, so the test asks only that something was captured.
    EXPECT_GT(img.Width(), 0);
    EXPECT_EQ(img.UndoText(0), "Screen Capture");

    QImage surface(100, 50, QImage::Format_RGB32);
    surface.fill(Qt::white);
    QPainter(&surface).fillRect(0, 0, 10, 50, Qt::black);
    gdi::DeviceContext dc(surface);
    e = ErrorOf([&] { img.Import().FromDeviceContext(nullptr, 0, 0, 0, 0); });
    EXPECT_EQ(e.description, "Invalid hDC Parameter");
    // A width and height of 0 mean the rest of the surface from the starting point: 100 - 30
    // leaves 70 columns, and all 50 rows remain.
    img.Import().FromDeviceContext(&dc, 30, 0, 0, 0);
    EXPECT_EQ(img.Width(), 70);
    EXPECT_EQ(img.Height(), 50);
    // Starting at -5, the first five columns lie outside the surface and come out black. The
    // surface's own black band follows in columns 5 to 14, and column 15 is surface column 10, the
    // first white one.
    img.Import().FromDeviceContext(&dc, -5, -5, 20, 10);
    EXPECT_EQ(img.Width(), 20);
    EXPECT_EQ(img.Pixel(0, 0), 0x000000);
    EXPECT_EQ(img.Pixel(15, 0), 0xFFFFFF);

    // A packed 2 x 2 DIB, bottom-up: red, green over blue, white.
    std::vector<uint8_t> dib(40 + 16, 0);
    const uint32_t header[] = {40, 2, 2};
    std::memcpy(dib.data(), header, sizeof header);
    dib[12] = 1;
    dib[14] = 24;
    // The lower row comes first and each pixel is blue, green, red: blue and white, two bytes of
    // padding, then red and green with their padding.
    const uint8_t rows[16] = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    std::memcpy(dib.data() + 40, rows, 16);
    e = ErrorOf([&] { img.Import().FromPackedDIB({}); });
    EXPECT_EQ(e.description, "Invalid pDIB Parameter");
    img.Import().FromPackedDIB(dib);
    EXPECT_EQ(img.Pixel(0, 0), 0x0000FF);
    EXPECT_EQ(img.Pixel(1, 1), 0xFFFFFF);
    // The same DIB in two parts, pixels first and header second, must give the same picture as the
    // packed form.
    img.Import().FromDIB(std::span(dib).subspan(40), std::span(dib).first(40), {});
    EXPECT_EQ(img.Pixel(1, 0), 0x00FF00);
    // Thirty bytes end inside the 40-byte header. The source names the conversion step and not
    // just the public method.
    e = ErrorOf([&] { img.Import().FromPackedDIB(std::span(dib).first(30)); });
    EXPECT_EQ(e.source, "ImgX.Import.FromPackedDIB.ISDIBToRGB");
}

TEST(ImgXExport, PicturesIconsAndCursors)
{
    ImgX empty;
    // The plus sign turns each lambda into a plain function pointer, which gives the list a single
    // element type.
    for (auto call : {+[](ImgX& i) { i.Export().ToPicture(); }, +[](ImgX& i) { i.Export().ToIcon(0, 0); },
                      +[](ImgX& i) { i.Export().ToCursor(0, 0, 0, 0); }}) {
        VLError e = ErrorOf([&] { call(empty); });
        EXPECT_EQ(e.number, 5);
        EXPECT_EQ(e.description, "No Image Data");
    }
    ImgX img;
    load(img, TestImage::blocks(200, 100));
    PictureRef first = img.Export().ToPicture();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type(), Picture::Bitmap);
    EXPECT_EQ(first->width(), 200);
    // A second call with no change in between returns the same picture object and not a new copy.
    EXPECT_EQ(img.Export().ToPicture(), first);
    PictureRef icon = img.Export().ToIcon(32, 32);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->type(), Picture::Icon);
    EXPECT_EQ(icon->image().size(), QSize(32, 32));
    // The 200 x 100 image keeps its proportions and becomes 32 x 16, centred in the square. Row 2
    // therefore lies in the transparent margin and row 16 inside the picture.
    EXPECT_EQ(qAlpha(icon->image().pixel(16, 2)), 0);
    EXPECT_EQ(qAlpha(icon->image().pixel(16, 16)), 255);
    PictureRef cursor = img.Export().ToCursor(32, 32, 100, 100);
    ASSERT_TRUE(cursor);
    EXPECT_TRUE(cursor->isCursor());
    // A hot spot of (100, 100) lies outside a 32 x 32 cursor and is moved to the last pixel in
    // each direction.
    EXPECT_EQ(cursor->hotSpot(), QPoint(31, 31));
}

namespace {

// The area average of a full read, reduced as a reduced read reduces (sizes rounded up).
std::vector<uint8_t> reducedByAveraging(ImgX& full, int32_t reduction, int32_t& w, int32_t& h)
{
    const std::vector<uint8_t> rgb = pixelsOf(full);
    // Rounding up keeps a partly filled last block: 203 columns at reduction 4 give (203 + 3) / 4
    // = 51, where plain division would give 50.
    w = (full.Width() + reduction - 1) / reduction;
    h = (full.Height() + reduction - 1) / reduction;
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 3);
    islib::ISDecimateRGB(rgb, full.Width(), full.Height(), out, w, h);
    return out;
}

}  // namespace

TEST(ImgXReducedRead, EveryTypeGivesTheAreaAverageAtTheRoundedUpSize)
{
    // Smooth ramps: the JPEG decoder's scaling and averaging its full decode agree on them.
    TestImage source = TestImage::gradient(203, 77);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            source.rgb[(size_t(y) * source.width + x) * 3 + 2] = uint8_t((x + y) * 255 / (source.width + source.height));
    const struct {
        int32_t type, bits;
        const char* ext;
        int meanDiff;   // JPEG: the decoder's own scaling against averaging its full decode
    } cases[] = {{1, 24, ".jpg", 4}, {2, 24, ".png", 1}, {2, 8, ".png", 1}, {3, 24, ".tif", 1}, {6, 24, ".bmp", 1},
                 {10, 0, ".wbmp", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ext) + " " + std::to_string(c.bits));
        const std::string path = tempPath(std::string("reduced") + std::to_string(c.bits) + c.ext);
        {
            // The writer has its own block, so it is gone before the file is read.
            ImgX writer;
            load(writer, source);
            writer.Export().ToFile(path, c.type, c.bits);
        }
        ImgX full;
        full.Import().FromFile(path);
        for (int32_t reduction : {1, 2, 4, 8}) {
            SCOPED_TRACE(reduction);
            ImgX reduced;
            reduced.Import().FromFileReduced(path, reduction);
            int32_t w = 0, h = 0;
            // The expected pixels come from the full read of the same file, not from the source,
            // so what the format itself lost does not count against the reduced read.
            const std::vector<uint8_t> expected = reducedByAveraging(full, reduction, w, h);
            ASSERT_EQ(reduced.Width(), w);
            ASSERT_EQ(reduced.Height(), h);
            // Averaging palette colours produces colours the palette lacks, so a reduced picture
            // must be 24-bit. At reduction 1 the depth is left unchecked.
            if (reduction > 1) {
                EXPECT_EQ(reduced.Attrib(ixaBitsPerPixel).toInt(), 24);
            }
            EXPECT_LE(meanDifference(expected, pixelsOf(reduced).data()), c.meanDiff);
        }
    }
}

TEST(ImgXReducedRead, RefusesOtherReductionsAndUnreadableFiles)
{
    ImgX img;
    const std::string path = tempPath("r.png");
    load(img, TestImage::gradient(30, 30));
    img.Export().ToFile(path, 2, 24);
    // Accepted reductions are 1, 2, 4 and 8. These three are zero, a value in between and the next
    // power of two, and the picture already loaded must survive each refusal.
    for (int32_t reduction : {0, 3, 16}) {
        const VLError e = ErrorOf([&] { img.Import().FromFileReduced(path, reduction); });
        EXPECT_EQ(e.number, IMGX_ERR_BAD_ARGUMENT) << reduction;
        EXPECT_EQ(img.Width(), 30);
    }
    const std::string cut = tempPath("cut.jpg");
    load(img, TestImage::gradient(300, 200));
    img.Export().ToFile(cut, 1, 24);
    // Cuts the JPEG to its first 500 bytes, so the file opens but cannot be read to the end.
    QFile::resize(QString::fromStdString(cut), 500);
    EXPECT_NE(ErrorOf([&] { img.Import().FromFileReduced(cut, 4); }).number, -1);
    // The failed read must leave the 300-wide picture in place, not a partly decoded one.
    EXPECT_EQ(img.Width(), 300);
}
