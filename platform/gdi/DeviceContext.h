#pragma once
// A device context in the manner of the Windows GDI, drawn with QPainter. Every drawing
// routine of the program (shapes, text, page composition, blits of images) works on one of
// these, whatever the surface is:
//  - an image (QImage): readable, so flood fill and reading pixels back work; a GDI memory
//    context with a bitmap selected is a context over that bitmap's image;
//  - a widget's backing image (the widget paints that image in its paint event);
//  - a printer (QPrinter) or any other paint device: drawing only;
//  - a painter that someone else holds (a paint event): readable when it paints an image.
//
// Coordinates are device pixels (GDI's MM_TEXT): x to the right, y down, pixel (x, y) is the
// unit square to the right of and below the point. Colours are COLORREF values 0x00BBGGRR.
// GDI objects (pens, brushes, fonts) are plain values here; selecting one returns the one it
// replaces, so a caller restores the context as it would in GDI, and nothing needs deleting.
//
// Drawing calls answer false where the GDI call would answer 0 (a bad point count, a flood
// fill that cannot start, no readable surface). A recording mode keeps each drawing call
// with its arguments, so tests can check the exact calls a drawing routine makes.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>

#include "platform/SystemInfo.h"
#include "platform/imglib/ISLib.h"

class QPaintDevice;

namespace gdi {

using COLORREF = uint32_t;

inline constexpr uint8_t GetRValue(COLORREF c) { return uint8_t(c & 0xFF); }
inline constexpr uint8_t GetGValue(COLORREF c) { return uint8_t((c >> 8) & 0xFF); }
inline constexpr uint8_t GetBValue(COLORREF c) { return uint8_t((c >> 16) & 0xFF); }
inline constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }

struct Point {
    int32_t x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Left, top inclusive; right, bottom exclusive (as in GDI).
struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int32_t cx = 0, cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A solid pen (PS_SOLID). Width 0 and 1 draw one pixel wide; wider pens are geometric
// pens with round caps and joins, centred on the path. A null pen draws nothing.
struct Pen {
    COLORREF color = 0;
    int32_t width = 1;
    bool null = false;
    static Pen solid(int32_t width, COLORREF color) { return Pen{color, width, false}; }
    static Pen none() { return Pen{0, 0, true}; }
};

// A solid brush; a null brush (NULL_BRUSH, hollow) fills nothing.
struct Brush {
    COLORREF color = 0xFFFFFF;
    bool null = false;
    static Brush solid(COLORREF color) { return Brush{color, false}; }
    static Brush none() { return Brush{0, true}; }
};

// The font record (LOGFONT). height > 0 asks for that cell height (ascent + descent),
// height < 0 for that character (em) height, 0 for a default size. Escapement is the
// angle of the baseline in tenths of a degree, counter-clockwise.
struct LogFont {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;          // 0 = default (400), 100..900
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 1;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::string faceName;        // UTF-8; empty = the default face
    friend bool operator==(const LogFont&, const LogFont&) = default;
};

// A font made from a record (CreateFontIndirect). The Qt font is resolved for a given
// device resolution when selected into a context.
struct Font {
    LogFont logFont;
    bool valid = false;          // false: the context's stock font
    static Font fromLogFont(const LogFont& lf) { return Font{lf, true}; }
    friend bool operator==(const Font&, const Font&) = default;
};

// Characters to be drawn each at a point of its own (PolyTextOut with one character a string),
// ready as glyphs: every character is shaped alone, as textOut of that character by itself
// shapes it, so nothing joins, kerns or forms a ligature across characters. Made by
// DeviceContext::shapeCharacters for the font, resolution and smoothing of that context, and
// worth keeping while the contexts it is drawn on resolve their font the same way (fits).
class PolyText {
public:
    size_t size() const { return characters_.size(); }

private:
    friend class DeviceContext;
    // Consecutive glyphs of one font, in the order of their characters.
    struct Stretch {
        QGlyphRun run;                      // the glyphs and their font; placed at each drawing
        QList<quint32> glyphs;              // the glyphs while the text is shaped
        std::vector<uint32_t> character;    // the character each glyph belongs to
        std::vector<QPointF> offset;        // each glyph from its character's left on the baseline
    };
    Font font_;
    int32_t dpiY_ = 0;
    bool antialias_ = true;
    std::vector<std::string> characters_;
    std::vector<Stretch> stretches_;
};

struct TextMetrics {
    int32_t height = 0, ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int32_t aveCharWidth = 0, maxCharWidth = 0;
};

// DrawText format flags used by the program.
enum : uint32_t {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
};

enum : uint32_t { ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4 };
enum : int32_t { TRANSPARENT = 1, OPAQUE = 2 };
enum : int32_t { MM_TEXT = 1 };
enum : int32_t { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };
enum : uint32_t { FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1 };

// The fifteen named raster operations (ternary ROP codes).
enum : uint32_t {
    BLACKNESS = 0x00000042,
    NOTSRCERASE = 0x001100A6,
    NOTSRCCOPY = 0x00330008,
    SRCERASE = 0x00440328,
    DSTINVERT = 0x00550009,
    PATINVERT = 0x005A0049,
    SRCINVERT = 0x00660046,
    SRCAND = 0x008800C6,
    MERGEPAINT = 0x00BB0226,
    MERGECOPY = 0x00C000CA,
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,
    PATCOPY = 0x00F00021,
    PATPAINT = 0x00FB0A09,
    WHITENESS = 0x00FF0062,
};
bool IsNamedRasterOp(uint32_t rop);

// GetDeviceCaps indexes the program reads.
enum : int32_t {
    BITSPIXEL = 12, PLANES = 14, RASTERCAPS = 38, LOGPIXELSX = 88, LOGPIXELSY = 90,
    HORZRES = 8, VERTRES = 10, PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113,
};

// One recorded drawing call: its GDI name, its points and its other arguments in order.
struct RecordedCall {
    std::string name;
    std::vector<Point> points;
    std::vector<int64_t> args;
    std::string text;
};

// The page of a printer: the sheet, and where on it the printable area lies, in device
// pixels. The printable area is the surface a printer context draws on.
struct PageGeometry {
    int32_t paperWidth = 0, paperHeight = 0;
    int32_t offsetX = 0, offsetY = 0;          // printable area's top-left corner on the sheet
    int32_t printableWidth = 0, printableHeight = 0;
    int32_t dpiX = 0, dpiY = 0;
};

class DeviceContext {
public:
    // Draws on an image the caller keeps alive for the context's life. The image is
    // converted to a 32-bit format first when it is not one.
    explicit DeviceContext(QImage& image);
    // Draws on any paint device (printer, widget, pixmap); readable only when it is an image.
    explicit DeviceContext(QPaintDevice& device);
    // Draws with a painter that is already active (a paint event); its state is restored
    // when the context ends. Readable when the painter paints an image.
    explicit DeviceContext(QPainter& painter);
    // A memory context (CreateCompatibleDC + CreateCompatibleBitmap) owning a white image
    // of the size, with the resolution of the reference (the screen when null).
    static std::unique_ptr<DeviceContext> createMemory(int32_t width, int32_t height,
                                                       const DeviceContext* reference = nullptr);
    // A context with no surface: it keeps state and records calls, and answers as a
    // context of the given size and resolution would (for tests of drawing routines).
    static std::unique_ptr<DeviceContext> createRecordingOnly(int32_t width, int32_t height,
                                                              int32_t dpi = 96);
    // A context over a device that paints only between beginPainting and endPainting (a
    // printer between the start and the end of a document); meanwhile it answers
    // GetDeviceCaps from the page geometry and measures text. Drawing calls outside a
    // document draw nothing. The device must outlive the context.
    static std::unique_ptr<DeviceContext> createDeferred(QPaintDevice& device, const PageGeometry& page);
    // The screen: a snapshot of the primary screen (white where none can be grabbed),
    // with the screen's resolution.
    static std::unique_ptr<DeviceContext> createScreen();

    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // --- the device ---
    int32_t width() const;                 // surface size in device pixels
    int32_t height() const;
    int32_t dpiX() const { return dpiX_; }
    int32_t dpiY() const { return dpiY_; }
    void setResolution(int32_t dpiX, int32_t dpiY);
    int32_t getDeviceCaps(int32_t index) const;
    // A deferred context: the page it answers for (after an orientation or paper change);
    // painting starts on its device, and ends (false: the device did not take it).
    void setPageGeometry(const PageGeometry& page);
    bool beginPainting();
    bool endPainting();
    bool isPainting() const { return painter_ != nullptr; }
    bool isReadable() const { return image_ != nullptr; }
    // The image drawn on, or null for a device that cannot be read back.
    QImage* image() { return image_; }
    const QImage* image() const { return image_; }
    QPainter* painter() { return painter_; }

    // Reading pixels back: COLORREF of a pixel (CLR_INVALID 0xFFFFFFFF outside or unreadable).
    COLORREF getPixel(int32_t x, int32_t y) const;
    bool setPixel(int32_t x, int32_t y, COLORREF color);
    // Packed 24-bit RGB rows (top row first, 3 bytes a pixel, no gap) of a rectangle of the
    // surface; parts outside the surface come out black. Empty block when unreadable.
    islib::PixelBlock readRGB(const Rect& r) const;

    // --- state ---
    Pen selectPen(const Pen& pen);
    Brush selectBrush(const Brush& brush);
    Font selectFont(const Font& font);
    const Pen& pen() const { return pen_; }
    const Brush& brush() const { return brush_; }
    const Font& font() const { return font_; }
    COLORREF setTextColor(COLORREF c);
    COLORREF setBkColor(COLORREF c);
    int32_t setBkMode(int32_t mode);
    int32_t setMapMode(int32_t mode);      // only MM_TEXT exists here; answers the old mode
    int32_t setStretchBltMode(int32_t mode);
    COLORREF textColor() const { return textColor_; }
    COLORREF bkColor() const { return bkColor_; }
    int32_t bkMode() const { return bkMode_; }
    // Antialiased lines and curves (GDI draws aliased; keep it off where a flood fill follows).
    bool setAntialias(bool on);
    bool antialias() const { return antialias_; }
    // Smoothed glyph edges; off gives two-colour text as on a monochrome bitmap.
    bool setTextAntialias(bool on);
    void setClipRect(const std::optional<Rect>& clip);

    // --- lines, curves, areas ---
    // Joined line segments; the last point's pixel is left out, as GDI does.
    bool polyline(std::span<const Point> points);
    // Cubic Bezier chain over 1 + 3k points.
    bool polyBezier(std::span<const Point> points);
    // Closed outline filled with the brush (alternate fill).
    bool polygon(std::span<const Point> points);
    // Outline with the pen, inside with the brush, covering the pixels left..right-1, top..bottom-1.
    bool rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool fillRect(const Rect& r, const Brush& brush);
    // Fills with the brush from the seed: FLOODFILLBORDER up to pixels of the colour,
    // FLOODFILLSURFACE over pixels of the colour. Fails on an unreadable surface, a seed
    // outside it, a seed of the border colour (or not of the surface colour). With a limit,
    // the fill works inside that rectangle only, and one that would reach its edge fails
    // too, painting nothing: the caller's outline did not enclose the seed.
    bool extFloodFill(int32_t x, int32_t y, COLORREF color, uint32_t fillType,
                      const std::optional<Rect>& limit = std::nullopt);
    // Path brackets (BeginPath / EndPath): between them polyline, polyBezier and polygon
    // add figures to the path instead of drawing; a call that starts where the figure
    // stands continues it (as PolylineTo would). fillPath fills the closed figures with
    // the brush, strokeAndFillPath also outlines them with the pen; both use up the path.
    bool beginPath();
    bool endPath();
    bool fillPath();
    bool strokeAndFillPath();

    // --- text ---
    TextMetrics getTextMetrics() const;
    std::string getTextFace() const;
    // GetTextExtentPoint32: width of the text on one line and the cell height.
    Size getTextExtent(const std::string& text) const;
    // The widths getTextExtent gives for the first k characters of the text, k = 0..n (n
    // characters, a character being one code point), measured with one font.
    std::vector<int32_t> getPrefixExtents(const std::string& text) const;
    // Spreads extra pixels over the spaces of the next text output (SetTextJustification).
    bool setTextJustification(int32_t extra, int32_t breakCount);
    // One line with its reference point (top-left of the first cell) at x, y, turned by
    // the font's escapement; background filled when the mode is OPAQUE.
    bool textOut(int32_t x, int32_t y, const std::string& text);
    // ExtTextOut with ETO_CLIPPED / ETO_OPAQUE and the rectangle (null: none).
    bool extTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect, const std::string& text);
    // The characters (as the caller splits the text) shaped with the selected font for
    // polyTextOut; fits tells whether a shaped text still suits the context's font.
    PolyText shapeCharacters(std::vector<std::string> characters) const;
    bool fits(const PolyText& text) const;
    // PolyTextOut with one character a string: character k with its reference point (top-left
    // of its cell) at (lefts[k], top), each drawn as textOut(lefts[k], top, character k) would
    // draw it, all of one font in one glyph run. A text that does not fit is shaped anew.
    bool polyTextOut(const PolyText& text, std::span<const int32_t> lefts, int32_t top);
    // DrawText(Ex): lines broken at line breaks (and between words with DT_WORDBREAK),
    // aligned in the rectangle, clipped to it unless DT_NOCLIP. With DT_CALCRECT nothing is
    // drawn and the rectangle becomes the laid-out size. Answers the text height.
    int32_t drawText(const std::string& text, Rect& rect, uint32_t format);

    // --- images ---
    // StretchDIBits / StretchBlt of a source image rectangle onto a destination rectangle
    // with a raster operation; negative source or destination sizes mirror. Rows of the
    // source are top-down. Scaling takes the nearest pixel (COLORONCOLOR).
    bool stretchImage(int32_t dstX, int32_t dstY, int32_t dstW, int32_t dstH,
                      const QImage& src, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                      uint32_t rop);
    // Packed 24-bit RGB pixels (the image buffer's layout) drawn the same way.
    bool stretchRGB(int32_t dstX, int32_t dstY, int32_t dstW, int32_t dstH,
                    const uint8_t* rgb, int32_t imgW, int32_t imgH,
                    int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, uint32_t rop);
    bool bitBlt(int32_t dstX, int32_t dstY, int32_t w, int32_t h,
                const DeviceContext& src, int32_t srcX, int32_t srcY, uint32_t rop);
    bool stretchBlt(int32_t dstX, int32_t dstY, int32_t dstW, int32_t dstH,
                    const DeviceContext& src, int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                    uint32_t rop);

    // --- recording ---
    void startRecording() { recording_ = true; calls_.clear(); }
    void stopRecording() { recording_ = false; }
    const std::vector<RecordedCall>& recordedCalls() const { return calls_; }
    // Makes the next call of that name answer failure without drawing (tests of the
    // callers' failure paths); with a skip, the calls of that name before it still succeed.
    void failNextCall(const std::string& name, int32_t skip = 0)
    {
        failNext_ = name;
        failSkip_ = skip;
    }
    // True once when failNextCall named this call: for calls made on the context from
    // outside (a printer's document calls).
    bool failsNow(const char* name) { return shouldFail(name); }

private:
    DeviceContext();
    void begin(QPaintDevice& device);
    void applyClip();
    bool shouldFail(const char* name);
    void record(const char* name, std::span<const Point> pts, std::vector<int64_t> args = {},
                std::string text = {});
    QPen qpen() const;
    // The Qt font of the selected font at this resolution and smoothing, with its metrics:
    // resolved on first use and kept until the font, the resolution or the smoothing changes.
    struct ResolvedFont {
        Font font;
        int32_t dpiY = 0;
        bool antialias = true;
        QFont qfont;
        QFontMetricsF metrics{QFont()};
        TextMetrics tm;
    };
    const ResolvedFont& resolvedFont() const;
    QPainterPath figureFrom(const Point& start) const;
    void strokePath(const QPainterPath& path);
    void fillArea(const QPainterPath& path);
    bool usePath(const char* name, bool stroke);
    bool blitWithRop(const QRect& dst, const QImage& src, const QRect& srcRect, uint32_t rop);
    void drawTextLine(double x, double y, const std::string& text, const QRect* clip, bool opaque);

    QPaintDevice* deferredDevice_ = nullptr;
    std::optional<PageGeometry> page_;
    std::unique_ptr<QImage> ownedImage_;
    std::unique_ptr<QPainter> ownedPainter_;
    QImage* image_ = nullptr;
    QPainter* painter_ = nullptr;
    bool externalPainter_ = false;
    int32_t width_ = 0, height_ = 0;
    int32_t dpiX_ = 96, dpiY_ = 96;

    Pen pen_;
    Brush brush_;
    Font font_;
    COLORREF textColor_ = 0;
    COLORREF bkColor_ = 0xFFFFFF;
    int32_t bkMode_ = OPAQUE;
    int32_t stretchMode_ = BLACKONWHITE;
    bool antialias_ = false;
    bool textAntialias_ = true;
    mutable std::optional<ResolvedFont> resolved_;
    std::optional<Rect> clip_;
    std::unique_ptr<QPainterPath> path_;   // open while a path bracket is
    std::unique_ptr<QPainterPath> donePath_;
    int32_t justifyExtra_ = 0;
    int32_t justifyBreaks_ = 0;

    bool recording_ = false;
    std::vector<RecordedCall> calls_;
    std::string failNext_;
    int32_t failSkip_ = 0;
};

} // namespace gdi
