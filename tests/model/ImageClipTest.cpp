// The picture element: its size and crop rules, turns and flips, reading its picture, the
// images made of it and its drawing on every surface.

#include <QCoreApplication>
#include <QDir>
#include <QPicture>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "database/tblImageClip.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Effects.h"
#include "imaging/ImgX_Import.h"
#include "model/ModelTestSupport.h"
#include "common/SurfaceDrawing.h"
#include "common/PictureFiles.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "output/PictureDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "common/LeastWindows.h"

using namespace pictest;

namespace {

// Tests a picture element end to end: it is added to a page of a real album database, reads a
// generated colour-ramp file, and is checked through its getters, its stored row and the pixels it
// draws. The usual path is AddPicture, LoadImage, changes to turn, flips, crop or width, then
// CreateProcessedImage and CreateViewingImage before a draw call. Turns and flips need the picture
// read first, so tests load before they change it. Drawn results are compared with colours
// computed back from the ramp, with a second rendering, or with placeholder colours. The tests
// share the fixture's page and the list of captured messages.
class ImageClipTest : public modeltest::ModelTest {
protected:
    // The base SetUp comes first because it opens the database and starts the program objects that
    // the album load, the unit and the sizer below belong to.
    void SetUp() override
    {
        ModelTest::SetUp();
        // Messages to the user are collected instead of shown, so a test can check both their text
        // and how many there were.
        SetMessageSink([this](const std::string& title, const std::string& text) { messages.emplace_back(title, text); });
        QDir(QString::fromStdString(Folder())).mkpath("Pictures");
        page = LoadCurrentAlbum()->PageByOrdinal(1);
        // With 1440 twips to the unit, widths held to hundredths of a unit move in steps of 14.4
        // twips, which the expected widths and tolerances below count on. The sizer computes its
        // limits after the unit is set.
        gCurrentUnit->TwipsPerThis(1440.0);
        gImageSizer->SetImageDimensions();
    }

    std::string PicturePath(const std::string& name) const { return Folder() + "/Pictures/" + name; }

    // A new picture element of a w x h ramp picture written as `name`, 1000 twips in from the
    // printable area's top-left corner, not loaded.
    clsImageClip& AddPicture(const std::string& name, int32_t w, int32_t h, int32_t kind = kPng)
    {
        // A file already there is kept, and w, h and kind are then ignored. This lets several
        // elements share one picture, and lets a test write its own file beforehand and pass 0 for
        // the sizes.
        if (!QFile::exists(QString::fromStdString(PicturePath(name))))
            WritePicture(PicturePath(name), w, h, kind);
        const bool portrait = page->IsPortrait();
        // The margins are added so that the picture lies 1000 twips inside the printable area on
        // any printer. That puts it at pixel 50 on the canvas (0.05 pixels a twip) and at pixel
        // 208 in a 300 dpi page image.
        page->AddPageElement(1, float(gPrinterInfo->LeftMargin(portrait) + 1000),
                             float(gPrinterInfo->TopMargin(portrait) + 1000), PicturePath(name), "");
        // The new element lies on top, so its place in the Z order equals the element count. The
        // reference does not own the clip: it is good only while the page keeps the element.
        return *page->PageElementByZOrder(page->PageElementCount())->ImageClip();
    }

    // Loaded and prepared as the page prepares a picture for the canvas.
    clsImageClip& ShownPicture(const std::string& name, int32_t w, int32_t h)
    {
        // The order matters: the file is read, then processed, then cut and scaled to its size on
        // the canvas. A later change of look needs the last two calls again.
        clsImageClip& clip = AddPicture(name, w, h);
        clip.LoadImage();
        clip.CreateProcessedImage();
        clip.CreateViewingImage();
        return clip;
    }

    // Keeps the page alive, and with it the clips that tests hold by reference. Assigning another
    // page here ends the use of references taken from the old one.
    std::shared_ptr<clsPage> page;
    std::vector<std::pair<std::string, std::string>> messages;
};

// A crop in pixels of the picture as turned, not as it lies in the file. The defaulted comparison
// lets EXPECT_EQ compare all four numbers at once.
struct Crop {
    int32_t left, top, width, height;
    bool operator==(const Crop&) const = default;
};

Crop CropOf(const clsImageClip& c)
{
    return {c.CropLeft(), c.CropTop(), c.CropWidth(), c.CropHeight()};
}

// Used by the test library to print a crop in a failed comparison, and by the trace message that
// names a crop case.
std::ostream& operator<<(std::ostream& os, const Crop& c)
{
    return os << c.left << "," << c.top << " " << c.width << "x" << c.height;
}

// Each limit is checked in the clip and, where it matters, in the stored row, since the setter
// must write the adjusted value and not the one it was given. 2880 is exactly 2 units and so
// passes unchanged, while 1 is raised to the minimum.
TEST_F(ImageClipTest, CheckSizesRoundsLimitsAndWritesTheWidthAndCrop)
{
    clsImageClip& clip = AddPicture("a.png", 400, 300);
    const double minWidth = gImageSizer->MinWidthTwips(), maxDimension = gImageSizer->MaxDimensionTwips();
    const double printWidth = gPrinterInfo->PrintWidth(page->IsPortrait());

    clip.RenderWidth(3000);
    EXPECT_NEAR(clip.RenderWidth(), 2995.2, 1e-9);   // 2.08 of a 1440-twip unit
    EXPECT_NEAR(Raw("tblImageClip", clip.ID(), "RenderWidth").toDouble(), 2995.2, 1e-9);
    clip.RenderWidth(2880);
    EXPECT_DOUBLE_EQ(clip.RenderWidth(), 2880);
    clip.RenderWidth(1);
    EXPECT_DOUBLE_EQ(clip.RenderWidth(), minWidth);

    // Too wide: the width drops to the maximum; the left edge moves right by half the excess
    // when the picture then ends left of the printable width, or to 0 when even that is short.
    const double excess = 2 * 144.0;
    // With P the printable width, M the maximum and an excess of 288: from P-M-10 the cut picture
    // ends at P-10, and moving right by 144 brings it past P, so 144 is added. From P-M-288 the
    // same move still ends at P-144, so the left edge becomes 0. From P-M+10 it already ends
    // beyond P and stays.
    const struct {
        double left, expectedLeft;
    } moves[] = {
        {printWidth - maxDimension - 10, printWidth - maxDimension - 10 + excess / 2},
        {printWidth - maxDimension - excess, 0},
        {printWidth - maxDimension + 10, printWidth - maxDimension + 10},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.left);
        // Each case starts from a width under the maximum, so the move under test comes from the
        // later width setting and not from setting the left edge.
        clip.RenderWidth(2000);
        clip.RenderLeft(m.left);
        clip.RenderWidth(maxDimension + excess);
        EXPECT_DOUBLE_EQ(clip.RenderWidth(), maxDimension);
        EXPECT_DOUBLE_EQ(clip.RenderLeft(), m.expectedLeft);
        EXPECT_DOUBLE_EQ(Raw("tblImageClip", clip.ID(), "RenderLeft").toDouble(), m.expectedLeft);
    }

    // Before the picture is read a crop larger than it survives; once read, it is cut at the
    // picture's edges.
    clip.RenderWidth(2880);
    // The crop reaches to 450 x 350 in a 400 x 300 picture. Reading keeps its corner and leaves
    // 400-350 = 50 by 300-250 = 50 pixels, which also go to the row.
    clip.AdjustCropping(350, 250, 100, 100);
    EXPECT_EQ(CropOf(clip), (Crop{350, 250, 100, 100}));
    clip.LoadImage();
    EXPECT_EQ(CropOf(clip), (Crop{350, 250, 50, 50}));
    EXPECT_EQ(Raw("tblImageClip", clip.ID(), "CropWidth").toInt32(), 50);
    // Once the picture is read, a negative corner becomes 0 and an empty size becomes one pixel,
    // so the crop never has a zero side to divide by. A square crop prints as high as it is wide,
    // hence 2880.
    clip.AdjustCropping(-5, -5, 0, 0);
    EXPECT_EQ(CropOf(clip), (Crop{0, 0, 1, 1}));
    EXPECT_DOUBLE_EQ(clip.RenderHeight(), 2880);
}

// The height follows from the width and the crop's proportions: 1440 twips across 30 pixels make
// 48 twips a row. The crop keeps the rows that fit the limit, less one so that rounding up cannot
// exceed it. With a limit of 14400, for example, 300 rows fit, 299 are kept and they print 14352
// high.
TEST_F(ImageClipTest, TallCropIsShortenedToTheLargestPrintedHeight)
{
    clsImageClip& clip = AddPicture("tall.png", 30, 3000);
    clip.LoadImage();
    const double maxDimension = gImageSizer->MaxDimensionTwips();
    clip.RenderWidth(1440);
    clip.AdjustCropping(0, 0, 30, 3000);
    EXPECT_EQ(clip.CropHeight(), RoundToLong(maxDimension / clip.RenderWidth() * 30) - 1);
    EXPECT_LE(clip.RenderHeight(), maxDimension);
    EXPECT_EQ(Raw("tblImageClip", clip.ID(), "CropHeight").toInt32(), clip.CropHeight());
}

// A clockwise quarter turn of a picture h high takes a crop to left = h - top - height and top =
// left, with its sides exchanged. Here 300-20-50 = 230 and 10. The second turn starts from a
// picture 400 high: 400-10-100 = 290 and 230.
TEST_F(ImageClipTest, RotationKeepsThePartOfThePictureInTheCrop)
{
    clsImageClip& clip = AddPicture("turn.png", 400, 300);
    clip.LoadImage();
    clip.AdjustCropping(10, 20, 100, 50);
    const double firstHeight = clip.RenderHeight();
    const double firstWidth = clip.RenderWidth();

    clip.Rotation(1);
    EXPECT_EQ(CropOf(clip), (Crop{230, 10, 50, 100}));
    // The printed width takes over the former height and is then rounded to hundredths of a unit,
    // so it may differ by up to one step of 14.4 twips.
    EXPECT_NEAR(clip.RenderWidth(), firstHeight, 1440 / 100.0);
    EXPECT_EQ(clip.SourcePixelsWide(), 300);
    EXPECT_EQ(Raw("tblImageClip", clip.ID(), "Rotate").toInt32(), 1);
    EXPECT_EQ(Raw("tblImageClip", clip.ID(), "CropLeft").toInt32(), 230);
    clip.Rotation(2);
    EXPECT_EQ(CropOf(clip), (Crop{290, 230, 100, 50}));

    clsImageClip& other = AddPicture("turn.png", 400, 300);
    other.LoadImage();
    other.AdjustCropping(10, 20, 100, 50);
    other.RenderWidth(firstWidth);
    // Rotation takes the final position, not a further turn. Three quarters give the crop 20,290
    // 50x100, and going on to 0 must give 400-290-100 = 10 and 20, the starting crop without any
    // drift.
    other.Rotation(3);
    other.Rotation(0);
    EXPECT_EQ(CropOf(other), (Crop{10, 20, 100, 50}));
}

// A turn or a flip remaps the crop on the picture's size: without the picture read from its
// file (not read yet, or its file gone) it is refused and nothing is stored.
TEST_F(ImageClipTest, TurnOrFlipOfAPictureNotReadIsFatal)
{
    const struct {
        const char* source;
        std::function<void(clsImageClip&)> change;
    } changes[] = {
        {"Let Rotation", [](clsImageClip& c) { c.Rotation(1); }},
        {"Let FlipH", [](clsImageClip& c) { c.FlipH(true); }},
        {"Let FlipV", [](clsImageClip& c) { c.FlipV(true); }},
    };
    for (const bool fileGone : {false, true}) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(change.source) + (fileGone ? ", file gone" : ", not read"));
            // Each case has a file of its own, because the cases that delete theirs must not take
            // it from another.
            const std::string name = std::string(fileGone ? "gone" : "unread") + change.source + ".png";
            clsImageClip& clip = AddPicture(name, 400, 300);
            // A crop off the picture's edges gives a wrong remap something to change: an unmoved
            // 10 and 20 in the row show that nothing was mirrored or turned.
            clip.AdjustCropping(10, 20, 100, 50);
            if (fileGone) {
                // The file goes after the element is added and before it is read, so LoadImage
                // itself has to find it missing.
                QFile::remove(QString::fromStdString(PicturePath(name)));
                clip.LoadImage();
                ASSERT_TRUE(clip.SourceImageMissing());
            }
            const dbtest::Fatal fatal = FatalOf([&] { change.change(clip); });
            EXPECT_TRUE(fatal.reached);
            EXPECT_EQ(fatal.description, "No Image Available");
            EXPECT_EQ(fatal.source, change.source);
            // All the stored fields are checked after each refused change, so a setter that wrote
            // its own field before refusing would be caught.
            for (const char* field : {"FlipH", "FlipV"})
                EXPECT_FALSE(Raw("tblImageClip", clip.ID(), field).toBool()) << field;
            EXPECT_EQ(Raw("tblImageClip", clip.ID(), "Rotate").toInt32(), 0);
            EXPECT_EQ(Raw("tblImageClip", clip.ID(), "CropLeft").toInt32(), 10);
            EXPECT_EQ(Raw("tblImageClip", clip.ID(), "CropTop").toInt32(), 20);
        }
    }
}

// A flip mirrors the crop on the turned picture's size: left becomes width - left - crop width.
// The whole picture maps to itself (400-0-400 = 0), while the part goes to 400-10-100 = 290 across
// and 300-20-50 = 230 down.
TEST_F(ImageClipTest, FlipsMirrorOnlyACroppedRectangle)
{
    clsImageClip& whole = AddPicture("flip.png", 400, 300);
    whole.LoadImage();
    whole.FlipH(true);
    whole.FlipV(true);
    EXPECT_EQ(CropOf(whole), (Crop{0, 0, 400, 300}));
    EXPECT_TRUE(Raw("tblImageClip", whole.ID(), "FlipH").toBool());

    clsImageClip& part = AddPicture("flip.png", 400, 300);
    part.LoadImage();
    part.AdjustCropping(10, 20, 100, 50);
    part.FlipH(true);
    EXPECT_EQ(CropOf(part), (Crop{290, 20, 100, 50}));
    part.FlipV(true);
    EXPECT_EQ(CropOf(part), (Crop{290, 230, 100, 50}));
    EXPECT_EQ(Raw("tblImageClip", part.ID(), "CropTop").toInt32(), 230);
    EXPECT_EQ(Raw("tblImageClip", part.ID(), "CropLeft").toInt32(), 290);
}

// On reading, a side with fewer than 24 pixels left inside the picture becomes 24 long, and its
// start moves back if needed. From 390 only 10 of 400 remain, so the crop starts at 376; from 295
// only 5 of 300 remain, so it starts at 276. A side starting at 0 with 10 pixels just grows to 24.
// The other side is left as it was.
TEST_F(ImageClipTest, CropNearTheEdgeBecomesTheLast24PixelsWhenRead)
{
    const struct {
        Crop stored, expected;
    } cases[] = {
        {{390, 10, 100, 100}, {376, 10, 24, 100}},
        {{10, 295, 50, 100}, {10, 276, 50, 24}},
        {{500, 500, 5, 5}, {376, 276, 24, 24}},
        {{-4, -4, 10, 200}, {0, 0, 24, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored);
        clsImageClip& clip = AddPicture("edge.png", 400, 300);
        clip.RenderWidth(720);   // narrow enough that no crop here prints too tall
        clip.AdjustCropping(c.stored.left, c.stored.top, c.stored.width, c.stored.height);
        clip.LoadImage();
        EXPECT_EQ(CropOf(clip), c.expected);
    }
}

TEST_F(ImageClipTest, NullFieldsTakeTheirDefaultsAndEqualValuesWriteNothing)
{
    clsImageClip& added = AddPicture("null.png", 400, 300);
    const int32_t id = added.ID();
    for (const char* field : {"CropTop", "CropLeft", "CropHeight", "CropWidth", "RenderTop", "RenderLeft",
                              "RenderWidth", "BSEffect", "BSMagnitude", "Brightness", "Contrast", "Rotate", "FlipH",
                              "FlipV", "MakeGray", "ShapeNumber"})
        SetRaw("tblImageClip", id, field, vldb::Value());
    // A second clip is loaded from the emptied row, since the one that was added still holds the
    // values it was created with.
    clsImageClip clip;
    clip.Load(id, page.get());
    EXPECT_EQ(CropOf(clip), (Crop{0, 0, 100, 100}));
    EXPECT_DOUBLE_EQ(clip.RenderTop(), 0);
    EXPECT_NEAR(clip.RenderWidth(), 2995.2, 1e-9);
    EXPECT_EQ(clip.ShapeNumber(), 0);
    EXPECT_FALSE(clip.FlipH());
    // Loading also writes the defaults back, so the row no longer holds nulls in these fields.
    for (const char* field : {"CropTop", "CropHeight", "RenderTop", "BSMagnitude", "Rotate", "MakeGray", "ShapeNumber"})
        EXPECT_FALSE(Raw("tblImageClip", id, field).isNull()) << field;

    // A setter given the value held leaves the row alone.
    SetRaw("tblImageClip", id, "Brightness", vldb::Value(7.0));
    SetRaw("tblImageClip", id, "FlipV", vldb::Value(true));
    SetRaw("tblImageClip", id, "CropWidth", vldb::Value(55));
    clip.Brightness(0.0);
    clip.FlipV(false);
    clip.CropWidth(100);
    EXPECT_DOUBLE_EQ(Raw("tblImageClip", id, "Brightness").toDouble(), 7.0);
    EXPECT_TRUE(Raw("tblImageClip", id, "FlipV").toBool());
    EXPECT_EQ(Raw("tblImageClip", id, "CropWidth").toInt32(), 55);
}

// ---- drawing ----

// The colour that a picture element shows at (u, v) of its box bw x bh: the box maps onto
// the crop of the turned and flipped picture, which is undone back to the ramp's pixel.
QRgb ExpectedColour(const clsImageClip& clip, int32_t fileW, int32_t fileH, double u, double v, int32_t bw, int32_t bh)
{
    // An odd number of quarter turns exchanges width and height. The crop and the flips both count
    // in these turned sizes.
    const bool across = clip.Rotation() % 2 == 1;
    const int32_t tw = across ? fileH : fileW, th = across ? fileW : fileH;
    // The half pixel samples the centre of a box pixel. With a box 288 wide over a crop of 400, u
    // = 0 falls at 0.69 in the picture.
    double px = clip.CropLeft() + (u + 0.5) * clip.CropWidth() / bw;
    double py = clip.CropTop() + (v + 0.5) * clip.CropHeight() / bh;
    // The picture is turned first and flipped after, so the flips are undone before the turns.
    if (clip.FlipH())
        px = tw - px;
    if (clip.FlipV())
        py = th - py;
    int32_t w = tw;
    // Each pass takes off one turn, so the loop runs once for each quarter.
    for (int32_t i = 0; i < clip.Rotation(); ++i) {
        // Undo one clockwise quarter turn of a picture now w wide.
        const double x = py, y = w - px;
        px = x;
        py = y;
        // The width alternates between the two sides, because each undone turn lays the picture on
        // its other side. For a 400 x 300 file turned once, the point 230,10 goes back to x = 10,
        // y = 300-230 = 70.
        w = w == tw ? th : tw;
    }
    // Keeps a position that falls on or past the border inside the file's pixels.
    const int32_t x = std::clamp(int32_t(px), 0, fileW - 1), y = std::clamp(int32_t(py), 0, fileH - 1);
    int r = RampRed(x, fileW), g = RampGreen(y, fileH), b = RampBlue(x, y, fileW, fileH);
    // The usual luma weights, rounded to the nearest whole number. Grey depends only on the
    // pixel's own colour, so it can be applied after the position is found.
    if (clip.MakeGray())
        r = g = b = int(0.299 * r + 0.587 * g + 0.114 * b + 0.5);
    return qRgb(r, g, b);
}

// The largest channel difference over a grid inside the box at x, y.
int WorstDifference(const QImage& surface, const clsImageClip& clip, int32_t x, int32_t y, int32_t bw, int32_t bh,
                    int32_t fileW, int32_t fileH)
{
    int worst = 0;
    // Two pixels are left out along each edge, where rounding of the box can mix in the
    // background. The step gives about nine samples a side (every 32nd pixel for a width of 288)
    // and is at least 1, so the loop also ends for boxes under 9 pixels.
    for (int j = 2; j < bh - 2; j += std::max(1, bh / 9))
        for (int i = 2; i < bw - 2; i += std::max(1, bw / 9)) {
            const QRgb got = surface.pixel(x + i, y + j);
            const QRgb want = ExpectedColour(clip, fileW, fileH, i, j, bw, bh);
            // The worst channel counts rather than the average, so one misplaced part of the
            // picture is enough to fail.
            worst = std::max({worst, std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                              std::abs(qBlue(got) - qBlue(want))});
        }
    return worst;
}

struct Look {
    const char* name;
    int32_t rotation;
    bool flipH, flipV, gray;
    Crop crop;   // in the turned picture
};

// The crops of the turned looks are given for a 300 x 400 picture. Both cropped looks lie off the
// centre, so a wrong turn or a mirrored crop shows other colours.
const Look kLooks[] = {
    {"plain", 0, false, false, false, {0, 0, 400, 300}},
    {"quarter", 1, false, false, false, {0, 0, 300, 400}},
    {"half", 2, false, false, false, {0, 0, 400, 300}},
    {"three quarters", 3, false, false, false, {0, 0, 300, 400}},
    {"flipped across", 0, true, false, false, {0, 0, 400, 300}},
    {"flipped down", 0, false, true, false, {0, 0, 400, 300}},
    {"cropped", 0, false, false, false, {120, 90, 160, 100}},
    {"turned, cropped", 1, false, false, false, {40, 200, 120, 160}},
    {"grey", 0, false, false, true, {0, 0, 400, 300}},
};

// The clip must have been read already, or the turn and flips are refused. They come before the
// width and crop because a turn changes both and a flip moves the crop; set last, these end up as
// the table gives them.
void ApplyLook(clsImageClip& clip, const Look& look)
{
    clip.Rotation(look.rotation);
    clip.FlipH(look.flipH);
    clip.FlipV(look.flipV);
    clip.MakeGray(look.gray);
    clip.RenderWidth(5760);
    clip.AdjustCropping(look.crop.left, look.crop.top, look.crop.width, look.crop.height);
    clip.CreateProcessedImage();
    clip.CreateViewingImage();
}

// The clip's processing set to the values of p.
void SetProcessing(clsImageClip& clip, const PictureProcessing& p)
{
    clip.Brightness(p.brightness);
    clip.Contrast(p.contrast);
    clip.BSEffect(p.bsEffect);
    clip.BSMagnitude(p.bsMagnitude);
    clip.MakeGray(p.makeGray);
    clip.FlipH(p.flipH);
    clip.FlipV(p.flipV);
}

TEST_F(ImageClipTest, EveryLookDrawnOnCanvasPageImageAndUnreadableSurface)
{
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        // Lets go of the pictures of the earlier looks, whose clips stay on the page.
        page->UnLoadImages();
        clsImageClip& clip = ShownPicture("looks.png", 400, 300);
        ApplyLook(clip, look);
        const bool portrait = page->IsPortrait();

        // The canvas at its layout's scale.
        QImage& canvas = GetLeastWindows().canvas;
        canvas.fill(Qt::white);
        DrawOnCanvas(clip);
        // The picture's corner is at 1000 x 0.05 = 50. The allowed 12 steps of 255 leave room for
        // scaling, but not for a wrong turn or crop.
        EXPECT_LE(WorstDifference(canvas, clip, 50, 50, clip.ViewingWidth(), clip.ViewingHeight(), 400, 300), 12);

        // A page image at 300 dpi and a recording played onto one.
        const double px = 300.0 / 1440.0;
        const int32_t x = RoundToLong(1000 * px), y = RoundToLong(1000 * px);
        // At 300 dpi a width of 5760 twips makes 1200 pixels, and the plain look is 900 high. The
        // image is made 20 pixels larger so the whole picture fits.
        const int32_t w = RoundToLong(px * clip.RenderWidth()), h = RoundToLong(px * clip.RenderHeight());
        QImage pageImage(x + w + 20, y + h + 20, QImage::Format_RGB32);
        pageImage.fill(Qt::white);
        {
            // The inner block ends the context before the pixels are read, so the drawing is
            // complete by then.
            gdi::DeviceContext dc(pageImage);
            DrawOnBitmap(clip, dc, px, px);
        }
        EXPECT_LE(WorstDifference(pageImage, clip, x, y, w, h, 400, 300), 12);
        QPicture recording;
        {
            // A recording holds drawing commands and has no pixels to read back, so the drawing
            // must not depend on what is already on the surface. The cast picks the constructor
            // for any paint device.
            gdi::DeviceContext dc(static_cast<QPaintDevice&>(recording));
            DrawOnBitmap(clip, dc, px, px);
        }
        QImage played(pageImage.size(), QImage::Format_RGB32);
        played.fill(Qt::white);
        {
            QPainter painter(&played);
            painter.drawPicture(0, 0, recording);
        }
        EXPECT_LE(WorstDifference(played, clip, x, y, w, h, 400, 300), 12);
        (void)portrait;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ImageClipTest, FrameAndShapeOnTheCanvas)
{
    clsImageClip& clip = ShownPicture("framed.png", 400, 300);
    clip.FrameRed(255);
    clip.FrameGreen(0);
    clip.FrameBlue(0);
    clip.FrameThickness(60);   // 3 pixels at 0.05 pixels a twip
    QImage& canvas = GetLeastWindows().canvas;
    canvas.fill(Qt::white);
    DrawOnCanvas(clip);
    // The frame lies outside the picture's box: its 3 pixels are 47 to 49 on the left, with 46
    // still white, and end at box width + 2 on the right.
    EXPECT_EQ(canvas.pixel(47, 60), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(46, 60), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(50 + clip.ViewingWidth() + 2, 60), qRgb(255, 0, 0));

    // A shaped picture: the canvas shows outside its outline, the picture inside.
    clip.FrameThickness(0);
    clip.ShapeNumber(1);
    canvas.fill(Qt::white);
    DrawOnCanvas(clip);
    const int32_t cx = 50 + clip.ViewingWidth() / 2, cy = 50 + clip.ViewingHeight() / 2;
    EXPECT_NE(canvas.pixel(cx, cy), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(50, 50), qRgb(255, 255, 255));
}

TEST_F(ImageClipTest, ReducedReadDrawsAsTheWholePictureWould)
{
    // A large picture shown small: held at a reduction, its crop deep inside.
    WritePicture(PicturePath("big.jpg"), 1600, 1200, kJpeg);
    const struct {
        const char* name;
        int32_t rotation;
        double brightness;
        int32_t bsEffect;
        bool gray, flipH, flipV;
        // The strength used by the cases that do not name one. It has no effect where bsEffect is
        // 0.
        double strength = 50;
    } cases[] = {{"plain", 0, 0, 0, false, false, false},     {"quarter", 1, 0, 0, false, false, false},
                 {"half", 2, 0, 0, false, false, false},      {"three quarters", 3, 0, 0, false, false, false},
                 {"brighter", 0, 30, 0, false, false, false}, {"grey", 0, 0, 0, true, false, false},
                 {"flipped", 0, 0, 0, false, true, true},     {"sharpened", 0, 0, 2, false, false, false},
                 {"blurred", 0, 0, 1, false, false, false},
                 // A strength that rounds to 0 changes nothing: the picture is read as for no effect.
                 {"blur of 0", 0, 30, 1, false, false, false, 0},
                 {"sharpen of 0.4", 0, 0, 2, false, false, false, 0.4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page->UnLoadImages();
        clsImageClip& clip = AddPicture("big.jpg", 1600, 1200, kJpeg);
        // 1440 twips make 72 canvas pixels. The crop is 800 pixels wide, and an eighth of that is
        // 100, still more than 72.
        clip.RenderWidth(1440);
        clip.LoadImage();
        clip.Rotation(c.rotation);
        // One set of values goes both to the clip and to the reference made by hand, so the two
        // cannot differ in what they ask for.
        PictureProcessing p;
        p.brightness = c.brightness;
        p.bsEffect = c.bsEffect;
        p.bsMagnitude = c.strength;
        p.makeGray = c.gray;
        p.flipH = c.flipH;
        p.flipV = c.flipV;
        SetProcessing(clip, p);
        const bool across = c.rotation % 2 == 1;
        // The middle half of the picture, with its sides exchanged when it is turned. It is set
        // after the turn and the flips so that they do not move it.
        clip.AdjustCropping(across ? 300 : 400, across ? 400 : 300, across ? 600 : 800, across ? 800 : 600);
        clip.CreateProcessedImage();
        clip.CreateViewingImage();
        // Blurring and sharpening work on neighbouring pixels, so at a strength that counts they
        // need the unreduced picture. A strength of 0 or 0.4 rounds to none and allows the
        // reduction of 8.
        EXPECT_EQ(clip.ViewingReduction(), c.bsEffect && c.strength >= 1 ? 1 : 8);

        // The same from the whole picture, processed and cut by hand.
        std::unique_ptr<ImgX> full = clip.SourceImage().FullImageX();
        // The processing carries no turn, while the crop is in turned pixels, so the full picture
        // has to come already turned for the cut below to fit.
        ProcessPicture(*full, p);
        full->Effects().Crop(clip.CropLeft(), clip.CropTop(), clip.CropWidth(), clip.CropHeight());
        full->Effects().Resize(clip.ViewingWidth(), clip.ViewingHeight(), true, -1);
        const QImage expected = BitmapOfImage(*full);
        const QImage& got = clip.ViewingImage();
        // Stops the case when the sizes differ, since the loop reads both images at the same
        // positions.
        ASSERT_EQ(got.size(), expected.size());
        double total = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const QRgb a = got.pixel(x, y), b = expected.pixel(x, y);
                total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        // The mean difference per channel is used here, because a reduced read and a scaled-down
        // full one differ slightly from pixel to pixel. Four steps of 255 allow for that.
        EXPECT_LE(total / (3.0 * got.width() * got.height()), 4.0);
    }
}

// The reduction held must still give at least the pixels shown. The whole 1600 at 1/8 gives 200
// for 72. A crop of 400 gives only 50 at 1/8 but 100 at 1/4. At 576 shown pixels even the full 400
// are too few, so it is read unreduced.
TEST_F(ImageClipTest, GrowingPastTheHeldPictureReadsItFiner)
{
    WritePicture(PicturePath("grow.jpg"), 1600, 1200, kJpeg);
    clsImageClip& clip = AddPicture("grow.jpg", 1600, 1200, kJpeg);
    clip.RenderWidth(1440);   // 72 pixels on the canvas
    clip.LoadImage();
    clip.CreateViewingImage();
    EXPECT_EQ(clip.ViewingReduction(), 8);
    clip.AdjustCropping(0, 0, 400, 300);   // 400 pixels of crop for the same 72: still 1/4 enough
    clip.CreateViewingImage();
    EXPECT_EQ(clip.ViewingReduction(), 4);
    clip.RenderWidth(11520);   // 576 pixels from a crop of 400
    clip.CreateViewingImage();
    EXPECT_EQ(clip.ViewingReduction(), 1);
    // The picture's size is reported in full pixels whatever reduction is held, so crops keep
    // their meaning when it is read again.
    EXPECT_EQ(clip.SourcePixelsWide(), 1600);
}

TEST_F(ImageClipTest, AShownPictureKeepsOnlyItsScreenImageAndIsReadAgainForAChange)
{
    WritePicture(PicturePath("keep.jpg"), 1600, 1200, kJpeg);
    clsImageClip& clip = AddPicture("keep.jpg", 1600, 1200, kJpeg);
    clip.RenderWidth(1440);
    clip.LoadImage();
    clip.CreateProcessedImage();
    clip.CreateViewingImage();
    // A reduction of 0 stands for no picture held.
    EXPECT_EQ(clip.SourceImage().Reduction(), 0);   // the picture read for it is let go
    EXPECT_FALSE(clip.ViewingImage().isNull());

    clip.Brightness(40);
    clip.CreateProcessedImage();
    clip.CreateViewingImage();
    EXPECT_EQ(clip.SourceImage().Reduction(), 0);
    // A copy of the image outlives the unloading below and is compared with the one made from a
    // fresh read.
    const QImage changed = clip.ViewingImage();
    page->UnLoadImages();
    clip.LoadImage();
    clip.CreateProcessedImage();
    clip.CreateViewingImage();
    EXPECT_EQ(clip.ViewingImage(), changed);   // as the picture read afresh with the change
    EXPECT_TRUE(messages.empty());

    // A picture gone since it was shown cannot take a change: named once, then a placeholder.
    QFile::remove(QString::fromStdString(PicturePath("keep.jpg")));
    // The change needs the file again. The two calls after it both meet the failure, yet only one
    // message may come of it.
    clip.Brightness(10);
    clip.CreateProcessedImage();
    clip.CreateViewingImage();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, "Can't load Image 'keep.jpg'.");
    EXPECT_TRUE(clip.SourceImageUnLoadable());
}

// The same page is rendered twice, by the page's own rendering and clip by clip on this thread,
// and both the canvas and each clip's image must match exactly. The looks mix file types, turns,
// effects, crops and shapes, so that pictures of different cost are in work together.
TEST_F(ImageClipTest, PicturesReadOnWorkerThreadsDrawTheSamePixelsAsOneThread)
{
    WritePicture(PicturePath("page.jpg"), 1600, 1200, kJpeg);
    WritePicture(PicturePath("page.png"), 900, 700, kPng);
    const struct {
        const char* file;
        int32_t rotation;
        PictureProcessing processing;
        Crop crop;
        double width;
        int32_t shape;
    } looks[] = {
        {"page.jpg", 0, {}, {0, 0, 1600, 1200}, 2880, 0},
        {"page.jpg", 1, {.brightness = 20, .contrast = -10, .bsEffect = 1}, {100, 200, 800, 900}, 2000, 0},
        {"page.png", 2, {.bsEffect = 1, .bsMagnitude = 30, .makeGray = true}, {300, 300, 500, 350}, 1440, 3},
        {"page.jpg", 3, {.flipV = true, .flipH = true, .brightness = -30, .contrast = 40, .bsEffect = 2, .bsMagnitude = 40},
         {0, 0, 1200, 1600}, 1000, 0},
        {"page.png", 0, {.flipH = true}, {100, 50, 600, 450}, 3000, 1},
        {"page.jpg", 0, {}, {1000, 800, 100, 100}, 1440, 0},
    };
    std::vector<clsImageClip*> clips;
    for (const auto& look : looks) {
        clsImageClip& clip = AddPicture(look.file, 0, 0);
        // Read at once, because the turn that follows needs the picture's size.
        clip.LoadImage();
        clip.Rotation(look.rotation);
        clip.AdjustCropping(look.crop.left, look.crop.top, look.crop.width, look.crop.height);
        clip.RenderWidth(look.width);
        // Set after the crop, so the flips mirror it. The fifth look's crop, for instance, moves
        // from 100 to 900-100-600 = 200 across.
        SetProcessing(clip, look.processing);
        clip.ShapeNumber(look.shape);
        clips.push_back(&clip);
    }
    // The page as read from the album again, the last crop lying past the picture's edge.
    SetRaw("tblImageClip", clips.back()->ID(), "CropLeft", int32_t(1590));
    SetRaw("tblImageClip", clips.back()->ID(), "CropTop", int32_t(1190));
    page->UnLoadImages();
    // The new page replaces the one that the collected pointers belong to, so the list is emptied
    // and filled again from the new page in Z order.
    page = LoadCurrentAlbum()->PageByOrdinal(1);
    clips.clear();
    for (int32_t z = 1; z <= page->PageElementCount(); ++z)
        clips.push_back(page->PageElementByZOrder(z)->ImageClip().get());
    // The crop past the edge must survive until the picture is read; otherwise the correction
    // would not take place during the rendering under test.
    ASSERT_EQ(clips.back()->CropLeft(), 1590);

    QImage& canvas = GetLeastWindows().canvas;
    // A plain pointer that does not keep the page alive, so it is cleared again at the end of the
    // test.
    GetLeastWindows().currentPage = page.get();
    auto show = [&](bool oneThread) {
        page->UnLoadImages();
        canvas.fill(Qt::white);
        if (oneThread) {
            for (clsImageClip* clip : clips) {
                clip->LoadImage();
                clip->CreateProcessedImage();
                clip->CreateViewingImage();
                DrawOnCanvas(*clip);
            }
        } else {
            EXPECT_TRUE(page->RenderToViewingWindow());
        }
        std::vector<QImage> images;
        for (clsImageClip* clip : clips)
            images.push_back(clip->ViewingImage());
        // The canvas is copied because the next call paints over it.
        return std::make_pair(canvas.copy(), images);
    };
    // Worker threads first: the load moves the last crop, which the one thread then starts from.
    const auto parallel = show(false);
    const auto single = show(true);
    // Only 10 of 1600 pixels remain from 1590, so reading moves the crop back to the last 24, at
    // 1576.
    EXPECT_LT(clips.back()->CropLeft(), 1590);
    for (size_t i = 0; i < clips.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(single.second[i].isNull());
        EXPECT_EQ(parallel.second[i], single.second[i]);
    }
    EXPECT_EQ(parallel.first, single.first);
    EXPECT_TRUE(messages.empty());
    GetLeastWindows().currentPage = nullptr;
}

// Printing reads an unread picture for itself and lets it go afterwards, so a long album does not
// pile up in memory. A picture that is already shown stays loaded and keeps its screen image.
TEST_F(ImageClipTest, PrinterLoadsOnlyWhatItFoundUnloaded)
{
    clsImageClip& unread = AddPicture("print1.png", 400, 300);
    clsImageClip& shown = ShownPicture("print2.png", 400, 300);
    DrawOnPrinter(unread);
    EXPECT_FALSE(unread.SourceImageIsLoaded());
    EXPECT_EQ(unread.SourceImage().Reduction(), 0);
    DrawOnPrinter(shown);
    EXPECT_TRUE(shown.SourceImageIsLoaded());
    EXPECT_TRUE(shown.SourceImageUsable());
    EXPECT_FALSE(shown.ViewingImage().isNull());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ImageClipTest, FailingPictureIsNamedOnceThenLeftOutEverywhere)
{
    // A brightness the library refuses fails while the picture is prepared.
    clsImageClip& clip = AddPicture("bad.png", 400, 300);
    clip.Brightness(150);
    clip.LoadImage();
    clip.CreateProcessedImage();
    clip.CreateViewingImage();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, "Can't load Image 'bad.png'.");
    // A failed picture counts as loaded as well as unloadable, which keeps it from being tried and
    // named again. Missing is a separate state, for a file that is not there.
    EXPECT_TRUE(clip.SourceImageIsLoaded());
    EXPECT_TRUE(clip.SourceImageUnLoadable());
    EXPECT_FALSE(clip.SourceImageMissing());

    QImage& canvas = GetLeastWindows().canvas;
    canvas.fill(Qt::white);
    // Prepared a second time on purpose: the failure is already known and must not bring another
    // message.
    clip.CreateViewingImage();
    DrawOnCanvas(clip);
    EXPECT_EQ(canvas.pixel(52, 52), qRgb(255, 255, 0));   // the unloadable placeholder
    EXPECT_EQ(messages.size(), 1u);

    // The same failure in printing, preview and page images: one message, nothing drawn, and
    // the output goes on.
    for (const char* surface : {"printer", "preview", "file"}) {
        SCOPED_TRACE(surface);
        // The count starts at zero for each surface, and a new clip is used because the earlier
        // one already knows that it failed.
        messages.clear();
        page->UnLoadImages();
        clsImageClip& other = AddPicture("bad.png", 400, 300);
        other.Brightness(150);
        // The printer path reads the picture itself, so there the failure has to come up during
        // the drawing.
        if (std::string(surface) != "printer")
            other.LoadImage();
        QImage target(2000, 2000, QImage::Format_RGB32);
        target.fill(Qt::white);
        gdi::DeviceContext dc(target);
        // Drawn twice, because the first draw may name the failure and the second must stay
        // silent.
        for (int pass = 0; pass < 2; ++pass) {
            if (std::string(surface) == "printer")
                DrawOnPrinter(other);
            else if (std::string(surface) == "preview")
                DrawOnPreview(other);
            else
                DrawOnBitmap(other, dc, 0.2, 0.2);
        }
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_TRUE(other.SourceImageUnLoadable());
        // At 0.2 pixels a twip the page image would have the picture's corner at 1000 x 0.2 = 200,
        // so white there means that nothing was drawn, not even a placeholder.
        EXPECT_EQ(target.pixel(200, 200), qRgb(255, 255, 255));
    }
}

TEST_F(ImageClipTest, PicturesThatCannotBeShownArePlaceholdersOnlyOnTheCanvas)
{
    WritePicture(PicturePath("gone.png"), 400, 300);
    clsImageClip& missing = AddPicture("gone.png", 400, 300);
    QFile::remove(QString::fromStdString(PicturePath("gone.png")));
    WriteBytes(PicturePath("junk.png"), {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    // The file is a proper picture while the element is added and is overwritten only then, so the
    // failure comes up on reading.
    WritePicture(PicturePath("junk2.png"), 400, 300);
    clsImageClip& refused = AddPicture("junk2.png", 400, 300);
    WriteBytes(PicturePath("junk2.png"), {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    const struct {
        clsImageClip* clip;
        QRgb colour;
    } cases[] = {{&missing, qRgb(0, 255, 255)}, {&refused, qRgb(255, 255, 0)}};
    for (const auto& c : cases) {
        c.clip->LoadImage();
        c.clip->CreateViewingImage();
        QImage& canvas = GetLeastWindows().canvas;
        canvas.fill(Qt::white);
        DrawOnCanvas(*c.clip);
        EXPECT_EQ(canvas.pixel(51, 51), c.colour);
        // The far corner is checked too, so the placeholder has to fill the picture's whole box.
        EXPECT_EQ(canvas.pixel(50 + c.clip->ViewingWidth() - 1, 50 + c.clip->ViewingHeight() - 1), c.colour);

        QImage target(1000, 1000, QImage::Format_RGB32);
        target.fill(Qt::white);
        gdi::DeviceContext dc(target);
        DrawOnBitmap(*c.clip, dc, 0.2, 0.2);
        DrawOnPreview(*c.clip);
        // Pixel 250 is 1250 twips, well inside where the picture would lie.
        EXPECT_EQ(target.pixel(250, 250), qRgb(255, 255, 255));
    }
}

// A sheet of one picture in every turn and flip and a few shapes, for a person to look at.
TEST_F(ImageClipTest, SheetOfLooksForAPersonToSee)
{
    const int32_t cell = 220;
    QImage sheet(cell * 4, cell * 3, QImage::Format_RGB32);
    sheet.fill(qRgb(230, 230, 230));
    struct Cell {
        int32_t rotation;
        bool flipH, flipV;
        int32_t shape;
        double frame;
    };
    // Twelve cells for a sheet of four by three: turns and flips first, then a frame, and shapes
    // with and without one.
    const Cell cells[] = {{0, false, false, 0, 0},  {1, false, false, 0, 0}, {2, false, false, 0, 0},
                          {3, false, false, 0, 0},  {0, true, false, 0, 0},  {0, false, true, 0, 0},
                          {0, false, false, 0, 100}, {0, false, false, 1, 0}, {0, false, false, 7, 0},
                          {0, false, false, 15, 0}, {0, false, false, 27, 80}, {0, false, false, 36, 0}};
    WritePicture(PicturePath("sheet.png"), 400, 300);
    int32_t n = 0;
    for (const Cell& c : cells) {
        clsImageClip& clip = ShownPicture("sheet.png", 400, 300);
        clip.Rotation(c.rotation);
        clip.FlipH(c.flipH);
        clip.FlipV(c.flipV);
        clip.ShapeNumber(c.shape);
        clip.FrameRed(20);
        clip.FrameGreen(60);
        clip.FrameBlue(160);
        clip.FrameThickness(c.frame);
        // Set after the turn, which changes the width. An upright picture is then 144 by 108
        // pixels and a turned one 108 by 144; starting at 50, both end by 194 and fit the
        // 220-pixel tile.
        clip.RenderWidth(c.rotation % 2 ? 2160 : 2880);
        const double px = 0.05;
        QImage tile(cell, cell, QImage::Format_RGB32);
        tile.fill(qRgb(250, 250, 240));
        {
            // The context ends with its block, before the tile is copied to the sheet.
            gdi::DeviceContext dc(tile);
            DrawOnBitmap(clip, dc, px, px);
        }
        QPainter painter(&sheet);
        // Cells fill row by row: the seventh, n = 6, goes to column 2 of row 1.
        painter.drawImage((n % 4) * cell, (n / 4) * cell, tile);
        ++n;
    }
    // Beside the test program, in the build folder.
    EXPECT_TRUE(sheet.save(QCoreApplication::applicationDirPath() + "/picture_sheet.png"));
}

}  // namespace
