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

    // The whole source (files are read in once), for readers that need random access.
    std::span<const uint8_t> All();

protected:
    std::vector<uint8_t> whole_;
};

// Content guess codes.
enum : int32_t {
    IS_GUESS_NONE = 0,
    IS_GUESS_BMP = 1,
    IS_GUESS_GIF = 2,
    IS_GUESS_JPEG = 3,
    IS_GUESS_PNG = 4,
    IS_GUESS_PCX = 5,
    IS_GUESS_TIFF = 6,
    IS_GUESS_WMF = 7,
    IS_GUESS_EMF = 8,
    IS_GUESS_PSD = 10,
    IS_GUESS_WBMP = 13,
};

// Recognises a format by its leading bytes. TGA has no signature and is never guessed;
// WBMP is guessed only when its header is strict (type 0, fixed header 0, sizes that fit
// the file exactly).
int32_t ISGuessFileType(ISSource& source);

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
