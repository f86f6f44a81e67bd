// PNG over libpng. As with libjpeg, a libpng error longjmps back to the one function that
// called setjmp; that function keeps all its state in a job struct owned by its caller.
#include "platform/imglib/codecs/ISCodecs.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>

#include <png.h>

#include "platform/imglib/codecs/ISCodecsInternal.h"

namespace islib {

namespace {

// Decodes PNG bytes into packed pixels or rows placed by the caller, encodes pixels to PNG, and
// extracts an image's alpha plane. The row decoder and the encoder each fill a job struct, create
// libpng's structs in it and then call runRead or runWrite, where libpng errors land. Results and
// the failure code travel back in the job, and the outer function sets the last error. The opacity
// reader uses libpng's simplified API instead, so it needs neither job nor setjmp.
constexpr png_alloc_size_t kMaxChunkBytes = 64u << 20;   // one ancillary chunk
constexpr png_uint_32 kMaxCachedChunks = 1000;            // ancillary chunks kept

// position never passes bytes.size(), which readData relies on when it subtracts the two.
struct MemoryReader {
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

void readData(png_structp png, png_bytep out, size_t count)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Compares with what is left, as position + count could overflow: at position 90 of 100 bytes,
    // a request for 20 exceeds the 10 left. png_error does not return, so the copy is not reached.
    if (count > reader->bytes.size() - reader->position)
        png_error(png, "read past end of data");
    std::memcpy(out, reader->bytes.data() + reader->position, count);
    reader->position += count;
}

void writeData(png_structp png, png_bytep data, size_t count)
{
    static_cast<ISDest*>(png_get_io_ptr(png))->append(data, count);
}

// Passed explicitly because libpng's default flush would treat the io pointer, here an ISDest, as
// a FILE.
void flushData(png_structp) {}

// libpng requires that an error handler does not return. The jump lands in the setjmp of runRead
// or runWrite, and the message is dropped.
void onError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Lives in the caller of runRead, so a longjmp leaves its members intact and the destructor frees
// the libpng structs on success and failure alike.
struct ReadJob {
    MemoryReader reader;
    int bits = 24;
    Palette* palette = nullptr;
    ISReadInfo* info = nullptr;
    const ISPlaceRows* place = nullptr;   // rows of 32 bits a pixel go where it says
    ISRowTarget target;                   // where the rows go: the place's or pixels'
    png_structp png = nullptr;
    png_infop pngInfo = nullptr;
    PixelBlock pixels;
    PixelBlock rgbForReduce;
    int32_t width = 0, height = 0;
    bool needsReduce = false;
    // Reported when libpng itself fails; runRead overwrites it where it knows a more exact cause.
    int32_t failure = IS_ERR_INVALIDPNG;

    ~ReadJob()
    {
        if (png)
            png_destroy_read_struct(&png, pngInfo ? &pngInfo : nullptr, nullptr);
    }
};

void collectText(ReadJob& job)
{
    png_textp text = nullptr;
    int count = 0;
    png_get_text(job.png, job.pngInfo, &text, &count);
    job.info->texts.clear();
    for (int i = 0; i < count; ++i) {
        // libpng keeps the length of the international kinds (compression 1 and 2) in itxt_length
        // and that of the plain and zTXt kinds (-1 and 0) in text_length.
        const size_t length = text[i].compression > 0 ? text[i].itxt_length : text[i].text_length;
        job.info->texts.push_back({text[i].key ? text[i].key : "", text[i].text ? std::string(text[i].text, length) : std::string()});
    }
}

// Runs the whole decode in the order libpng demands: limits, header, transformations, update,
// rows, end. False leaves the cause in job.failure.
bool runRead(ReadJob& job)
{
    // A libpng error below arrives here a second time with a nonzero value.
    if (setjmp(png_jmpbuf(job.png)))
        return false;
    png_set_read_fn(job.png, &job.reader, readData);
    // The limits must be in place before png_read_info, which parses the header and the chunks
    // ahead of the image data.
    png_set_user_limits(job.png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(job.png, kMaxChunkBytes);
    png_set_chunk_cache_max(job.png, kMaxCachedChunks);
    png_read_info(job.png, job.pngInfo);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(job.png, job.pngInfo, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
    if (!codec::acceptableSize(w, h, IS_ERR_INVALIDPNG)) {
        // Copied into the job because read() sets the last error from job.failure afterwards.
        job.failure = ISGetLastError();
        return false;
    }
    if (job.info) {
        png_uint_32 rx = 0, ry = 0;
        int unit = 0;
        if (png_get_pHYs(job.png, job.pngInfo, &rx, &ry, &unit)) {
            job.info->resolution.x = int32_t(std::min<png_uint_32>(rx, INT32_MAX));
            job.info->resolution.y = int32_t(std::min<png_uint_32>(ry, INT32_MAX));
            job.info->resolution.unit = unit;
        }
    }

    // A palette file cannot go to a caller's place; it is refused before a row target is chosen.
    if (job.place && colorType == PNG_COLOR_TYPE_PALETTE) {
        job.failure = IS_ERR_BADPARAM;
        return false;
    }
    bool indexed = false;
    if (job.bits == 8 && colorType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp entries = nullptr;
        int count = 0;
        png_get_PLTE(job.png, job.pngInfo, &entries, &count);
        *job.palette = {};
        // Entries beyond the file's count stay zero from the reset above.
        for (int i = 0; i < count && i < 256; ++i)
            (*job.palette)[size_t(i)] = RGBQuad{entries[i].blue, entries[i].green, entries[i].red, 0};
        // Gives each pixel its own byte at depths 1, 2 and 4: ten 4-bit pixels grow from 5 bytes
        // to 10.
        png_set_packing(job.png);
        indexed = true;
    } else if (job.bits == 8 && colorType == PNG_COLOR_TYPE_GRAY && depth <= 8) {
        // Packing does not scale the samples, so they serve as palette indices: depth 2 gives the
        // values 0 to 3 and a palette of 4 greys.
        codec::greyPalette(*job.palette, 1 << depth);
        png_set_packing(job.png);
        indexed = true;
    } else {
        // Everything else comes to 8-bit RGB; alpha is dropped.
        png_set_expand(job.png);
        png_set_strip_16(job.png);
        png_set_strip_alpha(job.png);
        png_set_gray_to_rgb(job.png);
        // An 8-bit result was asked for, but the pixels arrive as RGB; ISReadPNG reduces them
        // after the decode.
        job.needsReduce = job.bits == 8;
        if (job.place) {
            // Placed rows hold blue, green, red and a 0xFF filler byte for each pixel.
            png_set_bgr(job.png);
            png_set_filler(job.png, 0xFF, PNG_FILLER_AFTER);
        }
    }
    // Must precede png_read_update_info. Gives 7 passes for an Adam7 image and 1 otherwise.
    const int passes = png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.pngInfo);
    const size_t rowBytes = png_get_rowbytes(job.png, job.pngInfo);
    // Makes sure libpng will write exactly the row size the target is laid out for: at width 100,
    // that is 400 bytes placed, 100 indexed or 300 RGB.
    if (rowBytes != size_t(w) * (job.place ? 4 : indexed ? 1 : 3))
        return false;

    job.width = int32_t(w);
    job.height = int32_t(h);
    if (!codec::rowsFor(job.place, job.width, job.height, indexed ? 8 : 24, job.pixels, job.target)) {
        job.failure = IS_ERR_MEMORY;
        return false;
    }
    // Progress counts rows over all passes, so an interlaced image 100 rows high has 700 steps.
    const int64_t totalRows = int64_t(h) * passes;
    int64_t done = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < h; ++y) {
            // Each pass adds its pixels to what earlier passes left in the row, so the rows must
            // stay untouched between passes.
            png_read_row(job.png, job.target.first + ptrdiff_t(y) * job.target.stride, nullptr);
            if (!codec::rowProgress(++done, totalRows)) {
                job.failure = IS_ERR_ABORTED;
                return false;
            }
        }
    }
    // Text chunks may follow the image data; they join the same list in file order.
    png_read_end(job.png, job.pngInfo);
    if (job.info)
        collectText(job);
    return true;
}

// The entries of texts point into keywords and into the caller's options, so both must outlive the
// write.
struct WriteJob {
    codec::WriteRequest in;
    int colorsUsed = 256;
    const Palette* palette = nullptr;
    const ISPNGWriteOptions* options = nullptr;
    std::vector<png_text> texts;
    std::vector<std::string> keywords;
    png_structp png = nullptr;
    png_infop pngInfo = nullptr;
    int32_t failure = IS_ERR_FILEWRITE;

    ~WriteJob()
    {
        if (png)
            png_destroy_write_struct(&png, pngInfo ? &pngInfo : nullptr);
    }
};

bool runWrite(WriteJob& job)
{
    if (setjmp(png_jmpbuf(job.png)))
        return false;
    png_set_write_fn(job.png, job.in.dest, writeData, flushData);
    const bool indexed = job.in.bits == 8;
    png_set_IHDR(job.png, job.pngInfo, png_uint_32(job.in.width), png_uint_32(job.in.height), 8,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 job.options->interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed) {
        png_color entries[256];
        // PLTE needs 1 to 256 entries and the array holds 256: a count of 0 becomes 1, and 300
        // becomes 256.
        const int count = std::clamp(job.colorsUsed, 1, 256);
        for (int i = 0; i < count; ++i) {
            const RGBQuad& q = (*job.palette)[size_t(i)];
            entries[i] = png_color{q.red, q.green, q.blue};
        }
        png_set_PLTE(job.png, job.pngInfo, entries, count);
    }
    // The pHYs chunk is written only when both values are positive; a unit other than 1 is stored
    // as unknown.
    if (job.in.resolution->x > 0 && job.in.resolution->y > 0)
        png_set_pHYs(job.png, job.pngInfo, png_uint_32(job.in.resolution->x), png_uint_32(job.in.resolution->y),
                     job.in.resolution->unit == 1 ? PNG_RESOLUTION_METER : PNG_RESOLUTION_UNKNOWN);
    if (job.options->gamma > 0)
        png_set_gAMA(job.png, job.pngInfo, job.options->gamma);
    // Must be set before png_write_info, which writes these chunks ahead of the image data.
    if (!job.texts.empty())
        png_set_text(job.png, job.pngInfo, job.texts.data(), int(job.texts.size()));
    png_write_info(job.png, job.pngInfo);
    // An interlaced write takes the full set of rows in every pass; libpng picks the pixels that
    // belong to it.
    const int passes = png_set_interlace_handling(job.png);
    const size_t stride = size_t(job.in.width) * (indexed ? 1 : 3);
    const int64_t totalRows = int64_t(job.in.height) * passes;
    int64_t done = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (int32_t y = 0; y < job.in.height; ++y) {
            png_write_row(job.png, job.in.pixels + size_t(y) * stride);
            if (!codec::rowProgress(++done, totalRows)) {
                job.failure = IS_ERR_ABORTED;
                return false;
            }
        }
    }
    png_write_end(job.png, job.pngInfo);
    return true;
}

// Reads the job's file as it asks; false with the last error set.
bool read(ReadJob& job)
{
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (job.png)
        job.pngInfo = png_create_info_struct(job.png);
    // If only the info struct failed, the job's destructor still frees the read struct.
    if (!job.png || !job.pngInfo) {
        ISSetLastError(IS_ERR_MEMORY);
        return false;
    }
    if (runRead(job))
        return true;
    ISSetLastError(job.failure);
    return false;
}

} // namespace

// Keeps printable Latin-1, drops leading, trailing and repeated spaces, and cuts to PNG's limit of
// 79 bytes: "  My   key " becomes "My key". The result can be empty, which the caller must handle.
std::string ISPNGValidKeyword(const std::string& key)
{
    std::string out;
    for (const char ch : key) {
        // Where char is signed, bytes above 127 would be negative and fail the c >= 161 test.
        const auto c = static_cast<unsigned char>(ch);
        const bool allowed = (c >= 32 && c <= 126) || c >= 161;
        if (!allowed)
            continue;
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(ch);
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    if (out.size() > 79) {
        out.resize(79);
        // The cut can leave a space at the end: if byte 79 is one, 78 bytes remain.
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
    }
    return out;
}

// Returns 8-bit indices with the palette filled, or packed 24-bit RGB. On failure the block is
// empty, both sizes are 0 and the last error is set.
PixelBlock ISReadPNG(std::span<const uint8_t> bytes, int32_t& width, int32_t& height, int bitsPerPixel,
                     Palette* palette, ISReadInfo* info)
{
    width = height = 0;
    if ((bitsPerPixel != 8 && bitsPerPixel != 24) || (bitsPerPixel == 8 && !palette)) {
        ISSetLastError(IS_ERR_BADPARAM);
        return {};
    }
    ReadJob job;
    job.reader.bytes = bytes;
    job.bits = bitsPerPixel;
    job.palette = palette;
    job.info = info;
    if (!read(job))
        return {};
    width = job.width;
    height = job.height;
    // The palette is non-null here, since needsReduce is set only for 8 bits, and 8 bits without a
    // palette was refused above.
    if (job.needsReduce)
        return codec::reduceTo8Bit(job.pixels.data(), width, height, *palette);
    return std::move(job.pixels);
}

// Leaves bits at 24 and palette and info null, so runRead takes its RGB branch and writes 32-bit
// rows straight to the place.
bool codec::readPNGRows(std::span<const uint8_t> bytes, const ISPlaceRows& place)
{
    ReadJob job;
    job.reader.bytes = bytes;
    job.place = &place;
    return read(job);
}

// Appends a PNG to whatever dest already holds; a failed write leaves dest at its former length.
bool ISWritePNG(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                int colorsUsed, const Palette* palette, const ISResolution& resolution,
                const ISPNGWriteOptions& options)
{
    if (!codec::validWriteArgs(pixels, width, height, bitsPerPixel, palette))
        return false;
    WriteJob job;
    job.in = {&dest, pixels, width, height, bitsPerPixel, &resolution};
    job.colorsUsed = colorsUsed;
    job.palette = palette;
    job.options = &options;
    // text.key points into these strings. Without the reserve, a growing vector would move them,
    // and short strings keep their characters inside the object, so earlier keys would dangle.
    job.keywords.reserve(options.texts.size());
    for (const ISPNGText& t : options.texts) {
        job.keywords.push_back(ISPNGValidKeyword(t.keyword));
        // PNG does not allow an empty keyword.
        if (job.keywords.back().empty())
            job.keywords.back() = "Comment";
        png_text text {};
        text.compression = t.compress ? PNG_TEXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_NONE;
        text.key = job.keywords.back().data();
        text.text = const_cast<char*>(t.text.c_str());
        text.text_length = t.text.size();
        job.texts.push_back(text);
    }
    const size_t before = dest.bytes().size();
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (job.png)
        job.pngInfo = png_create_info_struct(job.png);
    if (!job.png || !job.pngInfo) {
        ISSetLastError(IS_ERR_PNGCREATE);
        return false;
    }
    if (!runWrite(job)) {
        // Removes the partial PNG, keeping the bytes that were there before.
        dest.bytes().resize(before);
        ISSetLastError(job.failure);
        return false;
    }
    return true;
}

namespace {

// An alpha plane with every pixel opaque tells nothing the colours do not: dropped.
bool AllOpaque(const PixelBlock& alpha)
{
    const std::span<const uint8_t> a = alpha.span();
    return std::all_of(a.begin(), a.end(), [](uint8_t v) { return v == 255; });
}

} // namespace

// Returns one alpha byte for each pixel. An image without alpha, or opaque throughout, gives an
// empty block and zero sizes; that alone is not reported as an error.
PixelBlock ISReadPNGOpacity(std::span<const uint8_t> bytes, int32_t& width, int32_t& height)
{
    width = height = 0;
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        ISSetLastError(IS_ERR_INVALIDPNG);
        return {};
    }
    // Grey and alpha: the alpha as stored (a transparent colour of the file's tRNS chunk too).
    if (!(image.format & PNG_FORMAT_FLAG_ALPHA) || !codec::acceptableSize(image.width, image.height, IS_ERR_INVALIDPNG)) {
        png_image_free(&image);
        return {};
    }
    // Asks for 8-bit grey and alpha pairs whatever the file stores, hence two bytes a pixel in the
    // buffer below.
    image.format = PNG_FORMAT_GA;
    PixelBlock ga = PixelBlock::allocate(uint64_t(image.width) * image.height * 2);
    PixelBlock alpha = PixelBlock::allocate(uint64_t(image.width) * image.height);
    if (!ga || !alpha) {
        png_image_free(&image);
        ISSetLastError(IS_ERR_MEMORY);
        return {};
    }
    // Row stride 0 means tightly packed rows. This call releases libpng's own state, so the
    // success path needs no png_image_free.
    if (!png_image_finish_read(&image, nullptr, ga.data(), 0, nullptr)) {
        png_image_free(&image);
        ISSetLastError(IS_ERR_INVALIDPNG);
        return {};
    }
    const uint64_t pixels = uint64_t(image.width) * image.height;
    // Alpha is the second byte of each pair: pixel 3 comes from ga byte 7.
    for (uint64_t i = 0; i < pixels; ++i)
        alpha.data()[i] = ga.data()[2 * i + 1];
    if (AllOpaque(alpha))
        return {};
    width = int32_t(image.width);
    height = int32_t(image.height);
    return alpha;
}

// Chooses the reader by the file's leading bytes, not by a name. Other formats give an empty block
// and set no error here.
PixelBlock ISReadOpacity(std::span<const uint8_t> bytes, int32_t& width, int32_t& height)
{
    width = height = 0;
    auto startsWith = [&](std::initializer_list<uint8_t> magic) {
        // The length is tested first, so input shorter than the signature is not read past its
        // end.
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
    };
    PixelBlock alpha;
    if (startsWith({0x89, 'P', 'N', 'G'}))
        alpha = ISReadPNGOpacity(bytes, width, height);
    else if (startsWith({'I', 'I', 42, 0}) || startsWith({'M', 'M', 0, 42}))
        alpha = ISReadTIFFOpacity(bytes, width, height);
    else if (startsWith({'8', 'B', 'P', 'S'}))
        alpha = ISReadPSDOpacity(bytes, width, height);
    // ISReadPNGOpacity has made this test already, but ISReadTIFFOpacity returns opaque planes
    // too. The sizes it filled in must be cleared along with the plane.
    if (alpha && AllOpaque(alpha)) {
        width = height = 0;
        return {};
    }
    return alpha;
}

} // namespace islib
