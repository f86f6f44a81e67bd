// The shape drawer: the exact GDI calls of each shape, the filled area of every shape, and
// boxes where the flood cannot work (tiny, degenerate, thick pens).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainterPath>
#include <QTemporaryDir>

#include <sstream>

#include "common/FrameFakes.h"
#include "frame/FrameServices.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "imaging/modShapes.h"
#include "platform/gdi/DeviceContext.h"

using namespace gdi;

namespace {

// A COLORREF holds red in its lowest byte, so 0x0000FF in these tests is red and 0xFF0000 is blue.
// White reads the same either way.
constexpr COLORREF kWhite = 0xFFFFFF;

// Turns a recorded call into one comparable line, such as "Polyline (0,0) (99,0)". Numeric
// arguments are written for Rectangle alone, so a flood shows just its starting point.
std::string Describe(const RecordedCall& c)
{
    std::ostringstream out;
    out << c.name;
    if (c.name == "Rectangle")
        for (int64_t a : c.args)
            out << ' ' << a;
    for (const Point& p : c.points)
        out << " (" << p.x << ',' << p.y << ')';
    return out.str();
}

// Draws one shape on a fresh white image and returns its calls as text, in the order they were
// made. The defaults give a thin outline without a fill.
std::vector<std::string> Calls(int shape, int left, int top, int width, int height, bool filled = false,
                               int thick = 1)
{
    QImage img(200, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    DeviceContext dc(img);
    dc.startRecording();
    VLDrawShape(shape, dc, left, top, width, height, 0x0000FF, thick, filled);
    std::vector<std::string> out;
    for (const RecordedCall& c : dc.recordedCalls())
        out.push_back(Describe(c));
    return out;
}

struct CallCase {
    int shape, width, height;
    std::vector<std::string> calls;
};

} // namespace

// The sign is 0 at every third step, -1 at steps 1 and 2 and 1 at steps 4 and 5, then it repeats.
// The wavy edges take their rise and fall from this pattern.
TEST(ShapeSignBySixth, RunsThroughOneWavePerSixSteps)
{
    const int expected[12] = {0, -1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1};
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(ShapeSignBySixth(n), expected[n]) << n;
    // The wave doesn't carry on backwards: by the pattern, -1 would match step 5 and give 1, and
    // -4 would match step 2 and give -1, yet both give 0.
    EXPECT_EQ(ShapeSignBySixth(-1), 0);
    EXPECT_EQ(ShapeSignBySixth(-4), 0);
}

TEST(VLDrawShape, MakesTheListedCallsWithTheListedPoints)
{
    // The last pixel of a box is its size less one, so a box of 100 x 80 reaches (99, 79), and its
    // middle is (49, 39) because halves are cut off. Outlines end on their starting point. Narrow
    // boxes are listed too: shape 31 at width 5 has two equal points at the top, (2,0) (2,0), and
    // both are still sent.
    const std::vector<CallCase> cases = {
        {0, 100, 80, {"Polyline (0,0) (99,0) (99,79) (0,79) (0,0)"}},
        {1, 100, 80, {"PolyBezier (49,0) (77,0) (99,17) (99,39) (99,61) (77,79) (49,79) (21,79) (0,61) (0,39) (0,17) (21,0) (49,0)"}},
        {36, 100, 80, {"PolyBezier (49,14) (96,-30) (132,44) (50,79) (-33,44) (2,-30) (49,14)"}},
        {36, 101, 80, {"PolyBezier (50,14) (97,-30) (134,44) (50,79) (-34,44) (3,-30) (50,14)"}},
        {36, 30, 24, {"PolyBezier (14,4) (28,-9) (39,13) (14,23) (-11,13) (0,-9) (14,4)"}},
        {2, 100, 80, {"Polyline (20,0) (79,0)", "PolyBezier (79,0) (90,0) (99,7) (99,16)", "Polyline (99,16) (99,63)",
                      "PolyBezier (99,63) (99,72) (90,79) (79,79)", "Polyline (79,79) (20,79)",
                      "PolyBezier (20,79) (9,79) (0,72) (0,63)", "Polyline (0,63) (0,16)",
                      "PolyBezier (0,16) (0,7) (9,0) (20,0)"}},
        {5, 100, 80, {"PolyBezier (0,6) (17,0) (33,0) (49,3) (67,6) (83,6) (99,0)", "Polyline (99,0) (99,73)",
                      "PolyBezier (99,73) (82,79) (66,79) (49,76) (32,73) (16,73) (0,79)", "Polyline (0,79) (0,6)"}},
        {9, 100, 80, {"PolyBezier (0,8) (17,0) (33,0) (49,4) (67,8) (83,8) (89,0) (99,13) (99,27) (94,39) (89,53) "
                      "(89,67) (99,71) (82,79) (66,79) (49,75) (32,71) (16,71) (10,79) (0,66) (0,52) (5,39) (10,26) "
                      "(10,12) (0,8)"}},
        {13, 100, 80, {"Polyline (49,0) (99,20) (89,20) (89,79) (10,79) (10,20) (0,20) (49,0)"}},
        {14, 100, 80, {"Polyline (99,39) (74,79) (74,71) (0,71) (0,8) (74,8) (74,0) (99,39)"}},
        {17, 100, 80, {"Polyline (0,79) (0,28)", "PolyBezier (0,28) (0,6) (21,0) (49,0) (77,0) (99,6) (99,28)",
                       "Polyline (99,28) (99,79) (0,79)"}},
        {18, 100, 80, {"Polyline (0,0) (64,0)", "PolyBezier (64,0) (92,0) (99,17) (99,39) (99,61) (92,79) (64,79)",
                       "Polyline (64,79) (0,79) (0,0)"}},
        {21, 100, 80, {"Polyline (15,0) (84,0) (99,79) (0,79) (15,0)"}},
        {22, 100, 80, {"Polyline (0,0) (99,12) (99,67) (0,79) (0,0)"}},
        {25, 100, 80, {"Polyline (0,8) (89,0) (99,71) (10,79) (0,8)"}},
        {27, 100, 80, {"Polyline (20,0) (99,16) (79,79) (0,63) (20,0)"}},
        {29, 100, 80, {"Polyline (15,0) (84,0) (99,39) (84,79) (15,79) (0,39) (15,0)"}},
        {31, 100, 80, {"Polyline (40,0) (59,0) (99,39) (59,79) (40,79) (0,39) (40,0)"}},
        {32, 100, 80, {"Polyline (49,0) (99,39) (49,79) (0,39) (49,0)"}},
        {33, 100, 80, {"Polyline (49,0) (99,12) (99,67) (49,79) (0,67) (0,12) (49,0)"}},
        {31, 10, 80, {"Polyline (4,0) (5,0) (9,39) (5,79) (4,79) (0,39) (4,0)"}},
        {6, 100, 80, {"PolyBezier (92,0) (99,13) (99,27) (95,39) (92,53) (92,67) (99,79)", "Polyline (99,79) (7,79)",
                      "PolyBezier (7,79) (0,66) (0,52) (4,39) (7,26) (7,12) (0,0)", "Polyline (0,0) (92,0)"}},
        {15, 100, 80, {"Polyline (49,79) (0,59) (10,59) (10,0) (89,0) (89,59) (99,59) (49,79)"}},
        {16, 100, 80, {"Polyline (0,39) (25,0) (25,8) (99,8) (99,71) (25,71) (25,79) (0,39)"}},
        {19, 100, 80, {"Polyline (99,0) (99,51)", "PolyBezier (99,51) (99,73) (77,79) (49,79) (21,79) (0,73) (0,51)",
                       "Polyline (0,51) (0,0) (99,0)"}},
        {31, 5, 80, {"Polyline (2,0) (2,0) (4,39) (2,79) (2,79) (0,39) (2,0)"}},
    };
    for (const CallCase& c : cases)
        EXPECT_EQ(Calls(c.shape, 0, 0, c.width, c.height), c.calls) << "shape " << c.shape << " " << c.width;
}

TEST(VLDrawShape, EveryShapeMakesItsCallsAsOneClosedOutline)
{
    // Four straight edges alternate with four corners. A PolyBezier takes one starting point and
    // three more for each curve, so 4 points are one curve, 7 are two and 97 are thirty-two.
    const std::vector<std::string> rounded = {"Polyline 2", "PolyBezier 4", "Polyline 2", "PolyBezier 4",
                                              "Polyline 2", "PolyBezier 4", "Polyline 2", "PolyBezier 4"};
    const std::vector<std::string> banner = {"PolyBezier 7", "Polyline 2", "PolyBezier 7", "Polyline 2"};
    const std::vector<std::string> arch = {"Polyline 2", "PolyBezier 7", "Polyline 3"};
    const std::vector<std::vector<std::string>> expected = {
        {"Polyline 5"}, {"PolyBezier 13"}, rounded, rounded, rounded, banner, banner, banner, banner,
        {"PolyBezier 25"}, {"PolyBezier 25"}, {"PolyBezier 49"}, {"PolyBezier 97"},
        {"Polyline 8"}, {"Polyline 8"}, {"Polyline 8"}, {"Polyline 8"}, arch, arch, arch, arch,
        {"Polyline 5"}, {"Polyline 5"}, {"Polyline 5"}, {"Polyline 5"},
        {"Polyline 5"}, {"Polyline 5"}, {"Polyline 5"}, {"Polyline 5"},
        {"Polyline 7"}, {"Polyline 7"}, {"Polyline 7"}, {"Polyline 5"},
        {"Polyline 7"}, {"Polyline 7"}, {"Polyline 7"}, {"PolyBezier 7"},
    };
    // The table is indexed by shape number below, so a shape added without a row has to stop the
    // test here, before the index runs past the end.
    ASSERT_EQ(expected.size(), size_t(kShapeCount));
    for (int shape = 0; shape < kShapeCount; ++shape) {
        QImage img(200, 200, QImage::Format_RGB32);
        DeviceContext dc(img);
        dc.startRecording();
        VLDrawShape(shape, dc, 7, 9, 123, 97, 0, 1, false);
        const auto& calls = dc.recordedCalls();
        std::vector<std::string> got;
        for (const RecordedCall& c : calls)
            got.push_back(c.name + " " + std::to_string(c.points.size()));
        EXPECT_EQ(got, expected[size_t(shape)]) << shape;
        // Each call must begin exactly where the one before it ended, and the last must end where
        // the first began. A gap of one pixel in the border could let a flood fill run out over
        // the whole surface.
        for (size_t i = 1; i < calls.size(); ++i)
            EXPECT_EQ(calls[i].points.front(), calls[i - 1].points.back()) << shape;
        // This has to stop the test when nothing was recorded, because front() and back() on an
        // empty vector are undefined.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().points.back(), calls.front().points.front()) << shape;
    }
}

TEST(VLDrawShape, PointsFollowTheBoxOrigin)
{
    // These are the points listed for shape 32 at the origin, each moved by (30, 20): (49,0)
    // becomes (79,20).
    EXPECT_EQ(Calls(32, 30, 20, 100, 80), std::vector<std::string>{"Polyline (79,20) (129,59) (79,99) (30,59) (79,20)"});
}

TEST(VLDrawShape, WavyFramesStartEachEdgeOnTheBaseLine)
{
    const std::vector<std::string> calls = Calls(11, 0, 0, 100, 80);
    ASSERT_EQ(calls.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this compares a prefix.
    // The heights follow ShapeSignBySixth around a base line at 3 with a depth of 3: 3, 0, 0, 3,
    // 6, 6, 3. The x values are twelfths of the width, 8.33 apart and rounded: 8, 17, 25.
    EXPECT_EQ(calls[0].rfind("PolyBezier (0,3) (8,0) (17,0) (25,3) (33,6) (42,6) (50,3) (58,0) (67,0) (75,3) (83,6) "
                             "(92,6) (95,0) (99,7) (99,13) (95,20)", 0), 0u) << calls[0];
    // The last six characters are a space and the closing point, which shows that the outline
    // returns to where it began.
    EXPECT_NE(calls[0].find("(0,3)", calls[0].size() - 6), std::string::npos);

    // Halves go to the even neighbour: a 15 x 25 box gives waves of no depth, on the border.
    QImage img(40, 40, QImage::Format_RGB32);
    DeviceContext dc(img);
    dc.startRecording();
    VLDrawShape(12, dc, 0, 0, 15, 25, 0, 1, false);
    ASSERT_EQ(dc.recordedCalls().size(), 1u);
    const auto& pts = dc.recordedCalls()[0].points;
    ASSERT_EQ(pts.size(), 97u);
    // With a depth of even 1, some points would leave the four border lines x = 0, x = 14, y = 0
    // and y = 24.
    for (const Point& p : pts)
        EXPECT_TRUE(p.x == 0 || p.x == 14 || p.y == 0 || p.y == 24) << p.x << ',' << p.y;
}

TEST(VLDrawShape, SmallRoundedCornersKeepTheirControlPoints)
{
    const std::vector<std::string> calls = Calls(4, 0, 0, 15, 25);
    ASSERT_EQ(calls.size(), 8u);
    // The corner is a single pixel, so both control points fall on the box corner (14,0). The
    // curve is still sent with four points and the outline keeps its eight calls.
    EXPECT_EQ(calls[1], "PolyBezier (13,0) (14,0) (14,0) (14,1)");
    // Both widths start the top edge at x = 2. A tenth of the width, 1.5 and 2.5, gives that when
    // halves go to the even neighbour; rounding halves up would give 3 for the second.
    EXPECT_EQ(Calls(3, 0, 0, 15, 80)[0].rfind("Polyline (2,0)", 0), 0u);
    EXPECT_EQ(Calls(3, 0, 0, 25, 80)[0].rfind("Polyline (2,0)", 0), 0u);
}

TEST(VLDrawShape, FilledRectangleIsOneRectangleCallAndOtherShapesFloodFromTheCentre)
{
    // Rectangle leaves out its right and bottom edge, so it is given the full 100 and 80 where the
    // outline stops at 99 and 79.
    EXPECT_EQ(Calls(0, 0, 0, 100, 80, true), std::vector<std::string>{"Rectangle 0 0 100 80"});
    // The outline has to come before the flood, which needs a finished border to stop at. The
    // flood starts at the middle pixel, 99 / 2 and 79 / 2 cut to (49, 39).
    const std::vector<std::string> oval = Calls(1, 0, 0, 100, 80, true);
    ASSERT_EQ(oval.size(), 2u);
    EXPECT_EQ(oval[1], "ExtFloodFill (49,39)");
}

TEST(VLDrawShape, RestoresThePenAndBrushOfTheContext)
{
    QImage img(50, 50, QImage::Format_RGB32);
    DeviceContext dc(img);
    // Width and colours differ from those passed to the shape, so a pen or brush left selected by
    // the drawing would show.
    dc.selectPen(Pen::solid(3, 0x123456));
    dc.selectBrush(Brush::solid(0x654321));
    VLDrawShape(5, dc, 0, 0, 40, 40, 0xFF, 1, true);
    EXPECT_EQ(dc.pen().color, 0x123456u);
    EXPECT_EQ(dc.pen().width, 3);
    EXPECT_EQ(dc.brush().color, 0x654321u);
}

namespace {

// The outline as geometry, built from the recorded calls, to tell pixels well inside from
// pixels well outside.
QPainterPath OutlineOf(const std::vector<RecordedCall>& calls)
{
    QPainterPath path;
    // With the odd-even rule a point counts as inside when a line from it crosses the outline an
    // odd number of times, whichever way round the outline was drawn.
    path.setFillRule(Qt::OddEvenFill);
    for (const RecordedCall& c : calls) {
        // A flood also records a point, its starting point, so calls are picked by name. Rectangle
        // is passed over as well, and a caller has to add that area itself.
        if (c.points.empty() || (c.name != "Polyline" && c.name != "PolyBezier"))
            continue;
        // Half a pixel moves each corner to the centre of its pixel. WellInside adds the same half
        // to its samples, so both work in one coordinate system.
        const QPointF first(c.points[0].x + 0.5, c.points[0].y + 0.5);
        // A call that goes on from the last point is joined to the running outline. Starting a new
        // part for each call would break a shape such as the rounded box into eight open pieces,
        // and the inside test would then be wrong.
        if (path.elementCount() == 0 || path.currentPosition() != first)
            path.moveTo(first);
        // Curves are read in threes after the starting point: seven points give curves from i = 1
        // and i = 4.
        if (c.name == "Polyline")
            for (size_t i = 1; i < c.points.size(); ++i)
                path.lineTo(c.points[i].x + 0.5, c.points[i].y + 0.5);
        else
            for (size_t i = 1; i + 2 < c.points.size(); i += 3)
                path.cubicTo(QPointF(c.points[i].x + 0.5, c.points[i].y + 0.5),
                             QPointF(c.points[i + 1].x + 0.5, c.points[i + 1].y + 0.5),
                             QPointF(c.points[i + 2].x + 0.5, c.points[i + 2].y + 0.5));
    }
    return path;
}

// Samples a 5 x 5 grid around the pixel centre and wants all 25 points on the asked side. A pixel
// near the edge gives false for both sides, so callers can leave out those the pen may cover.
bool WellInside(const QPainterPath& path, double x, double y, bool inside)
{
    for (double dx = -2; dx <= 2; dx += 1)
        for (double dy = -2; dy <= 2; dy += 1)
            if (path.contains(QPointF(x + 0.5 + dx, y + 0.5 + dy)) != inside)
                return false;
    return true;
}

} // namespace

TEST(VLDrawShape, EveryShapeFillsItsInsideAndNothingOutside)
{
    for (int shape = 0; shape < kShapeCount; ++shape) {
        QImage img(140, 120, QImage::Format_RGB32);
        img.fill(Qt::white);
        DeviceContext dc(img);
        dc.startRecording();
        VLDrawShape(shape, dc, 20, 20, 100, 80, 0x00FF00, 2, true);
        QPainterPath outline = OutlineOf(dc.recordedCalls());
        // A filled rectangle records a Rectangle call, which OutlineOf skips, so its box is added
        // by hand. Without it the path would be empty and no pixel would count as inside.
        if (shape == 0)
            outline.addRect(20, 20, 100, 80);
        int inside = 0, outside = 0;
        for (int y = 0; y < img.height(); y += 3) {
            for (int x = 0; x < img.width(); x += 3) {
                const COLORREF c = dc.getPixel(x, y);
                if (WellInside(outline, x, y, true)) {
                    ++inside;
                    // An assertion that stops at the first wrong pixel keeps one leaking fill from
                    // printing hundreds of failures.
                    ASSERT_EQ(c, 0x00FF00u) << "shape " << shape << " at " << x << ',' << y;
                } else if (WellInside(outline, x, y, false)) {
                    ++outside;
                    ASSERT_EQ(c, kWhite) << "shape " << shape << " at " << x << ',' << y;
                }
            }
        }
        // Without these lower bounds an empty or wrong outline could skip the pixel checks and
        // still pass. Every third pixel each way gives 47 x 40 samples, 1880 in all.
        EXPECT_GT(inside, 300) << shape;
        EXPECT_GT(outside, 300) << shape;
    }
}

TEST(VLDrawShape, OutlinesLeaveTheInsideEmpty)
{
    for (int shape = 0; shape < kShapeCount; ++shape) {
        QImage img(140, 120, QImage::Format_RGB32);
        img.fill(Qt::white);
        DeviceContext dc(img);
        VLDrawShape(shape, dc, 20, 20, 100, 80, 0x000000, 1, false);
        // The middle of the box at (20, 20) is 20 + 99 / 2 and 20 + 79 / 2, which is where a fill
        // would have started.
        EXPECT_EQ(dc.getPixel(69, 59), kWhite) << shape;
        int dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += dc.getPixel(x, y) == 0;
        // A white middle alone would also pass if nothing had been drawn, so a minimum of black
        // pixels is asked for.
        EXPECT_GT(dark, 150) << shape;
    }
}

TEST(VLDrawShape, TinyDegenerateAndThickBoxesDrawWithoutErrorAndStayInTheirPlace)
{
    struct Box { int w, h, thick; };
    // The list goes from single pixels through pens nearly as wide as the box to zero and negative
    // sizes. A negative size puts the far edge left of or above (50, 50).
    const Box boxes[] = {{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {5, 4, 1}, {7, 7, 2}, {12, 10, 9}, {40, 30, 25},
                         {0, 0, 1}, {0, 20, 1}, {20, 0, 2}, {-10, 20, 1}, {20, -10, 1}, {-6, -6, 3}};
    for (int shape = 0; shape < kShapeCount; ++shape) {
        for (const Box& b : boxes) {
            for (bool filled : {true, false}) {
                QImage img(120, 120, QImage::Format_RGB32);
                img.fill(Qt::white);
                DeviceContext dc(img);
                // The count must be the same after the drawing, so every way out of it, an early
                // return for a degenerate box included, has to undo what it put on the call stack.
                const int before = CallStackCount();
                VLDrawShape(shape, dc, 50, 50, b.w, b.h, 0xFF0000, b.thick, filled);
                EXPECT_EQ(CallStackCount(), before);
                // Nothing reaches far beyond the box (the heart's lobes and a thick pen may
                // pass its edges a little); a flood that leaked would cover the corners.
                const int margin = b.thick + std::max(std::abs(b.w), std::abs(b.h)) / 2 + 2;
                // The smaller and larger ends are sorted out because the size may be negative. For
                // -10 x 20 with pen 1 the margin is 1 + 10 + 2 = 13, which allows x from 27 to 63
                // and y from 37 to 83.
                const int x0 = std::min(50, 50 + b.w) - margin, x1 = std::max(50, 50 + b.w) + margin;
                const int y0 = std::min(50, 50 + b.h) - margin, y1 = std::max(50, 50 + b.h) + margin;
                for (int y = 0; y < 120; y += 2) {
                    for (int x = 0; x < 120; x += 2) {
                        if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
                            continue;
                        ASSERT_EQ(dc.getPixel(x, y), kWhite) << "shape " << shape << " box " << b.w << 'x'
                                                                 << b.h << " thick " << b.thick << " at " << x << ','
                                                                 << y;
                    }
                }
            }
        }
    }
}

TEST(VLDrawShape, AFillThatCannotFloodIsMadeFromTheOutline)
{
    // The centre pixel is covered by the thick pen: the shape is filled straight from its outline.
    QImage img(60, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    DeviceContext dc(img);
    dc.startRecording();
    // The box at (10, 10) has its middle at 10 + 29 / 2 = 24. The pen of 25 has already painted
    // that pixel in the border colour, so a flood that stops at this colour can't start there.
    VLDrawShape(32, dc, 10, 10, 30, 30, 0x0000FF, 25, true);
    std::vector<std::string> names;
    for (const RecordedCall& c : dc.recordedCalls())
        names.push_back(c.name);
    // The flood is tried first, and its failure leads to the second way. The outline is then sent
    // again between BeginPath and EndPath, where it goes into the path instead of onto the
    // surface, and FillPath paints its inside.
    EXPECT_EQ(names, (std::vector<std::string>{"Polyline", "ExtFloodFill", "BeginPath", "Polyline", "EndPath",
                                               "FillPath"}));
    EXPECT_EQ(dc.getPixel(24, 24), 0x0000FFu);

    // A context that cannot be read back (a printer) gets the same direct fill.
    auto rec = DeviceContext::createRecordingOnly(100, 100);
    VLDrawShape(1, *rec, 0, 0, 50, 50, 0, 1, true);
    EXPECT_EQ(rec->recordedCalls().back().name, "FillPath");
}

TEST(VLDrawShape, FillStopsAtPixelsOfTheDrawingColourInside)
{
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    DeviceContext dc(img);
    // A red bar across the middle, with the centre above it.
    dc.fillRect(Rect{0, 55, 100, 57}, Brush::solid(0x0000FF));
    // The bar covers rows 55 and 56, as the bottom of a Rect is left out. The oval's flood starts
    // at (49, 49), above the bar, and stops there, so (50, 70) stays white although it lies inside
    // the oval.
    VLDrawShape(0, dc, 10, 10, 80, 80, 0x0000FF, 1, false);
    VLDrawShape(1, dc, 10, 10, 80, 80, 0x0000FF, 1, true);
    EXPECT_EQ(dc.getPixel(50, 50), 0x0000FFu);
    EXPECT_EQ(dc.getPixel(50, 70), kWhite);
}

namespace {

// The error handler of a drawing failure ends the process; the report it leaves in the
// error log names the failure.
class ShapeFailure : public FrameFixture {
protected:
    // The base set-up runs first so that the two null handlers below have the last word.
    void SetUp() override
    {
        FrameFixture::SetUp();
        // The real ends: the death tests watch the process exit.
        GetFrameServices().endProgram = nullptr;
        GetFrameServices().endAtOnce = nullptr;
    }
};

} // namespace

TEST_F(ShapeFailure, BadShapeNumberIsFatalWithTheParameterText)
{
    QImage img(50, 50, QImage::Format_RGB32);
    DeviceContext dc(img);
    // The statement runs in a child process, so its exit doesn't end the test program, and the log
    // file is what carries the message back. Numbers run from 0 to 36, which makes 37 the first
    // bad one. The text gives top before left and height before width: 20,10,80,100.
    EXPECT_EXIT(VLDrawShape(37, dc, 10, 20, 100, 80, 255, 2, true), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadLog().find("Bad Shape Number Shape=37 T,L,H,W=20,10,80,100 Color=255 LineThick=2 Filled"),
              std::string::npos) << ReadLog();
    EXPECT_EXIT(VLDrawShape(-1, dc, 0, 0, 10, 10, 0, 1, false), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadLog().find("Bad Shape Number Shape=-1 T,L,H,W=0,0,10,10 Color=0 LineThick=1"), std::string::npos);
}

TEST_F(ShapeFailure, AFailedCallOnARealBoxIsFatalButNotOnADegenerateOne)
{
    QImage img(50, 50, QImage::Format_RGB32);
    DeviceContext dc(img);
    // The failure is set up inside the statement so that it exists only in the child process. The
    // context used further down isn't touched by it.
    EXPECT_EXIT(
        {
            dc.failNextCall("PolyBezier");
            VLDrawShape(5, dc, 0, 0, 40, 30, 0, 1, false);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadLog().find("PolyBezier Top Right failed a Shape=5"), std::string::npos) << ReadLog();
    EXPECT_NE(ReadLog().find("DrawRow2"), std::string::npos);

    // These calls run in the test process itself. A fatal end would take the whole program down,
    // so reaching the last line is the check. One box has width 0, the other height -5.
    dc.failNextCall("Polyline");
    VLDrawShape(13, dc, 0, 0, 0, 30, 0, 1, true);
    dc.failNextCall("PolyBezier");
    VLDrawShape(1, dc, 0, 0, 20, -5, 0, 1, true);
    SUCCEED();
}

TEST_F(ShapeFailure, CoordinatesBeyondThirtyTwoBitsAreAnOverflow)
{
    auto rec = DeviceContext::createRecordingOnly(10, 10);
    // The right edge would be INT32_MAX - 10 + 99, which is 89 past the largest value. The context
    // only records, so the overflow comes from the arithmetic and not from the small surface.
    EXPECT_EXIT(VLDrawShape(13, *rec, INT32_MAX - 10, 0, 100, 80, 0, 1, false), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadLog().find("Overflow"), std::string::npos) << ReadLog();
}

// A sheet of all shapes for a person to look at: each shape filled, outlined thin and
// outlined thick, written beside the test program.
TEST(VLDrawShape, WritesASheetOfAllShapes)
{
    constexpr int cellW = 110, cellH = 90, cols = 3 * 6;
    // Adding 5 before dividing rounds up, so the last, partly filled row gets its space: 37 shapes
    // need 7 rows.
    const int rows = (kShapeCount + 5) / 6;
    QImage sheet(cols * cellW, rows * cellH, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    DeviceContext dc(sheet);
    for (int shape = 0; shape < kShapeCount; ++shape) {
        // Each shape takes three cells side by side, six shapes to a row. Shape 8 goes to column 6
        // of row 1, with its first cell at (660, 90).
        const int col = (shape % 6) * 3, row = shape / 6;
        const int x = col * cellW, y = row * cellH;
        VLDrawShape(shape, dc, x + 10, y + 10, 90, 70, 0x8B4513, 2, true);
        VLDrawShape(shape, dc, x + cellW + 10, y + 10, 90, 70, 0x000000, 1, false);
        VLDrawShape(shape, dc, x + 2 * cellW + 10, y + 10, 90, 70, 0x0000C0, 5, false);
    }
    const QString path = QCoreApplication::applicationDirPath() + "/shapes_sheet.png";
    ASSERT_TRUE(sheet.save(path));
    EXPECT_TRUE(QFile::exists(path));
}
