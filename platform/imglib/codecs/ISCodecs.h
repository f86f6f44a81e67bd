#pragma once
// Image-file readers and writers of our imaging library, over libjpeg-turbo, libpng, libtiff,
// a module over Magick++ and our own metafile code. Conventions of ISLib.h hold: a reader
// returns a PixelBlock (empty on failure, with the last-error code set), a writer returns true
// on success. Every reader treats its input as hostile: sizes are checked against kMaxPixels and
// kMaxBlockBytes before anything is allocated, and a damaged file ends in an error code.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Picture.h"
#include "platform/imglib/ISLib.h"

class QImage;

namespace islib {

// A resolution as the file records it: x, y and the format's own unit number
// (JFIF: 0 none, 1 inch, 2 cm; PNG: 0 unknown, 1 metre; TIFF: 1 none, 2 inch, 3 cm).
// All zero when the file records none.
struct ISResolution {
    int32_t x = 0;
    int32_t y = 0;
    int32_t unit = 0;
};

// A keyed text of a file: PNG text chunks (keyword, text) and JPEG comments (empty key).
struct ISTextEntry {
    std::string key;
    std::string text;
    friend bool operator==(const ISTextEntry&, const ISTextEntry&) = default;
};

// What a reader reports besides the pixels.
struct ISReadInfo {
    ISResolution resolution;
    std::vector<ISTextEntry> texts;   // in file order
};

// A write destination. Writers append the encoded file to it; a file destination creates a
// temporary file beside the target when opened and, on close, writes it out and renames it
// to the target. A destination dropped without a successful close removes its temporary
// file: a failed write leaves no partial file, and a file already at the target untouched.
class ISDest {
public:
    ~ISDest();
    ISDest(const ISDest&) = delete;
    ISDest& operator=(const ISDest&) = delete;

    void append(const void* data, size_t count);
    std::vector<uint8_t>& bytes() { return bytes_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    const std::string& path() const { return path_; }
    bool isFile() const { return !path_.empty(); }

private:
    ISDest() = default;
    friend std::unique_ptr<ISDest> ISOpenFileDest(const std::string& path);
    friend std::unique_ptr<ISDest> ISOpenMemoryDest();
    friend bool ISCloseDest(std::unique_ptr<ISDest>& dest);
    std::vector<uint8_t> bytes_;
    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
};

// Null and IS_ERR_FILEOPEN when no file can be created in the target's folder (errno says why).
std::unique_ptr<ISDest> ISOpenFileDest(const std::string& path);
// A memory destination grows as the writer needs.
std::unique_ptr<ISDest> ISOpenMemoryDest();
// Bytes written so far.
uint64_t ISGetSize(const ISDest& dest);
// Finishes the destination: a file destination writes its bytes and closes; on failure
// (IS_ERR_FILEWRITE, errno saying why) the file is removed. A memory destination keeps its bytes.
// The handle is released in both cases for a file and kept for memory.
bool ISCloseDest(std::unique_ptr<ISDest>& dest);

// The BMP, PCX, TGA and WBMP codecs and the WMF and PSD readers are a module loaded on first use
// from the running program's folder or, where none lies there (the build's test and benchmark
// programs), from the build's program folder. When it cannot be loaded they fail as with a
// damaged file, and ISCodecModuleError says why. A folder given here is the only one looked in
// from then on (an empty one restores the rule), the module being looked for afresh.
void ISSetCodecModuleFolder(const std::string& folder);
// Why the module could not be loaded, naming the file and what is missing; empty while it
// is loaded or not yet needed.
std::string ISCodecModuleError();

// ---- readers ----
// Each reader decodes a whole file held in memory (a source's bytes).
// bitsPerPixel 8 asks for a palette image (palette filled, fourth bytes 0), 24 for RGB.
// scaleDenominator 1, 2, 4 or 8 decodes at that fraction of the size (libjpeg's DCT scaling).
// Transparency is dropped by every reader alike: a pixel reads as its own colour, never as
// that colour laid on a background (colours stored multiplied by alpha are divided back).
PixelBlock ISReadJPG(std::span<const uint8_t> bytes, int32_t& width, int32_t& height, int bitsPerPixel,
                     ISReadInfo* info = nullptr, int scaleDenominator = 1);
PixelBlock ISReadPNG(std::span<const uint8_t> bytes, int32_t& width, int32_t& height, int bitsPerPixel,
                     Palette* palette, ISReadInfo* info = nullptr);
// Where a reader writes its rows: the first row's address and the bytes from one row to the
// next.
struct ISRowTarget {
    uint8_t* first = nullptr;
    ptrdiff_t stride = 0;
};
// Asked once, when the image's size is known; a target without a first row declines it.
using ISPlaceRows = std::function<ISRowTarget(int32_t width, int32_t height)>;
// A JPEG (other than a four-colour one) or a PNG (other than a palette one) at full size,
// decoded straight into the rows place gives, 32 bits a pixel: blue, green, red, 255 in
// memory (QImage::Format_RGB32 on this platform), each pixel the colour ISReadJPG or ISReadPNG
// gives it at 24 bits. No image of the reader's own stands between. False with the last
// error set for any other file (IS_ERR_BADPARAM, before place is asked), when place
// declines (IS_ERR_MEMORY), and for a damaged file (the rows then hold what was read).
bool ISReadRGB32(std::span<const uint8_t> bytes, const ISPlaceRows& place);
// The same, into an image of its own (QImage::Format_RGB32); a null image where ISReadRGB32
// fails.
QImage ISReadRGB32Image(std::span<const uint8_t> bytes);
// The transparency the readers drop: each pixel's alpha (0 clear to 255 opaque) of a PNG, a
// TIFF (its first page) or a PSD (its composite), one byte a pixel, rows top first, at the
// file's full size. Empty without an error for a file of any other type, one that holds no
// alpha and one whose every pixel is opaque; empty with the last error set for a file that
// cannot be read.
PixelBlock ISReadOpacity(std::span<const uint8_t> bytes, int32_t& width, int32_t& height);
PixelBlock ISReadPNGOpacity(std::span<const uint8_t> bytes, int32_t& width, int32_t& height);
PixelBlock ISReadTIFFOpacity(std::span<const uint8_t> bytes, int32_t& width, int32_t& height);
PixelBlock ISReadPSDOpacity(std::span<const uint8_t> bytes, int32_t& width, int32_t& height);
// pageIndex counts from 0.
PixelBlock ISReadTIFF(std::span<const uint8_t> bytes, int32_t& width, int32_t& height, int bitsPerPixel,
                      Palette* palette, int32_t pageIndex, ISReadInfo* info = nullptr);
PixelBlock ISReadPCX(std::span<const uint8_t> bytes, int32_t& width, int32_t& height, int bitsPerPixel, Palette* palette);
PixelBlock ISReadTGA(std::span<const uint8_t> bytes, int32_t& width, int32_t& height, int bitsPerPixel, Palette* palette);
PixelBlock ISReadBMP(std::span<const uint8_t> bytes, int32_t& width, int32_t& height, int bitsPerPixel, Palette* palette);
PixelBlock ISReadPSD(std::span<const uint8_t> bytes, int32_t& width, int32_t& height, int bitsPerPixel, Palette* palette);
// Always 8 bits: entry 0 black, entry 1 white.
PixelBlock ISReadWBMP(std::span<const uint8_t> bytes, int32_t& width, int32_t& height, Palette* palette);
// A Windows or enhanced metafile drawn at defaultWidth x defaultHeight onto backColor
// (0x00BBGGRR); 24 bits.
PixelBlock ISReadMetafileToRGB(std::span<const uint8_t> bytes, int32_t& width, int32_t& height,
                               int32_t defaultWidth, int32_t defaultHeight, uint32_t backColor);

// A metafile's own size in hundredths of a millimetre: an enhanced metafile's picture frame,
// a placeable Windows metafile's bounding box, a plain one's window extent taken as screen
// pixels. False (IS_ERR_INVALIDWMF) when the bytes are no metafile or give no size.
bool ISGetMetafileSize(std::span<const uint8_t> bytes, int32_t& himetricWidth, int32_t& himetricHeight,
                       bool& enhanced);
// A metafile picture object of a metafile's bytes, shown played at its own size on white;
// none (last error set) when the bytes are no metafile or do not play.
PictureRef ISMetafilePicture(std::vector<uint8_t> bytes);
// A picture object of an image file: a metafile picture for a Windows or enhanced metafile,
// an icon for an icon or cursor file, a bitmap for any other image Qt reads. None, with the
// last error set, when the file cannot be read or is none of these.
PictureRef ISLoadPicture(const std::string& path);

// A packed DIB (BITMAPINFOHEADER, colour table, bits in one block), or its parts, as a
// 24-bit image. Uncompressed 1, 4, 8, 24 and 32-bit DIBs.
PixelBlock ISDIBToRGB(std::span<const uint8_t> dib, int32_t& width, int32_t& height);
PixelBlock ISDIBPartsToRGB(std::span<const uint8_t> bits, std::span<const uint8_t> header,
                           std::span<const uint8_t> colourTable, int32_t& width, int32_t& height);

// The pixels of a Qt image (any format, alpha dropped) as a 24-bit image.
PixelBlock ISQImageToRGB(const QImage& image, int32_t& width, int32_t& height);

// ---- writers ----
// pixels: 24-bit RGB rows, or 8-bit indexes (grey values for JPEG) as bitsPerPixel says.
struct ISJPGWriteOptions {
    int quality = 100;                  // 1 to 100
    bool progressive = false;
    int dctMethod = 0;                  // 0 default, 1 accurate, 2 fast, 3 floating point
    std::vector<std::string> comments;  // written in order; a long one spans several segments
};
bool ISWriteJPG(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                const ISResolution& resolution, const ISJPGWriteOptions& options);

struct ISPNGText {
    std::string text;
    std::string keyword;
    bool compress = false;
};
struct ISPNGWriteOptions {
    double gamma = 0;         // written as gAMA when above 0
    bool interlace = false;   // Adam7
    std::vector<ISPNGText> texts;
};
// colorsUsed: palette entries written for an 8-bit image (1 to 256).
bool ISWritePNG(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                int colorsUsed, const Palette* palette, const ISResolution& resolution,
                const ISPNGWriteOptions& options);
// The keyword PNG allows for a key (Latin-1 printable, no leading, trailing or double
// blanks, 1 to 79 bytes); empty when nothing of the key is allowed.
std::string ISPNGValidKeyword(const std::string& key);

// compression: TIFF code 1 none, 7 JPEG, 32773 PackBits, 8 or 32946 Deflate (written as 8).
// JPEG cannot hold a palette: an 8-bit image asked for JPEG is written with Deflate.
bool ISWriteTIFF(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                 const Palette* palette, int compression, const ISResolution& resolution);
// dotsPerInch (unit ignored): the resolution the PCX and BMP headers record; none when zero.
bool ISWritePCX(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel, const Palette* palette,
                const ISResolution& dotsPerInch);
bool ISWritePCX(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel, const Palette* palette);
bool ISWriteTGA(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel, const Palette* palette);
bool ISWritePSD(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel, const Palette* palette);
// rle: run-length encoding of an 8-bit image.
bool ISWriteBMP(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, int bitsPerPixel,
                int colorsUsed, const Palette* palette, bool rle, const ISResolution& dotsPerInch = {});
// 8-bit indexes: 0 is black, any other index white.
bool ISWriteWBMP(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height);
// One bitmap record holding the 24-bit image; placeable adds the placeable header.
bool ISWriteRGBToWMF(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, bool placeable);
bool ISWriteRGBToEMF(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height);

} // namespace islib
