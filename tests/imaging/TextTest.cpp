// Text on images and into device contexts: the font state, measuring, supersampled and
// turned text, boxed text with each alignment and the justified layout.

#include <gtest/gtest.h>

#include <set>

#include "common/DrawTestSupport.h"
#include "common/ErrorOf.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Buffer.h"
#include "imaging/ImgX_Text.h"
#include "platform/VLError.h"
#include "platform/gdi/DeviceContext.h"

namespace {

// Checks text output by the ink it leaves: a test draws through the ImgX_Text of an ImgX, onto its
// pixels or into a DeviceContext over a QImage, and then compares ink boxes, bands of inked rows
// or the set of colours with the size from CalcTextSize. Pixels copies an image into a QImage, so
// the same ink helpers serve both routes. The text object keeps its face, angle and antialiasing
// between calls, so these must be set before both measuring and drawing. Colours given to the
// library hold red in the low byte, so kRed appears as 0xFF0000 once it is a QRgb.
constexpr int32_t kRed = 0x0000FF;

// The image comes in by reference because gtest's ASSERT macros compile only in functions that
// return void.
void MakeImage(ImgX& img, int w, int h, int bits = 24, int32_t colour = 0xFFFFFF)
{
    auto buf = std::make_unique<ImgX_Buffer>();
    ASSERT_TRUE(buf->Allocate(w, h, bits));
    buf->Fill(colour);
    // Under this text the fill is not kept as an undo level, so UndoText(0) later names the
    // drawing under test. The image takes over the buffer.
    img.f_SetBuffer(std::move(buf), "No Undo");
}

// The image's pixels as a QImage, for the ink helpers.
QImage Pixels(const ImgX& img)
{
    const ImgX_Buffer& b = img.f_GetBuffer();
    // The walk below steps three bytes a pixel, which fits 24-bit buffers only.
    EXPECT_EQ(b.ColorDepth(), 24);
    QImage out(b.Width(), b.Height(), QImage::Format_RGB32);
    // The pointer runs on from row to row without a skip, so rows must be packed without padding:
    // at width 200 row 1 starts at byte 600. Red is the first byte of a pixel.
    const uint8_t* p = b.Pointer();
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x, p += 3)
            out.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    return out;
}

// Sets the face only. Angle, antialiasing and the rest stay as they were, so a test may call this
// again in the middle of its work.
ImgX_Text& ArialText(ImgX& img)
{
    img.Text().SetFace("Arial");
    return img.Text();
}

// Ink rows grouped into lines of text: [first, last] row of each band.
std::vector<std::pair<int, int>> InkBands(const QImage& img)
{
    // A band opens at the first inked row after a blank one and grows until the next blank row:
    // ink in rows 3 to 5 and in row 8 gives {3,5} and {8,8}. Lines of text that touch would merge
    // into one band.
    std::vector<std::pair<int, int>> bands;
    bool in = false;
    for (int y = 0; y < img.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < img.width() && !ink; ++x)
            ink = IsInk(img.pixel(x, y));
        if (ink && !in)
            bands.emplace_back(y, y);
        if (ink)
            bands.back().second = y;
        in = ink;
    }
    return bands;
}

// The copy starts at row 0, so its box is moved back down by top: for rows 20 to 29, ink in row 4
// of the copy is reported as row 24 of the image.
QRect InkBoxOfRows(const QImage& img, int top, int bottom)
{
    return InkBox(img.copy(0, top, img.width(), bottom - top + 1)).translated(0, top);
}

} // namespace

TEST(ImgXText, FontStateFollowsItsRules)
{
    ImgX img;
    ImgX_Text& t = img.Text();
    EXPECT_TRUE(t.Antialias());
    EXPECT_EQ(t.Face(), "");
    EXPECT_EQ(t.f_GetLogFont().charSet, 1);
    // Angles come back from 0 up to but not including 360, in tenths of a degree. -45 gains a full
    // turn, 400 loses one, and 359.96 rounds to 360.0, which must wrap to 0.
    const std::pair<float, float> angles[] = {{-45, 315}, {400, 40}, {0.04f, 0}, {359.96f, 0}, {90, 90}};
    for (auto [in, out] : angles) {
        t.SetAngle(in);
        EXPECT_FLOAT_EQ(t.Angle(), out) << in;
        // GDI's default graphics mode expects the angle of the glyphs and that of the baseline to
        // be equal, so setting one angle has to fill both fields.
        EXPECT_EQ(t.f_GetLogFont().orientation, t.f_GetLogFont().escapement);
    }
    t.SetWeight(7);
    EXPECT_EQ(t.Weight(), 7);
    // A refused weight must leave the earlier 7 in place, so the range check has to come before
    // the value is stored.
    for (int bad : {10, -1}) {
        const VLError e = ErrorOf([&] { t.SetWeight(bad); });
        EXPECT_EQ(e.number, 5);
        EXPECT_EQ(e.description, "Invalid value for Weight");
        EXPECT_EQ(e.source, "ImgX_Font.Weight");
        EXPECT_EQ(t.Weight(), 7);
    }
    // The face field of a LOGFONT has 32 characters including the closing zero, so 31 of the 40
    // remain.
    t.SetFace(std::string(40, 'x'));
    EXPECT_EQ(t.Face(), std::string(31, 'x'));
    t.SetItalic(true);
    t.SetUnderline(true);
    t.SetStrikeThru(true);
    EXPECT_TRUE(t.Italic() && t.Underline() && t.StrikeThru());
}

TEST(ImgXText, CalcTextSizeChecksItsArgumentsAndGrowsWithSizeAndLength)
{
    ImgX img;
    ImgX_Text& t = ArialText(img);
    // The width goes both ways: on entry it is the wrap width, with 0 for no wrapping, and on
    // return the measured width. A negative one is refused.
    int32_t w = -1, h = 0;
    VLError e = ErrorOf([&] { t.CalcTextSize("a", 10, w, h); });
    EXPECT_EQ(e.description, "Invalid Width Parameter.");
    EXPECT_EQ(e.source, "ImgX.Text.CalcTextSize");
    // Back to 0, so that the call gets past the width check and reaches the one for points.
    w = 0;
    e = ErrorOf([&] { t.CalcTextSize("", 0, w, h); });
    EXPECT_EQ(e.description, "Invalid Points Parameter.");
    // Empty text measures 0 by 0 without an error, but only with valid points, as the call before
    // shows.
    t.CalcTextSize("", 12, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);

    // Antialiased text is drawn larger and reduced, yet its size must be reported in final pixels,
    // so both modes meet the same limits.
    for (bool aa : {true, false}) {
        t.SetAntialias(aa);
        int32_t w10 = 0, h10 = 0, w20 = 0, h20 = 0, wLong = 0, hLong = 0;
        t.CalcTextSize("Holiday", 10, w10, h10);
        t.CalcTextSize("Holiday", 20, w20, h20);
        t.CalcTextSize("Holiday in the hills", 10, wLong, hLong);
        EXPECT_GT(w10, 20);
        // Twice the points give twice the size, apart from the rounding to whole pixels.
        EXPECT_NEAR(w20, 2 * w10, 3);
        EXPECT_NEAR(h20, 2 * h10, 2);
        // 10 points at 96 dpi: a cell of 13 pixels.
        EXPECT_NEAR(h10, 13, 1);
        EXPECT_GT(wLong, w10 * 2);
        EXPECT_EQ(hLong, h10);
    }

    // Turned a quarter: width and height change places; a wrap width ignores the angle.
    t.SetAntialias(false);
    int32_t w0 = 0, h0 = 0;
    t.CalcTextSize("Holiday in the hills", 12, w0, h0);
    t.SetAngle(90);
    int32_t w90 = 0, h90 = 0;
    t.CalcTextSize("Holiday in the hills", 12, w90, h90);
    EXPECT_EQ(w90, h0);
    EXPECT_EQ(h90, w0);
    // The angle is still 90 here. If it counted, the sides would change places; instead the text
    // wraps within 60 pixels and needs at least three lines.
    int32_t wrapW = 60, wrapH = 0;
    t.CalcTextSize("Holiday in the hills", 12, wrapW, wrapH);
    EXPECT_LE(wrapW, 60);
    EXPECT_GE(wrapH, 3 * h0);
}

TEST(ImgXText, DrawIsAntialiasedBySupersamplingAndUndoable)
{
    for (bool aa : {true, false}) {
        ImgX img;
        MakeImage(img, 200, 60);
        // Undo is off by default, so it is switched on here, after the image has been filled, for
        // the level that Draw records.
        img.SetUndoCount(3);
        ImgX_Text& t = ArialText(img);
        t.SetAntialias(aa);
        t.Draw(20, 10, "Sunny Beach", 20, kRed, 100);
        EXPECT_EQ(img.UndoText(0), "Draw Text");
        const QImage px = Pixels(img);
        // With antialiasing the edges blend red into white and give many shades. Without it a
        // pixel is either text or background, hence exactly two colours.
        std::set<QRgb> colours;
        for (int y = 0; y < px.height(); ++y)
            for (int x = 0; x < px.width(); ++x)
                colours.insert(px.pixel(x, y) & 0xFFFFFF);
        EXPECT_TRUE(colours.count(0xFF0000));   // solid text in red (qRgb order)
        if (aa)
            EXPECT_GT(colours.size(), 10u);
        else
            EXPECT_EQ(colours.size(), 2u);
        int32_t w = 0, h = 0;
        t.CalcTextSize("Sunny Beach", 20, w, h);
        const QRect ink = InkBox(px);
        EXPECT_GE(ink.left(), 20);
        EXPECT_GE(ink.top(), 10);
        EXPECT_LE(ink.right(), 20 + w);
        EXPECT_LE(ink.bottom(), 10 + h);
        // The upper limits alone would also pass for text that came out too small, for example
        // after a wrong reduction of the supersampled drawing.
        EXPECT_GT(ink.width(), w * 3 / 4);
    }
}

TEST(ImgXText, DrawOpacityIsClampedAndZeroLeavesThePixels)
{
    ImgX img;
    // Starting from 8 bits shows that Draw changes the image to 24-bit even when the opacity
    // leaves nothing to see.
    MakeImage(img, 120, 40, 8, 0x00FF00);
    img.SetUndoCount(3);
    ImgX_Text& t = ArialText(img);
    // The opacity of -5 counts as 0, and the empty undo text is replaced by the standard one. The
    // level is recorded although no pixel changes colour.
    t.Draw(5, 5, "Faded", 16, kRed, -5, "");
    EXPECT_EQ(img.UndoText(0), "Draw Text");
    EXPECT_EQ(img.f_GetBuffer().ColorDepth(), 24);   // drawn onto, the image is 24-bit
    EXPECT_EQ(InkCount(Pixels(img)), 120 * 40);     // all still green
    EXPECT_EQ(img.Pixel(30, 15), 0x00FF00);

    ImgX full, over;
    MakeImage(full, 120, 40);
    MakeImage(over, 120, 40);
    ArialText(full).Draw(5, 5, "Faded", 16, kRed, 100, "mine");
    ArialText(over).Draw(5, 5, "Faded", 16, kRed, 150, "mine");
    // 150 is cut to 100, so both images must agree in every pixel.
    EXPECT_EQ(Pixels(full), Pixels(over));

    ImgX half;
    MakeImage(half, 120, 40);
    // With antialiasing off, grey can come only from the opacity. The setting stays for the next
    // line, because both calls reach the same text object.
    ArialText(half).SetAntialias(false);
    ArialText(half).Draw(5, 5, "Faded", 16, 0, 50);
    std::set<QRgb> colours;
    const QImage px = Pixels(half);
    for (int y = 0; y < px.height(); ++y)
        for (int x = 0; x < px.width(); ++x)
            colours.insert(px.pixel(x, y) & 0xFFFFFF);
    // Black at 50 percent over white is 127.5, so either neighbour is accepted, depending on the
    // rounding.
    EXPECT_TRUE(colours.count(0x7F7F7F) || colours.count(0x808080)) << colours.size();
}

// Whatever the angle, Draw takes X and Y as the top left corner of the box around the turned text.
// The angles reach all four quadrants, where the starting point of the baseline lies at different
// corners of that box.
TEST(ImgXText, TurnedTextLiesInsideItsComputedBox)
{
    for (float angle : {90.0f, 180.0f, 270.0f, 30.0f, 135.0f, 300.0f}) {
        for (bool aa : {true, false}) {
            ImgX img;
            MakeImage(img, 300, 300);
            ImgX_Text& t = ArialText(img);
            t.SetAntialias(aa);
            t.SetAngle(angle);
            int32_t w = 0, h = 0;
            // Measured after SetAngle, since the box depends on the angle; the width of 0 asks for
            // no wrapping.
            t.CalcTextSize("Turned text Ig", 18, w, h);
            t.Draw(100, 100, "Turned text Ig", 18, 0, 100);
            const QRect ink = InkBox(Pixels(img));
            ASSERT_FALSE(ink.isEmpty()) << angle;
            // One pixel of rounding either way.
            EXPECT_GE(ink.left(), 99) << angle << ' ' << aa;
            EXPECT_GE(ink.top(), 99) << angle << ' ' << aa;
            EXPECT_LE(ink.right(), 100 + w) << angle << ' ' << aa;
            EXPECT_LE(ink.bottom(), 100 + h) << angle << ' ' << aa;
            // Guards against text that stays inside the box only because it is far too small.
            EXPECT_GT(ink.width() * ink.height(), w * h / 3) << angle;
        }
    }
}

TEST(ImgXText, RenderDrawsIntoTheContextWithoutChangingTheImage)
{
    ImgX img;
    QImage target(300, 300, QImage::Format_RGB32);
    target.fill(Qt::white);
    gdi::DeviceContext dc(target);
    dc.setBkMode(gdi::TRANSPARENT);
    // Even though the target is a context, the image must have pixels. The error carries Draw's
    // name as its source, not Render's.
    const VLError e = ErrorOf([&] { ArialText(img).Render(dc, 10, 10, "x", 12, 0); });
    EXPECT_EQ(e.description, "No Image Data");
    EXPECT_EQ(e.source, "ImgX.Text.Draw");

    MakeImage(img, 4, 4);
    img.SetUndoCount(3);
    ImgX_Text& t = ArialText(img);
    t.Render(dc, 40, 50, "Render", 20, 0);
    const QRect ink = InkBox(target);
    EXPECT_NEAR(ink.left(), 40, 3);
    // The tolerance is wider than for the left edge because Y marks the top of the character cell,
    // and the letters begin some rows below it.
    EXPECT_NEAR(ink.top(), 50, 7);
    // Three levels are allowed, so a count of 0 shows that Render records nothing.
    EXPECT_EQ(img.UndoCount(), 0);
    EXPECT_EQ(img.Pixel(1, 1), 0xFFFFFF);

    // Turned into a printer-like target of 300 dpi: placed by the size on that target.
    for (float angle : {90.0f, 180.0f, 270.0f, 30.0f}) {
        QImage page(900, 900, QImage::Format_RGB32);
        page.fill(Qt::white);
        // 11811 dots per metre times 0.0254 is 300 dots per inch.
        page.setDotsPerMeterX(11811);
        page.setDotsPerMeterY(11811);
        gdi::DeviceContext pdc(page);
        pdc.setBkMode(gdi::TRANSPARENT);
        t.SetAngle(angle);
        t.SetAntialias(false);
        t.Render(pdc, 300, 300, "Printed words", 12, 0);
        const QRect pink = InkBox(page);
        ASSERT_FALSE(pink.isEmpty());
        EXPECT_GE(pink.left(), 297) << angle;
        EXPECT_GE(pink.top(), 297) << angle;
        int32_t w = 0, h = 0;
        // CalcTextSize measures for the screen at 96 dpi, whatever the target: a width of 96 there
        // stands for 300 pixels on this page.
        t.CalcTextSize("Printed words", 12, w, h);
        // 300 dpi against the screen's 96: the text is about 3.1 times the screen size.
        EXPECT_NEAR(std::max(pink.width(), pink.height()), std::max(w, h) * 300.0 / 96.0, std::max(w, h) * 0.4)
            << angle;
        EXPECT_LE(pink.right(), 300 + w * 300 / 96 + 6) << angle;
        EXPECT_LE(pink.bottom(), 300 + h * 300 / 96 + 6) << angle;
    }
}

TEST(ImgXText, RenderPlacesUnturnedTextWithoutMeasuringAndTurnedTextByItsBox)
{
    ImgX img;
    MakeImage(img, 4, 4);
    ImgX_Text& t = ArialText(img);
    auto dc = gdi::DeviceContext::createRecordingOnly(500, 500);
    t.Render(*dc, 40, 50, "Plain", 12, 0);
    // A single recorded call shows that unturned text goes straight to TextOut at X and Y, with no
    // measuring first.
    ASSERT_EQ(dc->recordedCalls().size(), 1u);
    EXPECT_EQ(dc->recordedCalls()[0].name, "TextOut");
    EXPECT_EQ(dc->recordedCalls()[0].points[0], (gdi::Point{40, 50}));

    // At 90 degrees the reference point goes to the bottom-left of the box: (X, Y + R).
    t.SetAngle(90);
    t.SetAntialias(false);
    int32_t w = 0, h = 0;
    t.CalcTextSize("Plain", 12, w, h);
    dc->startRecording();
    t.Render(*dc, 40, 50, "Plain", 12, 0);
    const auto& calls = dc->recordedCalls();
    // Turned text is measured before it is placed, so the output is looked for as the last call,
    // not the only one.
    ASSERT_EQ(calls.back().name, "TextOut");
    EXPECT_EQ(calls.back().points[0], (gdi::Point{40, 50 + h}));
}

namespace {

// The box starts at column 50 and row 20 of a white canvas, so a width of 200 covers columns 50 to
// 249. A boxH of 0 means no lower limit.
QImage RenderBoxed(ImgX& img, int alignment, const std::string& text, int boxW, int boxH, int canvasH = 300)
{
    QImage target(400, canvasH, QImage::Format_RGB32);
    target.fill(Qt::white);
    gdi::DeviceContext dc(target);
    dc.setBkMode(gdi::TRANSPARENT);
    ArialText(img).RenderBound(&dc, 50, 20, boxW, boxH, text, 12, 0, alignment);
    return target;
}

const std::string kPara = "We walked along the shore of the lake until the sun went down behind the hills";

} // namespace

TEST(ImgXText, BoxedTextWrapsAtTheBoxWidthWithEachAlignment)
{
    ImgX img;
    MakeImage(img, 10, 10);
    // 0 aligns left, 1 centres and 2 aligns right, while 7 is laid out like 0. Justified text, 3,
    // has a test of its own.
    for (int alignment : {0, 1, 2, 7}) {
        const QImage out = RenderBoxed(img, alignment, kPara, 200, 250);
        const auto bands = InkBands(out);
        ASSERT_GE(bands.size(), 3u) << alignment;
        const QRect all = InkBox(out);
        EXPECT_GE(all.left(), 50);
        EXPECT_LE(all.right(), 250);
        for (const auto& [top, bottom] : bands) {
            const QRect line = InkBoxOfRows(out, top, bottom);
            // 249 is the last column of the box, 50 + 200 - 1. The few pixels allowed below cover
            // the blank margins of the glyphs.
            const int leftGap = line.left() - 50, rightGap = 249 - line.right();
            if (alignment == 0 || alignment == 7)
                EXPECT_LE(leftGap, 2);
            else if (alignment == 2)
                EXPECT_LE(rightGap, 3);
            else
                EXPECT_NEAR(leftGap, rightGap, 4);
        }
    }
}

TEST(ImgXText, JustifiedLinesAreFlushBothSidesExceptTheLast)
{
    ImgX img;
    MakeImage(img, 10, 10);
    const QImage out = RenderBoxed(img, 3, kPara + "\r\nShort one.", 200, 250);
    const auto bands = InkBands(out);
    ASSERT_GE(bands.size(), 4u);
    for (size_t i = 0; i < bands.size(); ++i) {
        const QRect line = InkBoxOfRows(out, bands[i].first, bands[i].second);
        EXPECT_LE(line.left() - 50, 2) << i;
        // The line break starts a second paragraph of one line, so the last two bands each end a
        // paragraph and are not stretched. With six bands these are numbers 4 and 5.
        const bool lastOfParagraph = i + 2 == bands.size() || i + 1 == bands.size();
        if (!lastOfParagraph)
            EXPECT_GE(line.right(), 249 - 3) << i;
        else
            EXPECT_LT(line.right(), 249 - 10) << i;
    }
}

TEST(ImgXText, JustifiedTextWithoutABottomDrawsEveryLine)
{
    // The owner image is 10 pixels high; the text still runs to its end.
    ImgX img;
    MakeImage(img, 10, 10);
    const QImage out = RenderBoxed(img, 3, kPara + " " + kPara, 150, 0, 400);
    const auto bands = InkBands(out);
    EXPECT_GE(bands.size(), 6u);
    EXPECT_GT(InkBox(out).bottom(), 100);
}

TEST(ImgXText, DrawBoundLaysBoxedTextOnTheImage)
{
    for (int alignment : {0, 1, 2, 3}) {
        for (bool aa : {true, false}) {
            ImgX img;
            MakeImage(img, 300, 200);
            img.SetUndoCount(2);
            ImgX_Text& t = ArialText(img);
            t.SetAntialias(aa);
            // The height of 0 sets no lower limit, so the paragraph may take as many lines as it
            // needs.
            t.DrawBound(20, 10, 180, 0, kPara, 11, kRed, alignment, 100);
            EXPECT_EQ(img.UndoText(0), "Draw Bound Text");
            const QImage px = Pixels(img);
            const QRect ink = InkBox(px);
            EXPECT_GE(ink.left(), 20) << alignment;
            EXPECT_LE(ink.right(), 200 + 1) << alignment;
            EXPECT_GE(InkBands(px).size(), 3u) << alignment;
        }
    }
    // A height cuts the lines beyond the box.
    ImgX img;
    MakeImage(img, 300, 200);
    // A box of 20 rows from row 10 ends at row 29. At 11 points a line is about 15 pixels high, so
    // a second line fits only in part.
    ArialText(img).DrawBound(20, 10, 180, 20, kPara, 11, kRed, 0);
    EXPECT_LE(InkBox(Pixels(img)).bottom(), 29);
    EXPECT_LE(InkBands(Pixels(img)).size(), 2u);

    // Into no context: onto the image, recorded for undo.
    ImgX other;
    MakeImage(other, 100, 50);
    other.SetUndoCount(2);
    // The null context sends the output to the image itself, under DrawBound's undo text.
    ArialText(other).RenderBound(nullptr, 0, 0, 100, 50, "A & B", 12, 0, 0);
    EXPECT_EQ(other.UndoText(0), "Draw Bound Text");
    EXPECT_GT(InkCount(Pixels(other)), 20);

    ImgX empty;
    const VLError e = ErrorOf([&] { ArialText(empty).DrawBound(0, 0, 10, 10, "x", 10, 0); });
    EXPECT_EQ(e.description, "No Image Data");
    EXPECT_EQ(e.source, "ImgX.Text.DrawBound");
}

TEST(ImgXText, ABadColourIsRefused)
{
    ImgX img;
    MakeImage(img, 20, 20);
    // The colour has bits set above its 24 colour bits, which is refused with the general argument
    // error, 5.
    const VLError e = ErrorOf([&] { ArialText(img).Draw(0, 0, "x", 10, 0x7F000000); });
    EXPECT_EQ(e.number, 5);
    EXPECT_EQ(e.description, "Invalid Color Parameter");
    EXPECT_EQ(e.source, "ImgX.Text.Draw");
    // The colour is valid this time, so the error comes from the points of 0.
    const VLError points = ErrorOf([&] { ArialText(img).Draw(0, 0, "x", 0, 0); });
    EXPECT_EQ(points.description, "Invalid Points Parameter.");
}
