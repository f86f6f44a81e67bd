// Resize, rotate, flip, crop, skew, canvas and overlay.
#include "common/EffectsSupport.h"

#include "imaging/Globals.h"
#include "imaging/ImgX_Support.h"

using namespace fx;

TEST(Resize, SizesKeepTheAspectRatioWhenOneSideIsGiven)
{
    struct Case {
        // Source size, the two arguments, then the expected size. With no height given, the first
        // argument sets the longer side, not always the width: 100 x 400 with 200 becomes 50 x
        // 200. With both given, they are used as they are.
        int32_t w, h, newW, newH, wantW, wantH;
    } cases[] = {
        {400, 100, 200, 0, 200, 50},   {100, 400, 200, 0, 50, 200}, {300, 300, 200, 0, 200, 200},
        {300, 101, 150, 0, 150, 50},   // 50.5 to the even 50
        {300, 100, 150, -7, 150, 50},  // a negative height keeps the ratio as 0 does
        {1000, 1, 100, 0, 100, 1},     // never a side of 0
        {1, 1000, 100, 0, 1, 100},     {40, 30, 64, 48, 64, 48},    {40, 30, 40, 30, 40, 30},
    };
    for (const Case& c : cases) {
        Image image(c.w, c.h);
        image.fx().Resize(c.newW, c.newH);
        EXPECT_EQ(image.img.Width(), c.wantW) << c.w << "x" << c.h << " to " << c.newW;
        EXPECT_EQ(image.img.Height(), c.wantH) << c.w << "x" << c.h << " to " << c.newW;
        // The undo text carries the resulting size, not the arguments, and is recorded even when
        // 40 x 30 is resized to 40 x 30.
        EXPECT_EQ(image.lastUndo(), "Resize " + std::to_string(c.wantW) + " X " + std::to_string(c.wantH));
    }
}

TEST(Resize, RefusesAWidthBelowOne)
{
    Image image(10, 10);
    // A usable height doesn't make up for a width of 0: the width is refused with a height of 5 as
    // well as with 0 or -1.
    for (int32_t h : {0, 5, -1}) {
        const VLError e = ErrorOf([&] { image.fx().Resize(0, h); });
        EXPECT_EQ(e.number, 5);
        EXPECT_EQ(e.description, "Invalid Width Parameter");
        EXPECT_EQ(e.source, "ImgX.Effects.Resize");
    }
}

TEST(Resize, ShrinkingBothSidesAveragesAreas)
{
    // A 4 x 4 checkerboard of 0 and 200 halves to its mean everywhere.
    Pixels board(4 * 4 * 3);
    // Column plus row decides the colour, odd sums giving 200. Any 2 x 2 block then holds two 0s
    // and two 200s, and 400 / 4 is 100. Picking single pixels instead of averaging would give 0 or
    // 200.
    for (int32_t i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            board[size_t(i) * 3 + c] = ((i % 4) + (i / 4)) % 2 ? 200 : 0;
    Image image(4, 4, board);
    image.fx().Resize(2, 2);
    EXPECT_EQ(pixels(image.img), flat(2, 2, 100, 100, 100));
}

TEST(Resize, MaskColourStaysExactWhileShrinking)
{
    // Left half pure green (the mask), right half a gradient of reds.
    const int32_t w = 16, h = 8;
    // The reds run from 140 at x = 8 to 175 at x = 15, so they stay within a byte.
    Pixels p(size_t(w) * h * 3);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* q = &p[(size_t(y) * w + x) * 3];
            q[0] = x < 8 ? 0 : uint8_t(100 + x * 5);
            q[1] = x < 8 ? 255 : 0;
            q[2] = 0;
        }
    Image image(w, h, p);
    // Halving puts the seam at source column 8 exactly on output column 4, so no output pixel
    // covers both halves. Any green found in the right half must therefore come from filtering
    // across the seam.
    image.fx().Resize(8, 4, true, 0x00FF00);
    const Pixels out = pixels(image.img);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const auto v = rgb(out, 8, x, y);
            if (x < 4)
                EXPECT_EQ(v, (std::vector<int>{0, 255, 0}));
            else
                EXPECT_EQ(v[1], 0) << "no green bled into " << x;
        }
}

TEST(Rotate, QuarterTurnsMoveEveryPixel)
{
    // The sides differ so that a turn that forgets to swap width and height is caught.
    const int32_t w = 5, h = 3;
    const Pixels src = pattern(w, h);
    // Angles are brought into one turn and rounded to tenths before the kind of rotation is
    // chosen: -90 becomes 270, 450 becomes 90, and 89.96 is 899.6 tenths, which rounds to 900 and
    // counts as an exact quarter turn.
    struct Case {
        float degrees;
        int mode;   // 0 clockwise, 1 half, 2 counter-clockwise
        const char* undo;
    } cases[] = {
        {90, 0, "Rotate 90.0 Degrees"},  {180, 1, "Rotate 180.0 Degrees"}, {270, 2, "Rotate 270.0 Degrees"},
        {-90, 2, "Rotate 270.0 Degrees"}, {450, 0, "Rotate 90.0 Degrees"},  {89.96f, 0, "Rotate 90.0 Degrees"},
    };
    for (const Case& c : cases) {
        Image image(w, h, src);
        image.fx().Rotate(c.degrees);
        const int32_t nw = c.mode == 1 ? w : h, nh = c.mode == 1 ? h : w;
        ASSERT_EQ(image.img.Width(), nw) << c.degrees;
        ASSERT_EQ(image.img.Height(), nh) << c.degrees;
        const Pixels out = pixels(image.img);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // This is where source pixel (x, y) must land. For the 5 x 3 image, (0, 0) goes to
                // (2, 0) when turned clockwise, to (4, 2) at a half turn and to (0, 4)
                // counter-clockwise.
                const int32_t tx = c.mode == 0 ? h - 1 - y : c.mode == 1 ? w - 1 - x : y;
                const int32_t ty = c.mode == 0 ? x : c.mode == 1 ? h - 1 - y : w - 1 - x;
                EXPECT_EQ(rgb(out, nw, tx, ty), rgb(src, w, x, y)) << c.degrees << " at " << x << "," << y;
            }
        EXPECT_EQ(image.lastUndo(), c.undo);
    }
}

TEST(Rotate, ProgressTextShowsTheAngleAsGiven)
{
    Image image(4, 4);
    image.fx().Rotate(-90);
    // The progress text keeps the caller's angle and drops needless decimals, whereas the undo
    // text uses the normalised angle with one decimal: -90 here, "270.0" there.
    EXPECT_EQ(image.img.Attrib(ixaProgressText).toString().toStdString(), "Rotating image -90 degrees.");
    image.fx().Rotate(22.5f);
    EXPECT_EQ(image.img.Attrib(ixaProgressText).toString().toStdString(), "Rotating image 22.5 degrees.");
    EXPECT_EQ(image.lastUndo(), "Rotate 22.5 Degrees");
}

TEST(Rotate, FreeAnglesGrowTheImageAndFillWithTheBackColour)
{
    Image image(20, 10, flat(20, 10, 200, 200, 200));
    image.fx().Rotate(45, 0x00FF0000);
    // The bounding box of 20 x 10 at 45 degrees is (20 + 10) x 0.7071 = 21.2 on both sides,
    // rounded up to 22.
    EXPECT_EQ(image.img.Width(), 22);
    EXPECT_EQ(image.img.Height(), 22);
    const Pixels out = pixels(image.img);
    // Colour arguments hold red in the lowest byte, so 0x00FF0000 is blue. The corner lies outside
    // the turned image and shows the fill, while (11, 11) is near the centre and keeps the grey.
    EXPECT_EQ(rgb(out, 22, 0, 0), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(rgb(out, 22, 11, 11), (std::vector<int>{200, 200, 200}));

    Image same(7, 4);
    const Pixels before = pixels(same.img);
    // A full turn normalises to 0, which leaves the pixels exactly as they were but still records
    // an undo.
    same.fx().Rotate(360);
    EXPECT_EQ(pixels(same.img), before);
    EXPECT_EQ(same.lastUndo(), "Rotate 0.0 Degrees");
}

TEST(Rotate, AnAngleBeyondThirtyTwoBitsOfTenthsOverflows)
{
    Image image(4, 4);
    // 1e9 degrees are 1e10 tenths, far above 2147483647. The error must come before anything is
    // recorded.
    const VLError e = ErrorOf([&] { image.fx().Rotate(1e9f); });
    EXPECT_EQ(e.number, IMGX_ERR_OVERFLOW);
    EXPECT_EQ(image.undoCount(), 0);
}

TEST(Flip, MirrorsAndTwiceRestores)
{
    const int32_t w = 5, h = 4;
    const Pixels src = pattern(w, h);
    for (int32_t direction : {0, 1}) {
        Image image(w, h, src);
        image.fx().Flip(direction);
        const Pixels out = pixels(image.img);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                EXPECT_EQ(rgb(out, w, x, y), direction == 0 ? rgb(src, w, w - 1 - x, y) : rgb(src, w, x, h - 1 - y));
        EXPECT_EQ(image.lastUndo(), direction == 0 ? "Flip Horizontal" : "Flip Vertical");
        // Flipping again undoes the first flip, so the original pixels must come back byte for
        // byte.
        image.fx().Flip(direction);
        EXPECT_EQ(pixels(image.img), src);
    }
    Image image(w, h);
    const VLError e = ErrorOf([&] { image.fx().Flip(2); });
    EXPECT_EQ(e.description, "Invalid Direction Parameter");
    EXPECT_EQ(e.source, "ImgX.Effects.Flip");
}

TEST(Crop, RectanglesChecksAndNames)
{
    // A negative left or top is moved to 0 and its overhang taken off the size: 50 wide from -10
    // leaves 40. Overhang on the right or bottom keeps the requested size. A left equal to the
    // image width is still accepted.
    struct Case {
        int32_t l, t, w, h;
        int32_t wantW, wantH;
        const char* undo;
    } cases[] = {
        {-10, -5, 50, 40, 40, 35, "Crop 0,0 - 40,35"},
        {0, 10, 90, 50, 90, 50, "Crop 0,10 - 90,50"},
        {90, 95, 20, 10, 20, 10, "Crop 90,95 - 20,10"},   // past the right and bottom edges
        {100, 0, 10, 10, 10, 10, "Crop 100,0 - 10,10"},   // wholly outside
    };
    const Pixels src = pattern(100, 100);
    for (const Case& c : cases) {
        Image image(100, 100, src);
        image.fx().Crop(c.l, c.t, c.w, c.h);
        ASSERT_EQ(image.img.Width(), c.wantW);
        ASSERT_EQ(image.img.Height(), c.wantH);
        EXPECT_EQ(image.lastUndo(), c.undo);
        const Pixels out = pixels(image.img);
        // Repeats the crop's own clamping, so that output (0, 0) is compared with the source pixel
        // it really came from.
        const int32_t l = std::max(0, c.l), t = std::max(0, c.t);
        for (int32_t y = 0; y < c.wantH; ++y)
            for (int32_t x = 0; x < c.wantW; ++x) {
                // Output beyond the source is black, including the whole result for a left of 100.
                const bool inside = l + x < 100 && t + y < 100;
                EXPECT_EQ(rgb(out, c.wantW, x, y), inside ? rgb(src, 100, l + x, t + y) : (std::vector<int>{0, 0, 0}));
            }
    }
    // Refused are a width of 0, a negative height, a left or top of 101 in a 100-pixel image, and
    // a left of -20 with a width of 20, which has nothing left after clamping.
    for (auto [l, t, w, h] : {std::array{0, 0, 0, 10}, {0, 0, 10, -1}, {101, 0, 10, 10}, {0, 101, 10, 10},
                              {-20, 0, 20, 10}}) {
        Image image(100, 100, src);
        const VLError e = ErrorOf([&] { image.fx().Crop(l, t, w, h); });
        EXPECT_EQ(e.description, "Invalid Crop Dimensions.");
        EXPECT_EQ(e.source, "ImgX.Effects.Crop");
    }
}

TEST(Skew, CanvasGrowsAndTheBackColourIsTranslated)
{
    Image image(200, 100, flat(200, 100, 10, 20, 30));
    // The canvas grows by the size of the amount whatever its sign: 200 + 30 = 230. The sign
    // decides which corners are left uncovered, and with -30 the top left one shows the back
    // colour.
    image.fx().Skew(0, -30, 0x00FF0000);
    EXPECT_EQ(image.img.Width(), 230);
    EXPECT_EQ(image.img.Height(), 100);
    EXPECT_EQ(image.lastUndo(), "Skew Horizontal -30");
    EXPECT_EQ(rgb(pixels(image.img), 230, 0, 0), (std::vector<int>{0, 0, 255}));

    // A system colour reaches the pixels as the colour it stands for.
    const int32_t system = int32_t(0x80000005u);
    // The expected colour is looked up at run time, since what a system colour stands for depends
    // on the machine.
    const int32_t plain = image.img.Support().TranslateColor(system);
    // -1 is the answer for a colour that can't be translated, and splitting it into bytes would
    // give a meaningless expectation of white.
    ASSERT_NE(plain, -1);
    Image vertical(10, 20, flat(10, 20, 10, 20, 30));
    vertical.fx().Skew(1, 5, system);
    EXPECT_EQ(vertical.img.Height(), 25);
    EXPECT_EQ(vertical.lastUndo(), "Skew Vertical 5");
    EXPECT_EQ(rgb(pixels(vertical.img), 10, 9, 0),
              (std::vector<int>{plain & 0xFF, (plain >> 8) & 0xFF, (plain >> 16) & 0xFF}));

    // An amount of 0 changes nothing and adds no undo, so the count stays at the 1 from the skew
    // above.
    vertical.fx().Skew(0, 0, 0);
    EXPECT_EQ(vertical.undoCount(), 2 - 1);
    EXPECT_EQ(ErrorOf([&] { vertical.fx().Skew(2, 5, 0); }).description, "Invalid Direction Parameter");
}

TEST(ResizeCanvas, NewCanvasesAndPlacement)
{
    Image image(100, 100);
    const Pixels src = pixels(image.img);
    // A size of 0 by 0 is quietly ignored, but a single 0 is an error. None of these first calls
    // changes the image, so src still describes it below.
    image.fx().ResizeCanvas(0, 0, 0xFF);
    EXPECT_EQ(image.undoCount(), 0);
    EXPECT_EQ(ErrorOf([&] { image.fx().ResizeCanvas(0, 50, 0xFF); }).description, "Invalid Width or Height Parameter");
    EXPECT_EQ(ErrorOf([&] { image.fx().ResizeCanvas(50, 50, 0x7F000000); }).description, "Invalid BackColor Parameter");

    // The position is where the old image's top left corner goes on the new canvas. At -10, canvas
    // pixel 0 shows source pixel 10 and canvas pixel 49 shows source pixel 59.
    image.fx().ResizeCanvas(50, 50, 0xFF, -10, -10);
    EXPECT_EQ(image.lastUndo(), "Resize Canvas 50X50");
    EXPECT_EQ(rgb(pixels(image.img), 50, 0, 0), rgb(src, 100, 10, 10));
    EXPECT_EQ(rgb(pixels(image.img), 50, 49, 49), rgb(src, 100, 59, 59));

    Image grown(10, 10);
    // The 10 x 10 image covers columns 5 to 14 and rows 2 to 11. Pixels (0, 0) and (19, 14) lie
    // outside it and show the back colour.
    grown.fx().ResizeCanvas(20, 15, 0x0000FF, 5, 2);
    const Pixels out = pixels(grown.img);
    EXPECT_EQ(rgb(out, 20, 0, 0), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(rgb(out, 20, 5, 2), rgb(pattern(10, 10), 10, 0, 0));
    EXPECT_EQ(rgb(out, 20, 19, 14), (std::vector<int>{255, 0, 0}));

    Image empty;
    // Unlike the operations in the empty-image test, this one accepts an image without data and
    // makes a canvas filled with the back colour.
    empty.fx().ResizeCanvas(300, 200, 0x00FF00);
    EXPECT_EQ(empty.img.Width(), 300);
    EXPECT_EQ(pixels(empty.img), flat(300, 200, 0, 255, 0));
}

TEST(Overlay, OpacityPositionAndOverhang)
{
    ImgX top;
    load(top, 4, 4, flat(4, 4, 200, 100, 0));
    // Opacity is held to 1 to 100, so 0 is recorded as 1% and 250 as 100%. A 4-wide overlay at -4
    // ends just before column 0 and does nothing. At left 10, the image's width, the call still
    // records an undo, and at 11 it doesn't.
    struct Case {
        int32_t l, t, opacity;
        const char* undo;   // nullptr: nothing happens
    } cases[] = {
        {0, 0, 0, "Overlay 1%"},   {0, 0, 250, "Overlay 100%"}, {-4, 0, 100, nullptr},
        {10, 0, 100, "Overlay 100%"}, {11, 0, 100, nullptr},     {8, 8, 50, "Overlay 50%"},
    };
    for (const Case& c : cases) {
        Image image(10, 10, flat(10, 10, 0, 0, 0));
        image.fx().Overlay(&top, c.l, c.t, c.opacity);
        EXPECT_EQ(image.undoCount(), c.undo ? 1 : 0) << c.l;
        if (c.undo) {
            EXPECT_EQ(image.lastUndo(), c.undo);
        }
    }
    // Overhanging the bottom right corner draws only the 2 x 2 inside part, at half opacity.
    Image image(10, 10, flat(10, 10, 0, 0, 0));
    // The overlay would cover columns and rows 8 to 11, of which 8 and 9 exist. Half of (200, 100,
    // 0) over black is (100, 50, 0), and column 7 must stay black.
    image.fx().Overlay(&top, 8, 8, 50);
    const Pixels out = pixels(image.img);
    EXPECT_EQ(rgb(out, 10, 9, 9), (std::vector<int>{100, 50, 0}));
    EXPECT_EQ(rgb(out, 10, 7, 9), (std::vector<int>{0, 0, 0}));

    // A transparent colour is left out.
    Image keyed(4, 4, flat(4, 4, 9, 9, 9));
    // The low byte 0xC8 is red 200 and 0x64 is green 100. The whole overlay has that colour, so
    // nothing of it is drawn.
    keyed.fx().Overlay(&top, 0, 0, 100, 0x0064C8);   // (200, 100, 0)
    EXPECT_EQ(pixels(keyed.img), flat(4, 4, 9, 9, 9));

    ImgX emptyTop;
    EXPECT_EQ(ErrorOf([&] { image.fx().Overlay(&emptyTop); }).description, "Overlay ImgX contains no image data.");
    // The cast picks the ImgX overload. A bare nullptr would also convert to PictureRef, which is
    // a shared pointer.
    EXPECT_EQ(ErrorOf([&] { image.fx().Overlay(static_cast<ImgX*>(nullptr)); }).description,
              "TopImage parameter must be an ImgX object or a Picture object.");
}

TEST(Overlay, APictureObjectIsDrawnAtItsPixelSize)
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 30));
    const PictureRef ref = std::make_shared<const Picture>(Picture::Bitmap, picture);
    Image image(6, 6, flat(6, 6, 0, 0, 0));
    // Placed at (1, 1), the 3 x 2 picture covers columns 1 to 3 and rows 1 to 2. The checks take
    // its first and last pixel, then the nearest pixels just right of it and just below it.
    image.fx().Overlay(ref, 1, 1);
    const Pixels out = pixels(image.img);
    EXPECT_EQ(rgb(out, 6, 1, 1), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(rgb(out, 6, 3, 2), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(rgb(out, 6, 4, 2), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(rgb(out, 6, 1, 3), (std::vector<int>{0, 0, 0}));
}
