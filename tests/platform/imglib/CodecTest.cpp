// The codec layer on its own: what each writer puts in the file, checked by a reader that is
// not ours (QImage, libpng, libtiff, libjpeg), and what each reader takes from files made
// by such readers' writers.
#include <gtest/gtest.h>

#include <Magick++.h>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <csetjmp>
#include <cstring>
#include <png.h>
#include <tiffio.h>
#include <jpeglib.h>

#include "common/TestImages.h"
#include "platform/imglib/codecs/ISCodecs.h"

using namespace islib;
using namespace iotest;

namespace {

// Comment markers of a JPEG file in order, read with libjpeg.
std::vector<std::string> jpegComments(const std::vector<uint8_t>& file, int* unit = nullptr, int* x = nullptr)
{
    // The error manager has to be in place before jpeg_create_decompress, which already reports
    // through it. The standard manager ends the process on a fatal error, so this helper is meant
    // for files that parse.
    jpeg_decompress_struct cinfo {};
    jpeg_error_mgr err {};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    // libjpeg skips COM markers unless asked to save them, and the request only counts when made
    // before jpeg_read_header. The limit 0xFFFF is above the longest possible marker body, so no
    // comment is cut here.
    jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    std::vector<std::string> out;
    // The list keeps file order and holds only the COM markers requested above, so no filtering by
    // type is needed. Marker data has no terminating zero, hence the explicit length.
    for (auto m = cinfo.marker_list; m; m = m->next)
        out.emplace_back(reinterpret_cast<const char*>(m->data), m->data_length);
    if (unit)
        *unit = cinfo.density_unit;
    if (x)
        *x = cinfo.X_density;
    // The marker list belongs to cinfo and is freed here, which is why the comments were copied
    // into strings first.
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// What libpng reports about a file. texts and compression run in parallel: entry i of one belongs
// to entry i of the other. The -1 in unit survives when the file has no pHYs chunk, because
// png_get_pHYs then leaves its outputs alone.
struct PngFacts {
    std::vector<std::pair<std::string, std::string>> texts;
    std::vector<int> compression;
    png_uint_32 ppmX = 0, ppmY = 0;
    int unit = -1;
    int colorType = -1;
};

// libpng's read callback over memory. The io pointer is a pair of the file and the offset of the
// next byte; each call hands out exactly n bytes and moves the offset on, as libpng expects
// consecutive data.
void readPng(png_structp png, png_bytep out, size_t n)
{
    auto* r = static_cast<std::pair<const std::vector<uint8_t>*, size_t>*>(png_get_io_ptr(png));
    std::memcpy(out, r->first->data() + r->second, n);
    r->second += n;
}

PngFacts pngFacts(const std::vector<uint8_t>& file)
{
    PngFacts f;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Read position shared with readPng through the io pointer, so it must outlive every libpng
    // read call below.
    std::pair<const std::vector<uint8_t>*, size_t> reader {&file, 0};
    png_set_read_fn(png, &reader, readPng);
    // Reads the chunks up to the first image data and decodes no pixels. Text chunks placed after
    // the pixels would therefore not show up in the result.
    png_read_info(png, info);
    f.colorType = png_get_color_type(png, info);
    png_get_pHYs(png, info, &f.ppmX, &f.ppmY, &f.unit);
    png_textp text = nullptr;
    int count = 0;
    // The array returned through text is owned by info, so its entries are copied out before the
    // read struct is destroyed.
    png_get_text(png, info, &text, &count);
    for (int i = 0; i < count; ++i) {
        f.texts.emplace_back(text[i].key, std::string(text[i].text, text[i].text_length));
        f.compression.push_back(text[i].compression);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return f;
}

} // namespace

TEST(CodecJpeg, CommentsInOrderAndLongOneSplit)
{
    const TestImage img = TestImage::gradient(40, 30);
    ISJPGWriteOptions opt;
    // A COM marker's length field has 16 bits and counts its own two bytes, leaving 65535 - 2 =
    // 65533 bytes for text. 70000 characters therefore become one marker of 65533 and a second of
    // 4467.
    const std::string longText(70000, 'x');
    opt.comments = {"Title: Holiday", "Beach", longText};
    auto dest = ISOpenMemoryDest();
    ASSERT_TRUE(ISWriteJPG(*dest, img.rgb.data(), img.width, img.height, 24, {300, 300, 1}, opt));
    int unit = 0, x = 0;
    const auto comments = jpegComments(dest->bytes(), &unit, &x);
    // Three comments went in and four come out, since only the long one is split. ASSERT stops the
    // test here, so the indexes up to 3 used below exist.
    ASSERT_EQ(comments.size(), 4u);
    EXPECT_EQ(comments[0], "Title: Holiday");
    EXPECT_EQ(comments[1], "Beach");
    EXPECT_EQ(comments[2].size(), 65533u);
    EXPECT_EQ(comments[2] + comments[3], longText);
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(x, 300);

    ISReadInfo info;
    int32_t w = 0, h = 0;
    PixelBlock px = ISReadJPG(dest->bytes(), w, h, 24, &info);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    // Our reader hands the markers back one by one, so the split comment stays in two pieces and
    // the count is again four.
    ASSERT_EQ(info.texts.size(), 4u);
    EXPECT_EQ(info.texts[0], (ISTextEntry{"", "Title: Holiday"}));
    EXPECT_EQ(info.resolution.unit, 1);
    EXPECT_EQ(info.resolution.x, 300);
}

TEST(CodecJpeg, DensityUnitsAsTheFileRecordsThem)
{
    // JFIF unit 2 is dots per centimetre, 1 dots per inch, and 0 no unit, only an aspect ratio.
    // 118 per centimetre is about 300 per inch, yet the reader must return 118 and 2 without
    // converting.
    struct Case { int unit, density; bool jfif; };
    // The last two cases differ in the JFIF header: with it, unit 0 and density 1 are what the
    // file says; without it the reader must give 0 and 0. libjpeg alone would show density 1 for
    // both, as that is its default.
    for (const Case c : {Case{2, 118, true}, Case{1, 72, true}, Case{0, 1, true}, Case{0, 0, false}}) {
        const auto file = makeJpeg(16, 16, c.unit, c.density, c.jfif);
        ISReadInfo info;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(ISReadJPG(file, w, h, 24, &info));
        EXPECT_EQ(info.resolution.unit, c.unit);
        EXPECT_EQ(info.resolution.x, c.density);
    }
}

TEST(CodecJpeg, ScaledDecodeGivesTheFractionOfTheSize)
{
    // Both sides divide by 8 without remainder, so the plain divisions below are exact at each
    // scale: 160 x 96 gives 20 x 12 at scale 8. Other sizes would bring rounding into the expected
    // values.
    const TestImage img = TestImage::gradient(160, 96);
    auto dest = ISOpenMemoryDest();
    ASSERT_TRUE(ISWriteJPG(*dest, img.rgb.data(), img.width, img.height, 24, {}, {}));
    for (int scale : {1, 2, 4, 8}) {
        int32_t w = 0, h = 0;
        ASSERT_TRUE(ISReadJPG(dest->bytes(), w, h, 24, nullptr, scale));
        EXPECT_EQ(w, 160 / scale);
        EXPECT_EQ(h, 96 / scale);
    }
    int32_t w = 0, h = 0;
    // A scale outside 1, 2, 4 and 8 must be refused as a bad parameter, not replaced by a nearby
    // one.
    EXPECT_FALSE(ISReadJPG(dest->bytes(), w, h, 24, nullptr, 3));
    EXPECT_EQ(ISGetLastError(), IS_ERR_BADPARAM);
}

TEST(CodecJpeg, FourColourFileComesAsRgb)
{
    // A CMYK file as Adobe writes it (inks inverted): pure cyan and no black.
    std::vector<uint8_t> samples;
    // With inverted inks 0 means full ink and 255 none, so each of the 128 pixels is full cyan
    // without magenta, yellow or black. As RGB that is red 0, green 255, blue 255.
    for (int i = 0; i < 16 * 8; ++i)
        samples.insert(samples.end(), {0, 255, 255, 255});
    // The Adobe marker must be asked for by the setup callback: it is what tells a reader that the
    // file follows Adobe's conventions for four-colour data.
    const std::vector<uint8_t> file = encodeJpeg(samples, 16, 8, 4, JCS_CMYK,
                                                 [](jpeg_compress_struct& c) { c.write_Adobe_marker = TRUE; });
    int32_t w = 0, h = 0;
    PixelBlock px = ISReadJPG(file, w, h, 24);
    ASSERT_TRUE(px);
    EXPECT_EQ(w, 16);
    // JPEG is lossy, so the channels get a margin of 3 steps around 0 and 255. A reader that
    // ignored the inversion would land at the far end of the range.
    EXPECT_LE(px.data()[0], 3);
    EXPECT_GE(px.data()[1], 252);
    EXPECT_GE(px.data()[2], 252);
}

TEST(CodecJpeg, GreyWriteAndQualityReadByQt)
{
    const TestImage img = TestImage::gradient(33, 17);
    std::vector<uint8_t> grey(33 * 17);
    // The grey plane is the red channel of the gradient, one byte per pixel, as the writer takes
    // it at 8 bits.
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = img.rgb[i * 3];
    // Each DCT choice goes through the writer, and value 2 is also written progressively, so both
    // scan layouts are covered. The size 33 x 17 leaves partial 8 x 8 blocks at the right and
    // bottom edges.
    for (int dct : {0, 1, 2, 3}) {
        ISJPGWriteOptions opt;
        opt.dctMethod = dct;
        opt.progressive = dct == 2;
        auto dest = ISOpenMemoryDest();
        ASSERT_TRUE(ISWriteJPG(*dest, grey.data(), 33, 17, 8, {96, 96, 1}, opt));
        const QImage q = QImage::fromData(dest->bytes().data(), int(dest->bytes().size()));
        ASSERT_FALSE(q.isNull());
        EXPECT_TRUE(q.isGrayscale());
        EXPECT_EQ(q.size(), QSize(33, 17));
        // The same margin of 3 holds for each DCT choice; Qt does the decoding, so a mistake
        // shared by our writer and reader could not hide here.
        EXPECT_LE(maxDifference(q, TestImage::fromGrey(grey, 33, 17)), 3);
    }
}

TEST(CodecPng, TextsInOrderCompressedOverThousandAndKeywordsMadeValid)
{
    const TestImage img = TestImage::gradient(20, 10);
    ISPNGWriteOptions opt;
    // Each entry gives the text first and the keyword second, the reverse of the pairs pngFacts
    // returns. The second text has 1001 characters, just over a thousand, and must come out as a
    // zTXt chunk.
    opt.texts = {{"Holiday", "Title", false}, {std::string(1001, 'a'), "2", true},
                 {"x", "  bad\tkey  with  blanks ", false}};
    auto dest = ISOpenMemoryDest();
    ASSERT_TRUE(ISWritePNG(*dest, img.rgb.data(), 20, 10, 24, 0, nullptr, {3780, 3780, 1}, opt));
    const PngFacts f = pngFacts(dest->bytes());
    ASSERT_EQ(f.texts.size(), 3u);
    EXPECT_EQ(f.texts[0], (std::pair<std::string, std::string>("Title", "Holiday")));
    EXPECT_EQ(f.compression[0], PNG_TEXT_COMPRESSION_NONE);
    EXPECT_EQ(f.texts[1].first, "2");
    EXPECT_EQ(f.compression[1], PNG_TEXT_COMPRESSION_zTXt);
    // The keyword loses its outer blanks and the tab, and double blanks shrink to one. The tab is
    // removed, not turned into a blank, so "bad" and "key" join up.
    EXPECT_EQ(f.texts[2].first, "badkey with blanks");
    // pHYs counts pixels per metre: 3780 is about 96 per inch.
    EXPECT_EQ(f.ppmX, 3780u);
    EXPECT_EQ(f.unit, PNG_RESOLUTION_METER);
    EXPECT_EQ(f.colorType, PNG_COLOR_TYPE_RGB);
    // PNG is lossless, so Qt must find exactly the source pixels.
    EXPECT_EQ(maxDifference(QImage::fromData(dest->bytes().data(), int(dest->bytes().size())), img), 0);

    ISReadInfo info;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(ISReadPNG(dest->bytes(), w, h, 24, nullptr, &info));
    ASSERT_EQ(info.texts.size(), 3u);
    // Our reader must return the unpacked text, so the compression seen in the file does not show
    // in the result.
    EXPECT_EQ(info.texts[1].text, std::string(1001, 'a'));
    EXPECT_EQ(info.resolution.x, 3780);
    EXPECT_EQ(info.resolution.unit, 1);
}

TEST(CodecPng, KeywordRules)
{
    EXPECT_EQ(ISPNGValidKeyword("Title"), "Title");
    EXPECT_EQ(ISPNGValidKeyword(" a  b "), "a b");
    // A keyword of nothing but control characters ends up empty, so callers have to expect an
    // empty result.
    EXPECT_EQ(ISPNGValidKeyword("\x01\x02"), "");
    // PNG limits a keyword to 79 bytes; longer ones are cut, not refused.
    EXPECT_EQ(ISPNGValidKeyword(std::string(100, 'k')).size(), 79u);
}

TEST(CodecPng, PaletteImageRoundTripsThroughThePaletteRoad)
{
    // Seven colours need fewer than eight bits per index in a PNG, and 21 pixels is an odd row
    // length, so the reader has to bring the indexes back to one byte per pixel whatever packing
    // the file uses.
    const TestImage img = TestImage::paletted(21, 13, 7);
    auto dest = ISOpenMemoryDest();
    ASSERT_TRUE(ISWritePNG(*dest, img.indexes.data(), 21, 13, 8, 7, &img.palette, {}, {}));
    EXPECT_EQ(pngFacts(dest->bytes()).colorType, PNG_COLOR_TYPE_PALETTE);
    Palette pal {};
    int32_t w = 0, h = 0;
    PixelBlock px = ISReadPNG(dest->bytes(), w, h, 8, &pal, nullptr);
    ASSERT_TRUE(px);
    // The indexes themselves must match, not just the colours: reading at 8 bits may not reorder
    // the palette.
    EXPECT_EQ(std::vector<uint8_t>(px.data(), px.data() + px.size()), img.indexes);
    // Only the seven entries written are compared; nothing is asserted about the rest of the
    // palette.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(pal[size_t(i)], img.palette[size_t(i)]);
    // The same file on the 24-bit road comes out in colour.
    px = ISReadPNG(dest->bytes(), w, h, 24, nullptr, nullptr);
    ASSERT_TRUE(px);
    EXPECT_EQ(maxDifference(img.expanded(), px.data()), 0);
}

TEST(CodecTiff, CompressionCodesResolutionAndPixels)
{
    const TestImage img = TestImage::gradient(37, 23);
    const TestImage pal = TestImage::paletted(37, 23, 50);
    // asked is the compression code handed to the writer and written the code found in the file.
    // maxDiff is the largest channel difference allowed, above 0 only for the one case whose
    // pixels are stored with loss.
    struct Case { int asked; int bits; int written; int maxDiff; };
    // Two requests are changed by the writer: 32946 is stored as 8, and 7 with 8-bit data is also
    // stored as 8. In that second case a difference of 0 is demanded, since a small error in a
    // palette index would give an unrelated colour.
    for (const Case c : {Case{1, 24, 1, 0}, Case{7, 24, 7, 12}, Case{32773, 24, 32773, 0}, Case{32946, 24, 8, 0},
                         Case{1, 8, 1, 0}, Case{32773, 8, 32773, 0}, Case{32946, 8, 8, 0}, Case{7, 8, 8, 0}}) {
        SCOPED_TRACE(testing::Message() << "compression " << c.asked << " bits " << c.bits);
        auto dest = ISOpenMemoryDest();
        const uint8_t* p = c.bits == 8 ? pal.indexes.data() : img.rgb.data();
        // The palette is passed at both depths. At 24 bits it must have no effect, which the
        // photometric check below confirms.
        ASSERT_TRUE(ISWriteTIFF(*dest, p, 37, 23, c.bits, &pal.palette, c.asked, {150, 150, 2}));
        const TiffFacts f = tiffFacts(dest->bytes());
        EXPECT_EQ(f.compression, c.written);
        EXPECT_EQ(f.xres, 150.f);
        // TIFF numbers its units differently from JPEG: inch is 2 here and 1 there. The reader
        // reports the number as the file has it, so resolution.unit only has a meaning together
        // with the format.
        EXPECT_EQ(f.unit, RESUNIT_INCH);
        EXPECT_EQ(f.photometric, c.bits == 8 ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
        const TestImage& expect = c.bits == 8 ? pal : img;
        EXPECT_LE(maxDifference(expect.colours(), f.rgb.data()), c.maxDiff);
        int32_t w = 0, h = 0;
        ISReadInfo info;
        // Palette files are read at 24 bits as well, so the result is compared with the expanded
        // colours and not with the indexes.
        PixelBlock px = ISReadTIFF(dest->bytes(), w, h, 24, nullptr, 0, &info);
        ASSERT_TRUE(px);
        EXPECT_LE(maxDifference(c.bits == 8 ? pal.expanded() : img.rgb, px.data()), c.maxDiff);
        EXPECT_EQ(info.resolution.x, 150);
        EXPECT_EQ(info.resolution.unit, 2);
    }
}

TEST(CodecTiff, PageChoiceOfAMultiPageFile)
{
    // Each page has its own size, so the size alone tells which page was read: page 1 must give 20
    // x 12.
    const auto file = makeMultiPageTiff({{10, 10}, {20, 12}, {30, 14}});
    for (int page = 0; page < 3; ++page) {
        int32_t w = 0, h = 0;
        ASSERT_TRUE(ISReadTIFF(file, w, h, 24, nullptr, page, nullptr));
        EXPECT_EQ(w, 10 * (page + 1));
        EXPECT_EQ(h, 10 + 2 * page);
    }
    int32_t w = 0, h = 0;
    // Pages count from 0, so 3 is the first number past the end of this file. It must fail and not
    // fall back to another page.
    EXPECT_FALSE(ISReadTIFF(file, w, h, 24, nullptr, 3, nullptr));
}

// One picture with transparency (straight colours; alpha from 0 to 255 across it) as a
// TIFF of four samples, its alpha unassociated, or associated with the colours stored
// multiplied by it.
std::vector<uint8_t> rgbaTiff(const std::vector<uint8_t>& rgba, int w, int h, uint16_t alphaKind)
{
    // The file goes through a temporary path, which each call overwrites; the result is the bytes
    // read back, so a later call cannot change an earlier result.
    const std::string path = tempPath("alpha.tif");
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    // EXTRASAMPLES takes a count and a pointer to that many values. It declares the fourth sample
    // as alpha and says which kind, which is all a reader has to tell the two files apart.
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &alphaKind);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    std::vector<uint8_t> row(size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        std::copy_n(&rgba[size_t(y) * w * 4], row.size(), row.begin());
        // Only associated alpha multiplies the colours. Adding 127 before dividing by 255 rounds
        // to nearest: colour 100 with alpha 50 gives (5000 + 127) / 255 = 20, where plain division
        // would give 19. Alpha itself stays as it is.
        if (alphaKind == EXTRASAMPLE_ASSOCALPHA)
            for (size_t i = 0; i < row.size(); i += 4)
                for (size_t c = 0; c < 3; ++c)
                    row[i + c] = uint8_t((row[i + c] * row[i + 3] + 127) / 255);
        TIFFWriteScanline(t, row.data(), uint32_t(y), 0);
    }
    // Closing writes out the directory with the tags, so the file is complete only after this and
    // must not be read earlier.
    TIFFClose(t);
    return readFileBytes(path);
}

// Transparency is dropped alike by every reader: the same picture as PNG and as TIFF reads
// as the same colours, never laid on black.
TEST(CodecTransparency, PngAndTiffWithAlphaReadTheSame)
{
    const int w = 32, h = 9;
    QImage picture(w, h, QImage::Format_ARGB32);
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Alpha grows with x: 0 at column 0, 8 at column 1 and 255 at column 31. Red reaches
            // 226 and green falls to 90, both in range, while blue is masked to a byte.
            const QRgb c = qRgba(40 + x * 6, 250 - y * 20, (x * y * 7) & 0xFF, x * 255 / (w - 1));
            picture.setPixel(x, y, c);
            rgba.insert(rgba.end(), {uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)), uint8_t(qAlpha(c))});
        }
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    // Qt writes the PNG, so this input does not depend on our own writer.
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    const std::vector<uint8_t> png(pngBytes.begin(), pngBytes.end());
    int32_t pw = 0, ph = 0;
    const PixelBlock fromPng = ISReadPNG(png, pw, ph, 24, nullptr);
    ASSERT_TRUE(fromPng);
    for (int x = 0; x < w; ++x) {   // the PNG reader keeps the stored colours
        const QRgb c = picture.pixel(x, 3);
        // pixelAt packs red into the low byte and blue into the third, the reverse of QRgb, so the
        // expected value is put together by hand.
        ASSERT_EQ(pixelAt(fromPng.data(), w, x, 3), uint32_t(qRed(c)) | uint32_t(qGreen(c)) << 8 | uint32_t(qBlue(c)) << 16) << x;
    }

    // exact says whether the file still holds the original colours. Unassociated alpha stores them
    // untouched, while associated alpha loses precision in the multiplication.
    const struct { const char* name; uint16_t kind; bool exact; } tiffs[] = {
        {"unassociated alpha", EXTRASAMPLE_UNASSALPHA, true},
        {"associated alpha", EXTRASAMPLE_ASSOCALPHA, false},
    };
    for (const auto& t : tiffs) {
        SCOPED_TRACE(t.name);
        int32_t tw = 0, th = 0;
        const PixelBlock fromTiff = ISReadTIFF(rgbaTiff(rgba, w, h, t.kind), tw, th, 24, nullptr, 0, nullptr);
        ASSERT_TRUE(fromTiff);
        ASSERT_EQ(tw, w);
        ASSERT_EQ(th, h);
        for (int y = 0; y < h; ++y)
            for (int x = 1; x < w; ++x) {   // column 0 is fully transparent: nothing of it is stored when associated
                const int alpha = x * 255 / (w - 1);
                // Colours stored multiplied by alpha lose precision: divided back they come
                // within half a step of 255 / alpha.
                const int allowed = t.exact ? 0 : (255 + alpha - 1) / alpha / 2 + 1;
                for (int c = 0; c < 3; ++c) {
                    const int png = fromPng.data()[(size_t(y) * w + x) * 3 + c];
                    const int tiff = fromTiff.data()[(size_t(y) * w + x) * 3 + c];
                    ASSERT_LE(std::abs(png - tiff), allowed) << x << "," << y << " channel " << c;
                }
            }
        // The byte comparison also covers column 0, which the loop above leaves out: with
        // unassociated alpha even fully transparent pixels keep their colours.
        if (t.exact) {
            EXPECT_EQ(std::memcmp(fromTiff.data(), fromPng.data(), fromPng.size()), 0);
        }
    }
}

// One format of the parameterised round trip. The function pointers give the formats one common
// signature, so the test body needs no branch per format; a null qtFormat leaves out the check by
// Qt.
struct MagickCase {
    const char* name;
    bool (*write)(ISDest&, const uint8_t*, int32_t, int32_t, int, const Palette*);
    PixelBlock (*read)(std::span<const uint8_t>, int32_t&, int32_t&, int, Palette*);
    const char* qtFormat;   // independent reader, where Qt has one
};

// googletest finds this by its name and signature and prints the format's name in messages instead
// of the raw bytes of the struct.
void PrintTo(const MagickCase& c, std::ostream* os) { *os << c.name; }

// Adapts ISWriteBMP to the signature in MagickCase by fixing its two extra arguments, the 256 and
// the final false.
bool writeBmp(ISDest& d, const uint8_t* p, int32_t w, int32_t h, int bits, const Palette* pal)
{
    return ISWriteBMP(d, p, w, h, bits, 256, pal, false);
}

class CodecMagick : public testing::TestWithParam<MagickCase> {};

TEST_P(CodecMagick, RoundTripAtBothDepths)
{
    const MagickCase c = GetParam();
    const TestImage img = TestImage::gradient(29, 19);
    const TestImage pal = TestImage::paletted(29, 19, 40);
    // Each written depth is read back at both depths, so every format goes through four
    // combinations.
    for (int bits : {24, 8}) {
        SCOPED_TRACE(bits);
        auto dest = ISOpenMemoryDest();
        ASSERT_TRUE(c.write(*dest, bits == 8 ? pal.indexes.data() : img.rgb.data(), 29, 19, bits, &pal.palette));
        const TestImage& expect = bits == 8 ? pal : img;
        // The file's format is named to Qt explicitly, so the decoder is chosen by that name.
        if (c.qtFormat) {
            QImage q = QImage::fromData(dest->bytes().data(), int(dest->bytes().size()), c.qtFormat);
            ASSERT_FALSE(q.isNull());
            EXPECT_EQ(maxDifference(q, expect), 0);
        }
        for (int readBits : {24, 8}) {
            Palette p {};
            int32_t w = 0, h = 0;
            PixelBlock px = c.read(dest->bytes(), w, h, readBits, &p);
            ASSERT_TRUE(px);
            ASSERT_EQ(w, 29);
            ASSERT_EQ(h, 19);
            // Three of the four combinations compare pixels exactly. A 24-bit file read at 8 bits
            // needs its colours reduced, so there only success and size are checked.
            if (readBits == 24) {
                EXPECT_EQ(maxDifference(expect.colours(), px.data()), 0);
            } else if (bits == 8) {
                // The comparison goes through the returned palette and not the raw indexes, so a
                // reader may number the colours differently as long as each pixel keeps its
                // colour.
                EXPECT_EQ(maxDifference(expect.expanded(), expandIndexes(px.data(), 29 * 19, p).data()), 0);
            }
        }
    }
}

// The last argument turns the parameter into the test's name, which is why the names consist of
// letters only.
INSTANTIATE_TEST_SUITE_P(Formats, CodecMagick,
    testing::Values(MagickCase{"BMP", writeBmp, ISReadBMP, "BMP"},
                    MagickCase{"PCX", ISWritePCX, ISReadPCX, nullptr},
                    MagickCase{"TGA", ISWriteTGA, ISReadTGA, nullptr},
                    MagickCase{"PSD", ISWritePSD, ISReadPSD, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A PSD holds the image once (no layer beside the composite) and no resolution record, and
// ImageMagick reads it back exactly, as our reader does.
TEST(CodecPsd, ImageOnceNoResolutionReadBackExactly)
{
    const int w = 301, h = 203;
    const TestImage img = TestImage::gradient(w, h);
    auto dest = ISOpenMemoryDest();
    ASSERT_TRUE(ISWritePSD(*dest, img.rgb.data(), w, h, 24, nullptr));
    const std::vector<uint8_t>& file = dest->bytes();
    // Header, three empty sections, the compression word and the three planes.
    EXPECT_EQ(file.size(), 26u + 3 * 4 + 2 + size_t(w) * h * 3);

    // Magick++ wants its library initialised before the first use of an Image.
    Magick::InitializeMagick(nullptr);
    Magick::Image theirs;
    // Names the format before reading, so the blob is taken as a PSD and not identified from its
    // content.
    theirs.magick("PSD");
    theirs.read(Magick::Blob(file.data(), file.size()));
    ASSERT_EQ(theirs.columns(), size_t(w));
    ASSERT_EQ(theirs.rows(), size_t(h));
    // A resolution of 0 is how an image without any recorded resolution shows up here.
    EXPECT_EQ(theirs.xResolution(), 0.0);
    EXPECT_EQ(theirs.yResolution(), 0.0);
    std::vector<uint8_t> theirPixels(img.rgb.size());
    // Fills the buffer with interleaved RGB bytes, row by row, which is the layout of img.rgb; its
    // size was taken from there.
    theirs.write(0, 0, size_t(w), size_t(h), "RGB", Magick::CharPixel, theirPixels.data());
    EXPECT_EQ(theirPixels, img.rgb);

    int32_t rw = 0, rh = 0;
    Palette p {};
    const PixelBlock ours = ISReadPSD(file, rw, rh, 24, &p);
    ASSERT_TRUE(ours);
    EXPECT_EQ(maxDifference(img.rgb, ours.data()), 0);
}

// A 1-bit BMP as other programs write it: file header, BITMAPINFOHEADER, two palette entries
// (black, white) and bottom-up rows padded to 4 bytes; pixel (x, y) is white when x + y is odd.
std::vector<uint8_t> oneBitBmp(int32_t w, int32_t h)
{
    // Rounds the row up to whole 32-bit words. A width of 21 needs 21 bits, or 3 bytes, and gives
    // (21 + 31) / 32 = 1 word, so 4 bytes.
    const uint32_t stride = ((uint32_t(w) + 31) / 32) * 4;
    // The pixel data begins after the 14-byte file header, the 40-byte info header and two palette
    // entries of 4 bytes: offset 62. A picture of 21 x 7 then takes 62 + 7 * 4 = 90 bytes.
    const uint32_t bitsAt = 14 + 40 + 8;
    std::vector<uint8_t> b(bitsAt + stride * uint32_t(h), 0);
    // Fields lie at offsets such as 2 and 10 that need not be aligned, hence memcpy instead of a
    // cast. The bytes go in host order, which matches BMP's little-endian fields on a
    // little-endian machine.
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(10, bitsAt);
    put32(14, 40);
    put32(18, uint32_t(w));
    // A positive height marks the rows as stored bottom-up, which the pixel loop below has to
    // follow.
    put32(22, uint32_t(h));
    put16(26, 1);
    put16(28, 1);
    put32(34, stride * uint32_t(h));
    // Two colours used, so a reader expects exactly the two palette entries that bitsAt leaves
    // room for.
    put32(46, 2);
    b[54 + 4] = b[54 + 5] = b[54 + 6] = 0xFF;   // entry 1 white
    // Row y is stored at position h - 1 - y, and the leftmost pixel sits in the top bit of its
    // byte. With h = 7, pixel (9, 0) goes into row 6, byte 1, mask 0x80 >> 1 = 0x40. The buffer
    // starts at zero, so black pixels need no write.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if ((x + y) % 2)
                b[bitsAt + size_t(h - 1 - y) * stride + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    return b;
}

// Real files carry a file size in their header that misses the file's length by a little;
// what counts is whether the pixel data is all there.
TEST(CodecBmp, DeclaredFileSizeMattersLessThanCompletePixelData)
{
    const std::vector<uint8_t> exact = oneBitBmp(21, 7);
    // Returns a copy that differs from the exact file only in the size field at offset 2. With a
    // delta of -90 on the 90-byte file the field becomes 0.
    auto withDeclared = [&](int delta) {
        std::vector<uint8_t> b = exact;
        const uint32_t size = uint32_t(int64_t(b.size()) + delta);
        std::memcpy(&b[2], &size, 4);
        return b;
    };
    std::vector<uint8_t> cutPixels = exact;
    // Five bytes are one full 4-byte row and the padding byte of the row before it. As rows run
    // bottom-up, the picture's top row is gone, while the header still claims the full size.
    cutPixels.resize(exact.size() - 5);
    const struct { const char* name; std::vector<uint8_t> file; bool opens; } cases[] = {
        {"exact", exact, true},
        {"declared one byte short", withDeclared(-1), true},
        {"declared longer", withDeclared(+2), true},
        {"declared size 0", withDeclared(-int(exact.size())), true},
        {"pixel data cut short", cutPixels, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int bits : {24, 8}) {
            Palette p {};
            int32_t w = 0, h = 0;
            // Clears the error first, so that the code checked below can only come from this read
            // and not from an earlier case.
            ISSetLastError(IS_ERR_OK);
            PixelBlock px = ISReadBMP(c.file, w, h, bits, &p);
            if (!c.opens) {
                EXPECT_FALSE(px);
                EXPECT_EQ(ISGetLastError(), IS_ERR_INVALIDBMP);
                continue;
            }
            ASSERT_TRUE(px);
            ASSERT_EQ(w, 21);
            ASSERT_EQ(h, 7);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    const size_t i = size_t(y) * size_t(w) + size_t(x);
                    // At 8 bits the shade is looked up in the returned palette, so the reader may
                    // number black and white either way.
                    const uint8_t shade = bits == 24 ? px.data()[i * 3] : p[px.data()[i]].red;
                    ASSERT_EQ(shade, (x + y) % 2 ? 255 : 0) << bits << " bits at " << x << "," << y;
                }
        }
    }
}

TEST(CodecWbmp, TwoColoursBothWays)
{
    // The writer takes one byte per pixel, 0 or 1. With 13 pixels a row ends in a partly used
    // byte, and since 13 is no multiple of 3 the pattern shifts from row to row, so a wrong row
    // length would show.
    std::vector<uint8_t> bits(13 * 7);
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = (i % 3) == 0 ? 1 : 0;
    auto dest = ISOpenMemoryDest();
    ASSERT_TRUE(ISWriteWBMP(*dest, bits.data(), 13, 7));
    const QImage q = QImage::fromData(dest->bytes().data(), int(dest->bytes().size()), "WBMP");
    ASSERT_FALSE(q.isNull());
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            EXPECT_EQ(qGray(q.pixel(x, y)) > 128, bits[size_t(y * 13 + x)] == 1);
    Palette p {};
    int32_t w = 0, h = 0;
    PixelBlock px = ISReadWBMP(dest->bytes(), w, h, &p);
    ASSERT_TRUE(px);
    EXPECT_EQ(std::vector<uint8_t>(px.data(), px.data() + px.size()), bits);
    // Both the indexes and the palette order are fixed here: 0 is black and 1 is white, the same
    // meaning the writer's input has.
    EXPECT_EQ(p[0], (RGBQuad{0, 0, 0, 0}));
    EXPECT_EQ(p[1], (RGBQuad{255, 255, 255, 0}));
}

TEST(CodecMetafile, EmfOfOurWriterPlaysBackAtTheDefaultSize)
{
    const TestImage img = TestImage::blocks(64, 48);
    auto dest = ISOpenMemoryDest();
    ASSERT_TRUE(ISWriteRGBToEMF(*dest, img.rgb.data(), 64, 48));
    int32_t w = 0, h = 0;
    // The caller names the size to play back at. At the picture's own size the result must match
    // exactly, so no scaling may blur it.
    PixelBlock same = ISReadMetafileToRGB(dest->bytes(), w, h, 64, 48, 0xFFFFFF);
    ASSERT_TRUE(same);
    EXPECT_EQ(w, 64);
    EXPECT_LE(maxDifference(img.rgb, same.data()), 0);
    // At 128 x 96 each source pixel covers 2 x 2, so (8, 8) corresponds to (4, 4) and (120, 90) to
    // (60, 45). The changed back colour must not show at either point.
    PixelBlock big = ISReadMetafileToRGB(dest->bytes(), w, h, 128, 96, 0x0000FF);
    ASSERT_TRUE(big);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 96);
    // The block colours survive the doubling away from their edges.
    EXPECT_EQ(pixelAt(big.data(), 128, 8, 8), pixelAt(img.rgb.data(), 64, 4, 4));
    EXPECT_EQ(pixelAt(big.data(), 128, 120, 90), pixelAt(img.rgb.data(), 64, 60, 45));
}

TEST(CodecMetafile, EmfDrawingRecordsAndUnknownRecordsSkipped)
{
    const auto file = makeDrawingEmf();
    int32_t w = 0, h = 0;
    PixelBlock px = ISReadMetafileToRGB(file, w, h, 100, 100, 0xFFFFFF);
    ASSERT_TRUE(px);
    // A red rectangle filled over the left half; the rest stays the back colour.
    EXPECT_EQ(pixelAt(px.data(), 100, 25, 50), 0x0000FFu);
    // pixelAt has red in the low byte, so 0x0000FF above is red. At a width of 100 the halves meet
    // at x = 50, and both probes, 25 and 75, stay well clear of that edge.
    EXPECT_EQ(pixelAt(px.data(), 100, 75, 50), 0xFFFFFFu);
}

TEST(CodecMetafile, WmfOfOurWriterReadsThroughImageMagick)
{
    const TestImage img = TestImage::blocks(64, 48);
    // Both header forms must read back at the requested size.
    for (bool placeable : {true, false}) {
        auto dest = ISOpenMemoryDest();
        ASSERT_TRUE(ISWriteRGBToWMF(*dest, img.rgb.data(), 64, 48, placeable));
        int32_t w = 0, h = 0;
        PixelBlock px = ISReadMetafileToRGB(dest->bytes(), w, h, 64, 48, 0xFFFFFF);
        ASSERT_TRUE(px) << placeable;
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 48);
        // Two points near opposite corners are enough to catch a flipped or shifted picture; the
        // others are not compared.
        EXPECT_EQ(pixelAt(px.data(), 64, 8, 8), pixelAt(img.rgb.data(), 64, 8, 8));
        EXPECT_EQ(pixelAt(px.data(), 64, 56, 40), pixelAt(img.rgb.data(), 64, 56, 40));
    }
}

// Without the Magick++ module its formats fail as a damaged file does, each with its own
// code, and the reason names the module and where it was looked for; pointed back, they read.
TEST(CodecModule, MissingModuleFailsAsADamagedFile)
{
    // The input files are written while the module can still be found. Once the folder is changed,
    // the same writes could fail for the reason under test.
    const TestImage img = TestImage::blocks(64, 48);
    auto bmp = ISOpenMemoryDest();
    ASSERT_TRUE(ISWriteBMP(*bmp, img.rgb.data(), 64, 48, 24, 0, nullptr, false));
    auto wmf = ISOpenMemoryDest();
    ASSERT_TRUE(ISWriteRGBToWMF(*wmf, img.rgb.data(), 64, 48, true));

    const std::string empty = tempPath("no-codec-module");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(empty)));
    // The destructor resets the folder on every way out, including the early return of a failed
    // ASSERT. Without it the tests that follow in this process would go on looking in the empty
    // folder.
    struct DefaultFolderAfter {
        ~DefaultFolderAfter() { ISSetCodecModuleFolder(""); }
    } restore;
    ISSetCodecModuleFolder(empty);

    // Starting at -1 makes the later check for 0 meaningful: the failing reader itself has to
    // clear the size.
    int32_t w = -1, h = -1;
    Palette p {};
    EXPECT_FALSE(ISReadBMP(bmp->bytes(), w, h, 8, &p));
    EXPECT_EQ(ISGetLastError(), IS_ERR_INVALIDBMP);
    EXPECT_EQ(w, 0);
    EXPECT_FALSE(ISReadMetafileToRGB(wmf->bytes(), w, h, 64, 48, 0xFFFFFF));
    EXPECT_EQ(ISGetLastError(), IS_ERR_INVALIDWMF);
    auto out = ISOpenMemoryDest();
    EXPECT_FALSE(ISWritePCX(*out, img.rgb.data(), 64, 48, 24, nullptr));
    EXPECT_EQ(ISGetLastError(), IS_ERR_FILEWRITE);
    // A failed write must leave nothing in the destination, not even a header.
    EXPECT_TRUE(out->bytes().empty());
    // The text is copied because the next successful call clears it, as the end of this test
    // checks.
    const std::string why = ISCodecModuleError();
    EXPECT_NE(why.find("libvl_imglib_magick.so"), std::string::npos) << why;
    EXPECT_NE(why.find(empty), std::string::npos) << why;

    // A failed load must not be remembered: after the folder changes, the next read tries again,
    // succeeds, and leaves the module error empty.
    ISSetCodecModuleFolder("");
    EXPECT_TRUE(ISReadBMP(bmp->bytes(), w, h, 24, &p));
    EXPECT_EQ(ISCodecModuleError(), "");
}

TEST(CodecDest, FileAppearsOnlyWhenClosed)
{
    const std::string path = tempPath("dest/picture.bin");
    // The folder has to be made here, because the destination does not create one; the last case
    // of this test relies on that refusal.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    writeFileBytes(path, {'o', 'l', 'd'});
    {
        auto dest = ISOpenFileDest(path);
        ASSERT_TRUE(dest);
        dest->append("new bytes", 9);
    }
    // Dropped without closing: the file there before is untouched and nothing is left over.
    EXPECT_EQ(readFileBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    // Counting the files in the folder reveals a temporary file left behind, which the content
    // check alone would not notice.
    EXPECT_EQ(QDir(QFileInfo(QString::fromStdString(path)).path()).entryList(QDir::Files).size(), 1);
    auto dest = ISOpenFileDest(path);
    dest->append("abc", 3);
    // Closing is the step that puts the new bytes in place of the old file, and its result tells
    // whether that worked. It replaces the content, so none of "old" remains.
    ASSERT_TRUE(ISCloseDest(dest));
    EXPECT_EQ(readFileBytes(path), (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(QDir(QFileInfo(QString::fromStdString(path)).path()).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(ISOpenFileDest(tempPath("no/such/folder/x.png")));
    EXPECT_EQ(ISGetLastError(), IS_ERR_FILEOPEN);
}

namespace {

// libpng's write callback: appends each piece to the vector given as io pointer, so the file
// builds up in call order.
void writePngBytes(png_structp png, png_bytep data, size_t n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// A PNG made with libpng directly: the gradient's colours in the colour type and bit depth
// asked for (grey from red, alpha from green, 16-bit samples with a varying low byte), with
// Adam7 interlacing and a transparent colour when asked.
std::vector<uint8_t> encodePng(int w, int h, int colorType, int depth, bool interlaced, bool transparentColour)
{
    const TestImage image = TestImage::gradient(w, h);
    // Any colour type other than these three counts as one channel, which fits plain grey. Palette
    // images are not produced, as no palette is ever set.
    const int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : colorType == PNG_COLOR_TYPE_RGB ? 3
                         : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, writePngBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The transparent colour is that of pixel (0, 0), so at least one pixel matches it. The chunk
    // has to be set before png_write_info, which writes it.
    if (transparentColour) {
        png_color_16 colour {};
        colour.red = colour.gray = image.rgb[0];
        colour.green = image.rgb[1];
        colour.blue = image.rgb[2];
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    // Set after the header is written, since it concerns the rows only, and it has an effect only
    // at 16 bits.
    png_set_swap(png);   // the rows below hold 16-bit samples little-endian
    const int sampleBytes = depth == 16 ? 2 : 1;
    std::vector<uint8_t> rows(size_t(h) * w * channels * sampleBytes);
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = rows.data() + size_t(y) * w * channels * sampleBytes;
        rowPointers.push_back(row);
        for (int x = 0; x < w; ++x) {
            const uint8_t* c = &image.rgb[(size_t(y) * w + x) * 3];
            // The last sample is alpha, taken from green with its lowest bit set, so it is never
            // 0. With one or two channels the second slot holds that same alpha value instead of
            // green.
            const uint8_t samples[4] = {c[0], channels >= 3 ? c[1] : uint8_t(c[1] | 1), c[2], uint8_t(c[1] | 1)};
            for (int k = 0; k < channels; ++k) {
                const uint8_t s = channels == 2 && k == 1 ? samples[3] : samples[k];
                uint8_t* at = row + (size_t(x) * channels + k) * sampleBytes;
                // The colour goes into the high byte and x * 31 + y into the low one, so (2, 3)
                // gets 65. With varied low bytes, two readers that reduce 16 bits to 8 in
                // different ways would disagree somewhere.
                if (depth == 16) {
                    at[1] = s;
                    at[0] = uint8_t(x * 31 + y);
                } else {
                    // Below 8 bits only the top bits are kept: at depth 2, 200 becomes 200 >> 6 =
                    // 3. Each sample still takes a whole byte until it is packed below.
                    at[0] = depth == 8 ? s : uint8_t(s >> (8 - depth));
                }
            }
        }
    }
    std::vector<uint8_t> packed;
    if (depth < 8) {   // grey below 8 bits: the samples packed, first pixel in the high bits
        // At depth 2 a row of 37 pixels takes (74 + 7) / 8 = 10 bytes. Pixel 5 starts at bit 10,
        // so it goes into byte 1, shifted left by 8 - 2 - 2 = 4.
        const size_t packedRow = (size_t(w) * depth + 7) / 8;
        packed.resize(size_t(h) * packedRow);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                packed[y * packedRow + size_t(x) * depth / 8] |=
                    uint8_t(rowPointers[size_t(y)][x] << (8 - depth - (x * depth) % 8));
            // The pointer moves to the packed row only after the loop has read the unpacked
            // samples through it.
            rowPointers[size_t(y)] = packed.data() + y * packedRow;
        }
    }
    // Takes all rows at once because an Adam7 file goes through the picture in seven passes;
    // png_write_image runs them itself.
    png_write_image(png, rowPointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What the 24-bit readers give, as 32-bit pixels.
QImage readAt24Bits(const std::vector<uint8_t>& file, bool jpeg)
{
    int32_t w = 0, h = 0;
    const PixelBlock rgb = jpeg ? ISReadJPG(file, w, h, 24) : ISReadPNG(file, w, h, 24, nullptr);
    // A refused file gives a null image, which the caller must check before it compares.
    if (!rgb)
        return {};
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = rgb.data() + (size_t(y) * w + x) * 3;
            image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
        }
    return image;
}

} // namespace

// Read straight into 32-bit rows, every JPEG and PNG the full readers take at 24 bits gives
// the same colours, at the place and stride the caller gives, nothing outside touched.
TEST(CodecRows, ThirtyTwoBitRowsHoldWhatTheTwentyFourBitReadersGive)
{
    const int w = 37, h = 23;   // odd sizes: partial blocks and chroma samples
    // Grey samples from the gradient's red channel, one byte per pixel, for the single-component
    // JPEG.
    const std::vector<uint8_t> grey = [&] {
        std::vector<uint8_t> g;
        for (size_t i = 0; i < size_t(w) * h; ++i)
            g.push_back(TestImage::gradient(w, h).rgb[i * 3]);
        return g;
    }();
    auto jpeg = [&](std::function<void(jpeg_compress_struct&)> setup) {
        return encodeJpeg(TestImage::gradient(w, h).rgb, w, h, 3, JCS_RGB, std::move(setup));
    };
    // Sets the sampling factors of the first component, luma; the chroma components keep 1 x 1.
    // (2, 1) halves chroma horizontally, (1, 1) keeps it at full size, and libjpeg's default of 2
    // x 2 gives 4:2:0.
    auto sampling = [](int h0, int v0) {
        return [h0, v0](jpeg_compress_struct& c) {
            c.comp_info[0].h_samp_factor = h0;
            c.comp_info[0].v_samp_factor = v0;
        };
    };
    const struct {
        const char* name;
        bool jpeg;
        std::vector<uint8_t> file;
    } cases[] = {
        {"JPEG 4:2:0", true, jpeg([](jpeg_compress_struct&) {})},
        {"JPEG 4:2:2", true, jpeg(sampling(2, 1))},
        {"JPEG 4:4:4", true, jpeg(sampling(1, 1))},
        {"JPEG progressive", true, jpeg([](jpeg_compress_struct& c) { jpeg_simple_progression(&c); })},
        {"JPEG grey", true, encodeJpeg(grey, w, h, 1, JCS_GRAYSCALE, [](jpeg_compress_struct&) {})},
        {"PNG RGB", false, encodePng(w, h, PNG_COLOR_TYPE_RGB, 8, false, false)},
        {"PNG RGB interlaced", false, encodePng(w, h, PNG_COLOR_TYPE_RGB, 8, true, false)},
        {"PNG RGB transparent colour", false, encodePng(w, h, PNG_COLOR_TYPE_RGB, 8, false, true)},
        {"PNG RGB 16-bit", false, encodePng(w, h, PNG_COLOR_TYPE_RGB, 16, false, false)},
        {"PNG RGBA", false, encodePng(w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false)},
        {"PNG RGBA 16-bit interlaced", false, encodePng(w, h, PNG_COLOR_TYPE_RGB_ALPHA, 16, true, false)},
        {"PNG grey", false, encodePng(w, h, PNG_COLOR_TYPE_GRAY, 8, false, false)},
        {"PNG grey 2-bit", false, encodePng(w, h, PNG_COLOR_TYPE_GRAY, 2, false, false)},
        {"PNG grey and alpha", false, encodePng(w, h, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference is the full reader's output and not the source gradient, so JPEG loss
        // cancels out and the comparison can be exact.
        const QImage want = readAt24Bits(c.file, c.jpeg);
        ASSERT_FALSE(want.isNull());
        EXPECT_EQ(ISReadRGB32Image(c.file), want);

        // Into a larger canvas at (5, 3): the rows land there, the rest keeps its colour.
        QImage canvas(w + 9, h + 7, QImage::Format_RGB32);
        canvas.fill(0xFF123456);
        int asked = 0;
        // The reader reports the size first and gets back the address of the first pixel and the
        // distance between rows in bytes. The offset is 3 whole rows plus 5 pixels of 4 bytes.
        ASSERT_TRUE(ISReadRGB32(c.file, [&](int32_t width, int32_t height) {
            ++asked;
            EXPECT_EQ(QSize(width, height), QSize(w, h));
            return ISRowTarget{canvas.bits() + 3 * canvas.bytesPerLine() + 5 * 4, canvas.bytesPerLine()};
        }));
        // One call per read: a second request could hand out a different place halfway through.
        EXPECT_EQ(asked, 1);
        QImage expected(canvas.size(), QImage::Format_RGB32);
        expected.fill(0xFF123456);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                expected.setPixel(x + 5, y + 3, want.pixel(x, y));
        EXPECT_EQ(canvas, expected);
    }
}

// Files the row reader does not take are left to the full readers before any row is asked
// for; a caller that declines the size, or a damaged file, ends in failure.
TEST(CodecRows, OtherFilesDeclinedAndFailuresReported)
{
    const TestImage palette = TestImage::paletted(16, 8, 5);
    auto pngOfPalette = ISOpenMemoryDest();
    ASSERT_TRUE(ISWritePNG(*pngOfPalette, palette.indexes.data(), 16, 8, 8, 5, &palette.palette, {}, {}));
    std::vector<uint8_t> cmykSamples;
    for (int i = 0; i < 16 * 8; ++i)
        cmykSamples.insert(cmykSamples.end(), {0, 255, 255, 255});
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } declined[] = {
        {"palette PNG", pngOfPalette->bytes()},
        {"four-colour JPEG", encodeJpeg(cmykSamples, 16, 8, 4, JCS_CMYK, [](jpeg_compress_struct&) {})},
        {"TIFF", makeMultiPageTiff({{16, 8}})},
        {"no image", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
    };
    int asked = 0;
    // Counts the requests and returns an empty target, which is how a caller declines the size.
    const ISPlaceRows counting = [&](int32_t, int32_t) { ++asked; return ISRowTarget{}; };
    for (const auto& c : declined) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ISReadRGB32(c.file, counting));
        // The same code for each of these files lets a caller tell "not for the row reader" from a
        // damaged file, which gives a code of its own below.
        EXPECT_EQ(ISGetLastError(), IS_ERR_BADPARAM);
        EXPECT_TRUE(ISReadRGB32Image(c.file).isNull());
    }
    // The counter runs across the four files, so 0 proves that none of them got as far as asking
    // for rows; a caller need not allocate anything before falling back.
    EXPECT_EQ(asked, 0);

    const std::vector<uint8_t> png = encodePng(16, 8, PNG_COLOR_TYPE_RGB, 8, false, false);
    // A file the reader does take, so the size is asked for once. Declining it ends as a memory
    // error, as though the caller could not provide room.
    EXPECT_FALSE(ISReadRGB32(png, counting));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ISGetLastError(), IS_ERR_MEMORY);

    // Half a PNG is still recognised as one by its beginning, so it must fail as an invalid PNG
    // and not as a file of another kind. No half-filled image may come back.
    const std::vector<uint8_t> cut(png.begin(), png.begin() + png.size() / 2);
    EXPECT_TRUE(ISReadRGB32Image(cut).isNull());
    EXPECT_EQ(ISGetLastError(), IS_ERR_INVALIDPNG);
}
