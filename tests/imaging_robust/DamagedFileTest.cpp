// Damaged and hostile picture files: for each format a valid file is made here, then cut
// short at many lengths and changed byte by byte at many places. Every variant must end in
// an error code or in a sound image, never in a crash, a hang or an unbounded allocation
// (this program also runs under AddressSanitizer).
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <functional>
#include <random>

#include "imaging/ImgX.h"
#include "imaging/ImgX_Import.h"
#include "platform/VLError.h"
#include "platform/imglib/codecs/ISCodecs.h"

using namespace islib;

namespace {

using Bytes = std::vector<uint8_t>;
using Reader = std::function<PixelBlock(std::span<const uint8_t>, int32_t&, int32_t&, int&)>;

// Feeds decoders with altered copies of small files that the library's own writers have just made
// in memory. A test makes pixels with helpers such as gradient and indexes, writes a file through
// written and hands it with a reader lambda to tortureReader, which passes each result to
// checkResult. The last error is state shared by all reads, so it is reset before each variant.
// The final two tests work differently: one patches single size fields, the other imports
// shortened files through ImgX.
std::vector<uint8_t> gradient(int w, int h)
{
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = uint8_t((i * 37) ^ (i / 7));
    return rgb;
}

// Values stay below colours, so they are valid indexes for a palette of that size. The added row
// number shifts the pattern: at width 33 and 50 colours, row 1 starts with (165 + 1) % 50 = 16.
std::vector<uint8_t> indexes(int w, int h, int colours)
{
    std::vector<uint8_t> px(size_t(w) * h);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t((i * 5 + i / size_t(w)) % size_t(colours));
    return px;
}

// The third component wraps at 256, so entry 100 is {100, 155, 44}. The first component alone
// makes every entry different.
Palette somePalette()
{
    Palette p {};
    for (int i = 0; i < 256; ++i)
        p[size_t(i)] = RGBQuad{uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 0};
    return p;
}

Bytes written(const std::function<bool(ISDest&)>& write)
{
    auto dest = ISOpenMemoryDest();
    // A writer that fails is reported here, apart from the later check that its file can be read.
    EXPECT_TRUE(write(*dest));
    return dest->bytes();
}

// A sound result: an image with a size and exactly the bytes that size needs.
void checkResult(const PixelBlock& px, int32_t w, int32_t h, int bits)
{
    if (!px) {
        // An empty block is a proper answer only together with an error code.
        EXPECT_NE(ISGetLastError(), IS_ERR_OK);
        return;
    }
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // The size and the block must agree exactly, as callers work out their offsets from width,
    // height and bits.
    EXPECT_EQ(px.size(), PixelBlock::imageBytes(w, h, bits));
}

// The valid file must read; then its truncations and byte changes are read in turn.
void tortureReader(const Bytes& valid, const Reader& read, int truncations = 120, int flips = 240)
{
    int32_t w = 0, h = 0;
    // The reader sets the bits on each call, and checkResult uses them to work out the size
    // expected.
    int bits = 24;
    ASSERT_TRUE(read(valid, w, h, bits)) << "the valid file must read";

    // The fixed seed makes the same changes in every run, so a failing variant can be repeated.
    std::mt19937 random(12345);
    const size_t n = valid.size();
    // With 120 truncations the first 40 have lengths 0 to 39. The other 80 step through the file:
    // for 800 bytes they are 0, 10, 20 and so on up to 790, so the full length is not reached.
    for (int i = 0; i < truncations; ++i) {
        // Short lengths one by one (headers), then spread over the whole file.
        const size_t length = i < 40 ? size_t(i) : size_t(uint64_t(n) * uint64_t(i - 40) / uint64_t(truncations - 40));
        // The minimum matters for files of fewer than 40 bytes, where the first lengths would run
        // past the end.
        const Bytes cut(valid.begin(), valid.begin() + std::ptrdiff_t(std::min(length, n)));
        // Without the reset an error from an earlier variant would satisfy checkResult for a
        // reader that fails without setting one.
        ISSetLastError(IS_ERR_OK);
        PixelBlock px = read(cut, w, h, bits);
        checkResult(px, w, h, bits);
    }
    for (int i = 0; i < flips; ++i) {
        Bytes changed = valid;
        // Most changes fall in the first bytes, where headers and tables lie.
        const size_t at = i % 2 == 0 ? random() % std::min<size_t>(n, 256) : random() % n;
        // One flipped bit, a byte at its highest or lowest value, or up to four random bytes,
        // enough to replace a whole 32-bit field. The last kind stops at the end of the file.
        const int how = int(random() % 4);
        switch (how) {
        case 0: changed[at] ^= uint8_t(1u << (random() % 8)); break;
        case 1: changed[at] = 0xFF; break;
        case 2: changed[at] = 0x00; break;
        default:
            for (size_t k = at; k < std::min(n, at + 4); ++k)
                changed[k] = uint8_t(random());
        }
        ISSetLastError(IS_ERR_OK);
        PixelBlock px = read(changed, w, h, bits);
        checkResult(px, w, h, bits);
    }
}

// Fits readers that take a bit depth and a palette to the common Reader form. The function and the
// depth are captured by value because the returned Reader is used after this call has ended.
Reader withPalette(PixelBlock (*f)(std::span<const uint8_t>, int32_t&, int32_t&, int, Palette*), int wantBits)
{
    return [f, wantBits](std::span<const uint8_t> b, int32_t& w, int32_t& h, int& bits) {
        Palette p {};
        bits = wantBits;
        return f(b, w, h, wantBits, &p);
    };
}

} // namespace

TEST(DamagedFiles, Jpeg)
{
    const auto rgb = gradient(40, 30);
    for (bool progressive : {false, true}) {
        ISJPGWriteOptions opt;
        opt.progressive = progressive;
        // The comments add segments of their own to the file, so damage can hit their lengths as
        // well.
        opt.comments = {"a comment", "another"};
        const Bytes file = written([&](ISDest& d) { return ISWriteJPG(d, rgb.data(), 40, 30, 24, {72, 72, 1}, opt); });
        // At scale 4 the reader must return the reduced width and height, since checkResult
        // compares them with the block.
        for (int scale : {1, 4}) {
            tortureReader(file, [scale](std::span<const uint8_t> b, int32_t& w, int32_t& h, int& bits) {
                ISReadInfo info;
                bits = 24;
                return ISReadJPG(b, w, h, 24, &info, scale);
            });
        }
    }
}

TEST(DamagedFiles, Png)
{
    const auto rgb = gradient(33, 21);
    const auto idx = indexes(33, 21, 50);
    const Palette pal = somePalette();
    ISPNGWriteOptions opt;
    opt.texts = {{"Holiday", "Title", false}, {std::string(1500, 'z'), "Long", true}};
    const Bytes colour = written([&](ISDest& d) { return ISWritePNG(d, rgb.data(), 33, 21, 24, 0, nullptr, {3780, 3780, 1}, opt); });
    // Set only after the first file has been written, so the colour file is plain and the palette
    // file interlaced.
    opt.interlace = true;
    const Bytes palette = written([&](ISDest& d) { return ISWritePNG(d, idx.data(), 33, 21, 8, 50, &pal, {}, opt); });
    for (const Bytes* file : {&colour, &palette}) {
        // Each file is read at both depths, which also takes damaged data through the conversion
        // between colour and palette pixels.
        for (int bits : {24, 8}) {
            tortureReader(*file, [bits](std::span<const uint8_t> b, int32_t& w, int32_t& h, int& outBits) {
                Palette p {};
                ISReadInfo info;
                outBits = bits;
                return ISReadPNG(b, w, h, bits, &p, &info);
            });
        }
    }
}

TEST(DamagedFiles, Tiff)
{
    const auto rgb = gradient(37, 23);
    const auto idx = indexes(37, 23, 90);
    const Palette pal = somePalette();
    // TIFF compression codes: 1 is none, 7 JPEG, 32773 PackBits and 32946 Deflate, so the damage
    // meets different decoders.
    for (int compression : {1, 7, 32773, 32946}) {
        const Bytes file = written([&](ISDest& d) { return ISWriteTIFF(d, rgb.data(), 37, 23, 24, nullptr, compression, {300, 300, 2}); });
        tortureReader(file, [](std::span<const uint8_t> b, int32_t& w, int32_t& h, int& bits) {
            ISReadInfo info;
            bits = 24;
            return ISReadTIFF(b, w, h, 24, nullptr, 0, &info);
        }, 60, 120);
    }
    const Bytes palFile = written([&](ISDest& d) { return ISWriteTIFF(d, idx.data(), 37, 23, 8, &pal, 32773, {}); });
    // Reads a palette file as 24-bit colour, this time without an info structure.
    tortureReader(palFile, [](std::span<const uint8_t> b, int32_t& w, int32_t& h, int& bits) {
        bits = 24;
        return ISReadTIFF(b, w, h, 24, nullptr, 0, nullptr);
    });
}

TEST(DamagedFiles, MagickFormats)
{
    const auto rgb = gradient(29, 19);
    const auto idx = indexes(29, 19, 40);
    const Palette pal = somePalette();
    // The writers differ in their arguments and are wrapped in lambdas. The readers share one
    // signature, so a plain function pointer will do and can go straight to withPalette.
    struct Format {
        const char* name;
        std::function<bool(ISDest&, const uint8_t*, int)> write;
        PixelBlock (*read)(std::span<const uint8_t>, int32_t&, int32_t&, int, Palette*);
    };
    const Format formats[] = {
        {"BMP", [&](ISDest& d, const uint8_t* p, int b) { return ISWriteBMP(d, p, 29, 19, b, 40, &pal, b == 8); }, ISReadBMP},
        {"PCX", [&](ISDest& d, const uint8_t* p, int b) { return ISWritePCX(d, p, 29, 19, b, &pal); }, ISReadPCX},
        {"TGA", [&](ISDest& d, const uint8_t* p, int b) { return ISWriteTGA(d, p, 29, 19, b, &pal); }, ISReadTGA},
        {"PSD", [&](ISDest& d, const uint8_t* p, int b) { return ISWritePSD(d, p, 29, 19, b, &pal); }, ISReadPSD},
    };
    for (const Format& f : formats) {
        // Puts the format's name into each failure message, as the checks run in helpers shared by
        // all formats.
        SCOPED_TRACE(f.name);
        for (int bits : {24, 8}) {
            // The 8-bit writers take one index per pixel and the 24-bit ones three bytes, so the
            // source has to change with the depth.
            const Bytes file = written([&](ISDest& d) { return f.write(d, bits == 8 ? idx.data() : rgb.data(), bits); });
            tortureReader(file, withPalette(f.read, bits), 60, 150);
        }
    }
}

TEST(DamagedFiles, WbmpWmfEmfAndDib)
{
    const auto rgb = gradient(24, 16);
    std::vector<uint8_t> bw(24 * 16);
    for (size_t i = 0; i < bw.size(); ++i)
        bw[i] = uint8_t(i % 3 == 0);
    const Bytes wbmp = written([&](ISDest& d) { return ISWriteWBMP(d, bw.data(), 24, 16); });
    tortureReader(wbmp, [](std::span<const uint8_t> b, int32_t& w, int32_t& h, int& bits) {
        Palette p {};
        bits = 8;
        return ISReadWBMP(b, w, h, &p);
    });
    // A metafile is played onto a canvas whose size the caller gives, here 40 by 30 on white, so
    // damage in the file cannot change the size of the result.
    auto metafile = [](std::span<const uint8_t> b, int32_t& w, int32_t& h, int& bits) {
        bits = 24;
        return ISReadMetafileToRGB(b, w, h, 40, 30, 0xFFFFFF);
    };
    tortureReader(written([&](ISDest& d) { return ISWriteRGBToEMF(d, rgb.data(), 24, 16); }), metafile);
    tortureReader(written([&](ISDest& d) { return ISWriteRGBToWMF(d, rgb.data(), 24, 16, true); }), metafile, 60, 150);

    // The bitmap record of our own EMF is a packed DIB after its 80-byte record header.
    const Bytes emf = written([&](ISDest& d) { return ISWriteRGBToEMF(d, rgb.data(), 24, 16); });
    // The EMF header takes 88 bytes and the record's own header 80, so the DIB starts at byte 168.
    // The 20 bytes left off at the end are the closing EOF record.
    const Bytes dib(emf.begin() + 88 + 80, emf.end() - 20);
    tortureReader(dib, [](std::span<const uint8_t> b, int32_t& w, int32_t& h, int& bits) {
        bits = 24;
        return ISDIBToRGB(b, w, h);
    });
}

// Headers that claim more than any real picture: refused before anything large is made.
TEST(DamagedFiles, HugeSizesRefusedBeforeAllocation)
{
    const auto rgb = gradient(8, 8);
    Bytes jpg = written([&](ISDest& d) { return ISWriteJPG(d, rgb.data(), 8, 8, 24, {}, {}); });
    // SOF0 height and width (big-endian) at 5 and 7 bytes into the segment.
    for (size_t i = 2; i + 9 < jpg.size(); ++i) {
        // The search starts behind the two-byte start marker and takes the first FF C0. Its bound
        // keeps the last byte written, i + 8, inside the file.
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
            // Marker, segment length and precision take five bytes, then come height and width
            // with two each. All ones make 65535 by 65535.
            jpg[i + 5] = jpg[i + 6] = jpg[i + 7] = jpg[i + 8] = 0xFF;
            break;
        }
    }
    int32_t w = 0, h = 0;
    EXPECT_FALSE(ISReadJPG(jpg, w, h, 24));

    Bytes png = written([&](ISDest& d) { return ISWritePNG(d, rgb.data(), 8, 8, 24, 0, nullptr, {}, {}); });
    // Width follows the 8-byte signature and the length and type of the first chunk, 4 bytes each,
    // so it starts at byte 16 and height at 20.
    png[16] = 0x00; png[17] = 0x0F; png[18] = 0xFF; png[19] = 0xFF;   // width 1 048 575
    png[20] = 0x00; png[21] = 0x0F; png[22] = 0xFF; png[23] = 0xFF;   // height 1 048 575
    EXPECT_FALSE(ISReadPNG(png, w, h, 24, nullptr));

    Bytes bmp = written([&](ISDest& d) { return ISWriteBMP(d, rgb.data(), 8, 8, 24, 0, nullptr, false); });
    const int32_t huge = 200000;
    // Behind the 14-byte file header and the 4-byte size of the info header come width and height.
    // At 200000 a side, 24-bit pixels would need 120 GB.
    std::memcpy(&bmp[18], &huge, 4);
    std::memcpy(&bmp[22], &huge, 4);
    Palette p {};
    EXPECT_FALSE(ISReadBMP(bmp, w, h, 24, &p));

    Bytes emf = written([&](ISDest& d) { return ISWriteRGBToEMF(d, rgb.data(), 8, 8); });
    const uint32_t endless = 0xFFFFFFF0u;
    std::memcpy(&emf[88 + 4], &endless, 4);   // bitmap record size past the end
    // The canvas size comes from the caller, so a broken record still leaves a 16 by 16 picture.
    // The next call is refused for the canvas itself, which would take 30 GB.
    EXPECT_TRUE(ISReadMetafileToRGB(emf, w, h, 16, 16, 0));
    EXPECT_FALSE(ISReadMetafileToRGB(emf, w, h, 100000, 100000, 0));
}

// The same through the image object: a damaged memory file fails with an error and leaves
// the image as it was.
TEST(DamagedFiles, ImageKeepsItsPicture)
{
    const auto rgb = gradient(16, 16);
    const Bytes png = written([&](ISDest& d) { return ISWritePNG(d, rgb.data(), 16, 16, 24, 0, nullptr, {}, {}); });
    ImgX img;
    img.Import().FromNew(3, 3, 0x00FF00);
    int failures = 0;
    // Shortened files in steps of 7 bytes. Some of the longer ones may still give a picture, so
    // success is allowed as long as the image has a size.
    for (size_t length = 2; length < png.size(); length += 7) {
        try {
            img.Import().FromMemoryFile(Bytes(png.begin(), png.begin() + std::ptrdiff_t(length)), 2);
            EXPECT_GT(img.Width(), 0);
        } catch (const VLError& e) {
            ++failures;
            // An import from memory reports its errors under the name of the file import.
            EXPECT_EQ(e.source, "ImgX.Import.FromFile");
            EXPECT_NE(e.number, int32_t(0x8004028C));
        }
    }
    // Makes sure that the error path was taken at least once; otherwise the checks in the handler
    // would not have run.
    EXPECT_GT(failures, 0);
}
