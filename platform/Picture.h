#pragma once
// A picture object: an image shared by reference count among its holders, as a bitmap, as an
// icon or cursor (an image with transparent parts and, for a cursor, a hot spot), or as a
// Windows or enhanced metafile (the file's bytes, measured in hundredths of a millimetre,
// played again at whatever size it is imported at). The last holder to let go releases it;
// holders never free what it holds.

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

class Picture {
public:
    enum Type : int32_t { Bitmap = 1, Metafile = 2, Icon = 3, EnhMetafile = 4 };

    Picture(Type type, QImage image, bool isCursor = false, QPoint hotSpot = {})
        : type_(type), image_(std::move(image)), isCursor_(isCursor), hotSpot_(hotSpot) {}
    // A metafile picture (Metafile or EnhMetafile): the file's bytes, its size in hundredths
    // of a millimetre, and the metafile played at that size on the screen, which is what
    // drawing the picture shows.
    Picture(Type type, std::vector<uint8_t> metafile, QSize himetric, QImage shown)
        : type_(type), image_(std::move(shown)), metafile_(std::move(metafile)), himetric_(himetric) {}

    Type type() const { return type_; }
    bool isMetafile() const { return type_ == Metafile || type_ == EnhMetafile; }
    // What is drawn: the bitmap, the icon, or the metafile played at its own size.
    const QImage& image() const { return image_; }
    // The metafile's bytes; empty for bitmaps and icons.
    const std::vector<uint8_t>& metafile() const { return metafile_; }
    bool isCursor() const { return isCursor_; }
    QPoint hotSpot() const { return hotSpot_; }

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    // Size in hundredths of a millimetre: a metafile's own; an image's at its resolution (the
    // screen's when it carries none).
    int himetricWidth() const;
    int himetricHeight() const;

    QPixmap pixmap() const { return QPixmap::fromImage(image_); }
    QIcon icon() const { return QIcon(pixmap()); }
    QCursor cursor() const { return QCursor(pixmap(), hotSpot_.x(), hotSpot_.y()); }

private:
    Type type_;
    QImage image_;
    std::vector<uint8_t> metafile_;
    QSize himetric_;
    bool isCursor_ = false;
    QPoint hotSpot_;
};

using PictureRef = std::shared_ptr<const Picture>;
