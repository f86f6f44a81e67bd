#pragma once
// The floor of reading a photograph: libjpeg-turbo's own scaled decode, in this process, of
// the file's bytes read from disk, to 24-bit rows that are thrown away. Benchmarks set the
// program's work beside it at the scale the program reads.

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

struct DecodedJpeg {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;   // rows of red, green, blue, top row first
};

// The file decoded at 1/denominator (1, 2, 4 or 8) across and down; empty when it cannot be
// read.
inline DecodedJpeg DecodeJpegScaled(const std::string& path, int denominator)
{
    DecodedJpeg out;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return out;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(denominator);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int32_t>(info.output_width);
    out.height = static_cast<int32_t>(info.output_height);
    out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + size_t(info.output_scanline) * size_t(out.width) * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

}  // namespace bench
