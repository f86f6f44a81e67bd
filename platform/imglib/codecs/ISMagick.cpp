// BMP, PCX, TGA, WBMP and WMF, and PSD reading, through Magick++. Every read names its
// coder, so content is never handed to another of ImageMagick's coders by its magic bytes;
// resource limits bound what a hostile header can make it allocate; every exception is
// caught here.
#include "platform/imglib/codecs/ISCodecs.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include <Magick++.h>

#include "platform/imglib/ISPixels.h"
#include "platform/imglib/codecs/ISCodecsInternal.h"

// ImageMagick's QuantumRange macro names Quantum unqualified.
using MagickCore::Quantum;

namespace islib {

namespace {

void initMagick()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        Magick::ResourceLimits::area(kMaxPixels);
        Magick::ResourceLimits::width(kMaxSide);
        Magick::ResourceLimits::height(kMaxSide);
        Magick::ResourceLimits::memory(MagickCore::MagickSizeType(1) << 30);
        Magick::ResourceLimits::map(MagickCore::MagickSizeType(1) << 30);
        Magick::ResourceLimits::disk(0);
        Magick::ResourceLimits::listLength(64);
    });
}

uint8_t toByte(MagickCore::Quantum q)
{
    return uint8_t(q / ((QuantumRange + 1) / 256));
}

MagickCore::Quantum toQuantum(uint8_t v)
{
    return MagickCore::Quantum(v * (QuantumRange / 255));
}

// Reads `magick` content into an image; false (with readError set) when it does not read.
bool readImage(Magick::Image& image, std::span<const uint8_t> bytes, const char* magick,
               int32_t readError, const Magick::Geometry* size = nullptr,
               const Magick::Color* background = nullptr)
{
    initMagick();
    if (bytes.empty()) {
        ISSetLastError(readError);
        return false;
    }
    try {
        image.quiet(true);
        image.magick(magick);
        if (size)
            image.size(*size);
        if (background)
            image.backgroundColor(*background);
        Magick::Blob blob(bytes.data(), bytes.size());
        image.read(blob);
    } catch (const Magick::Warning&) {
        // Damage that the coder read past: keep what it made.
    } catch (const std::exception&) {
        ISSetLastError(readError);
        return false;
    }
    try {
        if (image.columns() == 0 || image.rows() == 0) {
            ISSetLastError(readError);
            return false;
        }
    } catch (const std::exception&) {
        ISSetLastError(readError);
        return false;
    }
    return codec::acceptableSize(int64_t(image.columns()), int64_t(image.rows()), readError);
}

PixelBlock exportRGB(Magick::Image& image, int32_t readError)
{
    const auto w = int32_t(image.columns());
    const auto h = int32_t(image.rows());
    PixelBlock pixels = PixelBlock::allocate(PixelBlock::imageBytes(w, h, 24));
    if (!pixels)
        return {};
    try {
        image.write(0, 0, size_t(w), size_t(h), "RGB", Magick::CharPixel, pixels.data());
    } catch (const Magick::Warning&) {
    } catch (const std::exception&) {
        ISSetLastError(readError);
        return {};
    }
    return pixels;
}

// The palette road: the image's own colour map when it has one of at most 256 colours;
// otherwise the image's colours reduced to an optimal palette.
PixelBlock exportIndexed(Magick::Image& image, Palette& palette, int32_t readError)
{
    const auto w = int32_t(image.columns());
    const auto h = int32_t(image.rows());
    try {
        if (image.classType() != MagickCore::PseudoClass || image.colorMapSize() > 256) {
            PixelBlock rgb = exportRGB(image, readError);
            return rgb ? codec::reduceTo8Bit(rgb.data(), w, h, palette) : PixelBlock();
        }
        palette = {};
        const size_t colors = image.colorMapSize();
        const MagickCore::PixelPacket* map = image.constImage()->colormap;
        for (size_t i = 0; i < colors; ++i)
            palette[i] = RGBQuad{toByte(map[i].blue), toByte(map[i].green), toByte(map[i].red), 0};
        PixelBlock pixels = PixelBlock::allocate(PixelBlock::imageBytes(w, h, 8));
        if (!pixels)
            return {};
        for (int32_t y = 0; y < h; ++y) {
            image.getConstPixels(0, ssize_t(y), size_t(w), 1);
            const MagickCore::IndexPacket* index = image.getConstIndexes();
            if (!index) {
                ISSetLastError(readError);
                return {};
            }
            uint8_t* out = pixels.data() + size_t(y) * size_t(w);
            for (int32_t x = 0; x < w; ++x)
                out[x] = uint8_t(std::min<size_t>(size_t(index[x]), colors - 1));
        }
        return pixels;
    } catch (const std::exception&) {
        ISSetLastError(readError);
        return {};
    }
}

PixelBlock readWithMagick(std::span<const uint8_t> bytes, int32_t& width, int32_t& height, int bitsPerPixel,
                          Palette* palette, const char* magick, int32_t readError)
{
    width = height = 0;
    if ((bitsPerPixel != 8 && bitsPerPixel != 24) || (bitsPerPixel == 8 && !palette)) {
        ISSetLastError(IS_ERR_BADPARAM);
        return {};
    }
    Magick::Image image;
    if (!readImage(image, bytes, magick, readError))
        return {};
    PixelBlock pixels = bitsPerPixel == 8 ? exportIndexed(image, *palette, readError) : exportRGB(image, readError);
    if (pixels) {
        width = int32_t(image.columns());
        height = int32_t(image.rows());
    }
    return pixels;
}

// An image of our pixels: RGB, or a colour-mapped image carrying our palette and indexes.
bool makeImage(Magick::Image& image, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
               int colorsUsed, const Palette* palette)
{
    initMagick();
    if (bitsPerPixel == 24) {
        image.read(size_t(width), size_t(height), "RGB", Magick::CharPixel, pixels);
        image.type(MagickCore::TrueColorType);
        return true;
    }
    int maxIndex = 0;
    const uint64_t count = uint64_t(width) * uint64_t(height);
    for (uint64_t i = 0; i < count; ++i)
        maxIndex = std::max<int>(maxIndex, pixels[i]);
    const size_t colors = size_t(std::clamp(std::max(colorsUsed, maxIndex + 1), 1, 256));
    image.size(Magick::Geometry(size_t(width), size_t(height)));
    image.read("xc:black");
    image.modifyImage();
    MagickCore::Image* core = image.image();
    if (!MagickCore::AcquireImageColormap(core, colors))
        return false;
    for (size_t i = 0; i < colors; ++i) {
        const RGBQuad& q = (*palette)[i];
        core->colormap[i].red = toQuantum(q.red);
        core->colormap[i].green = toQuantum(q.green);
        core->colormap[i].blue = toQuantum(q.blue);
        core->colormap[i].opacity = OpaqueOpacity;
    }
    for (int32_t y = 0; y < height; ++y) {
        MagickCore::PixelPacket* px = image.getPixels(0, ssize_t(y), size_t(width), 1);
        MagickCore::IndexPacket* index = image.getIndexes();
        if (!px || !index)
            return false;
        const uint8_t* in = pixels + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            index[x] = MagickCore::IndexPacket(in[x]);
            px[x] = core->colormap[in[x]];
        }
        image.syncPixels();
    }
    return true;
}

// The TGA version 2 footer with no extension or developer area: readers that take only
// version 2 files (Qt's among them) look for it at the end of the file.
constexpr uint8_t kTgaFooter[26] = {0, 0, 0, 0, 0, 0, 0, 0, 'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                                    'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};

bool EndsWithTgaSignature(const Magick::Blob& blob)
{
    const auto* bytes = static_cast<const uint8_t*>(blob.data());
    return blob.length() >= sizeof kTgaFooter &&
           std::memcmp(bytes + blob.length() - 18, kTgaFooter + 8, 18) == 0;
}

bool writeWithMagick(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                     int colorsUsed, const Palette* palette, const char* magick,
                     MagickCore::CompressionType compression = MagickCore::UndefinedCompression)
{
    if (!codec::validWriteArgs(pixels, width, height, bitsPerPixel, palette))
        return false;
    try {
        Magick::Image image;
        image.quiet(true);
        if (!makeImage(image, pixels, width, height, bitsPerPixel, colorsUsed, palette)) {
            ISSetLastError(IS_ERR_MEMORY);
            return false;
        }
        image.depth(8);
        if (compression != MagickCore::UndefinedCompression)
            image.compressType(compression);
        // ImageMagick writes the rows of an image of no stated orientation top first but
        // marks a TGA file as stored bottom first, so that other readers show it upside down.
        if (std::strcmp(magick, "TGA") == 0)
            image.orientation(Magick::TopLeftOrientation);
        Magick::Blob blob;
        image.magick(magick);
        image.write(&blob);
        if (blob.length() == 0) {
            ISSetLastError(IS_ERR_FILEWRITE);
            return false;
        }
        dest.append(blob.data(), blob.length());
        if (std::strcmp(magick, "TGA") == 0 && !EndsWithTgaSignature(blob))
            dest.append(kTgaFooter, sizeof kTgaFooter);
        return true;
    } catch (const std::exception&) {
        ISSetLastError(IS_ERR_FILEWRITE);
        return false;
    }
}

} // namespace

PixelBlock ISReadPCX(std::span<const uint8_t> s, int32_t& w, int32_t& h, int bits, Palette* p)
{
    return readWithMagick(s, w, h, bits, p, "PCX", IS_ERR_INVALIDPCX);
}

PixelBlock ISReadTGA(std::span<const uint8_t> s, int32_t& w, int32_t& h, int bits, Palette* p)
{
    return readWithMagick(s, w, h, bits, p, "TGA", IS_ERR_FILEREAD);
}

PixelBlock ISReadBMP(std::span<const uint8_t> s, int32_t& w, int32_t& h, int bits, Palette* p)
{
    // Writers get the file size in the header wrong often enough (one byte short, padding
    // left out or added) that viewers ignore it, while ImageMagick refuses any mismatch. It
    // is handed the file with its true length there; pixel data cut short is still refused.
    constexpr size_t kFileSizeAt = 2;
    const codec::In in {s};
    if (s.size() > kFileSizeAt + 4 && s[0] == 'B' && s[1] == 'M' && in.u32(kFileSizeAt) != s.size()
        && s.size() <= UINT32_MAX) {
        std::vector<uint8_t> mended;
        try {
            mended.assign(s.begin(), s.end());
        } catch (const std::bad_alloc&) {
            ISSetLastError(IS_ERR_MEMORY);
            w = h = 0;
            return {};
        }
        const auto length = uint32_t(s.size());
        for (size_t i = 0; i < 4; ++i)
            mended[kFileSizeAt + i] = uint8_t(length >> (8 * i));
        return readWithMagick(mended, w, h, bits, p, "BMP", IS_ERR_INVALIDBMP);
    }
    return readWithMagick(s, w, h, bits, p, "BMP", IS_ERR_INVALIDBMP);
}

PixelBlock ISReadPSD(std::span<const uint8_t> s, int32_t& w, int32_t& h, int bits, Palette* p)
{
    return readWithMagick(s, w, h, bits, p, "PSD", IS_ERR_FILEREAD);
}

PixelBlock ISReadWBMP(std::span<const uint8_t> s, int32_t& w, int32_t& h, Palette* p)
{
    w = h = 0;
    if (!p) {
        ISSetLastError(IS_ERR_BADPARAM);
        return {};
    }
    Palette ignored;
    int32_t width = 0, height = 0;
    PixelBlock rgb = readWithMagick(s, width, height, 24, &ignored, "WBMP", IS_ERR_FILEREAD);
    if (!rgb)
        return {};
    PixelBlock pixels = PixelBlock::allocate(PixelBlock::imageBytes(width, height, 8));
    if (!pixels)
        return {};
    const uint64_t count = uint64_t(width) * uint64_t(height);
    for (uint64_t i = 0; i < count; ++i)
        pixels.data()[i] = rgb.data()[i * 3] >= 128 ? 1 : 0;
    codec::greyPalette(*p, 2);
    w = width;
    h = height;
    return pixels;
}

bool ISWritePCX(ISDest& d, const uint8_t* px, int32_t w, int32_t h, int bits, const Palette* p)
{
    return writeWithMagick(d, px, w, h, bits, 256, p, "PCX");
}

bool ISWriteTGA(ISDest& d, const uint8_t* px, int32_t w, int32_t h, int bits, const Palette* p)
{
    return writeWithMagick(d, px, w, h, bits, 256, p, "TGA");
}

bool ISWriteBMP(ISDest& d, const uint8_t* px, int32_t w, int32_t h, int bits, int colorsUsed,
                const Palette* p, bool rle)
{
    return writeWithMagick(d, px, w, h, bits, colorsUsed, p, "BMP3",
                           rle && bits == 8 ? MagickCore::RLECompression : MagickCore::NoCompression);
}

bool ISWriteWBMP(ISDest& d, const uint8_t* px, int32_t w, int32_t h)
{
    Palette blackWhite;
    codec::greyPalette(blackWhite, 2);
    if (!px || w <= 0 || h <= 0) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    std::vector<uint8_t> bits;
    try {
        bits.resize(size_t(w) * size_t(h));
    } catch (const std::bad_alloc&) {
        ISSetLastError(IS_ERR_MEMORY);
        return false;
    }
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = px[i] ? 1 : 0;
    return writeWithMagick(d, bits.data(), w, h, 8, 2, &blackWhite, "WBMP");
}

namespace codec {

PixelBlock reduceTo8Bit(const uint8_t* rgb, int32_t width, int32_t height, Palette& palette)
{
    const uint64_t count = uint64_t(width) * uint64_t(height);
    PixelBlock pixels = PixelBlock::allocate(PixelBlock::imageBytes(width, height, 8));
    if (!pixels || !ISQuantizeRGBTo8Bit({rgb, size_t(count * 3)}, width, height, pixels.span(), 256, palette))
        return {};
    return pixels;
}

// A Windows metafile through ImageMagick's WMF coder, drawn at the given size.
PixelBlock readWmf(std::span<const uint8_t> bytes, int32_t& width, int32_t& height,
                   int32_t defaultWidth, int32_t defaultHeight, uint32_t backColor)
{
    width = height = 0;
    const Magick::Color back(toQuantum(uint8_t(backColor)), toQuantum(uint8_t(backColor >> 8)),
                             toQuantum(uint8_t(backColor >> 16)));
    Magick::Image image;
    if (!readImage(image, bytes, "WMF", IS_ERR_INVALIDWMF, nullptr, &back))
        return {};
    try {
        Magick::Geometry size {size_t(defaultWidth), size_t(defaultHeight)};
        size.aspect(true);
        image.resize(size);
        Magick::Image canvas(size, back);
        canvas.composite(image, 0, 0, MagickCore::OverCompositeOp);
        canvas.matte(false);
        PixelBlock pixels = exportRGB(canvas, IS_ERR_INVALIDWMF);
        if (pixels) {
            width = int32_t(canvas.columns());
            height = int32_t(canvas.rows());
        }
        return pixels;
    } catch (const std::exception&) {
        ISSetLastError(IS_ERR_INVALIDWMF);
        return {};
    }
}

} // namespace codec
} // namespace islib
