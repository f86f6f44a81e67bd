// The sizing handles: binding to a host, placement for both hosts' parameters, the resize
// rules as a table, real drags with QTest (the grab carries the drag, every release ends it,
// positions held inside the canvas) and the cursor-clip timer.

#include <QSignalSpy>
#include <cmath>

#include "controls/clsVLSizer.h"
#include "common/ControlsTestSupport.h"
#include "common/SizerTestHost.h"

namespace {

// Places the sizing handles on a test host and checks the geometry, the resize rules and complete
// mouse drags. The sizer is bound to the host's controls and timer, given one set of parameters
// and put on a box; a drag then moves the shapes at once, while the grab labels that receive the
// mouse stay put until the drop. The resize table calls the drag step directly, and the drag tests
// send real mouse events and watch the ReSizeDone signal. The cursor clip is a global flag, so the
// fixture clears it around each test.
struct Params {
    // Border width of the outline, border width of the handles, side length of the square grab
    // labels, and the smallest side a drag may give.
    int outline, grabBorder, grabSize, minBox;
    bool keepAspect;
};
constexpr Params kPageCanvas{4, 2, 12, 32, true};
constexpr Params kCropWidget{2, 1, 8, 24, false};

class SizerFixture : public ControlsFixture {
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        gCursorClipped = false;
    }
    void TearDown() override
    {
        gCursorClipped = false;
        ControlsFixture::TearDown();
    }

    // Takes the place of a host's start-up: the controls are bound first, then the measures set.
    // It leaves the handles hidden until Put.
    void Bind(const Params& p)
    {
        sizer.SetControls(host, &host, &host.timerSizer);
        sizer.SetShapeParams(p.outline, p.grabBorder, p.grabSize, p.minBox, p.keepAspect);
    }
    // The hosts' order for putting the handles on a box.
    void Put(int l, int t, int w, int h)
    {
        sizer.DeActivate();
        sizer.PlaceAllShapes(l, t, w, h);
        // The labels are placed from the positions of the shapes, so this has to follow
        // PlaceAllShapes.
        sizer.PlaceAllGrabbers();
        sizer.Activate();
    }
    QRect Box() const { return QRect(sizer.Left(), sizer.Top(), sizer.Width(), sizer.Height()); }

    // Declared before the sizer, so the host with its labels and timer outlives the sizer bound to
    // them.
    SizerTestHost host;
    clsVLSizer sizer;
};

TEST_F(SizerFixture, BindingHidesEverythingAndTakesNineShapes)
{
    Bind(kPageCanvas);
    // Shape 0 is the outline and shapes 1 to 8 are the handles, so grab label i always goes with
    // shape i + 1.
    EXPECT_EQ(host.nextShapeCalls, 9);
    EXPECT_EQ(host.timerSizer.interval(), 50);
    EXPECT_FALSE(host.timerSizer.isActive());
    EXPECT_FALSE(host.lblDragSurface()->isVisibleTo(&host));
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(sizer.GrabLabel(i)->isVisibleTo(&host));
    EXPECT_EQ(sizer.GrabLabel(0)->cursor().shape(), Qt::SizeVerCursor);
    EXPECT_EQ(sizer.GrabLabel(3)->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(sizer.GrabLabel(4)->cursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(sizer.GrabLabel(5)->cursor().shape(), Qt::SizeBDiagCursor);
    // Colour 0 is the starting value: the shapes keep the host's look.
    const QColor hostColour = sizer.Shape(0)->BorderColor();
    sizer.SetColor(0);
    EXPECT_EQ(sizer.Shape(0)->BorderColor(), hostColour);
    // Red sits in the lowest byte and green in the next, so this is yellow. Unlike 0, it is
    // applied to all nine shapes.
    sizer.SetColor(255 + 256 * 255);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(sizer.Shape(i)->BorderColor(), QColor(255, 255, 0));
}

struct PlacementCase {
    const char* name;
    Params params;
    // The handle's side, the distance from the marked point back to the handle's left and top, and
    // how far the label reaches beyond the handle there.
    int shapeSize, offset, labelInset;
};

class SizerPlacement : public SizerFixture, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SizerPlacement, ShapesAndLabelsAroundTheBox)
{
    const PlacementCase& c = GetParam();
    Bind(c.params);
    EXPECT_EQ(sizer.GrabShapeSize(), c.shapeSize);
    EXPECT_EQ(sizer.GrabOffset(), c.offset);
    // The odd width puts the middle at 10 + 41 / 2 = 30.5, so the case shows that shapes keep half
    // positions while labels are rounded to whole pixels.
    Put(10, 20, 41, 60);
    EXPECT_EQ(sizer.Shape(0)->Left(), 10);
    EXPECT_EQ(sizer.Shape(0)->Top(), 20);
    // The outline is one larger than the box each way, so its last column and row fall on 51 and
    // 80, where the right and bottom handles are centred.
    EXPECT_EQ(sizer.Shape(0)->Width(), 42);
    EXPECT_EQ(sizer.Shape(0)->Height(), 61);
    EXPECT_EQ(sizer.Shape(0)->BorderWidth(), c.params.outline);
    const double g = c.offset;
    // top, bottom, left, right, top-left, top-right, bottom-left, bottom-right
    const QPointF marks[8] = {{30.5, 20}, {30.5, 80}, {10, 50}, {51, 50}, {10, 20}, {51, 20}, {10, 80}, {51, 80}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const SizerShape* s = sizer.Shape(i + 1);
        EXPECT_DOUBLE_EQ(s->Left(), marks[i].x() - g);
        EXPECT_DOUBLE_EQ(s->Top(), marks[i].y() - g);
        EXPECT_EQ(s->Width(), c.shapeSize);
        EXPECT_EQ(s->BorderWidth(), c.params.grabBorder);
        EXPECT_TRUE(s->Visible());
        const QRect label = sizer.GrabLabel(i)->geometry();
        EXPECT_EQ(label.size(), QSize(c.params.grabSize, c.params.grabSize));
        // With the page canvas the top handle starts at 30.5 - 5 = 25.5 and its label at 24.5
        // before rounding.
        EXPECT_EQ(label.left(), RoundToLong(s->Left() - c.labelInset));
        EXPECT_EQ(label.top(), RoundToLong(s->Top() - c.labelInset));
        EXPECT_TRUE(sizer.GrabLabel(i)->isVisibleTo(&host));
    }
    sizer.DeActivate();
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(sizer.Shape(i)->Visible());
}

const PlacementCase kPlacements[] = {
    {"PageCanvas", kPageCanvas, 11, 5, 1},
    {"CropWidget", kCropWidget, 8, 4, 0},
};
INSTANTIATE_TEST_SUITE_P(Sizer, SizerPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SizerFixture, ZeroHeightBoxActivatesWithAFiniteRatio)
{
    Bind(kPageCanvas);
    Put(10, 10, 50, 0);
    // A height of 0 counts as 1 here, giving 50 / 1; dividing by 0 would carry an infinite ratio
    // into the drag that follows.
    EXPECT_DOUBLE_EQ(sizer.AspectRatio(), 50.0);
    sizer.DragGrabTo(sizer.GrabLabel(7), 100, 100);
    EXPECT_TRUE(std::isfinite(sizer.AspectRatio()));
    EXPECT_GE(sizer.Width(), 32);
    EXPECT_GE(sizer.Height(), 32);
}

struct ResizeCase {
    const char* name;
    bool keepAspect;
    QRect start;
    int grab;   // 0 top … 7 bottom-right
    // The canvas point the edge or corner is dragged to. An edge follows one coordinate only, so
    // the tables put 0 in the other.
    QPoint to;
    QRect expected;
};

class SizerResize : public SizerFixture, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(SizerResize, DragOverGivesTheBox)
{
    const ResizeCase& c = GetParam();
    Bind({4, 2, 12, 32, c.keepAspect});
    Put(c.start.x(), c.start.y(), c.start.width(), c.start.height());
    // The box the drag starts from, set by hand because no mouse press takes place here.
    sizer.SetStartBox(c.start.x(), c.start.y(), c.start.width(), c.start.height());
    sizer.DragGrabTo(sizer.GrabLabel(c.grab), c.to.x(), c.to.y());
    EXPECT_EQ(Box(), c.expected);
    // The labels stay until the drop.
    EXPECT_EQ(sizer.GrabLabel(c.grab)->geometry().size(), QSize(12, 12));
}

// With the aspect kept, an edge drag resizes the other side about its centre: the top moved from
// 100 to 80 makes the height 120, the width 240 and the left 80. At a corner the lagging side
// grows and the opposite corner stays: to (400, 100) asks for 300 x 100, becomes 300 x 150, and
// the top rises to 50. The minimum holds only the dragged side: the 40 x 200 box stops at height
// 32, and its width follows to 6.
const ResizeCase kResizes[] = {
    {"TopEdgeAspect", true, {100, 100, 200, 100}, 0, {0, 80}, {80, 80, 240, 120}},
    {"BottomEdgeAspect", true, {100, 100, 200, 100}, 1, {0, 210}, {90, 100, 220, 110}},
    {"LeftEdgeAspect", true, {100, 100, 200, 100}, 2, {60, 0}, {60, 90, 240, 120}},
    {"RightEdgeFree", false, {100, 100, 200, 100}, 3, {350, 0}, {100, 100, 250, 100}},
    {"BottomRightAspect", true, {10, 10, 150, 100}, 7, {310, 110}, {10, 10, 300, 200}},
    {"TopLeftAspectCannotShrinkOneSide", true, {100, 100, 200, 100}, 4, {150, 100}, {100, 100, 200, 100}},
    {"TopRightAspectTopMoves", true, {100, 100, 200, 100}, 5, {400, 100}, {100, 50, 300, 150}},
    {"BottomLeftFree", false, {100, 100, 200, 100}, 6, {50, 250}, {50, 100, 250, 150}},
    {"TopPastBottomStopsAtMinimum", false, {100, 100, 200, 100}, 0, {0, 300}, {100, 168, 200, 32}},
    {"LeftPastRightStopsAtMinimum", false, {100, 100, 200, 100}, 2, {390, 0}, {268, 100, 32, 100}},
    {"TallBoxOnlyDraggedSideHeld", true, {100, 100, 40, 200}, 1, {0, 110}, {117, 100, 6, 32}},
    {"ZeroDistanceNothing", true, {100, 100, 200, 100}, 3, {300, 0}, {100, 100, 200, 100}},
    {"CornerZeroDistanceNothing", false, {100, 100, 200, 100}, 7, {300, 200}, {100, 100, 200, 100}},
    {"AspectMayPassTheCanvasEdge", true, {5, 100, 200, 100}, 0, {0, 40}, {-55, 40, 320, 160}},
};
INSTANTIATE_TEST_SUITE_P(Sizer, SizerResize, ::testing::ValuesIn(kResizes),
                         [](const auto& info) { return std::string(info.param.name); });

// Real mouse events: the press's grab carries the drag to the release.
class SizerDrag : public SizerFixture {
protected:
    void SetUp() override
    {
        SizerFixture::SetUp();
        Bind(kPageCanvas);
        host.show();
        // A ratio of 120 / 80 = 1.5, on which the boxes expected in the drag tests rest.
        Put(100, 100, 120, 80);
    }
    // A point of the canvas as the dragged label receives it.
    QPoint On(QLabel* label, QPoint canvasPoint) const { return canvasPoint - label->pos(); }
};

TEST_F(SizerDrag, OnlyTheLeftButtonStartsADrag)
{
    QSignalSpy done(&sizer, &clsVLSizer::ReSizeDone);
    QLabel* g = sizer.GrabLabel(7);
    // The full press, move and release is played with each button, so neither the box, the drag
    // surface nor the timer may react at any stage.
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(g, b, {}, QPoint(6, 6));
        QTest::mouseMove(g, On(g, {300, 250}));
        QTest::mouseRelease(g, b, {}, On(g, {300, 250}));
    }
    EXPECT_EQ(Box(), QRect(100, 100, 120, 80));
    EXPECT_EQ(done.count(), 0);
    EXPECT_FALSE(host.lblDragSurface()->isVisible());
    EXPECT_FALSE(host.timerSizer.isActive());
}

TEST_F(SizerDrag, ADragMovesTheOutlineAndTheReleaseTellsTheBox)
{
    QSignalSpy done(&sizer, &clsVLSizer::ReSizeDone);
    QLabel* g = sizer.GrabLabel(3);   // right edge
    const QRect before = g->geometry();
    QTest::mousePress(g, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(sizer.Dragging());
    EXPECT_TRUE(host.lblDragSurface()->isVisible());
    EXPECT_EQ(host.lblDragSurface()->geometry(), host.rect());
    EXPECT_TRUE(host.timerSizer.isActive());
    // Delivers the paints caused by the press before the list is cleared, so that it holds only
    // those of the move.
    QCoreApplication::processEvents();
    host.painted.clear();
    QTest::mouseMove(g, On(g, {280, 140}));
    QCoreApplication::processEvents();
    // The right edge at 280 makes the width 180 and the height 180 / 1.5 = 120, centred on row
    // 140, so the top is 80.
    EXPECT_EQ(Box(), QRect(100, 80, 180, 120));   // aspect kept about the centre line
    EXPECT_EQ(g->geometry(), before);              // labels wait for the drop
    // Only the rectangles the handles left and entered were repainted, never the whole page.
    EXPECT_FALSE(host.painted.empty());
    for (const QRect& r : host.painted)
        EXPECT_NE(r, host.rect());

    // Released ten further right than the last move, and the release point counts: width 190,
    // height 126.67 rounded to 127.
    QTest::mouseRelease(g, Qt::LeftButton, {}, On(g, {290, 140}));
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(QRect(done[0][0].toInt(), done[0][1].toInt(), done[0][2].toInt(), done[0][3].toInt()),
              QRect(100, 76, 190, 127));
    EXPECT_EQ(Box(), QRect(100, 76, 190, 127));
    EXPECT_FALSE(sizer.Dragging());
    EXPECT_FALSE(host.lblDragSurface()->isVisible());
    // Shape 4 belongs to label 3. The labels have caught up with the shapes, again 1 outside them
    // as in the page canvas placement.
    EXPECT_EQ(g->geometry().topLeft(), QPoint(RoundToLong(sizer.Shape(4)->Left() - 1),
                                              RoundToLong(sizer.Shape(4)->Top() - 1)));
}

TEST_F(SizerDrag, AReleaseBeyondTheCanvasGivesTheClampedBox)
{
    QSignalSpy done(&sizer, &clsVLSizer::ReSizeDone);
    QLabel* g = sizer.GrabLabel(7);   // bottom-right
    QTest::mousePress(g, Qt::LeftButton, {}, QPoint(6, 6));
    // Longer than the timer's 50 ms interval, so the timer has fired at least once.
    QTest::qWait(80);   // the clip takes hold
    EXPECT_TRUE(gCursorClipped);
    QTest::mouseMove(g, On(g, {900, 700}));
    QTest::mouseRelease(g, Qt::LeftButton, {}, On(g, {900, 700}));
    ASSERT_EQ(done.count(), 1);
    // Held at (398, 298), one pixel inside the 400 x 300 canvas; the ratio 1.5 makes the
    // lagging side grow.
    EXPECT_EQ(Box(), QRect(100, 100, 298, 199));
    EXPECT_FALSE(gCursorClipped);
    EXPECT_FALSE(sizer.Dragging());
    EXPECT_FALSE(host.lblDragSurface()->isVisible());
    // The nudge 50 ms later releases the clip once more.
    EXPECT_TRUE(host.timerSizer.isActive());
    // Waits out that last interval; afterwards the timer must have stopped itself.
    QTest::qWait(80);
    EXPECT_FALSE(host.timerSizer.isActive());
    EXPECT_FALSE(gCursorClipped);
}

TEST_F(SizerDrag, PressAndReleaseWithoutMovingTellsTheSameBox)
{
    QSignalSpy done(&sizer, &clsVLSizer::ReSizeDone);
    QLabel* g = sizer.GrabLabel(0);
    // The middle of the top edge, exactly where that edge already lies, so the distance dragged is
    // zero. The signal is still raised once.
    const QPoint at = On(g, {160, 100});
    QTest::mousePress(g, Qt::LeftButton, {}, at);
    QTest::mouseRelease(g, Qt::LeftButton, {}, at);
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(Box(), QRect(100, 100, 120, 80));
}

TEST_F(SizerDrag, LosingTheWindowEndsTheDragWithoutAnEvent)
{
    QSignalSpy done(&sizer, &clsVLSizer::ReSizeDone);
    QLabel* g = sizer.GrabLabel(1);
    QTest::mousePress(g, Qt::LeftButton, {}, QPoint(6, 6));
    QTest::mouseMove(g, On(g, {160, 240}));
    // Sent straight to the host, so the test does not depend on a window manager moving the focus.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&host, &deactivate);
    EXPECT_FALSE(sizer.Dragging());
    EXPECT_FALSE(host.lblDragSurface()->isVisible());
    EXPECT_EQ(done.count(), 0);
    // The box keeps the size of the last move and is not put back. QRect::bottom() is top + height
    // - 1, hence the 1 added.
    EXPECT_EQ(Box().bottom() + 1, 240);
    // A later release is no drop.
    QTest::mouseRelease(g, Qt::LeftButton, {}, On(g, {160, 200}));
    // The drag had already ended, so the release reaches the label without raising the signal.
    EXPECT_EQ(done.count(), 0);
}

} // namespace
