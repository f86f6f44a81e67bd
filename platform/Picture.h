#pragma once
// A picture object: an image shared by reference count among its holders, as a bitmap or
// as an icon or cursor (an image with transparent parts and, for a cursor, a hot spot).
// The last holder to let go releases it; holders never free what it holds.

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <memory>

class Picture {
public:
    enum Type : int32_t { Bitmap = 1, Icon = 3 };

    Picture(Type type, QImage image, bool isCursor = false, QPoint hotSpot = {})
        : type_(type), image_(std::move(image)), isCursor_(isCursor), hotSpot_(hotSpot) {}

    Type type() const { return type_; }
    const QImage& image() const { return image_; }
    bool isCursor() const { return isCursor_; }
    QPoint hotSpot() const { return hotSpot_; }

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    // Size in hundredths of a millimetre at the image's resolution (the screen's when the
    // image carries none), the unit pictures are measured in.
    int himetricWidth() const;
    int himetricHeight() const;

    QPixmap pixmap() const { return QPixmap::fromImage(image_); }
    QIcon icon() const { return QIcon(pixmap()); }
    QCursor cursor() const { return QCursor(pixmap(), hotSpot_.x(), hotSpot_.y()); }

private:
    Type type_;
    QImage image_;
    bool isCursor_;
    QPoint hotSpot_;
};

using PictureRef = std::shared_ptr<const Picture>;
