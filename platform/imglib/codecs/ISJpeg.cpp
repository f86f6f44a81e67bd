// JPEG over libjpeg-turbo's libjpeg API. libjpeg reports a fatal error by calling
// error_exit, which must not return: we longjmp back into the one function that called
// setjmp. That function keeps its state in a job struct owned by its caller and holds no
// local object with a destructor, so the jump skips no C++ clean-up.
#include "platform/imglib/codecs/ISCodecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "platform/imglib/codecs/ISCodecsInternal.h"

namespace islib {

namespace {

// A hostile progressive file can hold thousands of tiny scans, each a full pass over the
// coefficients; no real encoder writes more than a few dozen.
constexpr int kMaxScans = 500;
// Memory libjpeg may take for its own buffers (progressive coefficients, rows).
constexpr long kMaxJpegMemory = 1L << 30;
// Payload of one COM segment (the 16-bit length counts itself).
constexpr size_t kMaxCommentSegment = 65533;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

void onMessage(j_common_ptr, int) {}

void onProgress(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > kMaxScans)
            onError(cinfo);
    }
}

void installErrors(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
}

struct ReadJob {
    std::span<const uint8_t> bytes;
    int scale = 1;
    bool wantText = false;
    jpeg_decompress_struct cinfo {};
    ErrorManager err {};
    jpeg_progress_mgr progress {};
    bool created = false;
    const ISPlaceRows* place = nullptr;   // rows of 32 bits a pixel go where it says
    ISRowTarget target;                   // where the rows go: the place's or pixels'
    PixelBlock pixels;
    PixelBlock cmykRows;   // four-colour files: the decoder's rows before conversion
    int32_t width = 0, height = 0;
    ISReadInfo info;
    int32_t failure = IS_ERR_INVALIDJPG;

    ~ReadJob()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

// Collects the header's density and the comment markers (kept in file order by libjpeg).
void collectInfo(ReadJob& job)
{
    if (job.cinfo.saw_JFIF_marker) {
        job.info.resolution.x = job.cinfo.X_density;
        job.info.resolution.y = job.cinfo.Y_density;
        job.info.resolution.unit = job.cinfo.density_unit;
    }
    if (!job.wantText)
        return;
    for (jpeg_saved_marker_ptr m = job.cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_COM)
            job.info.texts.push_back({std::string(), std::string(reinterpret_cast<const char*>(m->data), m->data_length)});
    }
}

bool runRead(ReadJob& job)
{
    if (setjmp(job.err.jump))
        return false;
    jpeg_create_decompress(&job.cinfo);
    job.created = true;
    job.cinfo.mem->max_memory_to_use = kMaxJpegMemory;
    job.progress.progress_monitor = onProgress;
    job.cinfo.progress = &job.progress;
    jpeg_mem_src(&job.cinfo, job.bytes.data(), static_cast<unsigned long>(job.bytes.size()));
    if (job.wantText)
        jpeg_save_markers(&job.cinfo, JPEG_COM, 0xFFFF);
    jpeg_read_header(&job.cinfo, TRUE);
    collectInfo(job);

    // libjpeg gives four-colour (print) files only as CMYK; they are turned to RGB here.
    const bool cmyk = job.cinfo.jpeg_color_space == JCS_CMYK || job.cinfo.jpeg_color_space == JCS_YCCK;
    if (job.place && cmyk) {
        job.failure = IS_ERR_BADPARAM;
        return false;
    }
    job.cinfo.out_color_space = job.place ? JCS_EXT_BGRA : cmyk ? JCS_CMYK : JCS_RGB;
    job.cinfo.scale_num = 1;
    job.cinfo.scale_denom = unsigned(job.scale);
    // The full-size image is what is checked: a scaled decode still builds full-size
    // coefficient buffers for progressive files.
    if (!codec::acceptableSize(job.cinfo.image_width, job.cinfo.image_height, IS_ERR_INVALIDJPG)) {
        job.failure = ISGetLastError();
        return false;
    }
    jpeg_start_decompress(&job.cinfo);
    if (job.cinfo.output_components != (job.place || cmyk ? 4 : 3))
        return false;
    job.width = int32_t(job.cinfo.output_width);
    job.height = int32_t(job.cinfo.output_height);
    if (!codec::rowsFor(job.place, job.width, job.height, 24, job.pixels, job.target)) {
        job.failure = IS_ERR_MEMORY;
        return false;
    }
    if (cmyk) {
        job.cmykRows = PixelBlock::allocate(uint64_t(job.width) * 4 * 4);
        if (!job.cmykRows) {
            job.failure = IS_ERR_MEMORY;
            return false;
        }
    }
    // Adobe's files hold the inks inverted (0 = full ink).
    const bool inverted = job.cinfo.saw_Adobe_marker;
    JSAMPROW rows[4];
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        const JDIMENSION first = job.cinfo.output_scanline;
        const JDIMENSION want = std::min<JDIMENSION>(4, job.cinfo.output_height - first);
        for (JDIMENSION i = 0; i < want; ++i)
            rows[i] = cmyk ? job.cmykRows.data() + size_t(i) * size_t(job.width) * 4
                           : job.target.first + ptrdiff_t(first + i) * job.target.stride;
        const JDIMENSION got = jpeg_read_scanlines(&job.cinfo, rows, want);
        for (JDIMENSION i = 0; cmyk && i < got; ++i) {
            const uint8_t* in = rows[i];
            uint8_t* out = job.target.first + ptrdiff_t(first + i) * job.target.stride;
            for (int32_t x = 0; x < job.width; ++x, in += 4, out += 3) {
                const unsigned k = inverted ? in[3] : 255u - in[3];
                for (int c = 0; c < 3; ++c)
                    out[c] = uint8_t(((inverted ? in[c] : 255u - in[c]) * k + 127) / 255);
            }
        }
        if (!codec::rowProgress(job.cinfo.output_scanline, job.cinfo.output_height)) {
            job.failure = IS_ERR_ABORTED;
            return false;
        }
    }
    // A truncated file ends with the rest of the image grey, and libjpeg only warns:
    // the picture is shown as far as it goes, as viewers do.
    jpeg_finish_decompress(&job.cinfo);
    return true;
}

struct WriteJob {
    codec::WriteRequest in;
    const ISJPGWriteOptions* options = nullptr;
    jpeg_compress_struct cinfo {};
    ErrorManager err {};
    bool created = false;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    int32_t failure = IS_ERR_FILEWRITE;

    ~WriteJob()
    {
        if (created)
            jpeg_destroy_compress(&cinfo);
        std::free(out);
    }
};

J_DCT_METHOD dctMethod(int method)
{
    switch (method) {
    case 1: return JDCT_ISLOW;
    case 2: return JDCT_IFAST;
    case 3: return JDCT_FLOAT;
    default: return JDCT_DEFAULT;
    }
}

uint16_t density(int32_t value)
{
    return uint16_t(std::clamp<int32_t>(value, 1, 65535));
}

bool runWrite(WriteJob& job)
{
    if (setjmp(job.err.jump))
        return false;
    jpeg_create_compress(&job.cinfo);
    job.created = true;
    jpeg_mem_dest(&job.cinfo, &job.out, &job.outSize);
    job.cinfo.image_width = JDIMENSION(job.in.width);
    job.cinfo.image_height = JDIMENSION(job.in.height);
    job.cinfo.input_components = job.in.bits == 8 ? 1 : 3;
    job.cinfo.in_color_space = job.in.bits == 8 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&job.cinfo);
    jpeg_set_quality(&job.cinfo, std::clamp(job.options->quality, 1, 100), TRUE);
    job.cinfo.dct_method = dctMethod(job.options->dctMethod);
    if (job.options->progressive)
        jpeg_simple_progression(&job.cinfo);
    job.cinfo.write_JFIF_header = TRUE;
    if (job.in.resolution->x > 0 && job.in.resolution->y > 0) {
        job.cinfo.density_unit = UINT8(job.in.resolution->unit);
        job.cinfo.X_density = density(job.in.resolution->x);
        job.cinfo.Y_density = density(job.in.resolution->y);
    }
    jpeg_start_compress(&job.cinfo, TRUE);
    for (const std::string& comment : job.options->comments) {
        // A comment longer than one segment holds continues in the next ones.
        size_t offset = 0;
        do {
            const size_t n = std::min(kMaxCommentSegment, comment.size() - offset);
            jpeg_write_marker(&job.cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.data() + offset), unsigned(n));
            offset += n;
        } while (offset < comment.size());
    }
    const size_t stride = size_t(job.in.width) * size_t(job.cinfo.input_components);
    while (job.cinfo.next_scanline < job.cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(job.in.pixels + size_t(job.cinfo.next_scanline) * stride);
        jpeg_write_scanlines(&job.cinfo, &row, 1);
        if (!codec::rowProgress(job.cinfo.next_scanline, job.cinfo.image_height)) {
            job.failure = IS_ERR_ABORTED;
            return false;
        }
    }
    jpeg_finish_compress(&job.cinfo);
    return true;
}

// Reads the job's file as it asks; false with the last error set.
bool read(ReadJob& job)
{
    installErrors(job.err);
    job.cinfo.err = &job.err.pub;
    if (runRead(job))
        return true;
    ISSetLastError(job.failure);
    return false;
}

} // namespace

PixelBlock ISReadJPG(std::span<const uint8_t> bytes, int32_t& width, int32_t& height, int bitsPerPixel,
                     ISReadInfo* info, int scaleDenominator)
{
    width = height = 0;
    if (bitsPerPixel != 24 || (scaleDenominator != 1 && scaleDenominator != 2 && scaleDenominator != 4 && scaleDenominator != 8)) {
        ISSetLastError(IS_ERR_BADPARAM);
        return {};
    }
    ReadJob job;
    job.bytes = bytes;
    job.scale = scaleDenominator;
    job.wantText = info != nullptr;
    if (!read(job))
        return {};
    width = job.width;
    height = job.height;
    if (info)
        *info = std::move(job.info);
    return std::move(job.pixels);
}

bool codec::readJPGRows(std::span<const uint8_t> bytes, const ISPlaceRows& place)
{
    ReadJob job;
    job.bytes = bytes;
    job.place = &place;
    return read(job);
}

bool ISWriteJPG(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                const ISResolution& resolution, const ISJPGWriteOptions& options)
{
    // JPEG sizes are 16-bit; 8 bits are grey values, with no palette.
    if (!codec::validWriteArgs(pixels, width, height, bitsPerPixel, nullptr, true))
        return false;
    if (width > 65500 || height > 65500) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    WriteJob job;
    job.in = {&dest, pixels, width, height, bitsPerPixel, &resolution};
    job.options = &options;
    installErrors(job.err);
    job.cinfo.err = &job.err.pub;
    if (!runWrite(job)) {
        ISSetLastError(job.failure);
        return false;
    }
    dest.append(job.out, job.outSize);
    return true;
}

} // namespace islib
