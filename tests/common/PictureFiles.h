#pragma once
// Picture files the picture tests make: a pattern whose every pixel can be told from its
// position, written by the imaging library in any of its types, and damaged variants.

#include <QFile>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/ImgX.h"
#include "imaging/ImgX_Export.h"
#include "imaging/ImgX_Import.h"
#include "imaging/clsByteArrayImage.h"
#include "platform/imglib/codecs/ISCodecs.h"

namespace pictest {

enum FileKind : int32_t { kJpeg = 1, kPng = 2, kTiff = 3, kBmp = 6, kWmf = 7 };

// Smooth colour ramps (red across, green down, blue from both): any crop, turn or flip shows
// as a different picture, and resampling keeps the colours near what the position gives.
inline uint8_t RampRed(int32_t x, int32_t w) { return uint8_t(x * 255 / std::max(1, w - 1)); }
inline uint8_t RampGreen(int32_t y, int32_t h) { return uint8_t(y * 255 / std::max(1, h - 1)); }
inline uint8_t RampBlue(int32_t x, int32_t y, int32_t w, int32_t h)
{
    return uint8_t(255 - (x + y) * 255 / std::max(1, w + h - 2));
}

inline ByteArray RampPixels(int32_t w, int32_t h)
{
    ByteArray a = ByteArray::ForImage(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = &a.bytes[(size_t(y) * size_t(w) + size_t(x)) * 3];
            p[0] = RampRed(x, w);
            p[1] = RampGreen(y, h);
            p[2] = RampBlue(x, y, w, h);
        }
    return a;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A metafile is written with its placeable header, so that it carries its size.
inline void WritePicture(const std::string& path, int32_t w, int32_t h, int32_t kind = kPng)
{
    if (kind == kWmf) {
        std::unique_ptr<islib::ISDest> dest = islib::ISOpenMemoryDest();
        islib::ISWriteRGBToWMF(*dest, RampPixels(w, h).bytes.data(), w, h, true);
        WriteBytes(path, dest->bytes());
        return;
    }
    ImgX image;
    image.Import().FromByteArray(RampPixels(w, h));
    image.Export().ToFile(path, kind, 24);
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    const QByteArray data = f.readAll();
    return std::vector<uint8_t>(data.begin(), data.end());
}

// The first `keep` of the file's bytes written back.
inline void Truncate(const std::string& path, size_t keep)
{
    std::vector<uint8_t> bytes = ReadBytes(path);
    bytes.resize(std::min(keep, bytes.size()));
    WriteBytes(path, bytes);
}

// A picture of 60 x 40 pixels whose header claims another size (a PNG's IHDR with its CRC, a
// JPEG's frame header): what a damaged or hostile file may say of itself.
inline void WritePictureClaiming(const std::string& path, uint32_t w, uint32_t h, int32_t kind)
{
    WritePicture(path, 60, 40, kind);
    std::vector<uint8_t> b = ReadBytes(path);
    const auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + i] = uint8_t(value >> (8 * (bytes - 1 - i)));
    };
    if (kind == kPng) {
        put(16, w, 4);
        put(20, h, 4);
        uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = 12; i < 29; ++i) {
            crc ^= b[i];
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        put(29, ~crc, 4);
    } else {
        for (size_t i = 2; i + 8 < b.size(); ++i)
            if (b[i] == 0xFF && b[i + 1] >= 0xC0 && b[i + 1] <= 0xC2) {
                put(i + 5, h, 2);
                put(i + 7, w, 2);
                break;
            }
    }
    WriteBytes(path, b);
}

// The start of a GIF file: recognised as GIF by its content whatever its name.
inline std::vector<uint8_t> GifBytes()
{
    return {'G', 'I', 'F', '8', '9', 'a', 40, 0, 30, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255, ';'};
}

}  // namespace pictest
