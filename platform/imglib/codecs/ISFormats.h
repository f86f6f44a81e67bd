#pragma once
// The image-file formats, in one table: per format its numbers in the image object's
// interface (the type a file is read as and the type it is saved as), its name, the name
// endings that stand for it, how its content is recognised, its header probe, its reader and
// writer, and the depths it reads and holds. Recognising a file, probing its header, reading
// and saving all go through this table; a format is added here and nowhere else.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/imglib/ISLib.h"
#include "platform/imglib/codecs/ISCodecs.h"

namespace islib {

class ISSource;

// What a header probe reports. pages is 1 for a format without pages.
struct ISImageHeader {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitDepth = 0;
    int32_t pages = 1;
};

// What a reader is asked to decode.
struct ISReadRequest {
    std::span<const uint8_t> bytes;    // the whole file
    int bitsPerPixel = 24;             // 8 (with a palette) or 24, where the format reads at either
    int32_t pageIndex = 0;             // from 0, where the format has pages
    int scaleDenominator = 1;          // 1, 2, 4 or 8, where the format decodes reduced
    int32_t metafileWidth = 0;         // the size a metafile is drawn at (0: its own)
    int32_t metafileHeight = 0;
    uint32_t metafileBackColor = 0;    // what a metafile is drawn onto, 0x00BBGGRR
};

// What a reader hands back beside the pixels.
struct ISDecoded {
    int32_t width = 0;
    int32_t height = 0;
    int bitsPerPixel = 24;             // of the pixels handed back; 8 with the palette filled
    Palette palette {};
    double dotsPerInchX = 0;           // 0 when the file records no resolution
    double dotsPerInchY = 0;
    std::vector<ISTextEntry> texts;    // keyed texts and comments (empty key), in file order
};

// The options of every writer; each writer takes its own.
struct ISSaveOptions {
    ISJPGWriteOptions jpg;
    ISPNGWriteOptions png;
    int tiffCompression = 1;           // a TIFF compression code, as ISWriteTIFF takes it
    bool bmpRunLength = false;         // run-length encoding of an 8-bit BMP
    bool wmfPlaceable = false;         // a Windows metafile with the placeable header
};

// What a writer is asked to write. 8-bit pixels index the palette of a palette image, or are
// grey levels (ISEightBitSave::Grey) or 0 for black and anything else for white
// (ISEightBitSave::BlackAndWhite).
struct ISWriteRequest {
    ISDest* dest = nullptr;
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int bitsPerPixel = 24;
    const Palette* palette = nullptr;  // for an 8-bit palette image
    int32_t dotsPerInchX = 0;          // recorded in the file's own unit, where it has one
    int32_t dotsPerInchY = 0;
    const ISSaveOptions* options = nullptr;
};

// How an 8-bit image is saved.
enum class ISEightBitSave {
    Palette,        // the indexes with their palette
    Grey,           // grey levels, no palette
    BlackAndWhite,  // the image mapped to black and white
};

// Save depths a format holds, as a mask.
inline constexpr uint8_t kSaves8Bits = 1;
inline constexpr uint8_t kSaves24Bits = 2;

struct ISImageFormat {
    const char* name;
    // The type number a file of this format is read as (0: recognised but not read), and
    // the number it is saved as (0: not written). Both metafile formats read as one type.
    int32_t importType;
    int32_t saveType;
    // The last four characters of a file name, in capitals, that stand for this format when
    // its content is not recognised; unused places null.
    std::array<const char*, 2> endings;
    // A name with one of these endings is taken by its ending alone: its content is not
    // looked at.
    bool endingDecides;
    // True when the source holds this format's signature; null for a format without one.
    bool (*sniff)(ISSource& source);
    // Fills the header from the file's header; false, with the last error set, when it is
    // not sound. Null for a format that is not read.
    bool (*probe)(ISSource& source, ISImageHeader& header);
    // The probe gives the pixel size (a metafile's comes from drawing it).
    bool sizeInHeader;
    // Decodes the file; empty, with the last error set, on failure.
    PixelBlock (*read)(const ISReadRequest& request, ISDecoded& decoded);
    // The depth the reader decodes at: 0 the depth the header gives (24 when it gives none),
    // otherwise always this one.
    int readDepth;
    // The reader decodes at the reduced size itself; others' pixels are reduced after.
    bool readsReduced;
    // Writes the image; false, with the last error set, on failure. Null when not written.
    bool (*write)(const ISWriteRequest& request);
    uint8_t saveDepths;
    // The depth saved when none is asked for: 0 the image's own.
    int32_t unaskedSaveDepth;
    ISEightBitSave eightBitSave;
    // Read from and written to files held in memory as well as on disk.
    bool memoryFiles;
    // How the file dialogs offer it: the description (ending in a blank, as the lists show it)
    // and the pattern of its files, and its place in the lists (from 1; 0: not offered).
    const char* description;
    const char* pattern;
    int32_t listPlace;
    // Decodes the file at full size straight into 32-bit rows (ISReadRGB32); null where the
    // pixels come only through read.
    bool (*readRows)(std::span<const uint8_t> bytes, const ISPlaceRows& place);
};

// The type numbers the program names: a metafile (either kind) is read as one type, and a
// page image is saved as JPEG unless another type is chosen.
inline constexpr int32_t kISMetafileImportType = 7;
inline constexpr int32_t kISJpegSaveType = 1;

// The formats the file dialogs offer, in the order they list them.
std::vector<const ISImageFormat*> ISListedFormats();

// The filter of a file dialog: descriptions and patterns joined by "|". allPictures puts the
// entry for every listed format first; allFilesPattern (null: none) closes the list with
// "All Files " and that pattern; closingBar ends the string with a "|".
struct ISFilterShape {
    bool allPictures = true;
    const char* allFilesPattern = nullptr;
    bool closingBar = false;
};
std::string ISFileFilter(const ISFilterShape& shape);

// Every format, in the order of their read type numbers.
std::span<const ISImageFormat> ISImageFormats();

// The format read as (saved as) the given type number; null for a number of none.
const ISImageFormat* ISFormatOfImportType(int32_t importType);
const ISImageFormat* ISFormatOfSaveType(int32_t saveType);

// The format a file holds: the one whose signature the content holds, unless the name's
// ending decides; else the one the name's ending stands for; else the format without a
// signature (TGA), which its header probe then accepts or refuses.
const ISImageFormat& ISFormatOfFile(ISSource& source, const std::string& fileName);

} // namespace islib
