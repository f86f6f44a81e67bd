#include "controls/StoredPictures.h"

QImage StoredPicture(const std::string& name)
{
    for (const StoredPictureBytes& p : StoredPictureTable())
        if (name == p.name)
            return QImage::fromData(p.png, int(p.size), "PNG");
    return {};
}
