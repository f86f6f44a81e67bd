#pragma once
// The Magick++ module: the formats the imaging library hands to ImageMagick (BMP, PCX, TGA
// and WBMP, and the reading of WMF and PSD). ImageMagick and the libraries it pulls in are a
// module of their own, loaded the first time one of these formats is needed, so that no
// program pays for loading them at every start. The module stands on nothing of ours: this
// header is all the imaging library and the module share, an abstract codec made by one C
// entry point (kEntryPoint). Nothing thrown inside the module leaves it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace islib::magick {

struct Colour {
    uint8_t red = 0, green = 0, blue = 0;
};

// What ImageMagick may make of one file: a header that claims more is refused before
// anything is allocated for it.
struct Limits {
    uint64_t maxPixels = 0;
    uint32_t maxSide = 0;
};

// An image ImageMagick read. A call that fails answers false or null.
class Image {
public:
    virtual ~Image() = default;
    virtual int64_t width() const = 0;
    virtual int64_t height() const = 0;
    // Rows of red, green and blue bytes, top first: width * height * 3 bytes.
    virtual bool exportRGB(uint8_t* rgb) = 0;
    // The image's own colour map when it has one of at most 256 colours, written to map;
    // 0 when it has none (or fails).
    virtual size_t colourMap(Colour (&map)[256]) = 0;
    // Indexes into that colour map: width * height bytes.
    virtual bool exportIndexes(uint8_t* indexes) = 0;
    // Each pixel's alpha (255 opaque): width * height bytes; false for an image without an
    // alpha channel (or when it fails).
    virtual bool exportAlpha(uint8_t* alpha) = 0;
    // The image stretched to width x height over an opaque background.
    virtual std::unique_ptr<Image> drawnAt(size_t width, size_t height, Colour background) = 0;
};

// Where a writer puts the file it makes.
class Sink {
public:
    virtual void append(const void* data, size_t count) = 0;

protected:
    ~Sink() = default;
};

enum class Compression { Default, None, RLE };

struct DotsPerInch {
    int32_t x = 0;
    int32_t y = 0;
};
enum class Written { Ok, NoMemory, Failed };

class Codec {
public:
    virtual ~Codec() = default;
    // The bytes as the named coder reads them; no other coder is tried, whatever the bytes'
    // magic says. Damage the coder reads past keeps what it made; null when nothing of an
    // image is read. background: the colour a drawing's transparent parts are laid on.
    virtual std::unique_ptr<Image> read(std::span<const uint8_t> bytes, const char* coder,
                                        const Colour* background = nullptr) = 0;
    // pixels: 24-bit RGB rows, or 8-bit indexes into palette (every index below its size).
    // dotsPerInch: the resolution the file records where its format holds one (0: none).
    virtual Written write(Sink& sink, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                          std::span<const Colour> palette, const char* coder, Compression compression,
                          DotsPerInch dotsPerInch) = 0;
};

// The module's one entry point: its codec, set up with the limits on the first call; the
// codec lives as long as the process.
using EntryPoint = Codec* (*)(const Limits& limits);
inline constexpr const char* kEntryPoint = "VLMagickCodec";

} // namespace islib::magick
