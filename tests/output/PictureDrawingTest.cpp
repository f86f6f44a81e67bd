// Drawing one picture: processing, frame, the outline cut on surfaces that can and cannot be
// read back, stretching and the placeholders.

#include <QPicture>
#include <gtest/gtest.h>

#include "imaging/ImgX.h"
#include "imaging/ImgX_Effects.h"
#include "imaging/ImgX_Import.h"
#include "output/PictureDrawing.h"
#include "platform/VLError.h"
#include "platform/gdi/DeviceContext.h"

namespace {

constexpr QRgb kPage = 0xFF3366AA;     // what the page shows where no picture is
constexpr QRgb kPicture = 0xFFEE2211;

QImage Page(int w = 200, int h = 160)
{
    QImage page(w, h, QImage::Format_RGB32);
    page.fill(kPage);
    return page;
}

QImage Solid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The same drawing on an image directly, and recorded on a surface that cannot be read back
// (a QPicture) then played onto the same page.
template <class Draw>
std::pair<QImage, QImage> OnBothSurfaces(Draw draw)
{
    QImage direct = Page();
    {
        gdi::DeviceContext dc(direct);
        draw(dc);
    }
    QPicture recording;
    {
        gdi::DeviceContext dc(static_cast<QPaintDevice&>(recording));
        EXPECT_FALSE(dc.isReadable());
        draw(dc);
    }
    QImage played = Page();
    {
        QPainter painter(&played);
        painter.drawPicture(0, 0, recording);
    }
    return {direct, played};
}

int DifferentPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return count;
}

TEST(PictureBitmap, ShapedPictureShowsThePageOutsideItsOutlineOnEverySurface)
{
    for (int32_t shape = 1; shape <= 36; ++shape) {
        SCOPED_TRACE(shape);
        const auto [direct, played] =
            OnBothSurfaces([&](gdi::DeviceContext& dc) { DrawPictureBitmap(dc, Solid(100, 80, kPicture), shape, 40, 30, 100, 80); });
        QImage mask, sprite;
        CreateMaskAndSprite(shape, Solid(100, 80, kPicture), mask, sprite);
        int outside = 0, wrong = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                const bool in = (mask.pixel(x, y) & 0xFFFFFF) == 0;
                outside += !in;
                wrong += direct.pixel(40 + x, 30 + y) != (in ? kPicture : kPage);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(outside, 0);
        EXPECT_EQ(direct.pixel(40 + 50, 30 + 40), kPicture);   // the middle is inside
        EXPECT_EQ(direct.pixel(39, 29), kPage);                // beyond the box, untouched
        EXPECT_EQ(DifferentPixels(direct, played), 0);
    }
}

TEST(PictureBitmap, PlainPictureStretchesOnlyWhenTheBoxIsLarger)
{
    // Left half red, right half blue, 20 x 10.
    QImage bitmap = Solid(20, 10, 0xFFFF0000);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            bitmap.setPixel(x, y, 0xFF0000FF);
    const struct {
        int w, h;
        QRgb atRightEdge;   // the box's last column
    } cases[] = {
        {40, 20, 0xFF0000FF},   // stretched: the right half stays right
        {20, 10, 0xFF0000FF},   // equal: copied
        {8, 4, 0xFFFF0000},     // smaller: the box shows the bitmap's top-left part unscaled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        const auto [direct, played] =
            OnBothSurfaces([&](gdi::DeviceContext& dc) { DrawPictureBitmap(dc, bitmap, 0, 5, 5, c.w, c.h); });
        EXPECT_EQ(direct.pixel(5 + c.w - 1, 5 + c.h - 1), c.atRightEdge);
        EXPECT_EQ(direct.pixel(5 + c.w, 5), kPage);
        EXPECT_EQ(DifferentPixels(direct, played), 0);
    }
}

TEST(PictureFrame, PlainFrameBorderAndShapedOutlinePen)
{
    const PictureFrameStyle red{255, 0, 0, 60};
    // 60 twips at 0.05 pixels a twip: a border of 3 pixels around the picture's box.
    QImage page = Page();
    {
        gdi::DeviceContext dc(page);
        DrawPictureFrame(dc, 0, 50, 40, 60, 50, 0.05, 0.05, red);
    }
    EXPECT_EQ(page.pixel(47, 37), 0xFFFF0000u);
    EXPECT_EQ(page.pixel(46, 37), kPage);
    EXPECT_EQ(page.pixel(50 + 60 + 2, 40 + 50 + 2), 0xFFFF0000u);
    EXPECT_EQ(page.pixel(50 + 60 + 3, 40 + 50 + 2), kPage);

    // No frame at 0.00001 twips or less; a very thin one still draws a pixel each side.
    for (const auto& [thickness, drawn] : {std::pair{0.00001, false}, std::pair{0.5, true}}) {
        QImage thin = Page();
        gdi::DeviceContext dc(thin);
        DrawPictureFrame(dc, 0, 50, 40, 60, 50, 0.05, 0.05, PictureFrameStyle{0, 0, 0, thickness});
        EXPECT_EQ(thin.pixel(49, 39) == 0xFF000000u, drawn) << thickness;
        EXPECT_EQ(thin.pixel(48, 38), kPage);
    }

    // A shaped frame: an unfilled outline whose pen is twice the border, but never wider than
    // half the framed box's smaller side less 10 (a box 30 pixels high: at most 5).
    const struct {
        int32_t tx, ty, w, h, pen;
    } pens[] = {{3, 3, 106, 30, 5}, {3, 2, 200, 200, 6}, {1, 4, 200, 200, 8}, {3, 3, 106, 21, 1}};
    for (const auto& c : pens)
        EXPECT_EQ(FramePenWidth(c.tx, c.ty, c.w, c.h), c.pen) << c.w << "x" << c.h;
    QImage shaped = Page();
    {
        gdi::DeviceContext dc(shaped);
        DrawPictureFrame(dc, 1, 50, 40, 100, 80, 0.05, 0.05, red);
    }
    EXPECT_EQ(shaped.pixel(100, 80), kPage);   // an outline, not filled
    int reds = 0;
    for (int y = 0; y < shaped.height(); ++y)
        for (int x = 0; x < shaped.width(); ++x)
            reds += shaped.pixel(x, y) == 0xFFFF0000u;
    EXPECT_GT(reds, 300);
}

TEST(PicturePlaceholder, ColourByStateAndFourLines)
{
    for (const auto& [unloadable, colour] : {std::pair{true, 0xFFFFFF00u}, std::pair{false, 0xFF00FFFFu}}) {
        QImage page = Page(400, 200);
        gdi::DeviceContext dc(page);
        dc.startRecording();
        DrawPicturePlaceholder(dc, 20, 10, 300, 150, unloadable, "a.jpg", "/pics/a.jpg");
        EXPECT_EQ(page.pixel(20, 10), colour);
        EXPECT_EQ(page.pixel(319, 159), colour);
        EXPECT_EQ(page.pixel(320, 160), kPage);
        std::vector<std::string> texts;
        std::vector<int32_t> tops;
        for (const gdi::RecordedCall& call : dc.recordedCalls())
            if (call.name == "TextOut") {
                texts.push_back(call.text);
                tops.push_back(call.points.empty() ? 0 : call.points[0].y);
                EXPECT_EQ(call.points.empty() ? 0 : call.points[0].x, 30);
            }
        const std::vector<std::string> expected = {unloadable ? "Source Image Unloadable" : "Source Image Missing",
                                                   "File Name: a.jpg", "Full Path:", "/pics/a.jpg"};
        EXPECT_EQ(texts, expected);
        ASSERT_EQ(tops.size(), 4u);
        EXPECT_EQ(tops[0], 20);
        EXPECT_GT(tops[1], tops[0]);
    }
}

TEST(PictureProcessing, BrightnessRoundsHalvesToEvenAndSkipsNearZero)
{
    ImgX grey;
    grey.Import().FromNew(8, 8, 0x808080);
    const auto processed = [&](double brightness) {
        ImgX image;
        image.Import().FromImgX(&grey);
        image.SetUndoCount(5);
        PictureProcessing p;
        p.brightness = brightness;
        ProcessPicture(image, p);
        return std::pair{image.UndoCount(), image.Pixel(3, 3)};
    };
    const auto direct = [&](int32_t brightness) {
        ImgX image;
        image.Import().FromImgX(&grey);
        image.Effects().Brightness(brightness, 0);
        return image.Pixel(3, 3);
    };
    EXPECT_EQ(processed(0.00005).first, 0);            // nothing applied
    EXPECT_EQ(processed(0.4), std::pair(1, direct(0)));
    EXPECT_EQ(processed(2.5), std::pair(1, direct(2)));
    EXPECT_EQ(processed(3.5), std::pair(1, direct(4)));
    EXPECT_NE(direct(2), direct(4));

    // An effect value outside the library's range fails to the caller.
    ImgX image;
    image.Import().FromImgX(&grey);
    PictureProcessing tooBright;
    tooBright.brightness = 150;
    EXPECT_THROW(ProcessPicture(image, tooBright), VLError);
}

}  // namespace
