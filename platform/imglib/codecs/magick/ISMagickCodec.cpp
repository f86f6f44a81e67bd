// The codec of the Magick++ module. Every read names its coder, so content is never handed
// to another of ImageMagick's coders by its magic bytes; resource limits bound what a
// hostile header can make it allocate; every exception is caught here.
#include "platform/imglib/codecs/magick/ISMagickCodec.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include <Magick++.h>

// ImageMagick's QuantumRange macro names Quantum unqualified.
using MagickCore::Quantum;

namespace islib::magick {

namespace {

// Scales by dividing by the width of one byte step. With a 16-bit Quantum the divisor is 65536 /
// 256 = 256, so 65535 becomes 255 and 32896 becomes 128.
uint8_t toByte(Quantum q)
{
    return uint8_t(q / ((QuantumRange + 1) / 256));
}

// Multiplies so that 255 lands exactly on QuantumRange. With a 16-bit Quantum the factor is 257:
// 128 becomes 32896, which toByte turns back into 128, so palette colours survive the round trip.
Quantum toQuantum(uint8_t v)
{
    return Quantum(v * (QuantumRange / 255));
}

Magick::Color toColor(Colour c)
{
    return Magick::Color(toQuantum(c.red), toQuantum(c.green), toQuantum(c.blue));
}

// Holds one decoded image and answers from it on demand. The export methods leave its size alone,
// but drawnAt resizes the held image itself.
class MagickImage final : public Image {
public:
    explicit MagickImage(Magick::Image image) : image_(std::move(image)) {}

    int64_t width() const override { return int64_t(image_.columns()); }
    int64_t height() const override { return int64_t(image_.rows()); }

    // A warning still counts as success, because the pixels have been delivered. Magick::Warning
    // derives from std::exception, so its handler has to stand first or every warning would end as
    // false.
    bool exportRGB(uint8_t* rgb) override
    {
        try {
            image_.write(0, 0, image_.columns(), image_.rows(), "RGB", Magick::CharPixel, rgb);
        } catch (const Magick::Warning&) {
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    bool exportAlpha(uint8_t* alpha) override
    {
        try {
            if (!image_.matte())
                return false;
            image_.write(0, 0, image_.columns(), image_.rows(), "A", Magick::CharPixel, alpha);
        } catch (const Magick::Warning&) {
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    // Fills only the first entries of map, as many as the returned count; the rest keep what the
    // caller had there.
    size_t colourMap(Colour (&map)[256]) override
    {
        try {
            // A direct-colour image has no palette to offer, and a map above 256 entries could not
            // be addressed by the byte indexes of exportIndexes. Both answer 0, which leaves the
            // caller with exportRGB.
            if (image_.classType() != MagickCore::PseudoClass || image_.colorMapSize() > 256)
                return 0;
            const size_t colours = image_.colorMapSize();
            const MagickCore::PixelPacket* packets = image_.constImage()->colormap;
            for (size_t i = 0; i < colours; ++i)
                map[i] = Colour {toByte(packets[i].red), toByte(packets[i].green), toByte(packets[i].blue)};
            return colours;
        } catch (const std::exception&) {
            return 0;
        }
    }

    // Copies the indexes row by row into tightly packed rows of w bytes. The narrowing to a byte
    // loses nothing only for maps of at most 256 colours, which colourMap checks and this method
    // does not.
    bool exportIndexes(uint8_t* indexes) override
    {
        try {
            const size_t colours = image_.colorMapSize();
            const size_t w = image_.columns();
            for (size_t y = 0; y < image_.rows(); ++y) {
                // getConstIndexes refers to the region fetched last, so this call must come first
                // for each row even though its own result is not used.
                image_.getConstPixels(0, ssize_t(y), w, 1);
                const MagickCore::IndexPacket* index = image_.getConstIndexes();
                if (!index || colours == 0)
                    return false;
                // Indexes past the end of the map are clamped to its last entry: with 16 colours,
                // 200 becomes 15. The test for zero colours above keeps colours - 1 from wrapping
                // around.
                uint8_t* out = indexes + y * w;
                for (size_t x = 0; x < w; ++x)
                    out[x] = uint8_t(std::min<size_t>(size_t(index[x]), colours - 1));
            }
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    // Stretches the picture, then composites it over a canvas filled with the background. A
    // warning also ends in null here, unlike in the exports.
    std::unique_ptr<Image> drawnAt(size_t width, size_t height, Colour background) override
    {
        try {
            Magick::Geometry size {width, height};
            // Makes the geometry exact: without it, resize would keep the picture's proportions
            // and fit it inside the size instead of filling it.
            size.aspect(true);
            // This changes image_, so width, height and later exports of this object follow the
            // new size, even if a step below fails.
            image_.resize(size);
            Magick::Image canvas(size, toColor(background));
            canvas.composite(image_, 0, 0, MagickCore::OverCompositeOp);
            // The canvas is now fully covered, so its alpha channel is dropped and exportAlpha on
            // the result answers false.
            canvas.matte(false);
            return std::make_unique<MagickImage>(std::move(canvas));
        } catch (const std::exception&) {
            return nullptr;
        }
    }

private:
    Magick::Image image_;
};

// An image of our pixels: RGB, or a colour-mapped image carrying our palette and indexes.
bool makeImage(Magick::Image& image, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
               std::span<const Colour> palette)
{
    if (bitsPerPixel == 24) {
        image.read(size_t(width), size_t(height), "RGB", Magick::CharPixel, pixels);
        image.type(MagickCore::TrueColorType);
        return true;
    }
    // Every depth other than 24 is taken as 8-bit indexes. The size has to be set before the read,
    // since "xc:" takes the dimensions of its plain canvas from it.
    image.size(Magick::Geometry(size_t(width), size_t(height)));
    image.read("xc:black");
    // Magick++ images share their data by reference count. This makes the image the sole owner
    // before the raw pointer is taken and written through; taken earlier, the pointer could refer
    // to shared data.
    image.modifyImage();
    MagickCore::Image* core = image.image();
    // Allocates the map and turns the image into a palette image, which is what gives the rows
    // below an index channel.
    if (!MagickCore::AcquireImageColormap(core, palette.size()))
        return false;
    for (size_t i = 0; i < palette.size(); ++i) {
        core->colormap[i].red = toQuantum(palette[i].red);
        core->colormap[i].green = toQuantum(palette[i].green);
        core->colormap[i].blue = toQuantum(palette[i].blue);
        core->colormap[i].opacity = OpaqueOpacity;
    }
    for (int32_t y = 0; y < height; ++y) {
        MagickCore::PixelPacket* px = image.getPixels(0, ssize_t(y), size_t(width), 1);
        MagickCore::IndexPacket* index = image.getIndexes();
        if (!px || !index)
            return false;
        // Source rows are packed without padding: at width 5, row 2 starts at byte 10.
        const uint8_t* in = pixels + size_t(y) * size_t(width);
        for (int32_t x = 0; x < width; ++x) {
            index[x] = MagickCore::IndexPacket(in[x]);
            // The colour is stored beside its index so that the two agree. The index is used
            // unchecked, relying on the caller to keep each one below the palette size.
            px[x] = core->colormap[in[x]];
        }
        // Writes the row back to the pixel cache; without it the edits made through px and index
        // could be lost.
        image.syncPixels();
    }
    return true;
}

// The TGA version 2 footer with no extension or developer area: readers that take only
// version 2 files (Qt's among them) look for it at the end of the file.
constexpr uint8_t kTgaFooter[26] = {0, 0, 0, 0, 0, 0, 0, 0, 'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                                    'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};

// Compares only the last 18 bytes, the signature after the two 4-byte offsets, so a footer with
// non-zero offsets is recognised too. Requiring all 26 bytes first keeps the subtraction from
// wrapping.
bool endsWithTgaSignature(const Magick::Blob& blob)
{
    const auto* bytes = static_cast<const uint8_t*>(blob.data());
    return blob.length() >= sizeof kTgaFooter &&
           std::memcmp(bytes + blob.length() - 18, kTgaFooter + 8, 18) == 0;
}

class MagickCodec final : public Codec {
public:
    // The library is initialised first, then its default limits are replaced. These limits belong
    // to the whole library, not to this object. Memory and map get 1 GiB each (1 << 30 bytes).
    explicit MagickCodec(const Limits& limits)
    {
        Magick::InitializeMagick(nullptr);
        Magick::ResourceLimits::area(limits.maxPixels);
        Magick::ResourceLimits::width(limits.maxSide);
        Magick::ResourceLimits::height(limits.maxSide);
        Magick::ResourceLimits::memory(MagickCore::MagickSizeType(1) << 30);
        Magick::ResourceLimits::map(MagickCore::MagickSizeType(1) << 30);
        // Leaves no room for pixel caches on disk, so an image that fits neither memory nor map
        // fails instead of spilling into a file.
        Magick::ResourceLimits::disk(0);
        Magick::ResourceLimits::listLength(64);
    }

    std::unique_ptr<Image> read(std::span<const uint8_t> bytes, const char* coder,
                                const Colour* background) override
    {
        if (bytes.empty())
            return nullptr;
        Magick::Image image;
        try {
            image.quiet(true);
            // Coder and background must be set before the read, as they steer the decoding.
            image.magick(coder);
            if (background)
                image.backgroundColor(toColor(*background));
            Magick::Blob blob(bytes.data(), bytes.size());
            image.read(blob);
        } catch (const Magick::Warning&) {
            // Damage that the coder read past: keep what it made.
        } catch (const std::exception&) {
            return nullptr;
        }
        try {
            // A swallowed warning may have left no picture at all, so the size decides whether
            // there is anything to return.
            if (image.columns() == 0 || image.rows() == 0)
                return nullptr;
            return std::make_unique<MagickImage>(std::move(image));
        } catch (const std::exception&) {
            return nullptr;
        }
    }

    Written write(Sink& sink, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                  std::span<const Colour> palette, const char* coder, Compression compression,
                  DotsPerInch dotsPerInch) override
    {
        try {
            Magick::Image image;
            image.quiet(true);
            if (!makeImage(image, pixels, width, height, bitsPerPixel, palette))
                return Written::NoMemory;
            // Sets 8 bits per channel, matching the input, whatever the library's own Quantum
            // size.
            image.depth(8);
            // Both axes must be positive: 300 x 0 records no resolution at all.
            if (dotsPerInch.x > 0 && dotsPerInch.y > 0) {
                image.resolutionUnits(MagickCore::PixelsPerInchResolution);
                image.density(Magick::Geometry(size_t(dotsPerInch.x), size_t(dotsPerInch.y)));
            }
            // Default leaves the choice to the coder.
            if (compression != Compression::Default)
                image.compressType(compression == Compression::RLE ? MagickCore::RLECompression
                                                                   : MagickCore::NoCompression);
            const bool tga = std::strcmp(coder, "TGA") == 0;
            // ImageMagick writes the rows of an image of no stated orientation top first but
            // marks a TGA file as stored bottom first, so that other readers show it upside down.
            if (tga)
                image.orientation(Magick::TopLeftOrientation);
            // The file is encoded completely in memory first, so a failed encoding leaves the sink
            // untouched.
            Magick::Blob blob;
            image.magick(coder);
            image.write(&blob);
            if (blob.length() == 0)
                return Written::Failed;
            sink.append(blob.data(), blob.length());
            // Appended only when the coder has not written a signature itself, so the file never
            // ends in two footers.
            if (tga && !endsWithTgaSignature(blob))
                sink.append(kTgaFooter, sizeof kTgaFooter);
            return Written::Ok;
        } catch (const std::exception&) {
            return Written::Failed;
        }
    }
};

} // namespace

} // namespace islib::magick

// The returned pointer stays owned by the static here, so callers must not delete it. Limits
// passed after the first successful call have no effect.
extern "C" __attribute__((visibility("default"))) islib::magick::Codec* VLMagickCodec(const islib::magick::Limits& limits)
{
    static std::once_flag once;
    static std::unique_ptr<islib::magick::Codec> codec;
    try {
        // If construction throws, the flag stays unset: this call answers null and the next one
        // tries again.
        std::call_once(once, [&] { codec = std::make_unique<islib::magick::MagickCodec>(limits); });
    } catch (const std::exception&) {
        return nullptr;
    }
    return codec.get();
}
