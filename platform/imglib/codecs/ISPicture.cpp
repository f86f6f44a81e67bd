// Picture objects from image files.
#include "platform/imglib/codecs/ISCodecs.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

namespace islib {

// Turns an image file into a shared picture, or returns null with the last error set. The whole
// file is held in memory and tried first as a metafile; what fails that test goes to Qt's image
// reader, which yields an icon or a bitmap.
PictureRef ISLoadPicture(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        ISSetLastError(IS_ERR_FILEOPEN);
        return nullptr;
    }
    if (uint64_t(file.size()) > kMaxBlockBytes) {
        ISSetLastError(IS_ERR_MEMORY);
        return nullptr;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ISSetLastError(IS_ERR_FILEREAD);
        return nullptr;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const std::span<const uint8_t> content(data, size_t(bytes.size()));
    int32_t himetricWidth = 0, himetricHeight = 0;
    bool enhanced = false;
    if (ISGetMetafileSize(content, himetricWidth, himetricHeight, enhanced))
        return ISMetafilePicture(std::vector<uint8_t>(content.begin(), content.end()));

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Asked before read(), because the format is detected from the bytes at the buffer's current
    // position.
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull()) {
        ISSetLastError(IS_ERR_FILEREAD);
        return nullptr;
    }
    // Cursors count as icons too; the last argument tells the two apart.
    const bool icon = format == "ico" || format == "cur";
    return std::make_shared<const Picture>(icon ? Picture::Icon : Picture::Bitmap, std::move(image), format == "cur");
}

} // namespace islib
