// BMP, PCX, TGA and WBMP, and the reading of WMF and PSD, through the Magick++ module
// (codecs/magick/ISMagickCodec.h), which is loaded here the first time one of them is needed.
// Sizes, palettes and error codes are settled here; the module only reads and writes.
#include "platform/imglib/codecs/ISCodecs.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

#include <QtGlobal>

#include "platform/imglib/ISPixels.h"
#include "platform/imglib/codecs/ISCodecsInternal.h"
#include "platform/imglib/codecs/magick/ISMagickCodec.h"

namespace islib {

namespace {

namespace fs = std::filesystem;

// The module's state for the process. The module, once loaded, stays loaded: ImageMagick
// cannot be unloaded cleanly, and its codec lives as long as the process.
struct ModuleState {
    std::mutex mutex;
    std::string folder;   // the one folder looked in; empty: beside the program, then the build's
    bool tried = false;
    magick::Codec* codec = nullptr;
    std::string error;
};

ModuleState& moduleState()
{
    static ModuleState state;
    return state;
}

// The module is loaded from the running program's folder, which the staged program folder
// holds it in; a program with none beside it (the build's test and benchmark programs) loads
// the one of the build's program folder.
std::vector<fs::path> moduleFolders(const std::string& chosen)
{
    if (!chosen.empty())
        return {fs::path(chosen)};
    std::vector<fs::path> folders;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        folders.push_back(exe.parent_path());
    folders.emplace_back(VL_MAGICK_MODULE_BUILD_DIR);
    return folders;
}

magick::Codec* loadCodec(const std::string& chosen, std::string& error)
{
    std::string looked;
    for (const fs::path& folder : moduleFolders(chosen)) {
        const fs::path file = folder / VL_MAGICK_MODULE_FILE;
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            looked += (looked.empty() ? "" : ", ") + folder.string();
            continue;
        }
        void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = dlerror();
            error = "cannot load " + file.string() + ": " + (why ? why : "unknown reason");
            return nullptr;
        }
        const auto entry = reinterpret_cast<magick::EntryPoint>(dlsym(module, magick::kEntryPoint));
        magick::Codec* codec = entry ? entry(magick::Limits {kMaxPixels, kMaxSide}) : nullptr;
        if (!codec)
            error = file.string() + " is not a working module";
        return codec;
    }
    error = std::string(VL_MAGICK_MODULE_FILE) + " is in none of " + looked;
    return nullptr;
}

// The codec, loaded on the first call; null (the reason in ISCodecModuleError) when the
// module cannot be loaded.
magick::Codec* magickCodec()
{
    ModuleState& state = moduleState();
    const std::lock_guard lock(state.mutex);
    if (!state.tried) {
        state.tried = true;
        state.codec = loadCodec(state.folder, state.error);
        if (!state.codec)
            qWarning("No BMP, PCX, TGA, WBMP, WMF or PSD file can be read: %s", state.error.c_str());
    }
    return state.codec;
}

// The image of `coder` content; null (with readError set) when it does not read, is too large
// or the module is missing.
std::unique_ptr<magick::Image> readImage(std::span<const uint8_t> bytes, const char* coder, int32_t readError,
                                         const magick::Colour* background = nullptr)
{
    magick::Codec* codec = bytes.empty() ? nullptr : magickCodec();
    std::unique_ptr<magick::Image> image = codec ? codec->read(bytes, coder, background) : nullptr;
    if (!image) {
        ISSetLastError(readError);
        return nullptr;
    }
    if (!codec::acceptableSize(image->width(), image->height(), readError))
        return nullptr;
    return image;
}

PixelBlock exportRGB(magick::Image& image, int32_t readError)
{
    PixelBlock pixels = PixelBlock::allocate(PixelBlock::imageBytes(image.width(), image.height(), 24));
    if (!pixels)
        return {};
    if (!image.exportRGB(pixels.data())) {
        ISSetLastError(readError);
        return {};
    }
    return pixels;
}

// The palette road: the image's own colour map when it has one of at most 256 colours;
// otherwise the image's colours reduced to an optimal palette.
PixelBlock exportIndexed(magick::Image& image, Palette& palette, int32_t readError)
{
    const auto w = int32_t(image.width());
    const auto h = int32_t(image.height());
    magick::Colour map[256];
    const size_t colours = image.colourMap(map);
    if (colours == 0) {
        PixelBlock rgb = exportRGB(image, readError);
        return rgb ? codec::reduceTo8Bit(rgb.data(), w, h, palette) : PixelBlock();
    }
    palette = {};
    for (size_t i = 0; i < colours; ++i)
        palette[i] = RGBQuad {map[i].blue, map[i].green, map[i].red, 0};
    PixelBlock pixels = PixelBlock::allocate(PixelBlock::imageBytes(w, h, 8));
    if (!pixels)
        return {};
    if (!image.exportIndexes(pixels.data())) {
        ISSetLastError(readError);
        return {};
    }
    return pixels;
}

PixelBlock readWithMagick(std::span<const uint8_t> bytes, int32_t& width, int32_t& height, int bitsPerPixel,
                          Palette* palette, const char* coder, int32_t readError)
{
    width = height = 0;
    if ((bitsPerPixel != 8 && bitsPerPixel != 24) || (bitsPerPixel == 8 && !palette)) {
        ISSetLastError(IS_ERR_BADPARAM);
        return {};
    }
    const std::unique_ptr<magick::Image> image = readImage(bytes, coder, readError);
    if (!image)
        return {};
    PixelBlock pixels = bitsPerPixel == 8 ? exportIndexed(*image, *palette, readError) : exportRGB(*image, readError);
    if (pixels) {
        width = int32_t(image->width());
        height = int32_t(image->height());
    }
    return pixels;
}

class DestSink final : public magick::Sink {
public:
    explicit DestSink(ISDest& dest) : dest_(dest) {}
    void append(const void* data, size_t count) override { dest_.append(data, count); }

private:
    ISDest& dest_;
};

bool writeWithMagick(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                     int colorsUsed, const Palette* palette, const char* coder,
                     magick::Compression compression = magick::Compression::Default,
                     const ISResolution& dotsPerInch = {})
{
    if (!codec::validWriteArgs(pixels, width, height, bitsPerPixel, palette))
        return false;
    // An 8-bit image's colour map: colorsUsed entries, or as many as its indexes reach.
    std::vector<magick::Colour> colours;
    if (bitsPerPixel == 8) {
        const uint64_t count = uint64_t(width) * uint64_t(height);
        const int maxIndex = count ? *std::max_element(pixels, pixels + count) : 0;
        colours.resize(size_t(std::clamp(std::max(colorsUsed, maxIndex + 1), 1, 256)));
        for (size_t i = 0; i < colours.size(); ++i)
            colours[i] = magick::Colour {(*palette)[i].red, (*palette)[i].green, (*palette)[i].blue};
    }
    magick::Codec* codec = magickCodec();
    DestSink sink(dest);
    const magick::Written written = codec ? codec->write(sink, pixels, width, height, bitsPerPixel, colours,
                                                         coder, compression, {dotsPerInch.x, dotsPerInch.y})
                                          : magick::Written::Failed;
    if (written != magick::Written::Ok) {
        ISSetLastError(written == magick::Written::NoMemory ? IS_ERR_MEMORY : IS_ERR_FILEWRITE);
        return false;
    }
    return true;
}

} // namespace

void ISSetCodecModuleFolder(const std::string& folder)
{
    ModuleState& state = moduleState();
    const std::lock_guard lock(state.mutex);
    state.folder = folder;
    state.tried = false;
    state.codec = nullptr;
    state.error.clear();
}

std::string ISCodecModuleError()
{
    ModuleState& state = moduleState();
    const std::lock_guard lock(state.mutex);
    return state.error;
}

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

PixelBlock ISReadPSDOpacity(std::span<const uint8_t> s, int32_t& w, int32_t& h)
{
    w = h = 0;
    const std::unique_ptr<magick::Image> image = readImage(s, "PSD", IS_ERR_FILEREAD);
    if (!image)
        return {};
    PixelBlock alpha = PixelBlock::allocate(uint64_t(image->width()) * uint64_t(image->height()));
    if (!alpha) {
        ISSetLastError(IS_ERR_MEMORY);
        return {};
    }
    if (!image->exportAlpha(alpha.data()))
        return {};
    w = int32_t(image->width());
    h = int32_t(image->height());
    return alpha;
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

bool ISWritePCX(ISDest& d, const uint8_t* px, int32_t w, int32_t h, int bits, const Palette* p,
                const ISResolution& dotsPerInch)
{
    return writeWithMagick(d, px, w, h, bits, 256, p, "PCX", magick::Compression::Default, dotsPerInch);
}

bool ISWritePCX(ISDest& d, const uint8_t* px, int32_t w, int32_t h, int bits, const Palette* p)
{
    return ISWritePCX(d, px, w, h, bits, p, {});
}

bool ISWriteTGA(ISDest& d, const uint8_t* px, int32_t w, int32_t h, int bits, const Palette* p)
{
    return writeWithMagick(d, px, w, h, bits, 256, p, "TGA");
}

bool ISWriteBMP(ISDest& d, const uint8_t* px, int32_t w, int32_t h, int bits, int colorsUsed,
                const Palette* p, bool rle, const ISResolution& dotsPerInch)
{
    return writeWithMagick(d, px, w, h, bits, colorsUsed, p, "BMP3",
                           rle && bits == 8 ? magick::Compression::RLE : magick::Compression::None, dotsPerInch);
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
    const magick::Colour back {uint8_t(backColor), uint8_t(backColor >> 8), uint8_t(backColor >> 16)};
    const std::unique_ptr<magick::Image> image = readImage(bytes, "WMF", IS_ERR_INVALIDWMF, &back);
    if (!image)
        return {};
    const std::unique_ptr<magick::Image> drawn = image->drawnAt(size_t(defaultWidth), size_t(defaultHeight), back);
    if (!drawn) {
        ISSetLastError(IS_ERR_INVALIDWMF);
        return {};
    }
    PixelBlock pixels = exportRGB(*drawn, IS_ERR_INVALIDWMF);
    if (pixels) {
        width = int32_t(drawn->width());
        height = int32_t(drawn->height());
    }
    return pixels;
}

} // namespace codec
} // namespace islib
