// The picture panel's crop widget and crop commands over a real album database: the
// thumbnail's fit in its box, the frame on the crop, the rubber band, moving the frame and
// resizing it with the mouse on the thumbnail, zoom, the crop step, the edge buttons, uncrop
// and the trim to the printable area.

#include <QLabel>

#include "ToolsTestSupport.h"
#include "controls/clsVLSizer.h"
#include "model/clsPageElement.h"
#include "output/clsPrinterInfo.h"
#include "output/clsWindowSize.h"
#include "tools/ctlPictureTool.h"
#include "common/LeastWindows.h"

namespace toolstest {
namespace {

// A crop as the panel holds it: first and last column and row, both inclusive.
struct Span {
    // Both ends belong to the crop, so a width is right - left + 1: columns 100..199 are 100 wide.
    int32_t left, top, right, bottom;
    bool operator==(const Span&) const = default;
};

// Lets a failed comparison print the span in readable form. It has to stay in the namespace of
// Span for the test library to find it.
std::ostream& operator<<(std::ostream& out, const Span& s)
{
    return out << "cols " << s.left << ".." << s.right << ", rows " << s.top << ".." << s.bottom;
}

// The smallest rectangle holding every pixel drawn on a transparent layer.
QRect DrawnBounds(const QImage& layer)
{
    // The rectangle starts null, and uniting it with the first drawn pixel gives just that pixel.
    // A layer with nothing drawn returns it still null, with width 0, so the callers' minimum
    // widths fail.
    QRect drawn;
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            if (qAlpha(layer.pixel(x, y)) != 0)
                drawn |= QRect(x, y, 1, 1);
    return drawn;
}

// Binds one picture at a time to the picture panel and drives it with real mouse events and button
// clicks. Results are read in three places that must agree: the panel's own crop members, the crop
// stored in the clip, and the frame on the thumbnail. The count of render requests tells whether a
// command was applied to the page.
class PictureCropTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        panel = tools->psfrmPictureTool();
        tools->ToPictureTab(true);
        // Stands in for the step dialog: it records the current step it was offered and answers
        // with the next entry of `numbers`, where an empty entry means Cancel.
        GetToolDialogs().pixIncrement = [this](int32_t current) {
            asked.push_back("pixIncrement " + std::to_string(current));
            return Take(numbers);
        };
        GetToolDialogs().beep = [this] { ++beeps; };
    }

    // A new picture of w x h pixels on the page, cropped to the span (else whole), selected
    // alone and so bound to the panel.
    clsImageClip& Bind(int32_t w, int32_t h, std::optional<Span> crop = {})
    {
        const std::string name = "Pictures/p" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        auto element = AddPicture(PictureFile(name, w, h));
        clsImageClip& clip = *element->ImageClip();
        clip.LoadImage();
        // AdjustCropping takes a start and a size, so the inclusive span is converted: columns
        // 100..199 become left 100, width 100.
        if (crop)
            clip.AdjustCropping(crop->left, crop->top, crop->right - crop->left + 1, crop->bottom - crop->top + 1);
        // Pictures bound earlier in the same test are still on the page. Without this they would
        // stay selected, and the panel would not be bound to the new one alone.
        page->UnSelectAll();
        element->SelectIt();
        page->RefreshPictureTab();
        EXPECT_EQ(panel->ImageClip(), &clip);
        return clip;
    }

    // Sets the step through the button and its dialog, so a picture must be bound first; without
    // one the question is never asked.
    void SetStep(int32_t step)
    {
        numbers.push_back(step);
        Click("PictureCroppingSetIncrement", panel);
        ASSERT_EQ(panel->CropStep(), step);
    }

    // The crop as the panel holds it. Tests compare it with Stored to show that the panel and the
    // clip have not drifted apart.
    Span Members() const
    {
        return {panel->CropColLeft(), panel->CropRowTop(), panel->CropColRight(), panel->CropRowBottom()};
    }
    // Turns the clip's start and size into inclusive ends: left 100 and width 60 give columns
    // 100..159.
    static Span Stored(const clsImageClip& clip)
    {
        return {clip.CropLeft(), clip.CropTop(), clip.CropLeft() + clip.CropWidth() - 1,
                clip.CropTop() + clip.CropHeight() - 1};
    }
    // The frame is in thumbnail pixels, so it equals the crop only at scale 1, which a picture of
    // 368 x 284 gives.
    QRect Frame() const
    {
        const clsVLSizer& s = panel->objCropSizer();
        return QRect(s.Left(), s.Top(), s.Width(), s.Height());
    }
    int32_t Renders() const { return GetLeastWindows().renderRequests; }
    QWidget* Box() const { return panel->pbxImage(); }

    // A left-button press, a move and a release on the thumbnail (thumbnail pixels).
    void Band(QPoint from, QPoint to)
    {
        // Both points are relative to the thumbnail and may lie outside it or be negative, as in a
        // drag that leaves the widget.
        QTest::mousePress(Box(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Box(), to);
        QTest::mouseRelease(Box(), Qt::LeftButton, {}, to);
    }

    ctlPictureTool* panel = nullptr;
    int beeps = 0;
};

// ---- the thumbnail ----

TEST_F(PictureCropTest, TheThumbnailFitsTheBoxAndIsCentredInIt)
{
    struct Case {
        int32_t w, h;
        QRect box;
        double scale;
    };
    // The space for the thumbnail is 368 x 284 with its corner at (16, 186). A picture of 736 x
    // 284 is scaled by 368 / 736 = 0.5 to a height of 142, and its top is 186 + (284 - 142) / 2 =
    // 257. One of 100 x 400 becomes 71 wide, and its left, 16 + 148.5, is cut to 164.
    const Case cases[] = {
        {368, 284, {16, 186, 368, 284}, 1.0},          // the box's own aspect takes the wide branch
        {736, 284, {16, 257, 368, 142}, 0.5},          // wide: full width, centred down
        {24, 24, {58, 186, 284, 284}, 284.0 / 24.0},   // the smallest picture fills the height
        {100, 400, {164, 186, 71, 284}, 0.71},         // tall: the half pixel of the left is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        Bind(c.w, c.h);
        EXPECT_TRUE(Box()->isVisible());
        EXPECT_EQ(Box()->geometry(), c.box);
        EXPECT_DOUBLE_EQ(panel->WidgetScale(), c.scale);
        EXPECT_EQ(panel->WidgetWidth(), c.box.width());
        EXPECT_EQ(panel->WidgetHeight(), c.box.height());
        EXPECT_FALSE(panel->objCropSizer().Active());   // not cropped: no frame
    }
}

TEST_F(PictureCropTest, WithNothingBoundTheThumbnailIsHidden)
{
    // A picture is bound and seen first, so that the hidden thumbnail at the end is a change and
    // not merely the starting state.
    Bind(368, 284);
    ASSERT_TRUE(Box()->isVisible());
    page->UnSelectAll();
    page->RefreshPictureTab();
    EXPECT_EQ(panel->ImageClip(), nullptr);
    EXPECT_FALSE(Box()->isVisible());
}

TEST_F(PictureCropTest, TheFrameStandsOnTheCropWithHalvesToEven)
{
    // Scale 0.5: 101 -> 50.5 -> 50, 103 -> 51.5 -> 52, 49 -> 24.5 -> 24, 51 -> 25.5 -> 26.
    Bind(736, 568, Span{101, 103, 149, 153});
    EXPECT_EQ(Members(), (Span{101, 103, 149, 153}));
    EXPECT_TRUE(panel->objCropSizer().Active());
    // Width and height are rounded on their own from 49 and 51 source pixels. Taking the width
    // from the scaled edges instead would give 75 - 50 = 25, not 24.
    EXPECT_EQ(Frame(), QRect(50, 52, 24, 26));
    EXPECT_FALSE(panel->shpCropper().Visible());
}

TEST_F(PictureCropTest, AShapedPictureShowsItsOutlineInTheFrameOrOverTheThumbnail)
{
    clsImageClip& whole = Bind(368, 284);
    whole.ShapeNumber(4);
    // The shape is set on the clip after binding, so the thumbnail has to be drawn again before
    // its layer is examined.
    panel->RenderImage();
    ASSERT_EQ(panel->ThumbnailLayer().size(), QSize(368, 284));
    EXPECT_GT(DrawnBounds(panel->ThumbnailLayer()).width(), 300);

    clsImageClip& cropped = Bind(368, 284, Span{100, 80, 199, 159});
    cropped.ShapeNumber(4);
    panel->RenderImage();
    // Inside the frame only.
    const QRect drawn = DrawnBounds(panel->ThumbnailLayer());
    // The area allowed is one pixel wider and higher than the frame of 100 x 80, which leaves room
    // for the outline's line on the right and bottom edges.
    EXPECT_TRUE(QRect(100, 80, 101, 81).contains(drawn)) << drawn.x() << "," << drawn.y() << " " << drawn.width();
    // A lower limit as well, so that an outline that is missing or far too small fails.
    EXPECT_GT(drawn.width(), 80);
}

// ---- the mouse on the thumbnail ----

TEST_F(PictureCropTest, ABandOfUnderFivePixelsIsAClickThatLeavesTheCrop)
{
    clsImageClip& clip = Bind(368, 284, Span{100, 80, 199, 159});
    const int32_t renders = Renders();
    // The press lies outside the frame, so it begins a band and not a move of the frame. The
    // pointer travels only 4 pixels across and 3 down.
    Band({10, 10}, {14, 13});
    EXPECT_EQ(Stored(clip), (Span{100, 80, 199, 159}));
    EXPECT_EQ(Renders(), renders);
    // The old frame has to be back after the click, on the same crop and without a redraw of the
    // page.
    EXPECT_TRUE(panel->objCropSizer().Active());
    EXPECT_EQ(Frame(), QRect(100, 80, 100, 80));
    EXPECT_FALSE(panel->shpCropper().Visible());
    EXPECT_FALSE(panel->BandDrawing());
}

TEST_F(PictureCropTest, ABandBecomesTheCrop)
{
    struct Case {
        const char* name;
        QPoint from, to;
        Span crop;   // at scale 0.5 on a picture of 736 x 568
    };
    // Each end of the band is divided by the scale of 0.5. From 360 to 366 gives columns 720..732,
    // only 13 wide; 24 columns from 720 would end at 743, past the last column 735, so the crop
    // slides back to 712..735. Rows 200..220 are 21 high and grow down to 223.
    const Case cases[] = {
        {"Inside", {20, 30}, {120, 90}, {40, 60, 240, 180}},
        // The band ends on the thumbnail's last column and row (367 and 283).
        {"BeyondRightAndBottom", {300, 200}, {500, 400}, {600, 400, 734, 566}},
        // Beyond the left and top it starts at source column and row 0.
        {"BeyondLeftAndTop", {100, 100}, {-40, -30}, {0, 0, 200, 200}},
        // Under 24 source pixels across near the right edge: pushed in to end on the last
        // column; under 24 down: lengthened downwards.
        {"SmallAtTheRightEdge", {360, 100}, {366, 110}, {712, 200, 735, 223}},
        {"Short", {100, 100}, {160, 105}, {200, 200, 320, 223}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsImageClip& clip = Bind(736, 568);
        const int32_t renders = Renders();
        // The three mouse steps are sent one by one, unlike in Band, because the band has to be
        // checked while the button is still down.
        QTest::mousePress(Box(), Qt::LeftButton, {}, c.from);
        EXPECT_TRUE(panel->BandDrawing());
        EXPECT_TRUE(panel->shpCropper().Visible());
        QTest::mouseMove(Box(), c.to);
        // The band is held at 367 and 283 on the right and bottom but not on the left and top.
        // Dragging from x 100 to -40 draws a band from -40 that is 141 wide, though the crop made
        // from it starts at column 0.
        const QRect band(std::min(c.from.x(), std::min(c.to.x(), 367)), std::min(c.from.y(), std::min(c.to.y(), 283)),
                         std::abs(std::min(c.to.x(), 367) - c.from.x()) + 1,
                         std::abs(std::min(c.to.y(), 283) - c.from.y()) + 1);
        EXPECT_EQ(QRect(int(panel->shpCropper().Left()), int(panel->shpCropper().Top()), panel->shpCropper().Width(),
                        panel->shpCropper().Height()),
                  band);
        QTest::mouseRelease(Box(), Qt::LeftButton, {}, c.to);
        EXPECT_FALSE(panel->BandDrawing());
        EXPECT_EQ(Stored(clip), c.crop);
        EXPECT_EQ(Members(), c.crop);
        // Press, move and release together cost a single redraw of the page.
        EXPECT_EQ(Renders(), renders + 1);
        EXPECT_TRUE(panel->objCropSizer().Active());
        EXPECT_FALSE(panel->shpCropper().Visible());
    }
}

TEST_F(PictureCropTest, TheFrameMovesWithThePointerAndTheDropMovesTheCrop)
{
    clsImageClip& clip = Bind(368, 284, Span{100, 80, 159, 129});
    ASSERT_EQ(Frame(), QRect(100, 80, 60, 50));
    const int32_t renders = Renders();
    // The press falls inside the frame, 30 pixels from its left and 20 from its top. That starts a
    // move: the sizer is hidden, and a label of the same size takes its place until the drop.
    QTest::mousePress(Box(), Qt::LeftButton, {}, {130, 100});
    EXPECT_FALSE(panel->BandDrawing());
    EXPECT_FALSE(panel->objCropSizer().Active());
    EXPECT_TRUE(panel->lblDragRect()->isVisible());
    EXPECT_EQ(panel->lblDragRect()->geometry(), QRect(100, 80, 60, 50));
    QTest::mouseMove(Box(), {150, 110});
    // The pointer went 20 right and 10 down, so the label's corner goes from (100, 80) to (120,
    // 90) with its size unchanged.
    EXPECT_EQ(panel->lblDragRect()->geometry(), QRect(120, 90, 60, 50));
    QTest::mouseRelease(Box(), Qt::LeftButton, {}, {150, 110});
    EXPECT_FALSE(panel->lblDragRect()->isVisible());
    EXPECT_EQ(Stored(clip), (Span{120, 90, 179, 139}));
    EXPECT_EQ(Renders(), renders + 1);
    EXPECT_TRUE(panel->objCropSizer().Active());
    EXPECT_EQ(Frame(), QRect(120, 90, 60, 50));
}

TEST_F(PictureCropTest, AFrameDroppedPastAnEdgeLiesFlushWithIt)
{
    struct Case {
        const char* name;
        QPoint drop;
        Span crop;   // scale 1: thumbnail pixels are source pixels
    };
    // The frame is 60 x 50 and keeps that size. A drop at x 367 is 237 right of the press, which
    // would put the left at 337; it is held at 368 - 60 = 308. A drop at (1, 1) would give -29 and
    // -19, held at 0. A drop at y 283 would give a top of 263, held at 284 - 50 = 234.
    const Case cases[] = {
        {"PastTheRight", {367, 100}, {308, 80, 367, 129}},
        {"PastTheLeftAndTop", {1, 1}, {0, 0, 59, 49}},
        {"PastTheBottom", {130, 283}, {100, 234, 159, 283}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsImageClip& clip = Bind(368, 284, Span{100, 80, 159, 129});
        QTest::mousePress(Box(), Qt::LeftButton, {}, {130, 100});
        QTest::mouseMove(Box(), c.drop);
        QTest::mouseRelease(Box(), Qt::LeftButton, {}, c.drop);
        EXPECT_EQ(Stored(clip), c.crop);
    }
}

TEST_F(PictureCropTest, FiftyMillisecondsAfterThePressThePointerIsHeldInsideTheThumbnail)
{
    clsImageClip& clip = Bind(368, 284, Span{100, 80, 159, 129});
    QTest::mousePress(Box(), Qt::LeftButton, {}, {130, 100});
    EXPECT_FALSE(gCursorClipped);
    // Waiting this way keeps the event loop running so the timer can fire, and 120 ms leaves ample
    // room over the 50.
    QTest::qWait(120);
    EXPECT_TRUE(gCursorClipped);
    // A move beyond the thumbnail is held at its last inner pixel; so is the drop.
    QTest::mouseMove(Box(), {600, 400});
    // The pointer counts as (367, 283), so the label moves by 237 and 183 from (100, 80). While
    // dragging, the label may hang over the edge; only the drop brings the crop back flush, to 308
    // and 234.
    EXPECT_EQ(panel->lblDragRect()->geometry().topLeft(), QPoint(100 + 367 - 130, 80 + 283 - 100));
    QTest::mouseRelease(Box(), Qt::LeftButton, {}, {600, 400});
    EXPECT_FALSE(gCursorClipped);
    EXPECT_EQ(Stored(clip), (Span{308, 234, 367, 283}));
}

TEST_F(PictureCropTest, ADropOutsideTheThumbnailBeforeTheHoldChangesNothing)
{
    clsImageClip& clip = Bind(368, 284, Span{100, 80, 159, 129});
    const int32_t renders = Renders();
    QTest::mousePress(Box(), Qt::LeftButton, {}, {130, 100});
    // The release follows the press at once, before the pointer is held, so its position stays at
    // x 500, outside the 368 pixels of the thumbnail.
    QTest::mouseRelease(Box(), Qt::LeftButton, {}, {500, 100});
    EXPECT_EQ(Stored(clip), (Span{100, 80, 159, 129}));
    EXPECT_EQ(Renders(), renders);
    EXPECT_FALSE(panel->lblDragRect()->isVisible());
    EXPECT_TRUE(panel->objCropSizer().Active());
    // Waits past the hold time to show that the release also cancelled the pending hold; otherwise
    // the pointer would be clipped with no button down.
    QTest::qWait(120);
    EXPECT_FALSE(gCursorClipped);
}

TEST_F(PictureCropTest, AGrabberDragResizesTheCrop)
{
    clsImageClip& clip = Bind(368, 284, Span{100, 80, 159, 129});
    const int32_t renders = Renders();
    QLabel* grab = panel->lblGrabBottomRight();
    ASSERT_TRUE(grab->isVisible());
    // Mouse events take positions relative to the grabber. Its place is read at each call, so the
    // release is still right if the grabber has moved along with the drag.
    const auto on = [grab](QPoint p) { return p - grab->pos(); };
    QTest::mousePress(grab, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(grab, on({200, 160}));
    QTest::mouseRelease(grab, Qt::LeftButton, {}, on({200, 160}));
    // The pointer at (200, 160) marks the edge just behind the crop: the width is 200 - 100 = 100,
    // and the last column is 199.
    EXPECT_EQ(Frame(), QRect(100, 80, 100, 80));
    EXPECT_EQ(Stored(clip), (Span{100, 80, 199, 159}));
    EXPECT_EQ(Renders(), renders + 1);
}

TEST_F(PictureCropTest, TheThumbnailToSourceMappingTakesHalvesToEven)
{
    // Scale 2: the box (5, 7, 49 x 51) is source 2.5 -> 2, 26.5 -> 26, 3.5 -> 4, 28.5 -> 28.
    clsImageClip& clip = Bind(184, 142, Span{10, 10, 60, 60});
    ASSERT_DOUBLE_EQ(panel->WidgetScale(), 2.0);
    // The signal is emitted by hand to give exact box values without the mouse. The last column
    // comes from 5 + 49 - 1 = 53, halved to 26.5. Both sides end up 25 source pixels long, just
    // above the minimum of 24, so that limit does not disturb the rounding.
    Q_EMIT panel->objCropSizer().ReSizeDone(5, 7, 49, 51);
    EXPECT_EQ(Stored(clip), (Span{2, 4, 26, 28}));
}

// ---- zoom ----

TEST_F(PictureCropTest, ZoomMovesTheEdgesByTheStep)
{
    struct Case {
        const char* name;
        int32_t step;
        const char* face;
        std::optional<Span> before;
        Span after;
        // Whether the page is redrawn; a zoom that can change nothing must not cause a redraw.
        bool applied;
    };
    // The step is shared between opposite sides, and the odd pixel goes to the left and top: 5
    // moves them by 3 and the others by 2. A step of 1 still moves each side by one. Each
    // direction is limited by itself: 26 columns can lose only 2 and become 101..124, while the 50
    // rows lose the full 6. At the border only the free sides grow.
    const Case cases[] = {
        {"InBy6", 6, "PictureZoomIn", Span{100, 100, 199, 199}, {103, 103, 196, 196}, true},
        {"InBy5", 5, "PictureZoomIn", Span{100, 100, 199, 199}, {103, 103, 197, 197}, true},
        {"OutBy5", 5, "PictureZoomOut", Span{100, 100, 199, 199}, {97, 97, 201, 201}, true},
        {"OutBy1", 1, "PictureZoomOut", Span{100, 100, 199, 199}, {99, 99, 200, 200}, true},
        {"InNarrowOnlyToTheMinimum", 6, "PictureZoomIn", Span{100, 100, 125, 149}, {101, 103, 124, 146}, true},
        {"InAtTheMinimum", 6, "PictureZoomIn", Span{100, 100, 123, 123}, {100, 100, 123, 123}, false},
        {"OutAtTheBorder", 6, "PictureZoomOut", Span{0, 0, 99, 99}, {0, 0, 102, 102}, true},
        {"OutUncropped", 6, "PictureZoomOut", std::nullopt, {0, 0, 367, 283}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsImageClip& clip = Bind(368, 284, c.before);
        // The step can be set only with a picture bound, so this follows Bind. The redraws are
        // counted from after it.
        SetStep(c.step);
        const int32_t renders = Renders();
        Click(c.face, panel);
        EXPECT_EQ(Stored(clip), c.after);
        EXPECT_EQ(Renders(), renders + (c.applied ? 1 : 0));
    }
}

// ---- crop step ----

TEST_F(PictureCropTest, TheTypedStepIsKeptBetweenOneAndTwenty)
{
    Bind(368, 284);
    struct Case {
        const char* name;
        std::optional<int32_t> typed;   // text in the box reads as 0
        int32_t step;
    };
    // The cases build on each other, because the step left by one is the starting step of the
    // next. Cancel expects 1 only because the case before it left 1, so reordering the list
    // changes what is expected.
    const Case cases[] = {{"Nine", 9, 9},         {"Zero", 0, 1},          {"TwentyFive", 25, 20},
                          {"Negative", -4, 1},    {"Text", 0, 1},          {"Cancel", std::nullopt, 1},
                          {"Twenty", 20, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t before = panel->CropStep();
        numbers.push_back(c.typed);
        Click("PictureCroppingSetIncrement", panel);
        // The dialog is offered the step in force before the answer, not the clamped result.
        EXPECT_EQ(asked.back(), "pixIncrement " + std::to_string(before));
        EXPECT_EQ(panel->CropStep(), c.step);
        // The new step must arrive in four places: the panel, the shared settings, the database
        // row and the text on the button.
        EXPECT_EQ(gUniqueInfo.CropAdjustPixels(), c.step);
        EXPECT_EQ(Raw("tblUniqueInfo", 1, "CropAdjustPixels"), vldb::Value(c.step));
        EXPECT_EQ(panel->pbutJump().TextContent(), std::to_string(c.step));
    }
}

TEST_F(PictureCropTest, TheStepArrowsStopAtOneAndTwenty)
{
    Bind(368, 284);
    SetStep(20);
    // At the limit the arrow changes nothing. The opposite arrow is pressed next to show that the
    // step can still leave the limit, one at a time.
    Click("PictureCroppingIncrementUp", panel);
    EXPECT_EQ(panel->CropStep(), 20);
    Click("PictureCroppingIncrementDown", panel);
    EXPECT_EQ(panel->CropStep(), 19);
    EXPECT_EQ(gUniqueInfo.CropAdjustPixels(), 19);
    EXPECT_EQ(panel->pbutJump().TextContent(), "19");
    SetStep(1);
    Click("PictureCroppingIncrementDown", panel);
    EXPECT_EQ(panel->CropStep(), 1);
    Click("PictureCroppingIncrementUp", panel);
    EXPECT_EQ(panel->CropStep(), 2);
}

TEST_F(PictureCropTest, WithoutAPictureTheStepIsNotAsked)
{
    // The stub records each question it is asked, so an unchanged count means the dialog was never
    // opened.
    const size_t questions = asked.size();
    panel->pbutJump().DoClick();
    EXPECT_EQ(asked.size(), questions);
}

// ---- edge buttons and uncrop ----

TEST_F(PictureCropTest, EachEdgeButtonMovesItsSideByTheStep)
{
    struct Case {
        const char* face;
        Span after;
    };
    const Span start{60, 50, 159, 149};
    // No step is set here, so the numbers rest on the starting step of 6: the left edge goes from
    // 60 to 54 or 66, and the other three sides stay put.
    const Case cases[] = {
        {"PictureLeftEdgeLeft", {54, 50, 159, 149}},   {"PictureLeftEdgeRight", {66, 50, 159, 149}},
        {"PictureRightEdgeLeft", {60, 50, 153, 149}},  {"PictureRightEdgeRight", {60, 50, 165, 149}},
        {"PictureTopEdgeUp", {60, 44, 159, 149}},      {"PictureTopEdgeDown", {60, 56, 159, 149}},
        {"PictureBottomEdgeUp", {60, 50, 159, 143}},   {"PictureBottomEdgeDown", {60, 50, 159, 155}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        clsImageClip& clip = Bind(368, 284, start);
        const int32_t renders = Renders();
        Click(c.face, panel);
        EXPECT_EQ(Stored(clip), c.after);
        EXPECT_EQ(Renders(), renders + 1);
        // At scale 1 the frame must equal the new crop, so one rectangle checks that it followed
        // the button.
        EXPECT_EQ(Frame(), QRect(c.after.left, c.after.top, c.after.right - c.after.left + 1,
                                 c.after.bottom - c.after.top + 1));
    }
}

TEST_F(PictureCropTest, EdgeButtonsStopAtThePictureAndAtTwentyFourPixels)
{
    // Growing at the picture's edge changes nothing but still applies (the page is redrawn).
    clsImageClip& atEdge = Bind(368, 284, Span{0, 0, 367, 99});
    int32_t renders = Renders();
    Click("PictureRightEdgeRight", panel);
    Click("PictureLeftEdgeLeft", panel);
    Click("PictureTopEdgeUp", panel);
    EXPECT_EQ(Stored(atEdge), (Span{0, 0, 367, 99}));
    // Three clicks, three redraws, although the crop is the same as before. This differs from the
    // minimum size below, where a click is not applied at all.
    EXPECT_EQ(Renders(), renders + 3);

    // 27 wide with a step of 6: the first click leaves 24, the second does nothing at all.
    clsImageClip& narrow = Bind(368, 284, Span{100, 100, 126, 139});
    // Counted afresh, so that redraws caused by binding the second picture are left out.
    renders = Renders();
    Click("PictureLeftEdgeRight", panel);
    // Only 27 - 24 = 3 columns can go, so the left edge moves by 3 instead of the full 6.
    EXPECT_EQ(Stored(narrow), (Span{103, 100, 126, 139}));
    Click("PictureLeftEdgeRight", panel);
    Click("PictureRightEdgeLeft", panel);
    EXPECT_EQ(Stored(narrow), (Span{103, 100, 126, 139}));
    // Only the first click was applied; the two at the minimum width, one from each side, added no
    // redraw.
    EXPECT_EQ(Renders(), renders + 1);
}

TEST_F(PictureCropTest, UncropShowsTheWholePicture)
{
    clsImageClip& cropped = Bind(368, 284, Span{100, 80, 159, 129});
    Click("PictureRemoveCropping", panel);
    EXPECT_EQ(Stored(cropped), (Span{0, 0, 367, 283}));
    EXPECT_FALSE(cropped.IsCropped());
    EXPECT_FALSE(panel->objCropSizer().Active());

    clsImageClip& whole = Bind(368, 284);
    const int32_t renders = Renders();
    Click("PictureRemoveCropping", panel);
    EXPECT_FALSE(whole.IsCropped());
    // Uncropping a picture that is already whole is still applied, and the page is redrawn once.
    EXPECT_EQ(Renders(), renders + 1);
}

// ---- trim to the printable area ----

class CropToPrintableTest : public PictureCropTest {
protected:
    // Sets a known canvas and reads the margins and printable size from the printer info, so the
    // tests place pictures relative to them and don't depend on particular margins. Positions are
    // in twips, 1440 to the inch.
    void SetUp() override
    {
        PictureCropTest::SetUp();
        UseWindow(600, 816);
        // The address of the member is handed over, so a later UseWindow takes effect without
        // setting it again. The pointer is good only as long as the fixture lives.
        GetLeastWindows().currentSize = &size;
        lm = gPrinterInfo->LeftMargin(true);
        tm = gPrinterInfo->TopMargin(true);
        pw = gPrinterInfo->PrintWidth(true);
        ph = gPrinterInfo->PrintHeight(true);
    }

    void UseWindow(int32_t width, int32_t height) { size.SetData(width, height, page->IsPortrait()); }

    // Where the picture's last row and column lie on the canvas, and the printable area's.
    int32_t BottomPix(const clsImageClip& clip) const
    {
        // Top and height are rounded separately and then added, which can differ by a pixel from
        // rounding their sum. The - 1 turns the result into the last row covered, to match
        // BottomBound.
        return RoundToLong(clip.RenderTop() * size.ScrPixPerPrnTwipY()) +
               RoundToLong(clip.RenderHeight() * size.ScrPixPerPrnTwipY()) - 1;
    }
    int32_t BottomBound() const { return size.CanvasTopPix() + size.CanvasHeightPix() - 1; }

    // Places an uncropped picture in twips. Only the width is given; the height follows from the
    // picture's proportions, so 400 x 300 pixels at 2880 wide stand 2160 high.
    clsImageClip& Place(int32_t w, int32_t h, double left, double top, double width)
    {
        clsImageClip& clip = Bind(w, h);
        clip.RenderWidth(width);
        clip.RenderLeft(left);
        clip.RenderTop(top);
        return clip;
    }

    clsWindowSize size;
    double lm = 0, tm = 0, pw = 0, ph = 0;
};

TEST_F(CropToPrintableTest, APictureInsideIsLeftAsItIsAndApplied)
{
    clsImageClip& clip = Place(400, 300, lm + 1440, tm + 1440, 2880);
    const int32_t renders = Renders();
    Click("PictureCropToPrintable", panel);
    EXPECT_EQ(Stored(clip), (Span{0, 0, 399, 299}));
    EXPECT_DOUBLE_EQ(clip.RenderLeft(), lm + 1440);
    EXPECT_DOUBLE_EQ(clip.RenderWidth(), 2880);
    // Being inside leaves crop and position alone, but the command is still applied and the page
    // redrawn.
    EXPECT_GT(Renders(), renders);
    EXPECT_EQ(beeps, 0);
}

TEST_F(CropToPrintableTest, AnInchOffTheLeftIsCutAndTheRestStaysInPlace)
{
    // Four inches wide, one of them left of the margin: a quarter of the 400 columns goes.
    clsImageClip& clip = Place(400, 300, lm - 1440, tm + 1440, 5760);
    GetToolWindow().pictureCropToPrintable();   // the canvas's "Snip Picture"
    EXPECT_DOUBLE_EQ(clip.RenderLeft(), lm);
    // One source column is 5760 / 400 = 14.4 twips wide, so the tolerance is about one column.
    EXPECT_NEAR(clip.RenderWidth(), 4320, 15);
    EXPECT_NEAR(clip.CropLeft(), 100, 2);
    // The crop must still end on the picture's last column: only the left side was cut.
    EXPECT_EQ(clip.CropLeft() + clip.CropWidth(), 400);
    EXPECT_EQ(clip.CropTop(), 0);
    EXPECT_EQ(clip.CropHeight(), 300);
    EXPECT_DOUBLE_EQ(clip.RenderTop(), tm + 1440);
    EXPECT_EQ(Members(), Stored(clip));
    EXPECT_EQ(beeps, 0);
}

TEST_F(CropToPrintableTest, APictureOffTheBottomEndsOnThePrintableAreasLastRow)
{
    // 2 x 1.5 inches, its top an inch above the printable area's bottom.
    clsImageClip& clip = Place(400, 300, lm + 1440, tm + ph - 1440, 2880);
    // Makes sure the picture really reaches past the edge; otherwise the checks below would prove
    // nothing.
    ASSERT_GT(BottomPix(clip), BottomBound());
    const int32_t renders = Renders();
    Click("PictureCropToPrintable", panel);
    EXPECT_EQ(Renders(), renders + 1) << "the trim applies its crop twice and redraws the page once";
    EXPECT_LE(BottomPix(clip), BottomBound());
    // The trimmed picture may stop up to two canvas pixels short of the edge but must not pass it.
    EXPECT_GE(BottomPix(clip), BottomBound() - 2);
    EXPECT_DOUBLE_EQ(clip.RenderTop(), tm + ph - 1440);
    EXPECT_DOUBLE_EQ(clip.RenderLeft(), lm + 1440);
    EXPECT_EQ(clip.CropTop(), 0);
    EXPECT_NEAR(clip.CropHeight(), 200, 3);
    EXPECT_EQ(clip.CropWidth(), 400);
}

TEST_F(CropToPrintableTest, AnOverlapOfFiftyTwipsOnlyBeeps)
{
    // The right edge lies at lm + 50, so just 50 twips of the picture are within the margin. That
    // is too little to keep: the command beeps and leaves crop, position and page as they were.
    clsImageClip& clip = Place(400, 300, lm + 50 - 2880, tm + 1440, 2880);
    const double left = clip.RenderLeft();
    const int32_t renders = Renders();
    Click("PictureCropToPrintable", panel);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Renders(), renders);
    EXPECT_EQ(Stored(clip), (Span{0, 0, 399, 299}));
    EXPECT_DOUBLE_EQ(clip.RenderLeft(), left);
}

TEST_F(CropToPrintableTest, AVeryThinPictureIsTrimmedOnlyAcross)
{
    // On a small canvas the picture's 24 rows are less than half a canvas pixel high: there
    // is no crop per pixel down, so its top and bottom are left alone (no division by 0).
    UseWindow(200, 299);
    // At 2880 twips wide, 2400 x 24 pixels are only 28.8 twips high. Half the width lies left of
    // the margin, so about 1200 columns go.
    clsImageClip& clip = Place(2400, 24, lm - 1440, tm + 1440, 2880);
    // The case depends on this height rounding to 0 canvas pixels; with a taller picture the
    // branch would not be reached.
    ASSERT_EQ(RoundToLong(clip.RenderHeight() * size.ScrPixPerPrnTwipY()), 0);
    Click("PictureCropToPrintable", panel);
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_DOUBLE_EQ(clip.RenderLeft(), lm);
    // On such a small canvas one pixel spans many source columns, which is why the tolerance is
    // this wide.
    EXPECT_NEAR(clip.CropLeft(), 1200, 60);
    EXPECT_EQ(clip.CropTop(), 0);
    EXPECT_EQ(clip.CropHeight(), 24);
}

TEST_F(CropToPrintableTest, NothingBoundDoesNothing)
{
    const int32_t renders = Renders();
    // No picture has been placed, so the command has no clip to work on and must return without a
    // redraw or a beep.
    GetToolWindow().pictureCropToPrintable();
    EXPECT_EQ(Renders(), renders);
    EXPECT_EQ(beeps, 0);
}

}  // namespace
}  // namespace toolstest
