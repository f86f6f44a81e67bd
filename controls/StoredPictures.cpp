#include "controls/StoredPictures.h"

#include "platform/imglib/codecs/ISCodecs.h"

QImage StoredPicture(const std::string& name)
{
    // Read by the program's own reader: the stored pictures are plain RGB, and Qt's image
    // reader would first load every image-format plugin to ask which of them reads PNG.
    for (const StoredPictureBytes& p : StoredPictureTable()) {
        if (name != p.name)
            continue;
        // Decoded straight into the image kept, with no 24-bit copy between.
        return islib::ISReadRGB32Image({p.png, p.size});
    }
    return {};
}
