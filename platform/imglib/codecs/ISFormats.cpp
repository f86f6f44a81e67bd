// The table of image-file formats and the adaptors that give every format's probe, reader and
// writer the one shape the table holds.
#include "platform/imglib/codecs/ISFormats.h"

#include <QImage>

#include <algorithm>
#include <cctype>

#include "platform/Rounding.h"
#include "platform/imglib/ISInfo.h"
#include "platform/imglib/codecs/ISCodecsInternal.h"

namespace islib {

namespace {

// PNG resolutions are stored per metre; writePNG multiplies by this, so 300 dots per inch become
// 11811.
constexpr double kInchesPerMetre = 39.370078;

// ---- header probes ----

bool probeJPG(ISSource& s, ISImageHeader& h) { return ISGetJPGDims(s, h.width, h.height, h.bitDepth); }
bool probePCX(ISSource& s, ISImageHeader& h) { return ISGetPCXDims(s, h.width, h.height, h.bitDepth); }
bool probeTGA(ISSource& s, ISImageHeader& h) { return ISGetTGADims(s, h.width, h.height, h.bitDepth); }
bool probeBMP(ISSource& s, ISImageHeader& h) { return ISGetBMPDims(s, h.width, h.height, h.bitDepth); }

// A PNG reads as a palette image (8 bits) when it holds one, otherwise as 24 bits.
bool probePNG(ISSource& s, ISImageHeader& h)
{
    int32_t colourType = 0;
    if (!ISGetPNGDims(s, h.width, h.height, h.bitDepth, colourType))
        return false;
    // The stored depth is replaced by the one to decode at: a 4-bit palette file reports 8, and a
    // grey or 16-bit one reports 24.
    h.bitDepth = colourType == 3 ? 8 : 24;
    return true;
}

bool probeTIFF(ISSource& s, ISImageHeader& h)
{
    if (!ISGetTIFFDims(s, h.width, h.height, h.bitDepth))
        return false;
    // The count replaces the default of 1, and a file in which no page is found is refused even
    // though its dimensions could be read.
    h.pages = ISGetTIFFPageCount(s);
    return h.pages > 0;
}

// A metafile's size is the one it is drawn at: its header gives none here.
bool probeMetafile(ISSource&, ISImageHeader&) { return true; }

bool probePSD(ISSource& s, ISImageHeader& h)
{
    // ISGetPSDDims reports no depth, so 0 is left here; the PSD row fixes its read depth at 24 and
    // does not depend on it.
    h.bitDepth = 0;
    return ISGetPSDDims(s, h.width, h.height);
}

bool probeWBMP(ISSource& s, ISImageHeader& h)
{
    // This is the depth in the file; readWBMP still hands back 8-bit pixels with a palette.
    h.bitDepth = 1;
    return ISGetWBMPDims(s, h.width, h.height);
}

// ---- readers ----

// Dots per inch of a resolution record whose unit numbers go 0 none, 1 inch (or metre where
// unitOneIsMetre), 2 centimetre. Another unit number of an inch format is taken as inches.
void takeResolution(const ISResolution& resolution, int32_t unit, bool unitOneIsMetre, ISDecoded& decoded)
{
    double x = resolution.x, y = resolution.y;
    // Without a unit the numbers give only the shape of a pixel, so the result is 0, which
    // ISDecoded takes as no resolution recorded.
    if (unit == 0) {
        x = y = 0;
    } else if (unit == 2) {
        // Per centimetre to per inch: 118 becomes 299.72.
        x *= 2.54;
        y *= 2.54;
    } else if (unitOneIsMetre) {
        if (unit == 1) {
            // Per metre to per inch: 11811 becomes 299.9994. The result stays a double, so whoever
            // needs whole numbers must round it.
            x *= 0.0254;
            y *= 0.0254;
        } else {
            x = y = 0;
        }
    }
    decoded.dotsPerInchX = x;
    decoded.dotsPerInchY = y;
}

PixelBlock readJPG(const ISReadRequest& r, ISDecoded& d)
{
    ISReadInfo info;
    // The depth is fixed at 24 because ISReadJPG refuses any other. Passing info also makes it
    // collect the comment markers. With a scale denominator, the width and height set here are
    // those of the reduced image: 1000 pixels at 8 give 125.
    PixelBlock pixels = ISReadJPG(r.bytes, d.width, d.height, 24, &info, r.scaleDenominator);
    d.bitsPerPixel = 24;
    takeResolution(info.resolution, info.resolution.unit, false, d);
    d.texts = std::move(info.texts);
    return pixels;
}

PixelBlock readPNG(const ISReadRequest& r, ISDecoded& d)
{
    ISReadInfo info;
    // The palette in d matters only when 8 bits were asked for; d.bitsPerPixel tells the caller
    // which kind of pixels came back.
    PixelBlock pixels = ISReadPNG(r.bytes, d.width, d.height, r.bitsPerPixel, &d.palette, &info);
    d.bitsPerPixel = r.bitsPerPixel;
    takeResolution(info.resolution, info.resolution.unit, true, d);
    d.texts = std::move(info.texts);
    return pixels;
}

// TIFF's unit numbers go 1 none, 2 inch, 3 centimetre.
PixelBlock readTIFF(const ISReadRequest& r, ISDecoded& d)
{
    ISReadInfo info;
    PixelBlock pixels = ISReadTIFF(r.bytes, d.width, d.height, 24, nullptr, r.pageIndex, &info);
    d.bitsPerPixel = 24;
    // Subtracting 1 brings TIFF's numbers onto the scale takeResolution expects: 1 becomes 0
    // (none), 2 becomes 1 (inch) and 3 becomes 2 (centimetre).
    takeResolution(info.resolution, info.resolution.unit - 1, false, d);
    return pixels;
}

// The reader is a template argument, so each use in the table is a plain function of the shape the
// read field needs. These readers hand back no resolution, and the dots per inch in d stay as they
// were.
template <PixelBlock (*Read)(std::span<const uint8_t>, int32_t&, int32_t&, int, Palette*)>
PixelBlock readWithPalette(const ISReadRequest& r, ISDecoded& d)
{
    d.bitsPerPixel = r.bitsPerPixel;
    return Read(r.bytes, d.width, d.height, r.bitsPerPixel, &d.palette);
}

PixelBlock readMetafile(const ISReadRequest& r, ISDecoded& d)
{
    d.bitsPerPixel = 24;
    // The size in d is known only once the metafile has been drawn, since probeMetafile leaves the
    // header's size at 0.
    return ISReadMetafileToRGB(r.bytes, d.width, d.height, r.metafileWidth, r.metafileHeight, r.metafileBackColor);
}

PixelBlock readWBMP(const ISReadRequest& r, ISDecoded& d)
{
    // The depth asked for in the request is not looked at: the pixels are always indexes into
    // d.palette.
    d.bitsPerPixel = 8;
    return ISReadWBMP(r.bytes, d.width, d.height, &d.palette);
}

// ---- writers ----

// Entries of an 8-bit image's palette that its pixels use.
int coloursInUse(const ISWriteRequest& r)
{
    // The result is the highest index plus one, not the number of different colours: pixels 0, 5,
    // 5 give 6. Unused entries below the top one must be counted, because the pixels go out
    // unchanged and their indexes have to stay valid.
    uint8_t top = 0;
    // The pixels are walked as one packed run, without padding between rows. With no pixels the
    // loop is skipped and the result is 1.
    if (r.pixels && r.width > 0 && r.height > 0)
        for (const uint8_t* p = r.pixels, *end = p + size_t(r.width) * size_t(r.height); p != end; ++p)
            top = std::max(top, *p);
    // Widened to int first, as index 255 gives 256, which does not fit in a byte.
    return int(top) + 1;
}

// A palette left in the request of a 24-bit image is ignored, so the writers see one only beside
// 8-bit pixels.
const Palette* paletteOf(const ISWriteRequest& r) { return r.bitsPerPixel == 8 ? r.palette : nullptr; }

bool writeJPG(const ISWriteRequest& r)
{
    // No palette is passed: ISWriteJPG takes 8-bit pixels as grey levels, which is why the JPEG
    // row is marked Grey. Unit 1 is dots per inch, and a resolution that is not above 0 in both
    // directions is not recorded.
    return ISWriteJPG(*r.dest, r.pixels, r.width, r.height, r.bitsPerPixel, {r.dotsPerInchX, r.dotsPerInchY, 1},
                      r.options->jpg);
}

bool writePNG(const ISWriteRequest& r)
{
    // Rounded to whole dots per metre, the unit 1 of PNG: 96 dots per inch give 3779.53, stored as
    // 3780. Cutting off the fraction would make the value drift down on each load and save.
    const ISResolution perMetre {int32_t(RoundHalfEven(r.dotsPerInchX * kInchesPerMetre)),
                                 int32_t(RoundHalfEven(r.dotsPerInchY * kInchesPerMetre)), 1};
    // A colour count of 0 goes with 24-bit pixels, which have no palette to measure; the pixel
    // scan is made for 8 bits only.
    return ISWritePNG(*r.dest, r.pixels, r.width, r.height, r.bitsPerPixel, r.bitsPerPixel == 8 ? coloursInUse(r) : 0,
                      paletteOf(r), perMetre, r.options->png);
}

bool writeTIFF(const ISWriteRequest& r)
{
    // Unit 2 is the inch in TIFF's own numbering, the counterpart of the shift by one in readTIFF.
    return ISWriteTIFF(*r.dest, r.pixels, r.width, r.height, r.bitsPerPixel, paletteOf(r), r.options->tiffCompression,
                       {r.dotsPerInchX, r.dotsPerInchY, 2});
}

// The counterpart of readWithPalette for writers that take neither options nor a resolution; the
// dots per inch of the request are dropped here.
template <bool (*Write)(ISDest&, const uint8_t*, int32_t, int32_t, int, const Palette*)>
bool writeWithPalette(const ISWriteRequest& r)
{
    return Write(*r.dest, r.pixels, r.width, r.height, r.bitsPerPixel, paletteOf(r));
}

bool writeBMP(const ISWriteRequest& r)
{
    return ISWriteBMP(*r.dest, r.pixels, r.width, r.height, r.bitsPerPixel, r.bitsPerPixel == 8 ? coloursInUse(r) : 0,
                      paletteOf(r), r.options->bmpRunLength, {r.dotsPerInchX, r.dotsPerInchY, 0});
}

bool writePCX(const ISWriteRequest& r)
{
    return ISWritePCX(*r.dest, r.pixels, r.width, r.height, r.bitsPerPixel, paletteOf(r),
                      {r.dotsPerInchX, r.dotsPerInchY, 0});
}

bool writeWMF(const ISWriteRequest& r)
{
    // No depth is passed on, so the pixels must already be 24-bit RGB; the table says so by giving
    // the metafile rows kSaves24Bits alone.
    return ISWriteRGBToWMF(*r.dest, r.pixels, r.width, r.height, r.options->wmfPlaceable);
}

bool writeEMF(const ISWriteRequest& r) { return ISWriteRGBToEMF(*r.dest, r.pixels, r.width, r.height); }

// Only 8-bit pixels may come here, as the row's kSaves8Bits states; 0 is black and anything else
// white, so neither depth nor palette is passed.
bool writeWBMP(const ISWriteRequest& r) { return ISWriteWBMP(*r.dest, r.pixels, r.width, r.height); }

constexpr uint8_t kBoth = kSaves8Bits | kSaves24Bits;
using E8 = ISEightBitSave;

// clang-format off
const ISImageFormat kFormats[] = {
//   name    read save endings           decides sniff               probe          sized read                            readDepth reduced write                             saves         unasked eightBits         memory  description / pattern / place in the lists rows
    {"JPEG", 1,   kISJpegSaveType,   {".JPG", nullptr}, false, ISHasJPGSignature,  probeJPG,      true,  readJPG,                        24, true,  writeJPG,                         kBoth,        24, E8::Grey,          true, "Joint Photographic Experts Group (.jpg) ", "*.jpg", 1, codec::readJPGRows},
    {"PNG",  2,   2,   {".PNG", nullptr}, false, ISHasPNGSignature,  probePNG,      true,  readPNG,                        0,  false, writePNG,                         kBoth,        0,  E8::Palette,       true, "Portable Network Graphics (.png) ", "*.png", 3, codec::readPNGRows},
    {"TIFF", 3,   3,   {".TIF", "TIFF"},  false, ISHasTIFFSignature, probeTIFF,     true,  readTIFF,                       24, false, writeTIFF,                        kBoth,        0,  E8::Palette,       true, "Tagged Image File (.tif) ", "*.tif", 5, nullptr},
    {"PCX",  4,   4,   {".PCX", nullptr}, false, ISHasPCXSignature,  probePCX,      true,  readWithPalette<ISReadPCX>,     0,  false, writePCX,                         kBoth,        0,  E8::Palette,       true, "ZSoft PaintBrush (.pcx) ", "*.pcx", 6, nullptr},
    {"TGA",  5,   5,   {".TGA", nullptr}, true,  nullptr,            probeTGA,      true,  readWithPalette<ISReadTGA>,     0,  false, writeWithPalette<ISWriteTGA>,     kBoth,        0,  E8::Palette,       true, "Truevision Targa (.tga) ", "*.tga", 7, nullptr},
    {"BMP",  6,   6,   {".BMP", nullptr}, false, ISHasBMPSignature,  probeBMP,      true,  readWithPalette<ISReadBMP>,     0,  false, writeBMP,                         kBoth,        0,  E8::Palette,       true, "Windows Bitmap (.bmp) ", "*.bmp", 2, nullptr},
    {"WMF",  kISMetafileImportType, 7,   {".WMF", nullptr}, false, ISHasWMFSignature,  probeMetafile, false, readMetafile,                   24, false, writeWMF,                         kSaves24Bits, 0,  E8::Palette,       false, "Windows Meta File (.wmf) ", "*.wmf", 8, nullptr},
    {"EMF",  kISMetafileImportType, 8,   {".EMF", nullptr}, false, ISHasEMFSignature,  probeMetafile, false, readMetafile,                   24, false, writeEMF,                         kSaves24Bits, 0,  E8::Palette,       false, "Windows Enhanced Meta File (.emf) ", "*.emf", 9, nullptr},
    {"PSD",  9,   9,   {".PSD", nullptr}, false, ISHasPSDSignature,  probePSD,      true,  readWithPalette<ISReadPSD>,     24, false, writeWithPalette<ISWritePSD>,     kBoth,        0,  E8::Palette,       true, "Photoshop (.psd) ", "*.psd", 4, nullptr},
    {"WBMP", 10,  10,  {"WBMP", nullptr}, true,  ISHasWBMPSignature, probeWBMP,     true,  readWBMP,                       8,  false, writeWBMP,                        kSaves8Bits,  0,  E8::BlackAndWhite, false, nullptr, nullptr, 0, nullptr},
    // Recognised, so that its files are refused rather than probed as another format.
    {"GIF",  0,   0,   {".GIF", nullptr}, false, ISHasGIFSignature,  nullptr,       false, nullptr,                        0,  false, nullptr,                          0,            0,  E8::Palette,       false, nullptr, nullptr, 0, nullptr},
};
// clang-format on

} // namespace

std::span<const ISImageFormat> ISImageFormats()
{
    // The span covers a constant array that lives as long as the program, so pointers and
    // references to its rows can be kept and are never freed.
    return kFormats;
}

const ISImageFormat* ISFormatOfImportType(int32_t importType)
{
    // The first match wins, so the shared metafile number finds the WMF row even for an EMF file;
    // both rows hold the same reader. The test for 0 keeps the GIF row, whose 0 means not read,
    // from being returned.
    for (const ISImageFormat& f : kFormats)
        if (importType != 0 && f.importType == importType)
            return &f;
    return nullptr;
}

const ISImageFormat* ISFormatOfSaveType(int32_t saveType)
{
    // Unlike the read types, the save types tell WMF (7) and EMF (8) apart. Again 0 must find
    // nothing, as it marks the GIF row as not written.
    for (const ISImageFormat& f : kFormats)
        if (saveType != 0 && f.saveType == saveType)
            return &f;
    return nullptr;
}

std::vector<const ISImageFormat*> ISListedFormats()
{
    std::vector<const ISImageFormat*> listed;
    // Formats at place 0 are left out, and these are also the rows with a null description and
    // pattern. ISFileFilter builds strings from both fields without a check, so a listed format
    // must have them.
    for (const ISImageFormat& f : kFormats)
        if (f.listPlace > 0)
            listed.push_back(&f);
    // The places in the table are all different, so the order is fully determined although
    // std::sort does not keep equal items in order.
    std::sort(listed.begin(), listed.end(),
              [](const ISImageFormat* a, const ISImageFormat* b) { return a->listPlace < b->listPlace; });
    return listed;
}

std::string ISFileFilter(const ISFilterShape& shape)
{
    std::vector<std::pair<std::string, std::string>> entries;
    const std::vector<const ISImageFormat*> listed = ISListedFormats();
    if (shape.allPictures) {
        // "All Pictures (.jpg .bmp ...)" with "*.jpg;*.bmp;...".
        std::string endings, patterns;
        for (const ISImageFormat* f : listed) {
            // Adding 1 skips the star: "*.jpg" is shown as ".jpg".
            endings += std::string(endings.empty() ? "" : " ") + (f->pattern + 1);
            patterns += std::string(patterns.empty() ? "" : ";") + f->pattern;
        }
        entries.emplace_back("All Pictures (" + endings + ")", patterns);
    }
    for (const ISImageFormat* f : listed)
        entries.emplace_back(f->description, f->pattern);
    if (shape.allFilesPattern)
        entries.emplace_back("All Files ", shape.allFilesPattern);
    std::string filter;
    // Each entry gives two fields, so two formats make "A|*.a|B|*.b". The bar goes in front of
    // every entry but the first, which leaves the end of the string free for closingBar to decide.
    for (const auto& [description, pattern] : entries)
        filter += (filter.empty() ? "" : "|") + description + "|" + pattern;
    if (shape.closingBar)
        filter += "|";
    return filter;
}

const ISImageFormat& ISFormatOfFile(ISSource& source, const std::string& fileName)
{
    // Four characters cover both kinds of ending in the table: "a.tif" gives ".TIF" and "a.tiff"
    // gives "TIFF". A shorter name is kept whole and matches nothing.
    std::string ending = fileName.size() >= 4 ? fileName.substr(fileName.size() - 4) : fileName;
    for (char& c : ending)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const ISImageFormat* named = nullptr;
    const ISImageFormat* withoutSignature = nullptr;
    for (const ISImageFormat& f : kFormats) {
        for (const char* e : f.endings)
            if (e && ending == e)
                named = &f;
        // The last row without a sniff function is kept as the fallback. It is dereferenced below
        // without a check, so the table must hold at least one such row, and a second one would
        // silently take its place.
        if (!f.sniff)
            withoutSignature = &f;
    }
    // Content beats the name: a PNG saved as photo.jpg is returned as PNG. Names ending in .TGA or
    // WBMP skip this search altogether. Otherwise rows are tried in table order and the first
    // signature that matches wins.
    if (!named || !named->endingDecides)
        for (const ISImageFormat& f : kFormats)
            if (f.sniff && f.sniff(source))
                return f;
    return named ? *named : *withoutSignature;
}

bool ISReadRGB32(std::span<const uint8_t> bytes, const ISPlaceRows& place)
{
    // Sniffed by content alone: the formats that read rows all have signatures.
    std::unique_ptr<ISSource> source = ISSource::OpenMemory(bytes);
    // Once a signature matches, that format's result is final; a failed decode is not tried again
    // with another row.
    for (const ISImageFormat& f : kFormats)
        if (f.readRows && f.sniff && f.sniff(*source))
            return f.readRows(bytes, place);
    // Reached for content that is not recognised and also for known formats that have no row
    // reader, such as BMP.
    ISSetLastError(IS_ERR_BADPARAM);
    return false;
}

QImage ISReadRGB32Image(std::span<const uint8_t> bytes)
{
    QImage image;
    // The reader calls back with the size, and only then is the image made, so the rows are
    // decoded straight into its memory without a copy. The image is captured by reference because
    // it must outlive the callback.
    const bool read = ISReadRGB32(bytes, [&image](int32_t width, int32_t height) -> ISRowTarget {
        image = QImage(width, height, QImage::Format_RGB32);
        if (image.isNull())
            return {};
        // The stride comes from the image itself and not from the width, so the rows land where
        // QImage expects them.
        return {image.bits(), image.bytesPerLine()};
    });
    // A decode that fails part way leaves an image already allocated and perhaps half filled, so a
    // null one is returned in its place.
    return read ? image : QImage();
}

} // namespace islib
