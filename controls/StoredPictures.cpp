#include "controls/StoredPictures.h"

#include "platform/imglib/ISLib.h"
#include "platform/imglib/codecs/ISCodecs.h"

QImage StoredPicture(const std::string& name)
{
    // Read by the program's own reader: the stored pictures are plain RGB, and Qt's image
    // reader would first load every image-format plugin to ask which of them reads PNG.
    for (const StoredPictureBytes& p : StoredPictureTable()) {
        if (name != p.name)
            continue;
        int32_t width = 0, height = 0;
        const islib::PixelBlock rgb = islib::ISReadPNG({p.png, p.size}, width, height, 24, nullptr);
        if (!rgb)
            return {};
        return QImage(rgb.data(), width, height, qsizetype(width) * 3, QImage::Format_RGB888)
            .convertToFormat(QImage::Format_RGB32);
    }
    return {};
}
