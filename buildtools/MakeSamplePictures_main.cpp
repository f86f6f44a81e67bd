// Draws the sample photographs of the program folder's SamplePictures: landscape and
// portrait scenes in the four common picture formats, one of them over 3000 pixels across.
// They are painted here (sky, sun, hills, water, trees, a tower, flowers), so the project
// ships no outside pictures.
//
//   MakeSamplePictures <SamplePictures folder>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/imglib/codecs/ISCodecs.h"

namespace {

// Sky from deep to pale, a sun, rolling hills in layers, optional water with reflections,
// fine grain over everything as a camera gives it.
QImage Scene(int width, int height, quint32 seed, bool water, QColor skyTop, QColor skyLow)
{
    // The grain loop below reads the rows as QRgb, so the format must stay one of 32 bits per
    // pixel.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height * 0.6);
    sky.setColorAt(0, skyTop);
    sky.setColorAt(1, skyLow);
    p.fillRect(image.rect(), sky);
    // The last colour stop has alpha 0, so filling the whole picture changes only the disc around
    // the sun.
    QRadialGradient sun(width * 0.72, height * 0.22, height * 0.16);
    sun.setColorAt(0, QColor(255, 250, 220));
    sun.setColorAt(0.35, QColor(255, 236, 170, 230));
    sun.setColorAt(1, QColor(255, 236, 170, 0));
    p.fillRect(image.rect(), sun);
    // A fixed seed gives the same scene on each run. The hills, water, trees and grain draw from
    // this one sequence in turn, so an added or removed call changes everything painted after it.
    QRandomGenerator random(seed);
    const double horizon = height * (water ? 0.62 : 0.72);
    // Layers go from back to front, each 8% of the height lower and covering the one before. At
    // height 1200 without water the horizon is 864 and the bases are 600, 696, 792 and 888.
    for (int layer = 0; layer < 4; ++layer) {
        QPainterPath hill;
        const double base = horizon - height * 0.22 + layer * height * 0.08;
        hill.moveTo(0, height);
        hill.lineTo(0, base);
        // The step is a whole-number division, so width must be at least 12 or the loop would not
        // advance.
        for (int x = 0; x <= width; x += width / 12) {
            // Moves the point about 5% of the height either way: at height 1200 the offset runs
            // from -59 to +60.
            const double y = base - random.bounded(height / 10) + height / 20.0;
            hill.quadTo(x - width / 24.0, y - height / 30.0, x, y);
        }
        hill.lineTo(width, height);
        hill.closeSubpath();
        const int shade = 40 + layer * 25;
        p.fillPath(hill, QColor(shade / 2, 70 + layer * 30, shade / 3 + 20));
    }
    // Painted after the hills, so the water hides their feet below the horizon. It turns the sky's
    // colours over, pale at the horizon and deep at the bottom.
    if (water) {
        QLinearGradient lake(0, horizon, 0, height);
        lake.setColorAt(0, skyLow.darker(110));
        lake.setColorAt(1, skyTop.darker(160));
        p.fillRect(QRectF(0, horizon, width, height - horizon), lake);
        p.setPen(QPen(QColor(255, 255, 255, 60), std::max(1, height / 400)));
        for (int i = 0; i < 60; ++i) {
            const double y = horizon + random.bounded(int(height - horizon));
            const double x = random.bounded(width);
            p.drawLine(QPointF(x, y), QPointF(x + width / 20.0, y));
        }
    }
    // Trees along the near hill.
    for (int i = 0; i < 9; ++i) {
        const double x = random.bounded(width);
        // Tree heights run from 12% to 21% of the picture's height.
        const double h = height * (0.12 + random.bounded(10) / 100.0);
        const double y = horizon + height * 0.05 + random.bounded(int(height * 0.1));
        p.fillRect(QRectF(x - h / 40, y - h * 0.3, h / 20, h * 0.3), QColor(70, 45, 25));
        p.setBrush(QColor(25, 80 + random.bounded(40), 35));
        p.setPen(Qt::NoPen);
        // The crown reaches from 0.2 to 0.9 of the tree's height above its foot and so overlaps
        // the trunk, which ends at 0.3.
        p.drawEllipse(QPointF(x, y - h * 0.55), h * 0.22, h * 0.35);
    }
    // The painter lets go of the image before its pixels are written directly.
    p.end();
    // Grain: a small random offset on every pixel.
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // From -4 to 4, the same for all three channels, so the grain changes brightness and
            // hardly the hue. Clamping stops 254 + 4 from spilling into the next channel.
            const int n = int(random.bounded(9)) - 4;
            row[x] = qRgb(std::clamp(qRed(row[x]) + n, 0, 255), std::clamp(qGreen(row[x]) + n, 0, 255),
                          std::clamp(qBlue(row[x]) + n, 0, 255));
        }
    }
    return image;
}

// A portrait: a lighthouse on a rock against the evening sky.
QImage Tower(int width, int height)
{
    QImage image = Scene(width, height, 7, true, QColor(40, 60, 120), QColor(240, 170, 120));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Here w is half the tower's width at the foot. At 900 x 1350 the tower stands at x 360, from
    // y 945 up to 337.5, with w 72.
    const double cx = width * 0.4, base = height * 0.7, top = height * 0.25, w = width * 0.08;
    QPainterPath body;
    body.moveTo(cx - w, base);
    body.lineTo(cx - w * 0.6, top);
    body.lineTo(cx + w * 0.6, top);
    body.lineTo(cx + w, base);
    body.closeSubpath();
    p.fillPath(body, QColor(235, 235, 230));
    for (int band = 0; band < 3; ++band) {
        // The bands start 20%, 50% and 80% of the way down the tower, and each is a tenth of its
        // height.
        const double y = top + (base - top) * (0.2 + band * 0.3);
        p.fillRect(QRectF(cx - w, y, 2 * w, (base - top) * 0.1), QColor(190, 30, 30));
    }
    p.fillRect(QRectF(cx - w * 0.7, top - w * 0.9, w * 1.4, w * 0.9), QColor(255, 230, 120));
    p.setBrush(QColor(60, 55, 50));
    p.setPen(Qt::NoPen);
    // Drawn last so that the rock covers the tower's foot: its upper edge lies 0.7 w above the
    // base.
    p.drawEllipse(QPointF(cx, base + w * 0.3), w * 3, w);
    return image;
}

// A portrait of flowers in a meadow.
QImage Flowers(int width, int height)
{
    QImage image = Scene(width, height, 11, false, QColor(90, 150, 230), QColor(200, 225, 250));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(13);
    for (int i = 0; i < 140; ++i) {
        const double x = random.bounded(width);
        // 0.72 is the horizon Scene uses without water, so the flowers start there and stay above
        // the bottom edge.
        const double y = height * 0.72 + random.bounded(int(height * 0.28));
        // Flowers lower in the picture look nearer and are larger: at 1000 x 1400 the radius grows
        // from 21.6 at the horizon to almost 30.
        const double r = (y / height) * width * 0.03;
        const QColor petal = QColor::fromHsv(random.bounded(360), 150 + random.bounded(100), 230);
        p.setPen(Qt::NoPen);
        p.setBrush(petal);
        for (int k = 0; k < 5; ++k) {
            const double a = k * 2 * 3.14159 / 5;
            p.drawEllipse(QPointF(x + std::cos(a) * r, y + std::sin(a) * r), r * 0.7, r * 0.7);
        }
        p.setBrush(QColor(250, 210, 60));
        p.drawEllipse(QPointF(x, y), r * 0.5, r * 0.5);
    }
    return image;
}

bool WriteTiff(const QImage& image, const QString& path)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<uint8_t> pixels(size_t(rgb.width()) * rgb.height() * 3);
    // QImage pads each row to a multiple of 4 bytes, while this buffer holds rows without gaps, so
    // they are copied one by one. A width of 1001 has 3003 bytes of pixels in a row of 3004.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(pixels.data() + size_t(y) * rgb.width() * 3, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    auto dest = islib::ISOpenMemoryDest();
    constexpr int kDeflate = 8;  // libtiff's COMPRESSION_ADOBE_DEFLATE
    if (!islib::ISWriteTIFF(*dest, pixels.data(), rgb.width(), rgb.height(), 24, nullptr, kDeflate, islib::ISResolution{}))
        return false;
    QFile file(path);
    // The TIFF is complete in memory before the file is opened; a short write counts as failure.
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(dest->bytes().data()), qint64(dest->bytes().size())) ==
               qint64(dest->bytes().size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSamplePictures <SamplePictures folder>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(dir.path());
    bool ok = true;
    // Unlike &&, &= still evaluates its right side after a failure, so each picture is tried and
    // one bad write does not stop the rest.
    ok &= Scene(1600, 1200, 1, false, QColor(60, 120, 210), QColor(190, 215, 245)).save(dir.filePath("Hills.jpg"), "JPG", 88);
    ok &= Scene(3600, 2400, 3, true, QColor(30, 90, 190), QColor(230, 200, 160)).save(dir.filePath("Lake.jpg"), "JPG", 85);
    ok &= Tower(900, 1350).save(dir.filePath("Lighthouse.png"), "PNG");
    ok &= WriteTiff(Flowers(1000, 1400), dir.filePath("Meadow.tif"));
    ok &= Scene(1024, 768, 5, true, QColor(120, 130, 150), QColor(210, 210, 215)).save(dir.filePath("GreyDay.bmp"), "BMP");
    if (!ok) {
        std::fprintf(stderr, "MakeSamplePictures: a picture could not be written in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
