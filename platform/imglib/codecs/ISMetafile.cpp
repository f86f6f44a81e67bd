// Windows and enhanced metafiles. Nothing on Linux writes them, so the writers are ours: a
// header and one bitmap record holding the 24-bit image (META_STRETCHDIB, EMR_STRETCHDIBITS).
// Reading: an enhanced metafile is played here onto a QImage (the bitmap records and the
// common drawing records; every other record, escapes and comments included, is skipped);
// a Windows metafile goes to ImageMagick's WMF coder.
#include "platform/imglib/codecs/ISCodecs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include "platform/SystemInfo.h"
#include "platform/imglib/ISPixels.h"
#include "platform/imglib/codecs/ISCodecsInternal.h"

namespace islib {

namespace {

using codec::In;
using codec::dibImage;

// ---- little-endian writing ----
struct Out {
    std::vector<uint8_t> b;
    void u16(uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
    void u32(uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
    void i32(int32_t v) { u32(uint32_t(v)); }
    // Overwrites four bytes that are already in the buffer and never grows it, so at + 4 must not
    // pass b.size(). The EMF writer uses it to fill in the file length, which is known only at the
    // end.
    void put32At(size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i)); }
};

constexpr uint32_t kSrcCopy = 0x00CC0020;

// A bottom-up 24-bit DIB (BITMAPINFOHEADER, then BGR rows padded to 4 bytes).
void appendDib(Out& o, const uint8_t* rgb, int32_t w, int32_t h)
{
    // Rounds the row up to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives
    // 16.
    const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    // The positive height is what marks the rows as bottom-up. 3780 pixels per metre is about 96
    // DPI.
    o.u32(40); o.i32(w); o.i32(h); o.u16(1); o.u16(24); o.u32(0);
    o.u32(uint32_t(stride * size_t(h))); o.i32(3780); o.i32(3780); o.u32(0); o.u32(0);
    const size_t start = o.b.size();
    // Growing the buffer with zeros also fills the padding at the end of each row, which the loop
    // below never touches.
    o.b.resize(start + stride * size_t(h), 0);
    for (int32_t y = 0; y < h; ++y) {
        // File row y comes from image row h - 1 - y, so with three rows the first one written is
        // image row 2. The source rows are tightly packed, without padding.
        const uint8_t* in = rgb + size_t(h - 1 - y) * size_t(w) * 3;
        uint8_t* out = o.b.data() + start + size_t(y) * stride;
        for (int32_t x = 0; x < w; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
}

// Must give exactly the number of bytes appendDib adds, because both writers put it into their
// record sizes before the bitmap is written. A 2 x 2 image gives 40 + 8 * 2 = 56. The arithmetic
// is 64-bit so that large sides can be checked before anything is allocated.
uint64_t dibBytes(int32_t w, int32_t h)
{
    return 40 + ((uint64_t(w) * 3 + 3) & ~uint64_t(3)) * uint64_t(h);
}

// Red is in the low byte and blue in the third, so 0x0000FF is pure red. The top byte is ignored.
QColor colorRef(uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The part of the device context that a save record copies and a restore record brings back. The
// object tables and the device transform stay outside it, so a restore does not undo the creation
// or deletion of pens and brushes.
struct DcState {
    QPoint windowOrg {0, 0}, viewportOrg {0, 0};
    QSize windowExt {1, 1}, viewportExt {1, 1};
    int mapMode = 1;
    QPen pen {Qt::black};
    QBrush brush {Qt::white};
    // Where the next line starts, in logical units. It is not a painter setting, so changing it
    // needs no applyState.
    QPointF current;
};

// Plays the records of an enhanced metafile onto the target in one pass. play works out the
// transform from device pixels to the target, then hands each record to record(), which changes
// the state or draws. The bytes and the target image are only referred to and must outlive the
// player.
class EmfPlayer {
public:
    EmfPlayer(In in, QImage& target) : in_(in), target_(target) {}

    bool play()
    {
        const uint64_t total = in_.b.size();
        // The first record must be a header of at least 88 bytes, which is enough to hold the
        // device sizes read below, and carry the " EMF" signature at offset 40.
        if (in_.u32(0) != 1 || in_.u32(4) < 88 || in_.u32(40) != 0x464D4520)
            return false;
        // The picture frame (0.01 mm) in reference-device pixels, mapped onto the target.
        const double devW = in_.i32(72), devH = in_.i32(76), mmW = in_.i32(80), mmH = in_.i32(84);
        QRectF frame;
        if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0) {
            // Pixels per 0.01 mm: a device of 1024 pixels over 271 mm gives 1024 / 27100, about
            // 0.0378. The frame's right and bottom edges are inclusive, hence the + 1.
            const double sx = devW / (mmW * 100.0), sy = devH / (mmH * 100.0);
            frame = QRectF(QPointF(in_.i32(24) * sx, in_.i32(28) * sy), QPointF((in_.i32(32) + 1) * sx, (in_.i32(36) + 1) * sy));
        }
        // The bounds are exact device pixels where the frame's 0.01 mm only come near them.
        const QRectF bounds(QPointF(in_.i32(8), in_.i32(12)), QPointF(in_.i32(16) + 1.0, in_.i32(20) + 1.0));
        const bool boundsValid = bounds.width() > 0 && bounds.height() > 0;
        // The bounds replace the frame when it is empty or when all four edges agree to within a
        // pixel. A 100-pixel-wide image from ISWriteRGBToEMF has a frame ending at 2645, which
        // comes to 99.98 pixels; the bounds give exactly 100, so the picture is not resampled by a
        // fraction of a pixel.
        if (!(frame.width() > 0 && frame.height() > 0)
            || (boundsValid && std::abs(frame.left() - bounds.left()) < 1 && std::abs(frame.top() - bounds.top()) < 1
                && std::abs(frame.right() - bounds.right()) < 1 && std::abs(frame.bottom() - bounds.bottom()) < 1))
            frame = bounds;
        if (!(frame.width() > 0 && frame.height() > 0))
            return false;
        // Qt applies the left factor first: the frame's corner is moved to the origin, then the
        // frame is stretched to fill the target, each axis on its own scale.
        device_ = QTransform::fromTranslate(-frame.left(), -frame.top())
                  * QTransform::fromScale(target_.width() / frame.width(), target_.height() / frame.height());

        QPainter painter(&target_);
        // The painter lives on this stack frame, so painter_ and the methods that use it are
        // usable only while play runs.
        painter_ = &painter;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Puts the default pen, brush and mapping into the painter, for files that draw before
        // they set any state.
        applyState();
        uint64_t at = 0;
        int records = 0;
        // Eight bytes are the type and size that every record starts with. The condition also
        // keeps total - at below from wrapping.
        while (at + 8 <= total && records < kMaxRecords) {
            const uint32_t type = in_.u32(at);
            const uint32_t size = in_.u32(at + 4);
            // A size of 0 would keep the loop on the same record, and one beyond the end means a
            // truncated file. Either ends the playing, but what has been drawn so far is kept and
            // play still succeeds.
            if (size < 8 || size % 4 != 0 || size > total - at)
                break;
            if (type == 14)   // EMR_EOF
                break;
            record(type, at, size);
            at += size;
            ++records;
        }
        painter.end();
        return true;
    }

private:
    static constexpr int kMaxRecords = 1 << 20;

    // Rebuilds the painter's transform, pen and brush from s_. Every record that changes one of
    // these must call it, or later drawing uses the old values.
    void applyState()
    {
        QTransform logical = QTransform::fromTranslate(-s_.windowOrg.x(), -s_.windowOrg.y());
        // Only mapping modes 7 and 8 (isotropic and anisotropic) scale by the extents; in the
        // others one logical unit is one device pixel. With a window extent of 200 and a viewport
        // extent of 100, x = 50 lands on 25. A zero window extent would divide by zero, so the
        // scaling is left out.
        if ((s_.mapMode == 7 || s_.mapMode == 8) && s_.windowExt.width() != 0 && s_.windowExt.height() != 0)
            logical *= QTransform::fromScale(double(s_.viewportExt.width()) / s_.windowExt.width(),
                                             double(s_.viewportExt.height()) / s_.windowExt.height());
        logical *= QTransform::fromTranslate(s_.viewportOrg.x(), s_.viewportOrg.y());
        // Logical units become device pixels first, and only then target pixels.
        painter_->setTransform(logical * device_);
        painter_->setPen(s_.pen);
        painter_->setBrush(s_.brush);
    }

    QPointF point(uint64_t at) const { return QPointF(in_.i32(at), in_.i32(at + 4)); }
    // Normalized because a file may give the corners in either order.
    QRectF box(uint64_t at) const { return QRectF(point(at), point(at + 8)).normalized(); }

    // Reads the point list of a polygon or polyline record; small means 16-bit coordinates. The
    // caller must have checked that size is at least 28, or size - 28 wraps round.
    QPolygonF polygon(uint64_t at, uint32_t size, bool small) const
    {
        const uint32_t count = in_.u32(at + 24);
        const uint64_t each = small ? 4 : 8;
        QPolygonF poly;
        // The count comes from the file, so it is checked against the record before any point is
        // read: a 60-byte record has room for four 8-byte points. The product is 64-bit, since a
        // huge count could wrap to a small number in 32 bits. A list that does not fit draws
        // nothing.
        if (uint64_t(count) * each > size - 28)
            return poly;
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t p = at + 28 + i * each;
            poly << (small ? QPointF(in_.i16(p), in_.i16(p + 2)) : point(p));
        }
        return poly;
    }

    void selectObject(uint32_t handle)
    {
        // The high bit marks a stock object, which needs no create record. Numbers not listed
        // here, such as the stock fonts, leave the state as it is.
        if (handle & 0x80000000u) {
            switch (handle & 0x7FFFFFFF) {
            case 0: s_.brush = QBrush(Qt::white); break;
            case 1: s_.brush = QBrush(QColor(192, 192, 192)); break;
            case 2: s_.brush = QBrush(QColor(128, 128, 128)); break;
            case 3: s_.brush = QBrush(QColor(64, 64, 64)); break;
            case 4: s_.brush = QBrush(Qt::black); break;
            case 5: s_.brush = QBrush(Qt::NoBrush); break;
            case 6: s_.pen = QPen(Qt::white); break;
            case 7: s_.pen = QPen(Qt::black); break;
            case 8: s_.pen = QPen(Qt::NoPen); break;
            default: break;
            }
        } else if (auto it = pens_.find(handle); it != pens_.end()) {
            s_.pen = it->second;
        } else if (auto jt = brushes_.find(handle); jt != brushes_.end()) {
            // A handle is in at most one of the two tables, because creating an object erases the
            // handle from the other one. An unknown handle changes nothing.
            s_.brush = jt->second;
        }
        applyState();
    }

    void drawDib(const QRectF& dest, const QRect& src, uint64_t rec, uint64_t offBmi, uint64_t cbBmi,
                 uint64_t offBits, uint64_t cbBits)
    {
        // The offsets in a record count from the record's own start. They are widened to 64 bits,
        // so adding rec cannot wrap.
        const QImage image = dibImage(in_, rec + offBmi, cbBmi, rec + offBits, cbBits);
        if (image.isNull())
            return;
        // A source rectangle with no width or height is not valid to Qt; the whole bitmap is drawn
        // then.
        painter_->drawImage(dest, image, src.isValid() ? src : image.rect());
    }

    void record(uint32_t type, uint64_t at, uint32_t size)
    {
        // True when the record is at least n bytes long. Each case asks this before reading its
        // fields, so that they are not taken from the following record; play has already checked
        // that the record lies within the file.
        auto need = [&](uint32_t n) { return size >= n; };
        switch (type) {
        // Types 9 to 12 set the window extent and origin, then the viewport extent and origin; 17
        // sets the mapping mode.
        case 9: if (need(16)) { s_.windowExt = QSize(in_.i32(at + 8), in_.i32(at + 12)); applyState(); } break;
        case 10: if (need(16)) { s_.windowOrg = QPoint(in_.i32(at + 8), in_.i32(at + 12)); applyState(); } break;
        case 11: if (need(16)) { s_.viewportExt = QSize(in_.i32(at + 8), in_.i32(at + 12)); applyState(); } break;
        case 12: if (need(16)) { s_.viewportOrg = QPoint(in_.i32(at + 8), in_.i32(at + 12)); applyState(); } break;
        case 17: if (need(12)) { s_.mapMode = in_.i32(at + 8); applyState(); } break;
        // The cap keeps a file that saves without ever restoring from using up memory.
        case 33: if (saved_.size() < 1024) saved_.push_back(s_); break;
        case 34:
            if (need(12)) {
                const int32_t rel = in_.i32(at + 8);
                // Only relative restores are followed: -1 is the latest save. With three saved
                // states, -2 takes index 1 and drops that entry and the one above it. The value is
                // widened before it is negated, because the lowest int32_t has no positive
                // counterpart.
                if (rel < 0 && size_t(-int64_t(rel)) <= saved_.size()) {
                    const size_t index = saved_.size() - size_t(-int64_t(rel));
                    s_ = saved_[index];
                    saved_.resize(index);
                    applyState();
                }
            }
            break;
        case 37: if (need(12)) selectObject(in_.u32(at + 8)); break;
        case 38:
            if (need(28)) {
                const uint32_t style = in_.u32(at + 12);
                QPen pen(colorRef(in_.u32(at + 24)));
                // Only the x part of the width is used, in logical units. Qt draws a pen of width
                // 0 as a one-pixel line whatever the scale.
                pen.setWidthF(std::clamp(in_.i32(at + 16), 0, 10000));
                // The low four bits hold the line style, and 5 is the null pen. Dashed and dotted
                // styles are drawn solid.
                if ((style & 0xF) == 5)
                    pen.setStyle(Qt::NoPen);
                if (pens_.size() < 65536)
                    pens_[in_.u32(at + 8)] = pen;
                brushes_.erase(in_.u32(at + 8));
            }
            break;
        case 39:
            if (need(24)) {
                const uint32_t style = in_.u32(at + 12);
                // Style 1 is the hollow brush. Every other style, hatches included, becomes a
                // solid fill of the brush's colour.
                if (brushes_.size() < 65536)
                    brushes_[in_.u32(at + 8)] = style == 1 ? QBrush(Qt::NoBrush) : QBrush(colorRef(in_.u32(at + 16)));
                pens_.erase(in_.u32(at + 8));
            }
            break;
        // The state holds copies of the pen and brush, so deleting a selected object does not
        // change the drawing that follows.
        case 40: if (need(12)) { pens_.erase(in_.u32(at + 8)); brushes_.erase(in_.u32(at + 8)); } break;
        case 27: if (need(16)) s_.current = point(at + 8); break;
        case 54:
            if (need(16)) {
                const QPointF to = point(at + 8);
                painter_->drawLine(s_.current, to);
                s_.current = to;
            }
            break;
        case 42: if (need(24)) painter_->drawEllipse(box(at + 8)); break;
        case 43: if (need(24)) painter_->drawRect(box(at + 8)); break;
        // Types 86 and 87 are the 16-bit forms of polygon (3) and polyline (4).
        case 3: case 86: if (need(28)) painter_->drawPolygon(polygon(at, size, type == 86)); break;
        case 4: case 87: if (need(28)) painter_->drawPolyline(polygon(at, size, type == 87)); break;
        case 76: case 77: // EMR_BITBLT, EMR_STRETCHBLT
            if (need(100)) {
                const QRectF dest(in_.i32(at + 24), in_.i32(at + 28), in_.i32(at + 32), in_.i32(at + 36));
                const uint32_t cbBmi = in_.u32(at + 88);
                // A blit that carries no bitmap is drawn as a fill with the current brush.
                if (cbBmi == 0) {
                    painter_->fillRect(dest, s_.brush);
                } else {
                    // EMR_BITBLT has no source size of its own, so the destination's is taken.
                    // EMR_STRETCHBLT adds one in the eight bytes after offset 100, which is why it
                    // needs 108 bytes.
                    QRect src(in_.i32(at + 44), in_.i32(at + 48), in_.i32(at + 32), in_.i32(at + 36));
                    if (type == 77 && need(108))
                        src.setSize(QSize(in_.i32(at + 100), in_.i32(at + 104)));
                    drawDib(dest, src, at, in_.u32(at + 84), cbBmi, in_.u32(at + 92), in_.u32(at + 96));
                }
            }
            break;
        case 80:   // EMR_SETDIBITSTODEVICE: drawn at the source's size
        case 81:   // EMR_STRETCHDIBITS: drawn at its own destination size
            if (need(type == 81 ? 80 : 76)) {
                // The destination size is at offset 72 for the stretching record. The other one
                // has no such field, and the source size at offset 40 serves for both.
                const uint64_t sizeAt = type == 81 ? 72 : 40;
                const QRectF dest(in_.i32(at + 24), in_.i32(at + 28), in_.i32(at + sizeAt), in_.i32(at + sizeAt + 4));
                drawDib(dest, QRect(in_.i32(at + 32), in_.i32(at + 36), in_.i32(at + 40), in_.i32(at + 44)),
                        at, in_.u32(at + 48), in_.u32(at + 52), in_.u32(at + 56), in_.u32(at + 60));
            }
            break;
        default:
            break;   // unknown records, comments and escapes are never acted on
        }
    }

    In in_;
    QImage& target_;
    QPainter* painter_ = nullptr;
    // From device pixels to target pixels. It is set once in play, before the first applyState.
    QTransform device_;
    DcState s_;
    std::vector<DcState> saved_;
    std::map<uint32_t, QPen> pens_;
    std::map<uint32_t, QBrush> brushes_;
};

bool isEmf(std::span<const uint8_t> bytes)
{
    const In in {bytes};
    return in.u32(0) == 1 && in.u32(40) == 0x464D4520;
}

PixelBlock readEmf(std::span<const uint8_t> bytes, int32_t& width, int32_t& height,
                   int32_t defaultWidth, int32_t defaultHeight, uint32_t backColor)
{
    // The caller has already checked the size, so a null image here means that the memory could
    // not be had.
    QImage target(defaultWidth, defaultHeight, QImage::Format_RGB32);
    if (target.isNull()) {
        ISSetLastError(IS_ERR_MEMORY);
        return {};
    }
    // The background has to be there before playing, since the records paint over it and leave the
    // rest showing.
    target.fill(colorRef(backColor));
    EmfPlayer player(In {bytes}, target);
    if (!player.play()) {
        ISSetLastError(IS_ERR_INVALIDWMF);
        return {};
    }
    PixelBlock pixels = codec::rgbFromImage(target);
    if (!pixels)
        return {};
    width = defaultWidth;
    height = defaultHeight;
    return pixels;
}

// The sides are checked before dibBytes is called, so its casts to unsigned never see a negative
// number.
bool checkWriteArgs(const uint8_t* pixels, int32_t width, int32_t height, int32_t limit)
{
    if (!pixels || width <= 0 || height <= 0 || width > limit || height > limit
        || dibBytes(width, height) > kMaxBlockBytes) {
        ISSetLastError(IS_ERR_BADPARAM);
        return false;
    }
    return true;
}

} // namespace

PixelBlock ISReadMetafileToRGB(std::span<const uint8_t> bytes, int32_t& width, int32_t& height,
                               int32_t defaultWidth, int32_t defaultHeight, uint32_t backColor)
{
    // Cleared first, so that every failure below leaves a size of 0 x 0.
    width = height = 0;
    if (!codec::acceptableSize(defaultWidth, defaultHeight, IS_ERR_BADPARAM))
        return {};
    if (isEmf(bytes))
        return readEmf(bytes, width, height, defaultWidth, defaultHeight, backColor);
    return codec::readWmf(bytes, width, height, defaultWidth, defaultHeight, backColor);
}

// Gives the size in 0.01 mm for the three kinds of metafile: enhanced, placeable and plain. A kind
// that is not recognised, or that has no usable size, leaves w and h at 0 and is refused by the
// range check at the end.
bool ISGetMetafileSize(std::span<const uint8_t> bytes, int32_t& himetricWidth, int32_t& himetricHeight,
                       bool& enhanced)
{
    himetricWidth = himetricHeight = 0;
    const In in {bytes};
    enhanced = isEmf(bytes);
    double w = 0, h = 0;
    if (enhanced) {
        // The picture frame, inclusive, in hundredths of a millimetre.
        w = double(in.i32(32)) - in.i32(24) + 1;
        h = double(in.i32(36)) - in.i32(28) + 1;
    } else if (in.u32(0) == 0x9AC6CDD7u) {
        // Placeable: a bounding box in logical units and their count to the inch.
        const uint32_t perInch = uint32_t(in.i16(14)) & 0xFFFF;
        if (perInch > 0) {
            // An inch is 2540 hundredths of a millimetre: a box 1440 units wide at 1440 to the
            // inch gives 2540. The absolute value allows for a box with its corners swapped.
            w = std::abs(double(in.i16(10)) - in.i16(6)) * 2540.0 / perInch;
            h = std::abs(double(in.i16(12)) - in.i16(8)) * 2540.0 / perInch;
        }
    } else if ((in.i16(0) == 1 || in.i16(0) == 2) && in.i16(2) == 9) {
        // A plain Windows metafile knows no size of its own: its window extent, taken as
        // screen pixels.
        uint64_t at = 18;
        // Records start after the 18-byte header. Each begins with a 32-bit size in words and a
        // 16-bit function number, the six bytes asked for here.
        for (int records = 0; records < (1 << 20) && in.has(at, 6); ++records) {
            const uint64_t words = in.u32(at);
            const uint32_t function = uint32_t(in.i16(at + 4)) & 0xFFFF;
            // Three words are the least a record can have, and a size of 0 would never move on.
            // Function 0 ends the file.
            if (words < 3 || function == 0)
                break;
            if (function == 0x020C && words >= 5) {   // META_SETWINDOWEXT: height, width
                // Parameters are stored in reverse order, so the width follows the height. A width
                // of 96 at 96 DPI gives 2540. Extents may be negative to flip an axis.
                w = std::abs(double(in.i16(at + 8))) * 2540.0 / ScreenDpiX();
                h = std::abs(double(in.i16(at + 6))) * 2540.0 / ScreenDpiY();
                break;
            }
            at += words * 2;
        }
    }
    // Written as a negated test so that a NaN is refused too. The upper limit keeps the rounded
    // values well within int32_t.
    if (!(w >= 1 && h >= 1 && w <= 1e8 && h <= 1e8)) {
        ISSetLastError(IS_ERR_INVALIDWMF);
        return false;
    }
    himetricWidth = int32_t(std::lround(w));
    himetricHeight = int32_t(std::lround(h));
    return true;
}

// Draws the metafile once at its natural size for the screen, on white, and keeps the image
// together with the original bytes. Null on failure.
PictureRef ISMetafilePicture(std::vector<uint8_t> bytes)
{
    int32_t himetricWidth = 0, himetricHeight = 0;
    bool enhanced = false;
    if (!ISGetMetafileSize(bytes, himetricWidth, himetricHeight, enhanced))
        return nullptr;
    const auto pixels = [](int32_t himetric, int32_t dpi) {
        // 2540 at 96 DPI gives 96 pixels. At least one pixel is asked for, since a tiny picture
        // would round to 0 and be refused.
        return int32_t(std::max<long>(1, std::lround(himetric * double(dpi) / 2540.0)));
    };
    int32_t w = 0, h = 0;
    const PixelBlock shown = ISReadMetafileToRGB(bytes, w, h, pixels(himetricWidth, ScreenDpiX()),
                                                 pixels(himetricHeight, ScreenDpiY()), 0xFFFFFF);
    if (!shown)
        return nullptr;
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) {
        ISSetLastError(IS_ERR_MEMORY);
        return nullptr;
    }
    ISRGBToDIB(shown.span(), w, h, {image.bits(), size_t(image.sizeInBytes())}, image.bytesPerLine());
    // The bytes are given away only here, after the size and the image have been read from them.
    return std::make_shared<const Picture>(enhanced ? Picture::EnhMetafile : Picture::Metafile, std::move(bytes),
                                           QSize(himetricWidth, himetricHeight), std::move(image));
}

bool ISWriteRGBToWMF(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height, bool placeable)
{
    // Coordinates of a Windows metafile are 16-bit.
    if (!checkWriteArgs(pixels, width, height, 32767))
        return false;
    Out o;
    if (placeable) {
        // The key goes low word first, so ISGetMetafileSize reads it back as 0x9AC6CDD7. The box
        // is the image's size in pixels at 96 units to the inch.
        const uint16_t words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, uint16_t(width), uint16_t(height), 96, 0, 0};
        uint16_t checksum = 0;
        // The checksum is the XOR of the ten words before it.
        for (const uint16_t w : words)
            checksum ^= w;
        for (const uint16_t w : words)
            o.u16(w);
        o.u16(checksum);
    }
    // The sizes in the metafile's own header do not count the placeable header, so the check at
    // the end leaves it out as well.
    const size_t header = o.b.size();
    // Exact, because the bitmap's size is always a multiple of 4.
    const uint64_t dibWords = dibBytes(width, height) / 2;
    const uint64_t stretchWords = 3 + 2 + 1 + 8 + dibWords;   // size, function, rop, usage, 8 shorts
    // Header, the two window records, the bitmap record and the end record. A 2 x 2 image has 28
    // bitmap words, so the bitmap record takes 14 + 28 = 42 and the whole 9 + 5 + 5 + 42 + 3 = 64
    // words, or 128 bytes.
    const uint64_t totalWords = 9 + 5 + 5 + stretchWords + 3;
    // METAHEADER: memory metafile, 9-word header, version 3.0.
    o.u16(1); o.u16(9); o.u16(0x0300); o.u32(uint32_t(totalWords)); o.u16(0);
    // The header wants the size of the largest record, and the bitmap's always is.
    o.u32(uint32_t(stretchWords)); o.u16(0);
    o.u32(5); o.u16(0x020B); o.u16(0); o.u16(0);                             // SETWINDOWORG y, x
    o.u32(5); o.u16(0x020C); o.u16(uint32_t(height)); o.u16(uint32_t(width)); // SETWINDOWEXT h, w
    o.u32(uint32_t(stretchWords)); o.u16(0x0F43);                             // STRETCHDIB
    o.u32(kSrcCopy); o.u16(0);
    o.u16(uint32_t(height)); o.u16(uint32_t(width)); o.u16(0); o.u16(0);       // source h, w, y, x
    // The destination equals the source and also the window extent, so the image fills the window
    // exactly.
    o.u16(uint32_t(height)); o.u16(uint32_t(width)); o.u16(0); o.u16(0);       // dest h, w, y, x
    appendDib(o, pixels, width, height);
    o.u32(3); o.u16(0);                                                        // EOF
    // Compares the length declared in the header with what was really written, before anything
    // reaches dest.
    if (o.b.size() - header != totalWords * 2) {
        ISSetLastError(IS_ERR_INTERNAL);
        return false;
    }
    dest.append(o.b.data(), o.b.size());
    return true;
}

bool ISWriteRGBToEMF(ISDest& dest, const uint8_t* pixels, int32_t width, int32_t height)
{
    if (!checkWriteArgs(pixels, width, height, 1 << 20))
        return false;
    // Reference device: 96 pixels an inch, so the frame is the image's size at 96 DPI.
    const int32_t devW = 1024, devH = 768;
    const int32_t mmW = 271, mmH = 203;   // 1024 and 768 pixels at 96 DPI, in millimetres
    // The inclusive far edge of the frame in 0.01 mm: 1024 pixels give 27100 - 1 = 27099. The
    // reader adds the 1 back.
    const auto frame = [](int32_t pixels, int32_t dev, int32_t mm) {
        return int32_t(std::llround(double(pixels) * mm * 100.0 / dev)) - 1;
    };
    Out o;
    // EMR_HEADER
    o.u32(1); o.u32(88);
    o.i32(0); o.i32(0); o.i32(width - 1); o.i32(height - 1);
    o.i32(0); o.i32(0); o.i32(frame(width, devW, mmW)); o.i32(frame(height, devH, mmH));
    o.u32(0x464D4520); o.u32(0x10000);
    // The file length belongs here, at offset 48. A zero holds the place until the last record is
    // written.
    const size_t bytesAt = o.b.size();
    o.u32(0); o.u32(3); o.u16(1); o.u16(0); o.u32(0); o.u32(0); o.u32(0);
    // These four end at byte 88, the header size given above, and are what EmfPlayer::play reads
    // from offset 72 on.
    o.i32(devW); o.i32(devH); o.i32(mmW); o.i32(mmH);
    // EMR_STRETCHDIBITS
    const uint64_t dib = dibBytes(width, height);
    // 80 bytes of fixed fields, then the bitmap. The offsets written below follow from it: the
    // bitmap header at 80 and the pixels at 80 + 40 = 120.
    const uint64_t recordSize = 80 + dib;
    o.u32(81); o.u32(uint32_t(recordSize));
    o.i32(0); o.i32(0); o.i32(width - 1); o.i32(height - 1);
    o.i32(0); o.i32(0); o.i32(0); o.i32(0); o.i32(width); o.i32(height);
    o.u32(80); o.u32(40); o.u32(120); o.u32(uint32_t(dib - 40));
    o.u32(0); o.u32(kSrcCopy); o.i32(width); o.i32(height);
    appendDib(o, pixels, width, height);
    // EMR_EOF
    o.u32(14); o.u32(20); o.u32(0); o.u32(16); o.u32(20);
    // For a 2 x 2 image this is 88 + 136 + 20 = 244.
    o.put32At(bytesAt, uint32_t(o.b.size()));
    dest.append(o.b.data(), o.b.size());
    return true;
}

} // namespace islib
