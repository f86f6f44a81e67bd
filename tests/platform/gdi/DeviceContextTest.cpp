// The device context's GDI behaviour: pixel-exact lines and rectangles, flood fill, fonts
// by cell or em height, text layout, justification, turned text, raster operations.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/gdi/DeviceContext.h"
#include "common/DrawTestSupport.h"

using namespace gdi;

namespace {

// Draws through a device context onto small images and checks the pixels that result, mostly
// exactly and with a few pixels of tolerance for text. Canvas pairs a white image with a context
// on it, and the tests then ask for single pixels or for the extent and number of the inked ones.
// Text tests measure with the context's own metrics first and compare the drawn ink with them.
// Contexts on a printer, on a borrowed painter and without a surface to read are covered too,
// mainly for what they must refuse or give back.
struct Canvas {
    explicit Canvas(int w = 40, int h = 40) : img(w, h, QImage::Format_RGB32)
    {
        img.fill(Qt::white);
        dc = std::make_unique<DeviceContext>(img);
    }
    // Declared before dc because members are destroyed in reverse order: the context goes while
    // the image it draws on still exists.
    QImage img;
    std::unique_ptr<DeviceContext> dc;
};

// A positive height is the height of the whole cell, and escapement counts tenths of a degree. The
// background is made transparent so that only the glyphs leave ink.
void SelectArial(DeviceContext& dc, int32_t height, int32_t escapement = 0)
{
    LogFont lf;
    lf.faceName = "Arial";
    lf.height = height;
    lf.escapement = escapement;
    dc.selectFont(Font::fromLogFont(lf));
    dc.setBkMode(TRANSPARENT);
}

} // namespace

TEST(DeviceContext, PolylineLeavesOutItsLastPixel)
{
    Canvas c;
    c.dc->selectPen(Pen::solid(1, 0));
    // The corner at (10, 2) is painted because the second segment starts there. Only the very last
    // point is left out.
    const Point open[] = {{2, 2}, {10, 2}, {10, 8}};
    ASSERT_TRUE(c.dc->polyline(open));
    EXPECT_EQ(c.dc->getPixel(2, 2), 0u);
    EXPECT_EQ(c.dc->getPixel(10, 2), 0u);
    EXPECT_EQ(c.dc->getPixel(10, 7), 0u);
    EXPECT_EQ(c.dc->getPixel(10, 8), 0xFFFFFFu);
    // Columns 2 to 9 of the horizontal part make 8 pixels, rows 2 to 7 of the vertical part make
    // 6.
    EXPECT_EQ(InkCount(c.img), 8 + 6);

    // A polyline needs at least two points.
    const Point one[] = {{1, 1}};
    EXPECT_FALSE(c.dc->polyline(one));
    // A Bezier takes a start point and then three points for each curve, so three in all are
    // refused and four make one curve.
    const Point bad[] = {{1, 1}, {2, 2}, {3, 3}};
    EXPECT_FALSE(c.dc->polyBezier(bad));
    const Point bez[] = {{1, 20}, {5, 10}, {15, 10}, {20, 20}};
    EXPECT_TRUE(c.dc->polyBezier(bez));
}

TEST(DeviceContext, RectangleCoversExactlyItsPixels)
{
    Canvas c;
    // Colours have red in the low byte, as in GDI: the pen is red and the brush green.
    c.dc->selectPen(Pen::solid(1, 0x0000FF));
    c.dc->selectBrush(Brush::solid(0x00FF00));
    ASSERT_TRUE(c.dc->rectangle(5, 6, 15, 12));
    // Right and bottom are exclusive: columns 5 to 14 and rows 6 to 11, 10 x 6 = 60 pixels with
    // the outline inside them.
    EXPECT_EQ(InkBox(c.img), QRect(5, 6, 10, 6));
    EXPECT_EQ(InkCount(c.img), 60);
    EXPECT_EQ(c.dc->getPixel(5, 6), 0x0000FFu);
    EXPECT_EQ(c.dc->getPixel(14, 11), 0x0000FFu);
    EXPECT_EQ(c.dc->getPixel(9, 9), 0x00FF00u);
    // Reversed corners are the same rectangle.
    Canvas d;
    d.dc->selectBrush(Brush::solid(0x00FF00));
    d.dc->rectangle(15, 12, 5, 6);
    EXPECT_EQ(InkBox(d.img), QRect(5, 6, 10, 6));
}

TEST(DeviceContext, WidePensAreCentredWithRoundEnds)
{
    Canvas c;
    c.dc->selectPen(Pen::solid(5, 0));
    const Point line[] = {{10, 20}, {30, 20}};
    c.dc->polyline(line);
    const QRect ink = InkBox(c.img);
    // Five rows centred on y = 20 are 18 to 22.
    EXPECT_EQ(ink.top(), 18);
    EXPECT_EQ(ink.bottom(), 22);
    // The round end reaches past the starting point at x = 10, yet leaves the corner of the ink's
    // bounding box white.
    EXPECT_LE(ink.left(), 9);
    EXPECT_EQ(c.dc->getPixel(ink.left(), 18), 0xFFFFFFu);   // rounded, not square
}

TEST(DeviceContext, FloodFillStopsAtTheBorderColour)
{
    Canvas c;
    c.dc->selectPen(Pen::solid(1, 0x0000FF));
    // The first point is repeated to close the box. The pixel that the polyline leaves out at its
    // end is then (5, 5), already painted by the first side, so the border has no gap.
    const Point box[] = {{5, 5}, {20, 5}, {20, 20}, {5, 20}, {5, 5}};
    c.dc->polyline(box);
    c.dc->selectBrush(Brush::solid(0x00FF00));
    ASSERT_TRUE(c.dc->extFloodFill(10, 10, 0x0000FF, FLOODFILLBORDER));
    // The fill reaches the pixels next to the border inside the box, and those just outside it
    // stay white.
    EXPECT_EQ(c.dc->getPixel(6, 6), 0x00FF00u);
    EXPECT_EQ(c.dc->getPixel(19, 19), 0x00FF00u);
    EXPECT_EQ(c.dc->getPixel(4, 4), 0xFFFFFFu);
    EXPECT_EQ(c.dc->getPixel(21, 10), 0xFFFFFFu);

    // A seed on the border, off the surface, or a fill that would run past the limit fails
    // and paints nothing.
    EXPECT_FALSE(c.dc->extFloodFill(5, 10, 0x0000FF, FLOODFILLBORDER));
    EXPECT_FALSE(c.dc->extFloodFill(-1, 10, 0x0000FF, FLOODFILLBORDER));
    c.dc->selectBrush(Brush::solid(0));
    // The seed is in the open white area outside the box, where no border stops the fill before it
    // reaches the edge of the limit.
    EXPECT_FALSE(c.dc->extFloodFill(30, 30, 0x0000FF, FLOODFILLBORDER, Rect{22, 22, 38, 38}));
    EXPECT_EQ(c.dc->getPixel(30, 30), 0xFFFFFFu);

    // Surface fill: over the pixels of the colour only.
    ASSERT_TRUE(c.dc->extFloodFill(10, 10, 0x00FF00, FLOODFILLSURFACE));
    // The brush is black by now, so the green inside turns black while the red border keeps its
    // colour.
    EXPECT_EQ(c.dc->getPixel(10, 10), 0u);
    EXPECT_EQ(c.dc->getPixel(5, 5), 0x0000FFu);

    // A context that only records has no pixels to search, so a fill fails.
    auto rec = DeviceContext::createRecordingOnly(50, 50);
    EXPECT_FALSE(rec->extFloodFill(10, 10, 0, FLOODFILLBORDER));
}

TEST(DeviceContext, PositiveFontHeightIsTheCellAndNegativeTheEm)
{
    auto dc = DeviceContext::createMemory(10, 10);
    LogFont lf;
    lf.faceName = "Arial";
    lf.height = 40;
    dc->selectFont(Font::fromLogFont(lf));
    const TextMetrics cell = dc->getTextMetrics();
    // Height 40 includes the internal leading, so the letters themselves are smaller than 40.
    EXPECT_NEAR(cell.height, 40, 1);
    EXPECT_GT(cell.internalLeading, 0);
    // The face reported is the one really used in place of Arial, so this test depends on that
    // font being installed.
    EXPECT_EQ(dc->getTextFace(), "Liberation Sans");

    lf.height = -40;
    dc->selectFont(Font::fromLogFont(lf));
    const TextMetrics em = dc->getTextMetrics();
    // With -40 the cell less its internal leading is 40, which makes the whole cell taller than in
    // the first case.
    EXPECT_NEAR(em.height - em.internalLeading, 40, 1);
    EXPECT_GT(em.height, cell.height);

    lf.weight = 700;
    // Measured while the normal font is still selected. Changing lf has no effect on the context
    // until a font made from it is selected.
    const Size normal = dc->getTextExtent("Weighty words");
    dc->selectFont(Font::fromLogFont(lf));
    EXPECT_GT(dc->getTextExtent("Weighty words").cx, normal.cx);
    EXPECT_GT(dc->getTextExtent("Weighty words and more").cx, dc->getTextExtent("Weighty words").cx);
}

TEST(DeviceContext, DrawTextBreaksBetweenWordsAndMeasures)
{
    auto dc = DeviceContext::createMemory(400, 200);
    SelectArial(*dc, 20);
    const std::string text = "the quick brown fox jumps over the lazy dog";
    // The height of 0 does not matter: with DT_CALCRECT nothing is drawn, and the measured size is
    // written back into the rectangle.
    Rect r{0, 0, 120, 0};
    dc->drawText(text, r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_LE(r.right, 120);
    EXPECT_GT(r.right, 60);
    // Each line is 20 high, so the bottom is a multiple of 20. At this width the text takes at
    // least three lines.
    EXPECT_EQ(r.bottom % 20, 0);
    EXPECT_GE(r.bottom, 60);

    // Line breaks start lines; without word break each line is whole.
    Rect one{0, 0, 0, 0};
    // "\r\n" counts as one break just as "\n" does, which gives three lines of 20.
    dc->drawText("ab\r\ncd\nef", one, DT_NOPREFIX | DT_CALCRECT);
    EXPECT_EQ(one.bottom, 60);

    // A word wider than the box widens the measured rectangle.
    Rect narrow{0, 0, 10, 0};
    dc->drawText("extraordinarily", narrow, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_GT(narrow.right, 10);
    // The long word is not split, so it stays on a single line.
    EXPECT_EQ(narrow.bottom, 20);
}

TEST(DeviceContext, DrawTextAlignsEachLineInTheBox)
{
    for (uint32_t align : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
        QImage img(300, 100, QImage::Format_RGB32);
        img.fill(Qt::white);
        DeviceContext dc(img);
        SelectArial(dc, 20);
        Rect r{50, 10, 250, 90};
        dc.drawText("short", r, align | DT_WORDBREAK);
        const QRect ink = InkBox(img);
        ASSERT_FALSE(ink.isEmpty());
        // The box ends before column 250, so the last column that text may touch is 249.
        const int leftGap = ink.left() - 50, rightGap = 249 - ink.right();
        if (align == DT_LEFT)
            EXPECT_LE(leftGap, 3);
        else if (align == DT_RIGHT)
            EXPECT_LE(rightGap, 3);
        else
            EXPECT_NEAR(leftGap, rightGap, 4);
    }
}

TEST(DeviceContext, JustificationSpreadsTheExtraOverTheSpaces)
{
    QImage img(400, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    DeviceContext dc(img);
    SelectArial(dc, 20);
    const Size plain = dc.getTextExtent("one two three");
    // The text has two spaces, and the missing width up to 300 is shared between them, so the last
    // letter should end near column 299.
    dc.setTextJustification(300 - plain.cx, 2);
    Rect clip{0, 0, 400, 60};
    dc.extTextOut(0, 10, ETO_CLIPPED, &clip, "one two three");
    dc.setTextJustification(0, 2);
    const QRect ink = InkBox(img);
    EXPECT_NEAR(ink.right(), 299, 3);
    EXPECT_LE(ink.left(), 3);
}

TEST(DeviceContext, EscapementTurnsTextAboutItsReferencePoint)
{
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    DeviceContext dc(img);
    SelectArial(dc, 20, 900);
    // The extent is measured along the text whatever its angle, so cx becomes the height of the
    // ink once the text is turned.
    const Size ext = dc.getTextExtent("Upward");
    dc.textOut(100, 150, "Upward");
    const QRect ink = InkBox(img);
    // Counter-clockwise by 90 degrees: the text runs up from the point, its cell to the right.
    EXPECT_GE(ink.left(), 98);
    // The cell is 20 high and now lies sideways, from x = 100 to about 120.
    EXPECT_LE(ink.right(), 100 + 20 + 1);
    EXPECT_LE(ink.bottom(), 151);
    // The text starts at y = 150 and runs up by its own length.
    EXPECT_NEAR(ink.top(), 150 - ext.cx, 4);
}

TEST(DeviceContext, OpaqueBackgroundFillsTheTextCell)
{
    QImage img(200, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    DeviceContext dc(img);
    LogFont lf;
    lf.height = 20;
    dc.selectFont(Font::fromLogFont(lf));
    dc.setBkMode(OPAQUE);
    dc.setBkColor(0x00FF00);
    dc.textOut(10, 10, "A b");
    // This point lies in the corner of the cell, clear of the first letter, so it shows the
    // background colour.
    EXPECT_EQ(dc.getPixel(11, 11), 0x00FF00u);
    EXPECT_EQ(InkBox(img).top(), 10);
    EXPECT_NEAR(InkBox(img).height(), 20, 1);
}

TEST(DeviceContext, RasterOperationsCombineSourceAndDestination)
{
    QImage src(2, 1, QImage::Format_RGB32);
    src.setPixel(0, 0, qRgb(0xF0, 0x0F, 0xFF));
    src.setPixel(1, 0, qRgb(0x00, 0xFF, 0x33));
    // The expected value is for the first source pixel alone, the one that lands on (1, 1).
    struct Case { uint32_t rop; QRgb expect0; };
    const QRgb dst = qRgb(0xCC, 0xAA, 0x0F);
    // Worked for the red channel, source F0 on destination CC: AND gives C0, OR gives FC and XOR
    // gives 3C. MERGEPAINT inverts the source before the OR, so 0F with CC gives CF.
    const Case cases[] = {
        {SRCCOPY, qRgb(0xF0, 0x0F, 0xFF)},
        {SRCAND, qRgb(0xC0, 0x0A, 0x0F)},
        {SRCPAINT, qRgb(0xFC, 0xAF, 0xFF)},
        {SRCINVERT, qRgb(0x3C, 0xA5, 0xF0)},
        {NOTSRCCOPY, qRgb(0x0F, 0xF0, 0x00)},
        {DSTINVERT, qRgb(0x33, 0x55, 0xF0)},
        {BLACKNESS, qRgb(0, 0, 0)},
        {WHITENESS, qRgb(0xFF, 0xFF, 0xFF)},
        {MERGEPAINT, qRgb(0xCF, 0xFA, 0x0F)},
    };
    for (const Case& k : cases) {
        // Each operation needs a fresh destination, since most of them combine with what is
        // already there.
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(dst);
        DeviceContext dc(img);
        ASSERT_TRUE(dc.stretchImage(1, 1, 2, 1, src, 0, 0, 2, 1, k.rop)) << std::hex << k.rop;
        // The top byte of a 32-bit RGB pixel carries no colour, so it is masked off.
        EXPECT_EQ(img.pixel(1, 1) & 0xFFFFFF, k.expect0 & 0xFFFFFF) << std::hex << k.rop;
        EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, dst & 0xFFFFFF);
        EXPECT_TRUE(IsNamedRasterOp(k.rop));
    }
    EXPECT_FALSE(IsNamedRasterOp(0x123456));
}

TEST(DeviceContext, StretchTakesTheNearestPixelAndReadsBackAsRGB)
{
    const uint8_t rgb[] = {255, 0, 0, 0, 0, 255};   // red, blue
    QImage img(8, 2, QImage::Format_RGB32);
    img.fill(Qt::white);
    DeviceContext dc(img);
    // Two pixels stretched over eight columns get four each: 0 to 3 are red, 4 to 7 blue.
    ASSERT_TRUE(dc.stretchRGB(0, 0, 8, 2, rgb, 2, 1, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(dc.getPixel(3, 1), RGB(255, 0, 0));
    EXPECT_EQ(dc.getPixel(4, 0), RGB(0, 0, 255));
    const islib::PixelBlock block = dc.readRGB(Rect{2, 0, 6, 2});
    ASSERT_TRUE(block);
    // Columns 2 to 5 and rows 0 to 1 at three bytes a pixel make 24 bytes, with no padding between
    // rows.
    ASSERT_EQ(block.size(), 4u * 2 * 3);
    EXPECT_EQ(block.data()[0], 255);
    // Byte 11 is the blue of the fourth pixel, column 5, which lies in the blue half.
    EXPECT_EQ(block.data()[3 * 3 + 2], 255);
    // Mirrored by a negative destination width.
    ASSERT_TRUE(dc.stretchRGB(8, 0, -8, 2, rgb, 2, 1, 0, 0, 2, 1, SRCCOPY));
    // Starting at 8 and going back 8 covers the same columns, but blue now comes first.
    EXPECT_EQ(dc.getPixel(0, 0), RGB(0, 0, 255));
    // Copies between contexts, and a rectangle partly off the surface reads black there.
    auto mem = DeviceContext::createMemory(8, 2, &dc);
    ASSERT_TRUE(mem->bitBlt(0, 0, 8, 2, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(mem->getPixel(0, 0), RGB(0, 0, 255));
    // The first column asked for is -1, left of the surface.
    const islib::PixelBlock edge = mem->readRGB(Rect{-1, 0, 1, 1});
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge.data()[0] | edge.data()[1] | edge.data()[2], 0);
}

// A reduction takes the pixel under the centre of each destination cell, from every kind of
// source the program draws (the picture's own RGB888 or Indexed8 pixels, another context's
// RGB32, anything else through a conversion), and a mirrored one is its exact mirror image.
TEST(DeviceContext, ReductionTakesTheCentrePixelOfEachCellFromEverySourceKind)
{
    const int sw = 9, sh = 6;   // reduced to 3 x 2: cells of 3 x 3, centres at 1, 4, 7
    // Red depends on x and green on y, so all 54 pixels differ and a sample from a wrong place
    // shows up. The largest values stay below 256.
    auto colour = [](int x, int y) { return qRgb(x * 25, y * 40, 200 - x * 10 - y); };
    QImage rgb32(sw, sh, QImage::Format_RGB32);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x)
            rgb32.setPixel(x, y, colour(x, y));
    QImage indexed(sw, sh, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            // The table grows by one entry for each pixel, and the entry must exist before a pixel
            // can refer to it. 54 colours fit in the 256 of an 8-bit index.
            indexed.setColorCount(int(table.size()) + 1);
            table.append(colour(x, y));
            indexed.setColorTable(table);
            indexed.setPixel(x, y, uint(table.size() - 1));
        }
    const struct { const char* name; QImage src; } sources[] = {
        {"RGB32", rgb32},
        {"RGB888", rgb32.convertToFormat(QImage::Format_RGB888)},
        {"Indexed8", indexed},
        {"ARGB32", rgb32.convertToFormat(QImage::Format_ARGB32)},
    };
    for (const auto& source : sources) {
        for (const bool mirrored : {false, true}) {
            QImage img(5, 3, QImage::Format_RGB32);
            img.fill(Qt::white);
            DeviceContext dc(img);
            // The mirrored call starts at column 3 and goes back 3, so both calls cover columns 0
            // to 2.
            ASSERT_TRUE(mirrored ? dc.stretchImage(3, 0, -3, 2, source.src, 0, 0, sw, sh, SRCCOPY)
                                 : dc.stretchImage(0, 0, 3, 2, source.src, 0, 0, sw, sh, SRCCOPY));
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) {
                    // Mirrored, column 0 shows cell 2, whose centre is 2 * 3 + 1 = 7. Unmirrored
                    // it shows source column 1.
                    const int from = mirrored ? 2 - x : x;
                    EXPECT_EQ(img.pixel(x, y), colour(from * 3 + 1, y * 3 + 1))
                        << source.name << (mirrored ? " mirrored " : " ") << x << "," << y;
                }
            // The pixels just right of and below the target must stay untouched.
            EXPECT_EQ(img.pixel(3, 0), qRgb(255, 255, 255)) << source.name;
            EXPECT_EQ(img.pixel(0, 2), qRgb(255, 255, 255)) << source.name;
        }
    }
}

TEST(DeviceContext, ResolutionComesFromTheSurface)
{
    QImage img(10, 10, QImage::Format_RGB32);
    // 11811 dots per metre times 0.0254 is 299.9994, so the context has to round to reach 300.
    img.setDotsPerMeterX(11811);   // 300 dpi
    img.setDotsPerMeterY(11811);
    DeviceContext dc(img);
    EXPECT_EQ(dc.getDeviceCaps(LOGPIXELSY), 300);
    EXPECT_EQ(dc.getDeviceCaps(HORZRES), 10);
    // A memory context made from another takes over its resolution.
    auto mem = DeviceContext::createMemory(5, 5, &dc);
    EXPECT_EQ(mem->dpiY(), 300);
    auto screen = DeviceContext::createScreen();
    EXPECT_EQ(screen->dpiY(), ScreenDpiY());
    EXPECT_GT(screen->width(), 0);
}

TEST(DeviceContext, APrinterIsDrawnOnButNotRead)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("page.pdf"));
    {
        // The context lives in a block of its own, so it is gone before the size of the PDF is
        // read.
        DeviceContext dc(printer);
        EXPECT_FALSE(dc.isReadable());
        EXPECT_EQ(dc.getDeviceCaps(LOGPIXELSY), printer.logicalDpiY());
        EXPECT_GT(dc.width(), 1000);
        // All bits set is GDI's answer for a pixel that cannot be read. It is no valid colour, as
        // those use 24 bits.
        EXPECT_EQ(dc.getPixel(10, 10), 0xFFFFFFFFu);
        EXPECT_FALSE(dc.readRGB(Rect{0, 0, 10, 10}));
        dc.selectBrush(Brush::solid(0));
        EXPECT_FALSE(dc.extFloodFill(100, 100, 0, FLOODFILLBORDER));
        SelectArial(dc, 100);
        EXPECT_TRUE(dc.textOut(100, 100, "Printed"));
        const uint8_t rgb[] = {1, 2, 3};
        // A plain copy only writes to the page, so a printer accepts it.
        EXPECT_TRUE(dc.stretchRGB(0, 0, 300, 300, rgb, 1, 1, 0, 0, 1, 1, SRCCOPY));
        // Combining with what is on the page needs reading it back.
        EXPECT_FALSE(dc.stretchRGB(0, 0, 300, 300, rgb, 1, 1, 0, 0, 1, 1, SRCAND));
    }
    EXPECT_GT(QFileInfo(dir.filePath("page.pdf")).size(), 500);
}

TEST(DeviceContext, APainterOfAPaintEventKeepsItsState)
{
    QImage img(30, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    // A pen unlike the one the context selects, so that a state not put back would show after the
    // block.
    painter.setPen(QPen(Qt::green, 7));
    {
        DeviceContext dc(painter);
        EXPECT_TRUE(dc.isReadable());
        dc.selectPen(Pen::solid(1, 0));
        const Point line[] = {{0, 5}, {20, 5}};
        dc.polyline(line);
        EXPECT_EQ(dc.getPixel(3, 5), 0u);
    }
    // The context drew with a black pen of width 1, and once it is destroyed the painter has its
    // own pen again.
    EXPECT_EQ(painter.pen().width(), 7);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    painter.end();

    // An image of another format is taken to 32 bits so it can be read.
    QImage packed(10, 10, QImage::Format_RGB888);
    packed.fill(Qt::white);
    DeviceContext dc(packed);
    EXPECT_TRUE(dc.isReadable());
    EXPECT_EQ(dc.getPixel(1, 1), 0xFFFFFFu);
}

// Characters drawn as one run each at a point of its own give the pixels of drawing every
// character by itself there, in every style, with and without smoothing, with fallback faces
// and characters that overlap; text shaped for another font is shaped again for the selected one.
TEST(DeviceContext, PolyTextOutDrawsEachCharacterAsItsOwnTextOut)
{
    const std::vector<std::string> characters{"W", "a", "v", "e", " ", "\xC3\x9F", "\xC3\xA9", "f", "i", "\xE2\x86\x92",
                                              "\xE4\xB8\xAD", "j", "\xF0\x9F\x99\x82", "A", "V", "g", "|"};
    // Gives 4, 30, 56 and then 133: within each group of three the characters are 26 apart, close
    // enough for large ones to overlap, and then comes a wider gap.
    std::vector<int32_t> lefts;
    for (size_t k = 0; k < characters.size(); ++k)
        lefts.push_back(int32_t(4 + 43 * k - (k % 3) * 17));
    struct Style {
        const char* name;
        int32_t height, weight;
        bool italic, underline, strikeOut, opaque, smooth;
    };
    const Style styles[] = {
        {"plain", 20, 400, false, false, false, false, true},  {"small", 9, 400, false, false, false, false, true},
        {"bold", 20, 700, false, false, false, false, true},   {"italic", 20, 400, true, false, false, false, true},
        {"bold italic", 27, 700, true, false, false, false, true},
        {"underline", 20, 400, false, true, false, false, true},
        {"strike out", 20, 700, false, false, true, false, true},
        {"opaque", 20, 400, false, false, false, true, true},  {"not smoothed", 20, 400, false, false, false, false, false},
        {"large", 90, 400, true, false, false, false, true},
    };
    for (const Style& style : styles) {
        SCOPED_TRACE(style.name);
        LogFont lf;
        lf.faceName = "Arial";
        lf.height = style.height;
        lf.weight = style.weight;
        lf.italic = style.italic;
        lf.underline = style.underline;
        lf.strikeOut = style.strikeOut;
        // Both ways of drawing start from a new white canvas with the same settings and differ in
        // the output call alone.
        auto draw = [&](bool asRun) {
            Canvas c(760, 110);
            c.dc->setTextAntialias(style.smooth);
            c.dc->selectFont(Font::fromLogFont(lf));
            c.dc->setBkMode(style.opaque ? OPAQUE : TRANSPARENT);
            c.dc->setBkColor(RGB(250, 230, 120));
            c.dc->setTextColor(RGB(20, 30, 140));
            if (asRun)
                EXPECT_TRUE(c.dc->polyTextOut(c.dc->shapeCharacters(characters), lefts, 7));
            else
                for (size_t k = 0; k < characters.size(); ++k)
                    c.dc->textOut(lefts[k], 7, characters[k]);
            return c.img.copy();
        };
        const QImage each = draw(false);
        // Two blank images would also compare equal, so the reference must contain ink first.
        EXPECT_GT(InkCount(each), 200);
        EXPECT_EQ(draw(true), each);
    }

    Canvas other(760, 40), reference(760, 40);
    SelectArial(*other.dc, 14);
    const PolyText shaped = other.dc->shapeCharacters(characters);
    SelectArial(*other.dc, 22);
    // The characters were shaped at height 14 and the selected font is now 22. fits() reports the
    // mismatch, but polyTextOut still accepts the text.
    EXPECT_FALSE(other.dc->fits(shaped));
    EXPECT_TRUE(other.dc->polyTextOut(shaped, lefts, 5));
    SelectArial(*reference.dc, 22);
    for (size_t k = 0; k < characters.size(); ++k)
        reference.dc->textOut(lefts[k], 5, characters[k]);
    // The result must equal characters drawn one by one at 22, with no trace of the size they were
    // shaped for.
    EXPECT_EQ(other.img, reference.img);
}
