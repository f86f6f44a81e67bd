// TIFF over libtiff, read from and written to memory through libtiff's client procedures.
// libtiff reports errors by return value; its handlers are silenced per file.
#include "platform/imglib/codecs/ISCodecs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <tiffio.h>

#include "platform/imglib/ISInfo.h"
#include "platform/imglib/codecs/ISCodecsInternal.h"

namespace islib {

namespace {

// One allocation libtiff may make for a strip or tile of a hostile file.
constexpr tmsize_t kMaxTiffAlloc = tmsize_t(256) << 20;
// Pages walked at most.
constexpr int32_t kMaxPages = 10000;

} // namespace

// A seekable byte stream over bytes in memory, a source read in place, or a growing write
// buffer.
struct TiffStream {
    std::span<const uint8_t> input;
    ISSource* source = nullptr;
    std::vector<uint8_t>* output = nullptr;
    uint64_t position = 0;

    uint64_t size() const { return output ? output->size() : source ? source->Size() : input.size(); }
};

namespace {

using Stream = TiffStream;

tmsize_t readProc(thandle_t h, void* buf, tmsize_t count)
{
    auto* s = static_cast<Stream*>(h);
    if (count < 0)
        return 0;
    if (s->source) {
        const size_t n = s->source->ReadAt(s->position, buf, size_t(count));
        s->position += n;
        return tmsize_t(n);
    }
    const uint8_t* base = s->output ? s->output->data() : s->input.data();
    const uint64_t size = s->size();
    if (s->position >= size)
        return 0;
    const uint64_t n = std::min<uint64_t>(uint64_t(count), size - s->position);
    std::memcpy(buf, base + s->position, size_t(n));
    s->position += n;
    return tmsize_t(n);
}

tmsize_t writeProc(thandle_t h, void* buf, tmsize_t count)
{
    auto* s = static_cast<Stream*>(h);
    if (!s->output || count < 0)
        return -1;
    const uint64_t end = s->position + uint64_t(count);
    if (end > kMaxBlockBytes)
        return -1;
    try {
        if (end > s->output->size())
            s->output->resize(size_t(end));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    std::memcpy(s->output->data() + s->position, buf, size_t(count));
    s->position = end;
    return count;
}

toff_t seekProc(thandle_t h, toff_t offset, int whence)
{
    auto* s = static_cast<Stream*>(h);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = int64_t(s->position);
    else if (whence == SEEK_END)
        base = int64_t(s->size());
    const int64_t target = base + int64_t(offset);
    if (target < 0 || uint64_t(target) > kMaxBlockBytes)
        return toff_t(-1);
    s->position = uint64_t(target);
    return toff_t(target);
}

int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return static_cast<Stream*>(h)->size(); }
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

int silentHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffHandle {
    TIFF* tif = nullptr;
    ~TiffHandle() { if (tif) TIFFClose(tif); }
};

TIFF* openTiff(Stream& stream, const char* mode)
{
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, kMaxTiffAlloc);
    TIFFOpenOptionsSetErrorHandlerExtR(opts, silentHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, silentHandler, nullptr);
    TIFF* tif = TIFFClientOpenExt("memory", mode, &stream, readProc, writeProc, seekProc, closeProc,
                                  sizeProc, mapProc, unmapProc, opts);
    TIFFOpenOptionsFree(opts);
    return tif;
}

} // namespace

TiffSourceReader::TiffSourceReader(ISSource& source) : stream_(std::make_unique<TiffStream>())
{
    stream_->source = &source;
    tif_ = openTiff(*stream_, "rm");
}

TiffSourceReader::~TiffSourceReader()
{
    if (tif_)
        TIFFClose(tif_);
}

namespace {

int32_t roundResolution(float value)
{
    if (!(value > 0) || !std::isfinite(value))
        return 0;
    return int32_t(std::nearbyint(std::min(value, 1e9f)));
}

// Transparency is dropped as the PNG reader drops it: a pixel reads as its own colour,
// never as that colour laid on black. libtiff multiplies an unassociated alpha into the
// colour, so such extra samples are declared unspecified for this read (the file is not
// changed) and their colours come as stored. True when the colours are stored multiplied
// by an associated alpha, which the caller then divides out.
bool readAlphaAsStored(TIFF* tif)
{
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0 || !kinds)
        return false;
    std::vector<uint16_t> asRead(kinds, kinds + count);
    const bool associated = asRead.front() == EXTRASAMPLE_ASSOCALPHA;
    std::replace(asRead.begin(), asRead.end(), uint16_t(EXTRASAMPLE_UNASSALPHA), uint16_t(EXTRASAMPLE_UNSPECIFIED));
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, count, asRead.data());
    return associated;
}

// One RGB pixel stored multiplied by alpha, brought back to its own colour (rounded); a
// fully transparent pixel keeps what is stored, as nothing else is known of it.
void unpremultiply(uint8_t* rgb, uint32_t alpha)
{
    if (alpha == 0 || alpha >= 255)
        return;
    for (int c = 0; c < 3; ++c)
        rgb[c] = uint8_t(std::min<uint32_t>(255, (uint32_t(rgb[c]) * 255 + alpha / 2) / alpha));
}

} // namespace

namespace {

// Reads the image as RGBA rows a band at a time (the decoder fills whole rows; a band keeps
// memory small), handing each row to take(row, pixels); false when the decoder fails or,
// with progress, the reading is stopped.
template <class TakeRow>
bool readRgbaBands(TIFFRGBAImage& img, uint32_t w, uint32_t hgt, bool withProgress, TakeRow take)
{
    const uint32_t band = std::max<uint32_t>(1, std::min<uint32_t>(hgt, uint32_t((4u << 20) / (uint64_t(w) * 4) + 1)));
    PixelBlock rgba = PixelBlock::allocate(uint64_t(w) * band * 4);
    if (!rgba) {
        ISSetLastError(IS_ERR_MEMORY);
        return false;
    }
    for (uint32_t y = 0; y < hgt; y += band) {
        const uint32_t rows = std::min(band, hgt - y);
        img.row_offset = int(y);
        img.col_offset = 0;
        auto* raster = reinterpret_cast<uint32_t*>(rgba.data());
        if (!TIFFRGBAImageGet(&img, raster, w, rows)) {
            ISSetLastError(IS_ERR_INVALIDTIFF);
            return false;
        }
        for (uint32_t r = 0; r < rows; ++r)
            take(y + r, raster + size_t(r) * w);
        if (withProgress && !codec::rowProgress(y + rows, hgt))
            return false;
    }
    return true;
}

} // namespace

PixelBlock ISReadTIFF(std::span<const uint8_t> bytes, int32_t& width, int32_t& height, int bitsPerPixel,
                      Palette* palette, int32_t pageIndex, ISReadInfo* info)
{
    width = height = 0;
    if (bitsPerPixel != 24 || pageIndex < 0) {
        ISSetLastError(IS_ERR_BADPARAM);
        return {};
    }
    (void)palette;
    Stream stream;
    stream.input = bytes;
    TiffHandle h;
    h.tif = openTiff(stream, "rm");
    if (!h.tif || pageIndex >= kMaxPages || !TIFFSetDirectory(h.tif, tdir_t(pageIndex))) {
        ISSetLastError(IS_ERR_INVALIDTIFF);
        return {};
    }
    uint32_t w = 0, hgt = 0;
    TIFFGetField(h.tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(h.tif, TIFFTAG_IMAGELENGTH, &hgt);
    if (!codec::acceptableSize(w, hgt, IS_ERR_INVALIDTIFF))
        return {};
    if (info) {
        float rx = 0, ry = 0;
        uint16_t unit = RESUNIT_INCH;
        if (TIFFGetField(h.tif, TIFFTAG_XRESOLUTION, &rx) && TIFFGetField(h.tif, TIFFTAG_YRESOLUTION, &ry)) {
            TIFFGetFieldDefaulted(h.tif, TIFFTAG_RESOLUTIONUNIT, &unit);
            info->resolution = {roundResolution(rx), roundResolution(ry), int32_t(unit)};
        }
    }
    const bool premultiplied = readAlphaAsStored(h.tif);
    char message[1024] = {};
    if (!TIFFRGBAImageOK(h.tif, message)) {
        ISSetLastError(IS_ERR_INVALIDTIFF);
        return {};
    }
    // The decoder fills whole RGBA rows; read a band at a time to keep memory small.
    TIFFRGBAImage img {};
    if (!TIFFRGBAImageBegin(&img, h.tif, 0, message)) {
        ISSetLastError(IS_ERR_INVALIDTIFF);
        return {};
    }
    img.req_orientation = ORIENTATION_TOPLEFT;
    PixelBlock pixels = PixelBlock::allocate(PixelBlock::imageBytes(w, hgt, 24));
    const bool ok = pixels && readRgbaBands(img, w, hgt, true, [&](uint32_t y, const uint32_t* in) {
        uint8_t* out = pixels.data() + size_t(y) * w * 3;
        for (uint32_t x = 0; x < w; ++x) {
            out[0] = uint8_t(TIFFGetR(in[x]));
            out[1] = uint8_t(TIFFGetG(in[x]));
            out[2] = uint8_t(TIFFGetB(in[x]));
            if (premultiplied)
                unpremultiply(out, TIFFGetA(in[x]));
            out += 3;
        }
    });
    TIFFRGBAImageEnd(&img);
    if (!ok)
        return {};
    width = int32_t(w);
    height = int32_t(hgt);
    return pixels;
}

PixelBlock ISReadTIFFOpacity(std::span<const uint8_t> bytes, int32_t& width, int32_t& height)
{
    width = height = 0;
    Stream stream;
    stream.input = bytes;
    TiffHandle h;
    h.tif = openTiff(stream, "rm");
    if (!h.tif) {
        ISSetLastError(IS_ERR_INVALIDTIFF);
        return {};
    }
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    if (!TIFFGetField(h.tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0 || !kinds ||
        (kinds[0] != EXTRASAMPLE_ASSOCALPHA && kinds[0] != EXTRASAMPLE_UNASSALPHA))
        return {};
    uint32_t w = 0, hgt = 0;
    TIFFGetField(h.tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(h.tif, TIFFTAG_IMAGELENGTH, &hgt);
    if (!codec::acceptableSize(w, hgt, IS_ERR_INVALIDTIFF))
        return {};
    char message[1024] = {};
    TIFFRGBAImage img {};
    if (!TIFFRGBAImageOK(h.tif, message) || !TIFFRGBAImageBegin(&img, h.tif, 0, message)) {
        ISSetLastError(IS_ERR_INVALIDTIFF);
        return {};
    }
    img.req_orientation = ORIENTATION_TOPLEFT;
    PixelBlock alpha = PixelBlock::allocate(uint64_t(w) * hgt);
    if (!alpha)
        ISSetLastError(IS_ERR_MEMORY);
    const bool ok = alpha && readRgbaBands(img, w, hgt, false, [&](uint32_t y, const uint32_t* in) {
        uint8_t* out = alpha.data() + size_t(y) * w;
        for (uint32_t x = 0; x < w; ++x)
            out[x] = uint8_t(TIFFGetA(in[x]));
    });
    TIFFRGBAImageEnd(&img);
    if (!ok)
        return {};
    width = int32_t(w);
    height = int32_t(hgt);
    return alpha;
}

bool ISWriteTIFF(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                 const Palette* palette, int compression, const ISResolution& resolution)
{
    if (!codec::validWriteArgs(pixels, width, height, bitsPerPixel, palette))
        return false;
    const bool indexed = bitsPerPixel == 8;
    uint16_t code = COMPRESSION_NONE;
    switch (compression) {
    case COMPRESSION_NONE: code = COMPRESSION_NONE; break;
    case COMPRESSION_JPEG: code = indexed ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_JPEG; break;
    case COMPRESSION_PACKBITS: code = COMPRESSION_PACKBITS; break;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: code = COMPRESSION_ADOBE_DEFLATE; break;
    default:
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    std::vector<uint8_t> out;
    const uint64_t rawBytes = PixelBlock::imageBytes(width, height, bitsPerPixel);
    try {
        // Uncompressed and PackBits files come near the raw size: no regrowth on the way.
        if (code == COMPRESSION_NONE || code == COMPRESSION_PACKBITS)
            out.reserve(size_t(std::min<uint64_t>(rawBytes + rawBytes / 64 + 4096, kMaxBlockBytes)));
    } catch (const std::bad_alloc&) {
        ISSetLastError(IS_ERR_MEMORY);
        return false;
    }
    Stream stream;
    stream.output = &out;
    bool ok = false;
    {
        TiffHandle h;
        h.tif = openTiff(stream, "w");
        if (!h.tif) {
            ISSetLastError(IS_ERR_TIFCREATE);
            return false;
        }
        TIFF* t = h.tif;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(width));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(height));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, indexed ? 1 : 3);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(t, TIFFTAG_COMPRESSION, code);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, indexed ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
        if (code == COMPRESSION_ADOBE_DEFLATE)
            TIFFSetField(t, TIFFTAG_PREDICTOR, indexed ? PREDICTOR_NONE : PREDICTOR_HORIZONTAL);
        if (code == COMPRESSION_JPEG)
            TIFFSetField(t, TIFFTAG_JPEGQUALITY, 90);
        if (indexed) {
            std::vector<uint16_t> r(256), g(256), b(256);
            for (size_t i = 0; i < 256; ++i) {
                r[i] = uint16_t((*palette)[i].red * 257);
                g[i] = uint16_t((*palette)[i].green * 257);
                b[i] = uint16_t((*palette)[i].blue * 257);
            }
            TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
        }
        if (resolution.x > 0 && resolution.y > 0) {
            TIFFSetField(t, TIFFTAG_XRESOLUTION, float(resolution.x));
            TIFFSetField(t, TIFFTAG_YRESOLUTION, float(resolution.y));
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, uint16_t(resolution.unit > 0 ? resolution.unit : RESUNIT_INCH));
        }
        // Strips of about 64 KiB; JPEG strips must be a multiple of 8 rows (16 with
        // subsampling), which TIFFDefaultStripSize keeps.
        const size_t stride = size_t(width) * (indexed ? 1 : 3);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, uint32_t(std::max<size_t>(16, (64u << 10) / stride))));
        // libtiff may encode a row in place (the predictor does): hand it a copy.
        std::vector<uint8_t> row(stride);
        ok = true;
        for (int32_t y = 0; ok && y < height; ++y) {
            std::memcpy(row.data(), pixels + size_t(y) * stride, stride);
            if (TIFFWriteScanline(t, row.data(), uint32_t(y), 0) < 0) {
                ok = false;
                ISSetLastError(IS_ERR_FILEWRITE);
            } else if (!codec::rowProgress(y + 1, height)) {
                ok = false;
            }
        }
        if (ok && !TIFFWriteDirectory(t)) {
            ok = false;
            ISSetLastError(IS_ERR_FILEWRITE);
        }
    }
    if (!ok)
        return false;
    if (dest.bytes().empty())
        dest.bytes() = std::move(out);
    else
        dest.append(out.data(), out.size());
    return true;
}

} // namespace islib
