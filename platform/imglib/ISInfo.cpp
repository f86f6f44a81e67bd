/*
 * Recognises image formats by their leading bytes and reads the dimensions, and for most formats
 * the bit depth, from the headers without decoding pixels. An ISSource answers reads at an offset,
 * from a file or from memory, and Reader turns them into integers of either byte order. The
 * signature checks only answer yes or no. The dimension functions check the header again
 * themselves, write their outputs only on success, and otherwise set the last error and return
 * false. TIFF is left to libtiff.
 */
#include "platform/imglib/ISInfo.h"

#include <sys/stat.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>

#include "platform/imglib/ISLib.h"
#include "platform/imglib/codecs/ISCodecsInternal.h"

namespace islib {

namespace {

class FileSource : public ISSource {
public:
    // Takes over the open file, which the destructor closes. The size is measured once here; if
    // seeking or telling fails it stays 0 and every ReadAt returns 0.
    explicit FileSource(std::FILE* file) : file_(file)
    {
        if (std::fseek(file_, 0, SEEK_END) == 0)
            size_ = static_cast<uint64_t>(std::max<long>(std::ftell(file_), 0));
    }
    ~FileSource() override { std::fclose(file_); }
    uint64_t Size() const override { return size_; }
    size_t ReadAt(uint64_t offset, void* into, size_t count) override
    {
        // Seeks before each read, so reads may come in any order. A read that runs past the end
        // returns only the bytes there are.
        if (offset >= size_ || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0)
            return 0;
        return std::fread(into, 1, count, file_);
    }

private:
    std::FILE* file_;
    uint64_t size_ = 0;
};

class MemorySource : public ISSource {
public:
    // Only refers to the bytes, so they must outlive the source.
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    size_t ReadAt(uint64_t offset, void* into, size_t count) override
    {
        if (offset >= bytes_.size())
            return 0;
        // Cuts the read at the end of the data: 10 bytes, offset 8 and count 4 give 2.
        const size_t n = std::min<size_t>(count, bytes_.size() - offset);
        std::memcpy(into, bytes_.data() + offset, n);
        return n;
    }
    std::span<const uint8_t> All() override { return bytes_; }

private:
    std::span<const uint8_t> bytes_;
};

// Fixed-size reads of a header; short reads leave `ok` false.
class Reader {
public:
    explicit Reader(ISSource& source) : source_(source) {}
    bool read(uint64_t offset, void* into, size_t count)
    {
        // A partial read counts as failure, so a truncated header is never taken for a complete
        // one.
        return source_.ReadAt(offset, into, count) == count;
    }
    bool u8(uint64_t offset, uint32_t& v)
    {
        uint8_t b;
        if (!read(offset, &b, 1))
            return false;
        v = b;
        return true;
    }
    bool le16(uint64_t offset, uint32_t& v) { return bytes(offset, 2, false, v); }
    bool le32(uint64_t offset, uint32_t& v) { return bytes(offset, 4, false, v); }
    bool be16(uint64_t offset, uint32_t& v) { return bytes(offset, 2, true, v); }
    bool be32(uint64_t offset, uint32_t& v) { return bytes(offset, 4, true, v); }

private:
    // Puts n bytes together, at most the 4 that b holds, whatever the byte order of the machine.
    // The bytes 01 02 give 0x0102 big-endian and 0x0201 little-endian. On failure v is left
    // untouched.
    bool bytes(uint64_t offset, int n, bool bigEndian, uint32_t& v)
    {
        uint8_t b[4];
        if (!read(offset, b, n))
            return false;
        v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint32_t(b[bigEndian ? i : n - 1 - i]) << (8 * (n - 1 - i));
        return true;
    }
    ISSource& source_;
};

// Always returns false, so a caller can set the error and leave in one statement.
bool failWith(int32_t code)
{
    ISSetLastError(code);
    return false;
}

// The length is passed explicitly because signatures may contain zero bytes. A source too short
// for the signature does not match.
bool startsWith(ISSource& source, const char* signature, size_t length, uint64_t offset = 0)
{
    uint8_t head[16];
    return length <= sizeof head && source.ReadAt(offset, head, length) == length &&
           std::memcmp(head, signature, length) == 0;
}

// A WBMP multi-byte integer: 7 bits a byte, high bit set on every byte but the last.
bool wbmpInteger(Reader& reader, uint64_t& offset, uint32_t& value)
{
    value = 0;
    // Five bytes of 7 bits are enough for a 32-bit value, and a longer chain is refused. The bytes
    // 81 20 give (1 << 7) | 0x20 = 160. The offset is left just after the last byte read, where
    // the next field starts.
    for (int i = 0; i < 5; ++i) {
        uint32_t b;
        if (!reader.u8(offset++, b))
            return false;
        value = (value << 7) | (b & 0x7F);
        if ((b & 0x80) == 0)
            return true;
    }
    return false;
}

// WBMP type-0 header: width, height and where the pixels start; false when unsound.
bool wbmpHeader(ISSource& source, uint32_t& width, uint32_t& height, uint64_t& pixelsAt)
{
    Reader reader(source);
    uint32_t type, fixed;
    if (!reader.u8(0, type) || !reader.u8(1, fixed) || type != 0 || (fixed & 0x9F) != 0)
        return false;
    uint64_t offset = 2;
    if (!wbmpInteger(reader, offset, width) || !wbmpInteger(reader, offset, height) || width == 0 || height == 0 ||
        uint64_t(width) * height > kMaxPixels)
        return false;
    pixelsAt = offset;
    return true;
}

// Rows hold one bit per pixel and are padded to whole bytes: 10 by 3 pixels take 2 * 3 = 6 bytes.
uint64_t wbmpPixelBytes(uint32_t width, uint32_t height)
{
    return (uint64_t(width) + 7) / 8 * height;
}

// The upper limit lets callers cast both values to int32_t without getting a negative number.
bool validSize(uint32_t width, uint32_t height)
{
    return width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF;
}

} // namespace

std::unique_ptr<ISSource> ISSource::OpenFile(const std::string& path)
{
    // A folder opens for reading on Linux but is not a file.
    struct stat info;
    std::FILE* file = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (file == nullptr) {
        ISSetLastError(IS_ERR_FILEOPEN);
        return nullptr;
    }
    return std::make_unique<FileSource>(file);
}

std::unique_ptr<ISSource> ISSource::OpenMemory(std::span<const uint8_t> bytes)
{
    return std::make_unique<MemorySource>(bytes);
}

// Reads the whole source once and keeps it for later calls. A short read shortens the span, and as
// wholeSize_ then differs from Size(), the next call reads again. That replaces the buffer, so
// earlier spans are no longer valid.
std::span<const uint8_t> ISSource::All()
{
    if (!whole_ || wholeSize_ != Size()) {
        const size_t size = Size();
        whole_ = std::make_unique_for_overwrite<uint8_t[]>(size);
        wholeSize_ = ReadAt(0, whole_.get(), size);
    }
    return {whole_.get(), wholeSize_};
}

bool ISHasPNGSignature(ISSource& source)
{
    return startsWith(source, "\x89PNG\r\n\x1A\n", 8);
}

bool ISHasJPGSignature(ISSource& source)
{
    return startsWith(source, "\xFF\xD8\xFF", 3);
}

bool ISHasGIFSignature(ISSource& source)
{
    // The four shared characters cover both GIF87a and GIF89a.
    return startsWith(source, "GIF8", 4);
}

bool ISHasTIFFSignature(ISSource& source)
{
    // Little-endian and big-endian files write the number 42 in their own byte order, hence the
    // two forms.
    return startsWith(source, "II*\0", 4) || startsWith(source, "MM\0*", 4);
}

bool ISHasPSDSignature(ISSource& source)
{
    return startsWith(source, "8BPS", 4);
}

bool ISHasBMPSignature(ISSource& source)
{
    // Two letters alone are a weak sign, so the file must also have room for the 14-byte file
    // header and the smallest, 12-byte, info header.
    return startsWith(source, "BM", 2) && source.Size() >= 26;
}

bool ISHasWMFSignature(ISSource& source)
{
    if (startsWith(source, "\xD7\xCD\xC6\x9A", 4))
        return true;
    // A plain metafile header: in memory (1) or on disk (2), 9 words long, version 1 or 3.
    Reader reader(source);
    uint32_t a, b, c;
    return reader.le16(0, a) && reader.le16(2, b) && reader.le16(4, c) && (a == 1 || a == 2) && b == 9 &&
           (c == 0x0300 || c == 0x0100);
}

bool ISHasEMFSignature(ISSource& source)
{
    Reader reader(source);
    uint32_t a;
    // The first record must have type 1, and the signature stands inside that record, at offset
    // 40.
    return reader.le32(0, a) && a == 1 && startsWith(source, " EMF", 4, 40);
}

bool ISHasPCXSignature(ISSource& source)
{
    // Manufacturer 10, a known version, run-length or no encoding, 1 to 8 bits.
    Reader reader(source);
    uint32_t a, version, encoding, bits;
    return reader.u8(0, a) && a == 0x0A && reader.u8(1, version) && reader.u8(2, encoding) && reader.u8(3, bits) &&
           (version <= 5 && version != 1) && encoding <= 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8) &&
           source.Size() >= 128;
}

bool ISHasWBMPSignature(ISSource& source)
{
    // No signature of its own: only a header whose pixel count fills the file exactly.
    uint32_t width, height;
    uint64_t pixelsAt;
    return wbmpHeader(source, width, height, pixelsAt) && pixelsAt + wbmpPixelBytes(width, height) == source.Size();
}

bool ISGetBMPDims(ISSource& source, int32_t& width, int32_t& height, int32_t& bitDepth)
{
    Reader r(source);
    uint32_t headerSize, w, h, bits;
    if (!startsWith(source, "BM", 2) || !r.le32(14, headerSize))
        return failWith(IS_ERR_INVALIDBMP);
    // The size of the info header tells the layout: the 12-byte one has 16-bit dimensions, the
    // later ones 32-bit dimensions and the bit count further on.
    if (headerSize == 12) {
        if (!r.le16(18, w) || !r.le16(20, h) || !r.le16(24, bits))
            return failWith(IS_ERR_INVALIDBMP);
    } else if (headerSize >= 40 && headerSize <= 124) {
        if (!r.le32(18, w) || !r.le32(22, h) || !r.le16(28, bits))
            return failWith(IS_ERR_INVALIDBMP);
        h = static_cast<uint32_t>(std::abs(static_cast<int32_t>(h)));   // negative: rows top-down
    } else {
        return failWith(IS_ERR_INVALIDBMP);
    }
    if (!validSize(w, h) || !(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return failWith(IS_ERR_INVALIDBMP);
    width = int32_t(w);
    height = int32_t(h);
    bitDepth = int32_t(bits);
    return true;
}

bool ISGetJPGDims(ISSource& source, int32_t& width, int32_t& height, int32_t& bitDepth)
{
    Reader r(source);
    if (!startsWith(source, "\xFF\xD8", 2))
        return failWith(IS_ERR_INVALIDJPG);
    // Walks the segments after the start-of-image marker until a frame header gives the
    // dimensions. A read past the end of the source ends the loop with an error.
    uint64_t at = 2;
    while (true) {
        uint32_t fill, marker;
        if (!r.u8(at, fill) || fill != 0xFF)
            return failWith(IS_ERR_INVALIDJPG);
        // A marker may be preceded by any number of FF fill bytes; the first other byte is its
        // code.
        do {
            if (!r.u8(++at, marker))
                return failWith(IS_ERR_INVALIDJPG);
        } while (marker == 0xFF);
        ++at;
        // These markers stand alone, with no length or data after them.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD9 || marker == 0xDA)   // end of image or scan data before any frame
            return failWith(IS_ERR_INVALIDJPG);
        uint32_t length;
        if (!r.be16(at, length) || length < 2)
            return failWith(IS_ERR_INVALIDJPG);
        // The range C0 to CF holds the frame headers, except C4 (Huffman tables), C8 (reserved)
        // and CC (arithmetic coding).
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            uint32_t precision, h, w, components;
            if (length < 8 || !r.u8(at + 2, precision) || !r.be16(at + 3, h) || !r.be16(at + 5, w) ||
                !r.u8(at + 7, components) || w == 0 || h == 0 || components == 0)
                return failWith(IS_ERR_INVALIDJPG);
            width = int32_t(w);
            height = int32_t(h);
            // Bits per pixel over all components: 8 * 3 = 24.
            bitDepth = int32_t(precision * components);
            return true;
        }
        // The length includes its own two bytes but not the marker, so this lands on the next
        // marker. The check for at least 2 above guarantees progress.
        at += length;
    }
}

bool ISGetPNGDims(ISSource& source, int32_t& width, int32_t& height, int32_t& bitDepth, int32_t& colourType)
{
    Reader r(source);
    uint32_t length, w, h, depth, type;
    // The IHDR chunk must come first and be 13 bytes long, which is what makes the fixed offsets
    // below valid.
    if (!startsWith(source, "\x89PNG\r\n\x1A\n", 8) || !r.be32(8, length) || length != 13 ||
        !startsWith(source, "IHDR", 4, 12) || !r.be32(16, w) || !r.be32(20, h) || !r.u8(24, depth) ||
        !r.u8(25, type) || !validSize(w, h))
        return failWith(IS_ERR_INVALIDPNG);
    // Samples per pixel by colour type; 0 marks types 1 and 5, which PNG does not define. Type 6
    // at depth 8 gives 4 * 8 = 32 bits.
    static const int samples[7] = {1, 0, 3, 1, 2, 0, 4};
    if (type > 6 || samples[type] == 0 || !(depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16))
        return failWith(IS_ERR_INVALIDPNG);
    width = int32_t(w);
    height = int32_t(h);
    bitDepth = int32_t(depth) * samples[type];
    colourType = int32_t(type);
    return true;
}

bool ISGetPCXDims(ISSource& source, int32_t& width, int32_t& height, int32_t& bitDepth)
{
    Reader r(source);
    uint32_t maker, bits, xMin, yMin, xMax, yMax, planes;
    if (source.Size() < 128 || !r.u8(0, maker) || maker != 0x0A || !r.u8(3, bits) || !r.le16(4, xMin) ||
        !r.le16(6, yMin) || !r.le16(8, xMax) || !r.le16(10, yMax) || !r.u8(65, planes) || xMax < xMin ||
        yMax < yMin || planes == 0 || planes > 4 || !(bits == 1 || bits == 2 || bits == 4 || bits == 8))
        return failWith(IS_ERR_INVALIDPCX);
    // The window's limits are inclusive: 0 to 639 is 640 pixels.
    width = int32_t(xMax - xMin + 1);
    height = int32_t(yMax - yMin + 1);
    // Each plane adds its own bits: 1 bit in 4 planes makes 4 bits per pixel.
    bitDepth = int32_t(bits * planes);
    return true;
}

bool ISGetTIFFDims(ISSource& source, int32_t& width, int32_t& height, int32_t& bitDepth)
{
    const TiffSourceReader tif(source);
    uint32_t w = 0, h = 0;
    uint16_t bits = 1, samples = 1;
    if (!tif.get() || !TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h) ||
        !validSize(w, h))
        return failWith(IS_ERR_INVALIDTIFF);
    // Both tags may be absent, in which case libtiff supplies the standard's default of 1.
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    width = int32_t(w);
    height = int32_t(h);
    bitDepth = int32_t(bits) * samples;
    return true;
}

int32_t ISGetTIFFPageCount(ISSource& source)
{
    const TiffSourceReader tif(source);
    // The comma expression sets the error and then returns 0, the page count that means failure.
    if (!tif.get())
        return failWith(IS_ERR_INVALIDTIFF), 0;
    return static_cast<int32_t>(TIFFNumberOfDirectories(tif.get()));
}

bool ISGetPSDDims(ISSource& source, int32_t& width, int32_t& height)
{
    Reader r(source);
    uint32_t version, h, w;
    // Versions 1 and 2 keep these fields in the same place, with the height before the width.
    if (!startsWith(source, "8BPS", 4) || !r.be16(4, version) || (version != 1 && version != 2) ||
        !r.be32(14, h) || !r.be32(18, w) || !validSize(w, h))
        return failWith(IS_ERR_INVALIDPSD);
    width = int32_t(w);
    height = int32_t(h);
    return true;
}

bool ISGetWBMPDims(ISSource& source, int32_t& width, int32_t& height)
{
    uint32_t w, h;
    uint64_t pixelsAt;
    // Bytes after the pixels are accepted here, while ISHasWBMPSignature demands an exact fit
    // because the size is its main evidence.
    if (!wbmpHeader(source, w, h, pixelsAt) || pixelsAt + wbmpPixelBytes(w, h) > source.Size())
        return failWith(IS_ERR_BADPARAM);
    width = int32_t(w);
    height = int32_t(h);
    return true;
}

bool ISGetTGADims(ISSource& source, int32_t& width, int32_t& height, int32_t& bitDepth)
{
    Reader r(source);
    uint32_t idLength, mapType, imageType, mapLength, mapEntryBits, w, h, bits;
    if (!r.u8(0, idLength) || !r.u8(1, mapType) || !r.u8(2, imageType) || !r.le16(5, mapLength) ||
        !r.u8(7, mapEntryBits) || !r.le16(12, w) || !r.le16(14, h) || !r.u8(16, bits))
        return failWith(IS_ERR_INVALIDTGA);
    // TGA has no signature at its start, so the fields are checked against each other. Types 1, 2
    // and 3 are mapped, true-colour and grey; 9, 10 and 11 are the same, run-length encoded.
    const bool mapped = imageType == 1 || imageType == 9;
    const bool known = mapped || imageType == 2 || imageType == 3 || imageType == 10 || imageType == 11;
    // A mapped image needs a colour map. Other types may carry one too, but its entry size must
    // then be valid.
    const bool mapSound = mapType == 0 ? !mapped
                                       : mapType == 1 && (mapEntryBits == 15 || mapEntryBits == 16 ||
                                                          mapEntryBits == 24 || mapEntryBits == 32);
    const bool bitsSound = mapped ? bits == 8
                                  : (imageType == 3 || imageType == 11) ? (bits == 8 || bits == 16)
                                                                        : (bits == 15 || bits == 16 || bits == 24 || bits == 32);
    // The pixels start after the 18-byte header, the ID field and the map, whose entries take
    // whole bytes: 256 entries of 24 bits and no ID give 18 + 768 = 786. At least one byte must
    // follow.
    const uint64_t headerBytes = 18 + uint64_t(idLength) + (mapType == 1 ? uint64_t(mapLength) * ((mapEntryBits + 7) / 8) : 0);
    if (!known || !mapSound || !bitsSound || w == 0 || h == 0 || source.Size() <= headerBytes)
        return failWith(IS_ERR_INVALIDTGA);
    width = int32_t(w);
    height = int32_t(h);
    bitDepth = int32_t(bits);
    return true;
}

} // namespace islib
