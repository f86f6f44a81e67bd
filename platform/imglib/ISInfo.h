#pragma once
// Image-file information of our imaging library: what kind of file a source holds and the
// pixel size, depth and page count its header gives, read without decoding any pixels.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace islib {

// A readable source: a file or a block of memory, read at any offset.
class ISSource {
public:
    // nullptr and IS_ERR_FILEOPEN when the file cannot be opened for reading.
    static std::unique_ptr<ISSource> OpenFile(const std::string& path);
    // The memory must outlive the source.
    static std::unique_ptr<ISSource> OpenMemory(std::span<const uint8_t> bytes);

    virtual ~ISSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads up to `count` bytes at `offset`; returns the bytes read (short at the end).
    virtual size_t ReadAt(uint64_t offset, void* into, size_t count) = 0;

    // The whole source, for readers that need random access: a file is read in once, a block
    // of memory is itself.
    virtual std::span<const uint8_t> All();

private:
    // The file's bytes as read in. The buffer is not cleared first: every byte kept is read
    // over, and clearing a photograph's megabytes cost as much as reading them.
    std::unique_ptr<uint8_t[]> whole_;
    size_t wholeSize_ = 0;
};

// Signature tests: true when the source's leading bytes are the format's own; they set no
// error. The signatures are disjoint, so the order in which they are tried does not matter.
// TGA has no signature; WBMP has none either, so its test takes only a strict header (type 0,
// fixed header 0, sizes whose pixels fill the file exactly).
bool ISHasBMPSignature(ISSource& source);
bool ISHasGIFSignature(ISSource& source);
bool ISHasJPGSignature(ISSource& source);
bool ISHasPNGSignature(ISSource& source);
bool ISHasPCXSignature(ISSource& source);
bool ISHasTIFFSignature(ISSource& source);
// A placeable or a plain Windows metafile.
bool ISHasWMFSignature(ISSource& source);
bool ISHasEMFSignature(ISSource& source);
bool ISHasPSDSignature(ISSource& source);
bool ISHasWBMPSignature(ISSource& source);

// Header readers: true with the values filled when the header is sound and complete,
// otherwise false with the last error set to the format's "invalid or corrupt" code.
bool ISGetBMPDims(ISSource& source, int32_t& width, int32_t& height, int32_t& bitDepth);
bool ISGetJPGDims(ISSource& source, int32_t& width, int32_t& height, int32_t& bitDepth);
// colourType as in the PNG header (3 = palette).
bool ISGetPNGDims(ISSource& source, int32_t& width, int32_t& height, int32_t& bitDepth,
                  int32_t& colourType);
bool ISGetPCXDims(ISSource& source, int32_t& width, int32_t& height, int32_t& bitDepth);
// Width, height and bits per pixel (samples x bits per sample) of the first page.
bool ISGetTIFFDims(ISSource& source, int32_t& width, int32_t& height, int32_t& bitDepth);
// Number of pages (directories); 0 on failure.
int32_t ISGetTIFFPageCount(ISSource& source);
bool ISGetPSDDims(ISSource& source, int32_t& width, int32_t& height);
bool ISGetWBMPDims(ISSource& source, int32_t& width, int32_t& height);
bool ISGetTGADims(ISSource& source, int32_t& width, int32_t& height, int32_t& bitDepth);

} // namespace islib
