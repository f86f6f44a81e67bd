#include "platform/gdi/DeviceContext.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace gdi {

namespace {

QColor toQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

COLORREF fromQRgb(QRgb p) { return RGB(uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p))); }

int32_t dpmToDpi(int dotsPerMeter)
{
    return dotsPerMeter > 0 ? int32_t(std::lround(dotsPerMeter * 0.0254)) : ScreenDpiY();
}

// Pixel centres: a 1-pixel aliased QPainter stroke through integer points covers the pixel
// below and right of each point, which is GDI's pixel (x, y). Wider pens are centred there.
QPointF centre(const Point& p) { return QPointF(p.x, p.y); }

std::vector<int64_t> pointArgs(std::span<const Point> pts)
{
    return {int64_t(pts.size())};
}

} // namespace

bool IsNamedRasterOp(uint32_t rop)
{
    switch (rop) {
    case BLACKNESS: case NOTSRCERASE: case NOTSRCCOPY: case SRCERASE: case DSTINVERT:
    case PATINVERT: case SRCINVERT: case SRCAND: case MERGEPAINT: case MERGECOPY:
    case SRCCOPY: case SRCPAINT: case PATCOPY: case PATPAINT: case WHITENESS:
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- construction

DeviceContext::DeviceContext() = default;

namespace {

// Pixels are read back as 32-bit words; other image formats are drawn on but not read.
bool isReadableFormat(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
           || image.format() == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

DeviceContext::DeviceContext(QImage& image) : DeviceContext(static_cast<QPaintDevice&>(image)) {}

DeviceContext::DeviceContext(QPaintDevice& device)
{
    if (device.devType() == QInternal::Image) {
        QImage& image = static_cast<QImage&>(device);
        if (!isReadableFormat(image))
            image = image.convertToFormat(QImage::Format_RGB32);
        image_ = &image;
        dpiX_ = dpmToDpi(image.dotsPerMeterX());
        dpiY_ = dpmToDpi(image.dotsPerMeterY());
    } else {
        dpiX_ = device.logicalDpiX() > 0 ? device.logicalDpiX() : ScreenDpiX();
        dpiY_ = device.logicalDpiY() > 0 ? device.logicalDpiY() : ScreenDpiY();
    }
    begin(device);
}

DeviceContext::DeviceContext(QPainter& painter)
{
    painter_ = &painter;
    externalPainter_ = true;
    painter.save();
    if (QPaintDevice* dev = painter.device()) {
        width_ = dev->width();
        height_ = dev->height();
        dpiX_ = dev->logicalDpiX() > 0 ? dev->logicalDpiX() : ScreenDpiX();
        dpiY_ = dev->logicalDpiY() > 0 ? dev->logicalDpiY() : ScreenDpiY();
        if (dev->devType() == QInternal::Image && isReadableFormat(*static_cast<QImage*>(dev)))
            image_ = static_cast<QImage*>(dev);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void DeviceContext::begin(QPaintDevice& device)
{
    width_ = device.width();
    height_ = device.height();
    ownedPainter_ = std::make_unique<QPainter>();
    if (ownedPainter_->begin(&device)) {
        painter_ = ownedPainter_.get();
        painter_->setRenderHint(QPainter::Antialiasing, false);
    } else {
        ownedPainter_.reset();
        image_ = nullptr;
    }
}

std::unique_ptr<DeviceContext> DeviceContext::createMemory(int32_t width, int32_t height,
                                                           const DeviceContext* reference)
{
    std::unique_ptr<DeviceContext> dc(new DeviceContext());
    dc->ownedImage_ = std::make_unique<QImage>(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    dc->ownedImage_->fill(Qt::white);
    const int32_t dx = reference ? reference->dpiX() : ScreenDpiX();
    const int32_t dy = reference ? reference->dpiY() : ScreenDpiY();
    dc->ownedImage_->setDotsPerMeterX(int(std::lround(dx / 0.0254)));
    dc->ownedImage_->setDotsPerMeterY(int(std::lround(dy / 0.0254)));
    dc->image_ = dc->ownedImage_.get();
    dc->begin(*dc->ownedImage_);
    dc->dpiX_ = dx;
    dc->dpiY_ = dy;
    return dc;
}

std::unique_ptr<DeviceContext> DeviceContext::createRecordingOnly(int32_t width, int32_t height, int32_t dpi)
{
    std::unique_ptr<DeviceContext> dc(new DeviceContext());
    dc->width_ = width;
    dc->height_ = height;
    dc->dpiX_ = dc->dpiY_ = dpi;
    dc->recording_ = true;
    return dc;
}

std::unique_ptr<DeviceContext> DeviceContext::createDeferred(QPaintDevice& device, const PageGeometry& page)
{
    std::unique_ptr<DeviceContext> dc(new DeviceContext());
    dc->deferredDevice_ = &device;
    dc->setPageGeometry(page);
    return dc;
}

void DeviceContext::setPageGeometry(const PageGeometry& page)
{
    page_ = page;
    width_ = page.printableWidth;
    height_ = page.printableHeight;
    if (page.dpiX > 0)
        dpiX_ = page.dpiX;
    if (page.dpiY > 0)
        dpiY_ = page.dpiY;
}

bool DeviceContext::beginPainting()
{
    if (!deferredDevice_ || painter_)
        return false;
    begin(*deferredDevice_);
    if (!painter_)
        return false;
    if (page_) {
        width_ = page_->printableWidth;
        height_ = page_->printableHeight;
    }
    applyClip();
    return true;
}

bool DeviceContext::endPainting()
{
    if (!deferredDevice_ || !ownedPainter_)
        return false;
    const bool ended = ownedPainter_->end();
    ownedPainter_.reset();
    painter_ = nullptr;
    return ended;
}

std::unique_ptr<DeviceContext> DeviceContext::createScreen()
{
    std::unique_ptr<DeviceContext> dc(new DeviceContext());
    QImage shot;
    QRect geometry(0, 0, 1024, 768);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = app->primaryScreen()) {
            geometry = s->geometry();
            shot = s->grabWindow(0).toImage();
        }
    }
    if (shot.isNull()) {
        shot = QImage(std::max(geometry.width(), 1), std::max(geometry.height(), 1), QImage::Format_RGB32);
        shot.fill(Qt::white);
    }
    dc->ownedImage_ = std::make_unique<QImage>(shot.convertToFormat(QImage::Format_RGB32));
    dc->image_ = dc->ownedImage_.get();
    dc->begin(*dc->ownedImage_);
    dc->dpiX_ = ScreenDpiX();
    dc->dpiY_ = ScreenDpiY();
    return dc;
}

DeviceContext::~DeviceContext()
{
    if (externalPainter_ && painter_)
        painter_->restore();
    if (ownedPainter_)
        ownedPainter_->end();
}

// ---------------------------------------------------------------- the device

int32_t DeviceContext::width() const { return width_; }
int32_t DeviceContext::height() const { return height_; }

void DeviceContext::setResolution(int32_t dpiX, int32_t dpiY)
{
    if (dpiX > 0)
        dpiX_ = dpiX;
    if (dpiY > 0)
        dpiY_ = dpiY;
}

int32_t DeviceContext::getDeviceCaps(int32_t index) const
{
    switch (index) {
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case RASTERCAPS: return 0;              // no palette device
    case LOGPIXELSX: return page_ ? page_->dpiX : dpiX_;
    case LOGPIXELSY: return page_ ? page_->dpiY : dpiY_;
    case HORZRES: return width_;
    case VERTRES: return height_;
    case PHYSICALWIDTH: return page_ ? page_->paperWidth : width_;
    case PHYSICALHEIGHT: return page_ ? page_->paperHeight : height_;
    case PHYSICALOFFSETX: return page_ ? page_->offsetX : 0;
    case PHYSICALOFFSETY: return page_ ? page_->offsetY : 0;
    default: return 0;
    }
}

COLORREF DeviceContext::getPixel(int32_t x, int32_t y) const
{
    if (!image_ || x < 0 || y < 0 || x >= image_->width() || y >= image_->height())
        return 0xFFFFFFFF;
    return fromQRgb(image_->pixel(x, y));
}

bool DeviceContext::setPixel(int32_t x, int32_t y, COLORREF color)
{
    if (!painter_)
        return image_ == nullptr && recording_;
    painter_->fillRect(QRect(x, y, 1, 1), toQColor(color));
    return true;
}

islib::PixelBlock DeviceContext::readRGB(const Rect& r) const
{
    const uint64_t bytes = islib::PixelBlock::imageBytes(r.width(), r.height(), 24);
    if (!image_ || bytes == 0)
        return {};
    islib::PixelBlock block = islib::PixelBlock::allocateZeroed(bytes);
    if (!block)
        return block;
    const int x0 = std::max(r.left, 0), x1 = std::min(r.right, int32_t(image_->width()));
    for (int32_t y = r.top; y < r.bottom; ++y) {
        if (y < 0 || y >= image_->height() || x0 >= x1)
            continue;
        const QRgb* src = reinterpret_cast<const QRgb*>(image_->constScanLine(y));
        uint8_t* dst = block.data() + (size_t(y - r.top) * size_t(r.width()) + size_t(x0 - r.left)) * 3;
        for (int x = x0; x < x1; ++x) {
            *dst++ = uint8_t(qRed(src[x]));
            *dst++ = uint8_t(qGreen(src[x]));
            *dst++ = uint8_t(qBlue(src[x]));
        }
    }
    return block;
}

// ---------------------------------------------------------------- state

Pen DeviceContext::selectPen(const Pen& pen) { return std::exchange(pen_, pen); }
Brush DeviceContext::selectBrush(const Brush& brush) { return std::exchange(brush_, brush); }
Font DeviceContext::selectFont(const Font& font) { return std::exchange(font_, font); }
COLORREF DeviceContext::setTextColor(COLORREF c) { return std::exchange(textColor_, c); }
COLORREF DeviceContext::setBkColor(COLORREF c) { return std::exchange(bkColor_, c); }
int32_t DeviceContext::setBkMode(int32_t mode) { return std::exchange(bkMode_, mode); }
int32_t DeviceContext::setMapMode(int32_t) { return MM_TEXT; }
int32_t DeviceContext::setStretchBltMode(int32_t mode) { return std::exchange(stretchMode_, mode); }
bool DeviceContext::setAntialias(bool on) { return std::exchange(antialias_, on); }
bool DeviceContext::setTextAntialias(bool on) { return std::exchange(textAntialias_, on); }

void DeviceContext::setClipRect(const std::optional<Rect>& clip)
{
    clip_ = clip;
    applyClip();
}

void DeviceContext::applyClip()
{
    if (!painter_)
        return;
    if (clip_)
        painter_->setClipRect(QRect(clip_->left, clip_->top, clip_->width(), clip_->height()));
    else
        painter_->setClipping(false);
}

bool DeviceContext::shouldFail(const char* name)
{
    if (!failNext_.empty() && failNext_ == name) {
        if (failSkip_ > 0) {
            --failSkip_;
            return false;
        }
        failNext_.clear();
        return true;
    }
    return false;
}

void DeviceContext::record(const char* name, std::span<const Point> pts, std::vector<int64_t> args,
                           std::string text)
{
    if (recording_)
        calls_.push_back(RecordedCall{name, std::vector<Point>(pts.begin(), pts.end()), std::move(args),
                                      std::move(text)});
}

QPen DeviceContext::qpen() const
{
    if (pen_.null)
        return QPen(Qt::NoPen);
    if (pen_.width <= 1)
        return QPen(QBrush(toQColor(pen_.color)), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    return QPen(QBrush(toQColor(pen_.color)), pen_.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void DeviceContext::strokePath(const QPainterPath& path)
{
    if (!painter_ || pen_.null)
        return;
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, antialias_);
    // A one-pixel aliased pen marks the pixel right of and below an integer point; wider
    // or smoothed pens are centred on the pixel's centre instead.
    if (antialias_ || pen_.width > 1)
        painter_->translate(0.5, 0.5);
    painter_->setPen(qpen());
    painter_->setBrush(Qt::NoBrush);
    painter_->drawPath(path);
    painter_->restore();
}

void DeviceContext::fillArea(const QPainterPath& path)
{
    if (!painter_ || brush_.null)
        return;
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, antialias_);
    painter_->translate(0.5, 0.5);
    painter_->fillPath(path, QBrush(toQColor(brush_.color)));
    painter_->restore();
}

// ---------------------------------------------------------------- lines, curves, areas

// The path a line or curve call adds to: inside a path bracket the open path, continuing
// its figure when the call starts where the figure stands (so the calls of one outline
// make one closed figure), else a path of its own.
QPainterPath DeviceContext::figureFrom(const Point& start) const
{
    QPainterPath path = path_ ? *path_ : QPainterPath();
    if (!path_ || path.elementCount() == 0 || path.currentPosition() != centre(start))
        path.moveTo(centre(start));
    return path;
}

bool DeviceContext::polyline(std::span<const Point> points)
{
    record("Polyline", points, pointArgs(points));
    if (shouldFail("Polyline") || points.size() < 2)
        return false;
    QPainterPath path = figureFrom(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(centre(points[i]));
    if (path_)
        *path_ = path;
    else
        strokePath(path);
    return true;
}

bool DeviceContext::polyBezier(std::span<const Point> points)
{
    record("PolyBezier", points, pointArgs(points));
    if (shouldFail("PolyBezier") || points.empty() || (points.size() - 1) % 3 != 0)
        return false;
    QPainterPath path = figureFrom(points[0]);
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(centre(points[i]), centre(points[i + 1]), centre(points[i + 2]));
    if (path_)
        *path_ = path;
    else
        strokePath(path);
    return true;
}

bool DeviceContext::polygon(std::span<const Point> points)
{
    record("Polygon", points, pointArgs(points));
    if (shouldFail("Polygon") || points.size() < 2)
        return false;
    QPolygonF poly;
    for (const Point& p : points)
        poly << centre(p);
    if (path_) {
        path_->addPolygon(poly);
        path_->closeSubpath();
        return true;
    }
    if (!painter_)
        return true;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(poly);
    path.closeSubpath();
    fillArea(path);
    strokePath(path);
    return true;
}

bool DeviceContext::rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    record("Rectangle", {}, {left, top, right, bottom});
    if (shouldFail("Rectangle"))
        return false;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (!painter_ || right - left < 1 || bottom - top < 1)
        return true;
    if (!brush_.null)
        painter_->fillRect(QRect(left, top, right - left, bottom - top), toQColor(brush_.color));
    if (!pen_.null) {
        QPainterPath path;
        path.addPolygon(QPolygonF({QPointF(left, top), QPointF(right - 1, top), QPointF(right - 1, bottom - 1),
                                   QPointF(left, bottom - 1), QPointF(left, top)}));
        path.closeSubpath();
        strokePath(path);
    }
    return true;
}

bool DeviceContext::ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    record("Ellipse", {}, {left, top, right, bottom});
    if (shouldFail("Ellipse"))
        return false;
    if (!painter_)
        return true;
    painter_->setRenderHint(QPainter::Antialiasing, antialias_);
    painter_->setPen(qpen());
    painter_->setBrush(brush_.null ? QBrush(Qt::NoBrush) : QBrush(toQColor(brush_.color)));
    painter_->drawEllipse(QRectF(left, top, right - left - 1, bottom - top - 1));
    return true;
}

bool DeviceContext::fillRect(const Rect& r, const Brush& brush)
{
    record("FillRect", {}, {r.left, r.top, r.right, r.bottom});
    if (shouldFail("FillRect"))
        return false;
    if (painter_ && !brush.null && r.width() > 0 && r.height() > 0)
        painter_->fillRect(QRect(r.left, r.top, r.width(), r.height()), toQColor(brush.color));
    return true;
}

bool DeviceContext::extFloodFill(int32_t x, int32_t y, COLORREF color, uint32_t fillType,
                                 const std::optional<Rect>& limit)
{
    Point seed{x, y};
    record("ExtFloodFill", std::span<const Point>(&seed, 1), {int64_t(color), int64_t(fillType)});
    if (shouldFail("ExtFloodFill") || !image_ || !painter_)
        return false;
    int x0 = 0, y0 = 0, x1 = image_->width(), y1 = image_->height();
    if (clip_) {
        x0 = std::max(x0, clip_->left);
        y0 = std::max(y0, clip_->top);
        x1 = std::min(x1, clip_->right);
        y1 = std::min(y1, clip_->bottom);
    }
    // The work stays inside the limit, so a small shape on a large page costs little; a
    // fill that reaches the limit's edge has escaped the outline.
    if (limit) {
        x0 = std::max(x0, limit->left);
        y0 = std::max(y0, limit->top);
        x1 = std::min(x1, limit->right);
        y1 = std::min(y1, limit->bottom);
    }
    if (x < x0 || y < y0 || x >= x1 || y >= y1)
        return false;
    const QRgb target = toQColor(color).rgb() & 0xFFFFFF;
    auto pixelAt = [&](int px, int py) {
        return reinterpret_cast<const QRgb*>(image_->constScanLine(py))[px] & 0xFFFFFF;
    };
    const bool border = fillType == FLOODFILLBORDER;
    auto fillable = [&](int px, int py) { return (pixelAt(px, py) == target) != border; };
    if (!fillable(x, y))
        return false;

    // Scan-line fill over 4-connected pixels; the spans are painted afterwards so that
    // the reading never sees its own fill.
    const int w = x1 - x0, h = y1 - y0;
    std::vector<uint8_t> done(size_t(w) * size_t(h), 0);
    auto isDone = [&](int px, int py) -> uint8_t& { return done[size_t(py - y0) * size_t(w) + size_t(px - x0)]; };
    std::vector<QRect> spans;
    std::vector<std::pair<int, int>> stack{{x, y}};
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        if (isDone(sx, sy) || !fillable(sx, sy))
            continue;
        int l = sx, r = sx;
        while (l - 1 >= x0 && !isDone(l - 1, sy) && fillable(l - 1, sy))
            --l;
        while (r + 1 < x1 && !isDone(r + 1, sy) && fillable(r + 1, sy))
            ++r;
        if (limit && (l <= limit->left || r >= limit->right - 1 || sy <= limit->top || sy >= limit->bottom - 1))
            return false;
        for (int i = l; i <= r; ++i)
            isDone(i, sy) = 1;
        spans.emplace_back(l, sy, r - l + 1, 1);
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < y0 || ny >= y1)
                continue;
            bool inRun = false;
            for (int i = l; i <= r; ++i) {
                const bool open = !isDone(i, ny) && fillable(i, ny);
                if (open && !inRun)
                    stack.emplace_back(i, ny);
                inRun = open;
            }
        }
    }
    if (!brush_.null) {
        const QColor c = toQColor(brush_.color);
        for (const QRect& s : spans)
            painter_->fillRect(s, c);
    }
    return true;
}

bool DeviceContext::beginPath()
{
    record("BeginPath", {});
    path_ = std::make_unique<QPainterPath>();
    path_->setFillRule(Qt::OddEvenFill);
    donePath_.reset();
    return true;
}

bool DeviceContext::endPath()
{
    record("EndPath", {});
    if (!path_)
        return false;
    donePath_ = std::move(path_);
    return true;
}

bool DeviceContext::usePath(const char* name, bool stroke)
{
    record(name, {});
    if (!donePath_)
        return false;
    QPainterPath path = *donePath_;
    donePath_.reset();
    path.closeSubpath();
    fillArea(path);
    if (stroke)
        strokePath(path);
    return true;
}

bool DeviceContext::fillPath() { return usePath("FillPath", false); }
bool DeviceContext::strokeAndFillPath() { return usePath("StrokeAndFillPath", true); }

// ---------------------------------------------------------------- images

namespace {

// One byte of a ternary raster operation: bit i of rop3 is the result for the pattern,
// source and destination bits (P << 2 | S << 1 | D) = i.
inline uint8_t rop3Byte(uint8_t rop3, uint8_t p, uint8_t s, uint8_t d)
{
    uint8_t out = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((rop3 >> i) & 1))
            continue;
        out |= uint8_t((i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d));
    }
    return out;
}

// For each of `count` destination cells, the source cell under its centre:
// first + floor((i + 0.5) * span / count); mirrored, the same cells in reverse order.
std::vector<int> nearestCells(int first, int span, int count, bool mirrored)
{
    std::vector<int> cells(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        cells[size_t(i)] = first + int(((2 * int64_t(i) + 1) * span) / (2 * int64_t(count)));
    if (mirrored)
        std::reverse(cells.begin(), cells.end());
    return cells;
}

// The source rectangle stretched (nearest pixel, COLORONCOLOR) to |dstW| x |dstH| as an
// RGB32 image, mirrored where the two sizes differ in sign. Only the pixels kept are read:
// a 12-megapixel picture drawn at screen size costs a screenful of reads, not a copy of the
// picture. Sources other than RGB32, RGB888 and Indexed8, or rectangles reaching outside the
// source (the outside reads as black), are converted first. Given a part of the stretched image
// (a rectangle of its pixels), only that part is made, exactly as in the whole.
QImage scaledSource(const QImage& src, const QRect& srcRect, int dstW, int dstH, const QRect& part = {})
{
    const QRect r = srcRect.normalized();
    const bool flipX = (srcRect.width() < 0) != (dstW < 0);
    const bool flipY = (srcRect.height() < 0) != (dstH < 0);
    const int w = std::abs(dstW), h = std::abs(dstH);
    const QRect all(0, 0, w, h);
    const bool whole = part.isNull() || part.contains(all);
    const QImage::Format format = src.format();
    const bool direct = src.rect().contains(r)
                        && (format == QImage::Format_RGB32 || format == QImage::Format_RGB888
                            || format == QImage::Format_Indexed8);
    // The whole of an RGB32 image at its own size is taken as it is (shared, not copied): a
    // composed page bitmap goes to the printer without a second page of memory.
    if (whole && direct && format == QImage::Format_RGB32 && !flipX && !flipY && r == src.rect()
        && w == r.width() && h == r.height())
        return src;
    const QImage base = direct ? src : src.copy(r).convertToFormat(QImage::Format_RGB32);
    const QRect area = direct ? r : base.rect();
    if (base.isNull() || area.isEmpty())
        return {};
    if (whole && !direct && !flipX && !flipY && w == area.width() && h == area.height())
        return base;
    const QRect made = whole ? all : part.intersected(all);
    if (made.isEmpty())
        return {};
    QImage out(made.width(), made.height(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    std::vector<int> cols = nearestCells(area.left(), area.width(), w, flipX);
    std::vector<int> rows = nearestCells(area.top(), area.height(), h, flipY);
    cols = std::vector<int>(cols.begin() + made.left(), cols.begin() + made.left() + made.width());
    rows = std::vector<int>(rows.begin() + made.top(), rows.begin() + made.top() + made.height());
    const int count = made.height();
    QList<QRgb> table = base.colorTable();
    table.resize(256, 0);
    for (QRgb& entry : table)
        entry |= 0xFF000000u;
    const QRgb* colours = table.constData();
    const int* col = cols.data();
    const size_t rowBytes = size_t(made.width()) * 4;
    for (int y = 0; y < count; ++y) {
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (y > 0 && rows[size_t(y)] == rows[size_t(y) - 1]) {
            std::memcpy(o, out.constScanLine(y - 1), rowBytes);
            continue;
        }
        const uchar* in = base.constScanLine(rows[size_t(y)]);
        switch (base.format()) {
        case QImage::Format_RGB32: {
            const auto* p = reinterpret_cast<const QRgb*>(in);
            for (int x = 0; x < made.width(); ++x)
                o[x] = p[col[x]];
            break;
        }
        case QImage::Format_RGB888:
            for (int x = 0; x < made.width(); ++x) {
                const uchar* p = in + size_t(col[x]) * 3;
                o[x] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            }
            break;
        default:   // Indexed8
            for (int x = 0; x < made.width(); ++x)
                o[x] = colours[in[col[x]]];
            break;
        }
    }
    return out;
}

// A stretch onto a device that keeps what it is given (a printer, a PDF) is handed over in
// tiles, each made as that part of the whole would be: a page bitmap composed at 150 dpi would
// otherwise become one page-sized copy at the printer's resolution (115 MB for Letter at
// 600 dpi). A tile is 400 pixels square: whole blocks of a device that compresses in blocks of
// 16 (as JPEG does), and whole points at the usual printer resolutions (150 to 1200 dpi), so
// that the tiles meet without a seam. False, with nothing drawn, where the stretch is small
// enough to be made whole.
bool stretchesInTiles(QPainter& painter, const QImage& src, const QRect& srcRect, const QRect& dst)
{
    constexpr int kTile = 400;
    constexpr int64_t kWholeBytes = 8 << 20;
    const int w = std::abs(dst.width()), h = std::abs(dst.height());
    const bool same = w == std::abs(srcRect.width()) && h == std::abs(srcRect.height())
                      && (srcRect.width() < 0) == (dst.width() < 0) && (srcRect.height() < 0) == (dst.height() < 0);
    if (src.isNull() || same || int64_t(w) * h * 4 <= kWholeBytes)
        return false;
    const QRect d = QRect(dst).normalized();
    for (int top = 0; top < h; top += kTile)
        for (int left = 0; left < w; left += kTile) {
            const QImage tile = scaledSource(src, srcRect, dst.width(), dst.height(), QRect(left, top, kTile, kTile));
            if (tile.isNull())
                return false;
            painter.drawImage(QPoint(d.left() + left, d.top() + top), tile);
        }
    return true;
}

} // namespace

bool DeviceContext::blitWithRop(const QRect& dst, const QImage& src, const QRect& srcRect, uint32_t rop)
{
    if (dst.width() == 0 || dst.height() == 0)
        return true;
    const QRect d = QRect(dst).normalized();
    const uint8_t rop3 = uint8_t((rop >> 16) & 0xFF);
    const bool usesSource = ((rop3 >> 2) & 0x33) != (rop3 & 0x33);
    const bool usesDest = ((rop3 >> 1) & 0x55) != (rop3 & 0x55);
    QImage s;
    if (usesSource && rop == SRCCOPY && painter_ && !image_ && stretchesInTiles(*painter_, src, srcRect, dst))
        return true;
    if (usesSource) {
        if (src.isNull())
            return false;
        s = scaledSource(src, srcRect, dst.width(), dst.height());
        if (s.isNull())
            return false;
        // A surface drawn onto itself reads from a copy.
        if (image_ && s.constBits() == std::as_const(*image_).constBits())
            s = s.copy();
    }
    if (!painter_)
        return true;
    if (rop == SRCCOPY) {
        painter_->drawImage(d.topLeft(), s);
        return true;
    }
    if (usesDest && !image_)
        return false;
    const QRect area = image_ ? d.intersected(QRect(0, 0, image_->width(), image_->height())) : d;
    if (area.isEmpty())
        return true;
    const QRgb pat = toQColor(brush_.color).rgb();
    QImage out(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        const QRgb* sRow = usesSource ? reinterpret_cast<const QRgb*>(s.constScanLine(y + area.top() - d.top())) : nullptr;
        const QRgb* dRow = usesDest ? reinterpret_cast<const QRgb*>(image_->constScanLine(y + area.top())) : nullptr;
        for (int x = 0; x < area.width(); ++x) {
            const QRgb sp = sRow ? sRow[x + area.left() - d.left()] : 0;
            const QRgb dp = dRow ? dRow[x + area.left()] : 0;
            o[x] = qRgb(rop3Byte(rop3, uint8_t(qRed(pat)), uint8_t(qRed(sp)), uint8_t(qRed(dp))),
                        rop3Byte(rop3, uint8_t(qGreen(pat)), uint8_t(qGreen(sp)), uint8_t(qGreen(dp))),
                        rop3Byte(rop3, uint8_t(qBlue(pat)), uint8_t(qBlue(sp)), uint8_t(qBlue(dp))));
        }
    }
    const QPainter::CompositionMode old = painter_->compositionMode();
    painter_->setCompositionMode(QPainter::CompositionMode_Source);
    painter_->drawImage(area.topLeft(), out);
    painter_->setCompositionMode(old);
    return true;
}

bool DeviceContext::stretchImage(int32_t dstX, int32_t dstY, int32_t dstW, int32_t dstH, const QImage& src,
                                 int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, uint32_t rop)
{
    record("StretchBlt", {}, {dstX, dstY, dstW, dstH, srcX, srcY, srcW, srcH, int64_t(rop)});
    if (shouldFail("StretchBlt"))
        return false;
    return blitWithRop(QRect(dstX, dstY, dstW, dstH), src, QRect(srcX, srcY, srcW, srcH), rop);
}

bool DeviceContext::stretchRGB(int32_t dstX, int32_t dstY, int32_t dstW, int32_t dstH, const uint8_t* rgb,
                               int32_t imgW, int32_t imgH, int32_t srcX, int32_t srcY, int32_t srcW,
                               int32_t srcH, uint32_t rop)
{
    QImage src;
    if (rgb && imgW > 0 && imgH > 0)
        src = QImage(rgb, imgW, imgH, imgW * 3, QImage::Format_RGB888);
    return stretchImage(dstX, dstY, dstW, dstH, src, srcX, srcY, srcW, srcH, rop);
}

bool DeviceContext::bitBlt(int32_t dstX, int32_t dstY, int32_t w, int32_t h, const DeviceContext& src,
                           int32_t srcX, int32_t srcY, uint32_t rop)
{
    return stretchBlt(dstX, dstY, w, h, src, srcX, srcY, w, h, rop);
}

bool DeviceContext::stretchBlt(int32_t dstX, int32_t dstY, int32_t dstW, int32_t dstH, const DeviceContext& src,
                               int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, uint32_t rop)
{
    record("StretchBlt", {}, {dstX, dstY, dstW, dstH, srcX, srcY, srcW, srcH, int64_t(rop)});
    if (shouldFail("StretchBlt"))
        return false;
    const QImage none;
    return blitWithRop(QRect(dstX, dstY, dstW, dstH), src.image_ ? *src.image_ : none,
                       QRect(srcX, srcY, srcW, srcH), rop);
}

} // namespace gdi
