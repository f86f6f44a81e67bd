// Captions laid out on the test printer (600 dpi, Letter, quarter-inch margins) and drawn on
// the canvas, the preview, the printer and page images.
#include "PageTestSupport.h"

#include <QDir>
#include <QPainter>

#include "common/SurfaceDrawing.h"
#include "common/DrawTestSupport.h"
#include "common/ErrorOf.h"
#include "database/tblCaption.h"
#include "database/tblCaptionStyle.h"
#include "frame/modCommon.h"
#include "model/clsCaptionStyle.h"
#include "output/clsCommonDialog.h"
#include "output/modUtilities.h"
#include "output/modWin32api.h"
#include "common/LeastWindows.h"

namespace {

using modeltest::PageTest;
using vldb::Value;

constexpr double kTwipsPerPixel = 1440.0 / 600.0;
// The test printer's sheet in twips: Letter with a quarter inch all round.
constexpr double kMargin = 360.0, kPaperWidth = 12240.0, kPaperHeight = 15840.0;
// The sheet less both margins: 12240 - 720 = 11520 twips across and 15840 - 720 = 15120 down.
// These are the limits the layout cuts and moves captions to.
constexpr double kPrintWidth = kPaperWidth - 2 * kMargin, kPrintHeight = kPaperHeight - 2 * kMargin;

// Lays out captions on a real page object and uses the printer's own text widths as the ruler for
// the expected values. Frame positions count from the sheet's corner in twips, text offsets from
// the corner of the printable area, so the two differ by kMargin.
class CaptionLayoutTest : public PageTest {
protected:
    // A caption with this text, font size and margin at the position, laid out.
    clsCaption& Caption(const std::string& text, float size = 12, double left = 2000, double top = 3000,
                        double margin = 0)
    {
        // The caption starts with a placeholder text and gets its real values through the setters.
        // The layout call comes last, so that line counts, sizes and the corrected position belong
        // to the final text, font and margin. The returned reference does not keep the element
        // alive; it relies on the page holding it.
        auto element = AddCaption("x", static_cast<float>(left), static_cast<float>(top));
        clsCaption& c = *element->Caption();
        c.Text(text);
        c.FontSize(size);
        c.Margin(margin);
        c.FrameLeft(left);
        c.FrameTop(top);
        c.VerifyInPrintableArea();
        return c;
    }

    // The printer's width of the text in the caption's font, twips.
    double Width(const clsCaption& c, const std::string& text) { return gVLPrinter->TextWidthTwips(text, c.VLFont()); }
};

// The texts a recording drew, as (left, top, text): each DrawText, and each character of a
// PolyTextOut at its own point.
struct Drawn {
    // Device pixels. The defaulted comparison lets a test compare whole lists of drawn texts at
    // once, positions included.
    int64_t left, top;
    std::string text;
    bool operator==(const Drawn&) const = default;
};
// Walks the recording in call order, so an index into the result is also the drawing order. Other
// recorded calls, such as font selection, are skipped. A surface that draws whole lines gives one
// entry a line, one that draws runs gives one entry a character.
std::vector<Drawn> DrawnTexts(const gdi::DeviceContext& dc)
{
    std::vector<Drawn> drawn;
    for (const gdi::RecordedCall& call : dc.recordedCalls()) {
        if (call.name == "DrawText")
            drawn.push_back({call.args[0], call.args[1], call.text});
        if (call.name != "PolyTextOut")
            continue;
        // Points belong to characters, not bytes: a two-byte UTF-8 letter has one point. On a
        // mismatch the test fails here, and the loop below stops at the shorter list instead of
        // reading past its end.
        const std::vector<std::string> characters = SplitCharacters(call.text);
        EXPECT_EQ(characters.size(), call.points.size());
        for (size_t k = 0; k < characters.size() && k < call.points.size(); ++k)
            drawn.push_back({call.points[k].x, call.points[k].y, characters[k]});
    }
    return drawn;
}

// The corrections are checked twice, in the object and in the raw row, because a move that stayed
// in memory would be lost at the next load. With a caption margin of 0 the text block and the
// frame are the same rectangle.
TEST_F(CaptionLayoutTest, FrameIsMovedInsideThePrintableAreaAndTheMoveIsStored)
{
    // Left of the margin: moved to it.
    clsCaption& left = Caption("Hello", 12, 100, 200);
    EXPECT_EQ(left.FrameLeft(), kMargin);
    EXPECT_EQ(left.FrameTop(), kMargin);
    EXPECT_EQ(Raw("tblCaption", left.ID(), "Left"), Value(kMargin));
    EXPECT_EQ(Raw("tblCaption", left.ID(), "Top"), Value(kMargin));
    // The frame sits on the printable area's left edge, so the offset from that edge is 360 - 360
    // = 0.
    EXPECT_EQ(left.TextOffsetX(), 0.0);

    // Past the right and bottom limits: moved back so that the text block ends at them.
    clsCaption& right = Caption("Hello\rWorld", 12, 12000, 15700);
    // The right limit is 12240 - 360 = 11880, so a frame starting at 12000 must move left by its
    // width and more. The position comes from a subtraction, hence the comparison with
    // floating-point tolerance.
    EXPECT_DOUBLE_EQ(right.FrameLeft() + right.TextWidth(), kPaperWidth - kMargin);
    EXPECT_DOUBLE_EQ(right.FrameTop() + right.TextHeight(), kPaperHeight - kMargin);
    EXPECT_EQ(Raw("tblCaption", right.ID(), "Left"), Value(right.FrameLeft()));
    EXPECT_DOUBLE_EQ(right.TextOffsetX(), right.FrameLeft() - kMargin);

    // Inside: left alone.
    clsCaption& inside = Caption("Hello", 12, 5000, 6000);
    EXPECT_EQ(inside.FrameLeft(), 5000.0);
    EXPECT_EQ(inside.FrameTop(), 6000.0);
}

TEST_F(CaptionLayoutTest, ALandscapePageUsesTheTurnedSheet)
{
    // Turned, the sheet is 15840 twips wide and its right limit is 15480, so a short text at 13000
    // fits. Back in portrait the limit is 11880, and the next layout call pulls the same caption
    // inside.
    page->IsPortrait(false);
    clsCaption& c = Caption("Hello", 12, 13000, 1000);
    EXPECT_EQ(c.FrameLeft(), 13000.0);  // inside the landscape sheet, outside the portrait one
    page->IsPortrait(true);
    c.VerifyInPrintableArea();
    EXPECT_DOUBLE_EQ(c.FrameLeft() + c.TextWidth(), kPaperWidth - kMargin);
}

TEST_F(CaptionLayoutTest, TextBlockAndFrameSizes)
{
    struct Case {
        const char* name;
        std::string text;
        double margin;
        int32_t lines, widest;
        const char* widestText;
    };
    // A closing CR opens one more, empty line: "ab\r\ncd\nef\r" gives "ab", "cd ef" and "", three
    // in all with the second the widest. In the control character case U+0085 becomes a space
    // while the no-break space U+00A0 stays. The literals are split because a letter such as c
    // after \x01 would be read as another hex digit.
    const Case cases[] = {
        {"the empty text is one empty line", "", 150, 1, 1, ""},
        {"a CR LF ends a line, a lone LF stays in it as a space", "ab\r\ncd\nef\r", 0, 3, 2, "cd ef"},
        {"tab, 0x01, DEL and C1 controls are spaces", "a\tb\x01" "c\x7F" "d\xC2\x85" "e\xC2\xA0" "f\r", 0, 2, 1,
         "a b c d e\xC2\xA0" "f"},
        {"two equally wide lines: the first is the widest", "abc\rxyz\rabc", 100, 3, 1, "abc"},
        {"the widest line is found", "a\rabcdef\rabc", 0, 3, 2, "abcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsCaption& caption = Caption(c.text, 12, 2000, 3000, c.margin);
        // One line is as high as "I" in the caption's font, whatever the line contains. The empty
        // text therefore still has a height of one line, and with a margin of 150 its frame is 300
        // twips wide around a text of width 0.
        const double lineHeight = gVLPrinter->TextHeightTwips("I", caption.VLFont());
        EXPECT_EQ(caption.LineCount(), c.lines);
        EXPECT_EQ(caption.LinesShown(), c.lines);
        EXPECT_EQ(caption.WidestLineIndex(), c.widest);
        EXPECT_EQ(caption.WidestLineText(), c.widestText);
        EXPECT_DOUBLE_EQ(caption.LineHeight(), lineHeight);
        EXPECT_DOUBLE_EQ(caption.TextWidth(), Width(caption, c.widestText));
        EXPECT_DOUBLE_EQ(caption.WidestLineTwips(), caption.TextWidth());
        EXPECT_DOUBLE_EQ(caption.TextHeight(), c.lines * lineHeight);
        EXPECT_DOUBLE_EQ(caption.FrameWidth(), caption.TextWidth() + 2 * c.margin);
        EXPECT_DOUBLE_EQ(caption.FrameHeight(), caption.TextHeight() + 2 * c.margin);
    }
}

TEST_F(CaptionLayoutTest, TheWidestLineAlwaysNamesAShownLine)
{
    // Loaded with an empty text: line 1, not 0.
    clsCaption& empty = Caption("");
    // A second object on the same row starts without any earlier layout, so its widest line index
    // has to come from this load and layout alone.
    clsCaption loaded;
    loaded.Load(empty.ID(), page.get());
    loaded.VerifyInPrintableArea();
    EXPECT_EQ(loaded.WidestLineIndex(), 1);
    EXPECT_EQ(loaded.WidestLineText(), "");

    // The widest line was the third; the text then got shorter and empty.
    clsCaption& c = Caption("a\rbb\rcccccc");
    EXPECT_EQ(c.WidestLineIndex(), 3);
    c.Text("");
    c.VerifyInPrintableArea();
    EXPECT_EQ(c.WidestLineIndex(), 1);
    EXPECT_EQ(c.WidestLineText(), "");
    // Every fit then works on a real line and leaves the height as it was.
    GetPictureWindow().screenFontRecalcRequest();
    DrawOnCanvas(c);
    DrawOnPreview(c);
    // 12 points are 240 twips, and at 0.05 pixels a twip that is 12 pixels. The value is negative
    // because a logical font states the height of its characters, without the leading, as a
    // negative number. An empty line has no width to fit to, so this unfitted height must remain.
    EXPECT_EQ(c.Format().ViewingFontPixHeight(), -RoundToLong(12 * 0.05 * 1440 / 72));
}

TEST_F(CaptionLayoutTest, LinesBeyondThePrintableHeightAreNotShown)
{
    // Thirty lines, each closed by a CR, make 31 lines with the empty one at the end.
    std::string text;
    for (int i = 0; i < 30; ++i)
        text += "Line " + std::to_string(i) + "\r";
    clsCaption& c = Caption(text, 72, 2000, 3000);
    // The number of lines that fit, with its fraction. A line height of 1600 twips would give
    // 15120 / 1600 = 9.45, so nine whole lines fit and the tenth, partly visible, is still shown.
    // The assertion on the fraction is needed because an exact fit would leave no partial line to
    // expect.
    const double q = kPrintHeight / c.LineHeight();
    const auto whole = static_cast<int32_t>(q);
    ASSERT_GT(q - whole, 0.01) << "the font should leave a partial last line";
    EXPECT_EQ(c.LineCount(), 31);
    EXPECT_EQ(c.LinesShown(), whole + 1);
    // The shown lines are taller than the printable area: the block is cut to it at the top.
    EXPECT_EQ(c.TextHeight(), kPrintHeight);
    EXPECT_EQ(c.FrameTop(), kMargin);
}

TEST_F(CaptionLayoutTest, LongLinesAreCutThenShortenedToThePrintableWidth)
{
    // The character limit: 1.5 times the printable width over the width of "I".
    clsCaption& probe = Caption("x", 8);
    // If "I" were 48 twips wide, 11520 / 48 * 1.5 would allow 360 characters. The limit counts
    // characters of any width, so it is a first coarse cut ahead of the one by measured width.
    const auto limit = static_cast<size_t>(RoundToLong(kPrintWidth / Width(probe, "I") * 1.5));
    // Zero-width characters are cut by count only.
    std::string thin;
    for (size_t i = 0; i < limit + 20; ++i)
        thin += "\u200B";
    // The thin line has 20 characters too many, of three bytes each, so counting bytes would cut
    // it far too early. The second line comes through whole: the limit applies to each line by
    // itself.
    clsCaption& cut = Caption(thin + "\rshort", 8);
    EXPECT_EQ(SplitCharacters(cut.Line(1)).size(), limit);
    EXPECT_EQ(cut.Line(2), "short");
    EXPECT_EQ(cut.Text(), thin + "\rshort");  // the text itself is kept

    // One line wider than the printable width: at the left margin, as wide as the area, one
    // character more than the longest prefix that fits.
    const std::string wide(200, 'M');
    clsCaption& over = Caption(wide, 20, 4000, 3000);
    EXPECT_EQ(over.FrameLeft(), kMargin);
    EXPECT_EQ(over.TextWidth(), kPrintWidth);
    // The letters are ASCII, so the byte count is the character count. The two bounds below fix
    // the cut exactly: one M less is narrower than the printable width, and the kept text reaches
    // or passes it.
    const size_t kept = over.Line(1).size();
    ASSERT_GT(kept, 1u);
    EXPECT_LT(Width(over, wide.substr(0, kept - 1)), kPrintWidth);
    EXPECT_GE(Width(over, wide.substr(0, kept)), kPrintWidth);
    // The block width is capped at the printable width, but this value stays the real width of the
    // shortened line, which can be larger. Font fitting and alignment work from it, so the two
    // must not be taken for the same number.
    EXPECT_EQ(over.WidestLineTwips(), Width(over, over.Line(1)));
}

TEST_F(CaptionLayoutTest, NonAsciiTextIsCutAndDrawnInWholeCharacters)
{
    clsCaption& c = Caption("", 40);
    c.Text("Gr\xC3\xBC\xC3\x9F" "e\tcaf\xC3\xA9");
    EXPECT_EQ(c.Text(), "Gr\xC3\xBC\xC3\x9F" "e caf\xC3\xA9");
    std::string sharpS;
    // Three hundred two-byte letters at 40 points are wider than the page, so the width cut has to
    // fall somewhere inside a run of two-byte sequences.
    for (int i = 0; i < 300; ++i)
        sharpS += "\xC3\x9F";
    c.Text(c.Text() + "\r" + sharpS);
    c.VerifyInPrintableArea();
    // The long line is shortened at a character boundary.
    const std::string& shortened = c.Line(2);
    // Decoding replaces a broken sequence with a substitute character, so the bytes come back
    // unchanged only if the cut left whole characters. The even length below says the same for
    // letters of two bytes.
    EXPECT_EQ(QString::fromUtf8(shortened.data(), qsizetype(shortened.size())).toUtf8().toStdString(), shortened);
    EXPECT_EQ(shortened.size() % 2, 0u);

    auto dc = gdi::DeviceContext::createRecordingOnly(600, 780);
    dc->startRecording();
    DrawOnBitmap(c, *dc, 0.05, 0.05);
    const std::vector<Drawn> drawn = DrawnTexts(*dc);
    std::string first;
    for (size_t i = 0; i < 10; ++i)
        first += drawn.at(i).text;
    EXPECT_EQ(first, c.Line(1));
    EXPECT_EQ(drawn[2].text, "\xC3\xBC");
    EXPECT_EQ(drawn[4].text, "e");
    EXPECT_EQ(drawn[5].text, " ");
    EXPECT_EQ(drawn[9].text, "\xC3\xA9");
}

// Typing turns a tab into a space, but a caption stored elsewhere may hold control characters:
// it is laid out, fitted and drawn as the same text with spaces in their places.
TEST_F(CaptionLayoutTest, StoredControlCharactersAreLaidOutAndDrawnAsSpaces)
{
    const auto drawn = [&](const std::string& text) {
        clsCaption& c = Caption("placeholder", 20, 2000, 3000);
        // Writing the row directly goes around the text setter, which would already have replaced
        // the tab. The reload then brings the control characters into the caption as stored.
        SetRaw("tblCaption", c.ID(), "Text", Value(text));
        c.Load(c.ID(), page.get());
        c.VerifyInPrintableArea();
        auto dc = gdi::DeviceContext::createRecordingOnly(600, 780);
        dc->startRecording();
        DrawOnBitmap(c, *dc, 0.05, 0.05);
        return std::make_tuple(DrawnTexts(*dc), c.TextWidth(), c.WidestLineText());
    };
    const auto [spaces, spacesWidth, spacesWidest] = drawn("tab b c d\rnext");
    const auto [controls, controlsWidth, controlsWidest] = drawn("tab\tb\x01" "c\xC2\x85" "d\rnext");
    // Both texts have a separator at the same character positions, U+0085 counting as one although
    // it takes two bytes. Equal lists therefore mean equal positions as well as equal characters.
    EXPECT_EQ(controls, spaces);
    EXPECT_EQ(controlsWidth, spacesWidth);
    EXPECT_EQ(controlsWidest, spacesWidest);
}

TEST_F(CaptionLayoutTest, EveryCharacterIsPlacedAtThePrintersWidthOfTheTextBeforeIt)
{
    for (int32_t alignment : {1, 2, 3}) {
        SCOPED_TRACE(alignment);
        clsCaption& c = Caption("Wide Line Of Text\rshort\rmid size", 14, 2100, 3300, 90);
        c.Alignment(alignment);
        // Where unshifted lines begin, from the printable area's edge: 90 of margin plus 2100 -
        // 360 = 1740 of offset, 1830 twips.
        const double x0 = c.Margin() + c.TextOffsetX();
        auto lineLeft = [&](int32_t i) {
            const double w = Width(c, c.Line(i));
            return x0 + (i == 1 || alignment == 1 ? 0 : alignment == 2 ? (c.WidestLineTwips() - w) / 2 : c.WidestLineTwips() - w);
        };

        // Canvas, preview and page image: one cell a character.
        auto& least = GetLeastWindows();
        // The scales are pixels per twip, across and down. The page image uses 0.09 and 0.08, so a
        // mix-up of the two axes would show in the positions.
        struct Surface {
            const char* name;
            gdi::DeviceContext* dc;
            double sx, sy;
            std::function<void()> render;
        };
        auto file = gdi::DeviceContext::createRecordingOnly(800, 1000);
        const Surface surfaces[] = {
            {"canvas", least.canvasDC.get(), least.scrPixPerPrnTwipX, least.scrPixPerPrnTwipY,
             [&] { DrawOnCanvas(c); }},
            {"preview", least.previewDC.get(), least.previewPixPerTwip, least.previewPixPerTwip,
             [&] { DrawOnPreview(c); }},
            {"file", file.get(), 0.09, 0.08, [&] { DrawOnBitmap(c, *file, 0.09, 0.08); }},
        };
        for (const Surface& s : surfaces) {
            SCOPED_TRACE(s.name);
            s.dc->startRecording();
            s.render();
            const std::vector<Drawn> drawn = DrawnTexts(*s.dc);
            // Runs on over all three lines, because the recording is one flat list. Comparing it
            // with the list's size afterwards also catches texts drawn in excess.
            size_t n = 0;
            for (int32_t i = 1; i <= 3; ++i) {
                const std::vector<std::string> chars = SplitCharacters(c.Line(i));
                const double top = c.Margin() + c.TextOffsetY() + (i - 1) * c.LineHeight();
                for (size_t k = 0; k < chars.size(); ++k, ++n) {
                    ASSERT_LT(n, drawn.size());
                    // The prefix is measured as a whole and the sum is rounded once. At 0.09 a
                    // line start of 1830 and a prefix of 540 twips give 213.3, so pixel 213;
                    // rounding the parts separately would give 165 + 49 = 214, and such errors
                    // would shift the letters.
                    const double before = Width(c, LeftCharacters(c.Line(i), k));
                    EXPECT_EQ(drawn[n], (Drawn{RoundToLong((lineLeft(i) + before) * s.sx), RoundToLong(top * s.sy),
                                               chars[k]}))
                        << "line " << i << " character " << k;
                }
            }
            EXPECT_EQ(n, drawn.size());
            // One run a line.
            EXPECT_EQ(std::count_if(s.dc->recordedCalls().begin(), s.dc->recordedCalls().end(),
                                    [](const auto& r) { return r.name == "PolyTextOut"; }),
                      3);
            s.dc->stopRecording();
        }

        // The printer: whole lines at the scaled line position.
        gdi::DeviceContext& printer = gVLPrinter->DC();
        // The printer needs no placing by character, since its own widths are the ruler. One text
        // a line at the line's start is expected, scaled by 600 / 1440 pixels a twip.
        printer.startRecording();
        DrawOnPrinter(c);
        const double px = 600.0 / 1440.0;
        std::vector<Drawn> expected;
        for (int32_t i = 1; i <= 3; ++i)
            expected.push_back({RoundToLong(lineLeft(i) * px),
                                RoundToLong((c.Margin() + c.TextOffsetY() + (i - 1) * c.LineHeight()) * px), c.Line(i)});
        EXPECT_EQ(DrawnTexts(printer), expected);
        printer.stopRecording();
    }
}

TEST_F(CaptionLayoutTest, OneLineGetsNoAlignmentOffset)
{
    // Right alignment has nothing to shift a single line by, as it is its own widest line. The
    // first character stays at (3000 - 360) * 0.1 = 264 pixels.
    clsCaption& c = Caption("Only line", 12, 3000, 3000);
    c.Alignment(3);
    auto dc = gdi::DeviceContext::createRecordingOnly(800, 1000);
    dc->startRecording();
    DrawOnBitmap(c, *dc, 0.1, 0.1);
    EXPECT_EQ(DrawnTexts(*dc).front().left, RoundToLong((3000 - kMargin) * 0.1));
}

// The frame's pixels on an image: filled exactly over the frame with its margins, or not at all.
TEST_F(CaptionLayoutTest, AnOpaqueCaptionFillsExactlyItsFrame)
{
    for (bool transparent : {false, true}) {
        for (double scale : {0.05, 0.25}) {
            SCOPED_TRACE(std::to_string(transparent) + " at " + std::to_string(scale));
            // An empty text leaves no ink, so each coloured pixel belongs to the fill. The frame
            // still has an area: 400 twips of margins across, and one line plus 400 down.
            clsCaption& c = Caption("", 12, 2000, 3000, 200);
            c.BgTransparent(transparent);
            c.BgRed(10);
            c.BgGreen(200);
            c.BgBlue(30);
            QImage image(int(kPrintWidth * scale), int(kPrintHeight * scale), QImage::Format_RGB32);
            image.fill(Qt::white);
            gdi::DeviceContext dc(image);
            DrawOnBitmap(c, dc, scale, scale);
            // The size is rounded apart from the position, and the far edges follow from both. At
            // 0.05 the left edge is 1640 * 0.05 = 82, the width 400 * 0.05 = 20, and the right
            // edge 102, which is itself outside.
            const int32_t left = RoundToLong(c.TextOffsetX() * scale), top = RoundToLong(c.TextOffsetY() * scale);
            const int32_t right = left + RoundToLong(c.FrameWidth() * scale);
            const int32_t bottom = top + RoundToLong(c.FrameHeight() * scale);
            int64_t filled = 0, outside = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const bool isFill = image.pixel(x, y) == qRgb(10, 200, 30);
                    const bool inFrame = x >= left && x < right && y >= top && y < bottom;
                    filled += isFill && inFrame;
                    // For an opaque caption this counts both kinds of error, a coloured pixel
                    // outside the frame and an uncoloured one inside.
                    outside += isFill != inFrame && !transparent;
                }
            EXPECT_EQ(filled, transparent ? 0 : int64_t(right - left) * (bottom - top));
            EXPECT_EQ(outside, 0);
        }
    }
}

// The canvas, the preview and page images draw each line as one run, with the pixels of every
// character drawn by itself in a cell at the printer's width of the text before it, scaled: in
// each style and alignment, at screen, preview and printing scale, and again after the font,
// the text or the printer has changed.
TEST_F(CaptionLayoutTest, EachLineHasThePixelsOfEveryCharacterDrawnInItsOwnCell)
{
    // Placed 150 and 120 twips from the printable corner, so that the text falls inside the small
    // images used below.
    clsCaption& c = Caption("", 14, kMargin + 150, kMargin + 120, 60);
    c.FgRed(30);
    c.FgGreen(60);
    c.FgBlue(170);
    auto& least = GetLeastWindows();

    // The reference picture: each character is drawn alone at the printer's width of the text
    // before it. It repeats the placement rule independently of the caption's drawing code, so a
    // change of that rule has to be made here too.
    const auto eachCharacter = [&](QImage image, const gdi::Font& font, double sx, double sy) {
        auto dc = std::make_unique<gdi::DeviceContext>(image);
        dc->selectFont(font);
        dc->setBkMode(gdi::TRANSPARENT);
        dc->setTextColor(gdi::RGB(30, 60, 170));
        const int32_t cellWidth = RoundToLong(Width(c, "W") * sx);
        const int32_t cellHeight = RoundToLong(gVLPrinter->TextHeightTwips("W", c.VLFont()) * sy);
        for (int32_t i = 1; i <= c.LinesShown(); ++i) {
            const std::string& line = c.Line(i);
            const double spare = c.WidestLineTwips() - Width(c, line);
            // The widest line is recognised by its text, so a second line with the same text is
            // left unmoved as well; its spare width is 0 anyway.
            const bool unmoved = c.Alignment() == 1 || c.LinesShown() <= 1 || line == c.WidestLineText();
            const double x = c.Margin() + c.TextOffsetX() + (unmoved ? 0.0 : c.Alignment() == 2 ? spare / 2 : spare);
            const int32_t top = RoundToLong((c.Margin() + c.TextOffsetY() + (i - 1) * c.LineHeight()) * sy);
            const std::vector<std::string> characters = SplitCharacters(line);
            for (size_t k = 0; k < characters.size(); ++k) {
                const int32_t left = RoundToLong((x + Width(c, LeftCharacters(line, k))) * sx);
                gdi::Rect cell{left, top, left + cellWidth, top + cellHeight};
                // Without clipping the cell only sets the starting point, so a slanted or wide
                // glyph may reach beyond it. The other flag keeps an ampersand from being taken as
                // an underline mark.
                dc->drawText(characters[k], cell, gdi::DT_NOCLIP | gdi::DT_NOPREFIX);
            }
        }
        // The context draws into this image, so it has to be gone before the image is handed to
        // the caller.
        dc.reset();
        return image;
    };
    // The font expected on a surface: the caption's font at that surface's resolution (0.09 pixels
    // a twip are 129.6 an inch), then adjusted in place until the widest line matches its scaled
    // printer width.
    const auto fitted = [&](gdi::DeviceContext& dc, double sx, double sy) {
        gdi::LogFont lf = VLFontToLogFont(c.VLFont(), sy * 1440.0);
        FitFontToWidth(dc, c.WidestLineText(), RoundToLong(sx * c.WidestLineTwips()), lf);
        return gdi::Font::fromLogFont(lf);
    };
    const auto white = [](int32_t w, int32_t h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    };
    const auto compare = [&] {
        // Drawn twice, the second time from what the first drawing kept.
        GetPictureWindow().screenFontRecalcRequest();
        for (int32_t pass = 0; pass < 2; ++pass) {
            // The context refers to the image it draws on, so it is dropped before the image is
            // replaced and then built on the new one.
            least.canvasDC.reset();
            least.canvas = white(600, 300);
            least.canvasDC = std::make_unique<gdi::DeviceContext>(least.canvas);
            DrawOnCanvas(c);
        }
        {
            SCOPED_TRACE("canvas");
            // Uses the caption's own screen font, so this comparison is about placement and
            // pixels; the fit of that font has its own test.
            const QImage expected = eachCharacter(white(600, 300), *c.ScreenFont(), least.scrPixPerPrnTwipX,
                                                  least.scrPixPerPrnTwipY);
            // Two blank images would also be equal, so the reference must show a fair amount of
            // ink first.
            EXPECT_GT(InkCount(expected), 500);
            EXPECT_EQ(least.canvas, expected);
        }

        least.previewDC.reset();
        least.previewCanvas = white(900, 450);
        least.previewDC = std::make_unique<gdi::DeviceContext>(least.previewCanvas);
        DrawOnPreview(c);
        {
            SCOPED_TRACE("preview");
            const double s = least.previewPixPerTwip;
            EXPECT_EQ(least.previewCanvas, eachCharacter(white(900, 450), fitted(*least.previewDC, s, s), s, s));
        }

        // A page image at the printer's scale and one at a scale of its own.
        for (const double s : {600.0 / 1440.0, 0.09}) {
            SCOPED_TRACE(s);
            QImage file = white(RoundToLong(8000 * s), RoundToLong(3000 * s));
            {
                gdi::DeviceContext dc(file);
                DrawOnBitmap(c, dc, s, s);
            }
            gdi::DeviceContext measuring(file);
            const gdi::Font font = fitted(measuring, s, s);
            EXPECT_EQ(file, eachCharacter(white(file.width(), file.height()), font, s, s));
        }
    };

    // Pairs such as AV, WA and fi may be kerned or joined when a font shapes a run as a whole.
    // They would then differ from characters drawn one by one.
    c.Text("Summer at the lake, Gr\xC3\xBC\xC3\x9F" "e aus dem Caf\xC3\xA9\rAVAWAY fiffi 1234567890 ()[]\rshort");
    struct Style {
        bool bold, italic;
        int32_t alignment;
    };
    for (const Style style : {Style{false, false, 1}, Style{true, false, 2}, Style{false, true, 3}, Style{true, true, 2}}) {
        SCOPED_TRACE(testing::Message() << "bold " << style.bold << " italic " << style.italic << " alignment "
                                        << style.alignment);
        c.FontBold(style.bold);
        c.FontItalic(style.italic);
        c.Alignment(style.alignment);
        c.VerifyInPrintableArea();
        compare();
    }
    {
        SCOPED_TRACE("new text");
        c.Text("Another first line\rand a second, \xC3\xA9t\xC3\xA9 \xE2\x86\x92 winter");
        c.VerifyInPrintableArea();
        compare();
    }
    {
        SCOPED_TRACE("a printer of 300 dpi");
        // Another printer means other text widths. Layout, fonts and positions kept from the first
        // printer must give way to new ones, or the characters would stand where the old printer
        // put them.
        vlprint::UseTestPrinters({{"Coarse Printer", "test", 300, true, true}}, "Coarse Printer");
        ASSERT_TRUE(gVLPrinter->ReadyPrinter(nullptr, "Coarse Printer", "test"));
        c.VerifyInPrintableArea();
        compare();
    }
}

TEST_F(CaptionLayoutTest, TheCanvasFontIsRefittedOnlyWhenAskedAndNotWhileAFormatIsCopiedIn)
{
    clsCaption& c = Caption("Sample caption text", 12);
    auto& least = GetLeastWindows();
    GetPictureWindow().screenFontRecalcRequest();
    c.VerifyInPrintableArea();
    const int32_t fitted = c.Format().ViewingFontPixHeight();
    // The fit: the widest line on the canvas is the printer's width scaled, to a pixel.
    auto widthAt = [&](int32_t height) {
        gdi::LogFont lf = VLFontToLogFont(c.VLFont(), 72);
        lf.height = height;
        return APIStrSize(*least.canvasDC, lf, c.WidestLineText()).cx;
    };
    const int32_t target = RoundToLong(least.scrPixPerPrnTwipX * c.WidestLineTwips());
    // Heights are negative, so fitted - 1 is one pixel larger: -17 after -16, for example. The two
    // checks say that the fit is the largest height whose text does not exceed the target.
    EXPECT_LE(widthAt(fitted), target);
    EXPECT_GT(widthAt(fitted - 1), target);
    ASSERT_TRUE(c.ScreenFont().has_value());
    EXPECT_EQ(c.ScreenFont()->logFont.height, fitted);

    // A larger canvas scale: nothing changes until a recalculation is asked for.
    least.scrPixPerPrnTwipX = least.scrPixPerPrnTwipY = 0.1;
    DrawOnCanvas(c);
    EXPECT_EQ(c.Format().ViewingFontPixHeight(), fitted);
    GetPictureWindow().screenFontRecalcRequest();
    DrawOnCanvas(c);
    const int32_t larger = c.Format().ViewingFontPixHeightHeld();
    // Twelve points are 240 twips, so at 0.1 pixels a twip the height is near -24. A larger font
    // is the smaller number, hence the direction of the comparison.
    EXPECT_LT(larger, fitted - 5);
    EXPECT_EQ(c.ScreenFont()->logFont.height, larger);

    // While a named format is copied in, a font change stores but does not refit; otherwise
    // it refits at once.
    GetPictureWindow().screenFontRecalcRequest();
    gCopyingCaptionFormat = true;
    c.FontSize(30);
    gCopyingCaptionFormat = false;
    // Each request raises the shared counter, and a format whose stamp is behind it has an
    // outdated fit. The size of 30 is stored while the stamp stays behind; the next change, with
    // the flag cleared, refits and brings the stamp level.
    EXPECT_LT(c.Format().ScreenFontStamp(), least.screenFontRecalc);
    EXPECT_EQ(c.VLFont().Size(), 30.0);
    c.FontSize(12);
    EXPECT_EQ(c.Format().ScreenFontStamp(), least.screenFontRecalc);
}

TEST_F(CaptionLayoutTest, AUserFormatsViewingFontFitsTheSample)
{
    clsCaptionStyle style;
    style.Load(tblCaptionStyleCreate("Sample"));
    const gdi::Font font = style.CreateViewingFont("Sample Text");
    auto& least = GetLeastWindows();
    const int32_t target =
        RoundToLong(least.scrPixPerPrnTwipX * gVLPrinter->TextWidthTwips("Sample Text", VLFontOf(style)));
    // One pixel taller, as the height is negative. The sample must fit at the returned height and
    // no longer fit at this one.
    gdi::LogFont bigger = font.logFont;
    --bigger.height;
    EXPECT_LE(APIStrSize(*least.canvasDC, font.logFont, "Sample Text").cx, target);
    EXPECT_GT(APIStrSize(*least.canvasDC, bigger, "Sample Text").cx, target);
}

TEST_F(CaptionLayoutTest, TheFontDialogsChoiceIsThePrintersFont)
{
    clsCaption& c = Caption("x", 12);
    struct Case {
        const char* name;
        bool ok;
        double chosen;
        double kept;  // the size handed to the printer
    };
    // The chosen size is brought into the range 1 to 72 before the printer sees it: 96 becomes 72
    // and 0.5 becomes 1. After Cancel nothing is taken over, so the 0 there plays no part in the
    // result.
    const Case cases[] = {{"96 points", true, 96, 72}, {"half a point", true, 0.5, 1}, {"Cancel", false, 30, 0}};
    // The dialog opens on the face the printer prints "Arial" in.
    clsVLFont arial;
    arial.Name("Arial");
    arial.Size(12);
    gVLPrinter->CheckFont(arial);
    // If the printer had a face named Arial, the check of the dialog's opening face could not tell
    // the printer's name from the caption's.
    ASSERT_NE(arial.Name(), "Arial");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.FontSize(12);
        c.FontName("Arial");
        c.FontBold(false);
        clsCommonDialog::Kind shown{};
        int32_t flags = 0;
        // Stands in for the user: it sees the dialog as it was opened, fills in a choice and
        // returns true for OK or false for Cancel.
        SetCommonDialogScript([&](clsCommonDialog::Kind kind, clsCommonDialog& d) {
            shown = kind;
            flags = d.Flags;
            EXPECT_EQ(d.FontName, arial.Name());
            EXPECT_EQ(d.FontSize, 12.0);
            d.FontName = "Helvetica";  // a face the printer substitutes
            d.FontSize = k.chosen;
            d.FontBold = true;
            return k.ok;
        });
        EXPECT_EQ(ChooseFont(c), k.ok);
        // The script refers to variables of this round, so it is removed before they go out of
        // scope.
        SetCommonDialogScript({});
        EXPECT_EQ(shown, clsCommonDialog::Kind::Font);
        EXPECT_EQ(flags, 0x50003);
        // The expected result is found by sending the same choice through the printer's own check,
        // which may change both name and size.
        clsVLFont printers;
        printers.Name("Helvetica");
        printers.Size(k.kept);
        printers.Bold(true);
        gVLPrinter->CheckFont(printers);
        EXPECT_FLOAT_EQ(c.FontSize(), k.ok ? float(printers.Size()) : 12.0f);
        EXPECT_EQ(Raw("tblCaptionExtra", c.Format().ID(), "FontSize").toDouble(), double(c.FontSize()));
        EXPECT_EQ(c.FontBold(), k.ok);
        // After Cancel the caption keeps "Arial", although the dialog opened on the substitute:
        // showing the printer's face must not change the caption.
        EXPECT_EQ(c.FontName(), k.ok ? printers.Name() : "Arial");
    }
}

TEST_F(CaptionLayoutTest, AFontTheContextRefusesEndsInTheErrorHandler)
{
    clsCaption& c = Caption("Text", 12);
    struct Case {
        const char* call;
        int32_t skip;
        const char* source;
    };
    // The number is how many matching calls succeed before one fails. Drawing selects a font more
    // than once, and the source text tells which selection was refused.
    const Case cases[] = {{"CreateFontIndirect", 0, "CreateFontIndirect"},
                          {"SelectObject", 0, "SelectObject1"},
                          {"SelectObject", 1, "SelectObject2"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.source);
        QImage image(200, 200, QImage::Format_RGB32);
        gdi::DeviceContext dc(image);
        dc.failNextCall(k.call, k.skip);
        const dbtest::Fatal fatal = FatalOf([&] { DrawOnBitmap(c, dc, 0.05, 0.05); });
        EXPECT_TRUE(fatal.reached);
        EXPECT_EQ(fatal.number, "-1");
        EXPECT_EQ(fatal.description, "Failed");
        EXPECT_EQ(fatal.source, k.source);
    }
}

// For a person to compare: one three-line caption in each alignment at canvas, preview and
// file scale, beside the test printer's page reduced to the same scale.
TEST_F(CaptionLayoutTest, ComparisonPictureForAPerson)
{
    const char* text = "Summer at the lake\rGr\xC3\xBC\xC3\x9F" "e, caf\xC3\xA9\rThe long third line of it";
    std::vector<clsCaption*> captions;
    for (int32_t a = 1; a <= 3; ++a) {
        // The three captions start at 700, 4400 and 8100 twips, side by side and at one height, so
        // that they share a strip of the page.
        clsCaption& c = Caption(text, 16, 700 + (a - 1) * 3700, 1200, 120);
        c.Alignment(a);
        c.BgTransparent(false);
        c.BgRed(255);
        c.BgGreen(230);
        c.BgBlue(150);
        c.FgRed(20);
        c.FgGreen(20);
        c.FgBlue(90);
        captions.push_back(&c);
    }
    // The printer's page (the test printer draws on an image of the printable area).
    gdi::DeviceContext& printer = gVLPrinter->DC();
    ASSERT_NE(printer.image(), nullptr);
    printer.image()->fill(Qt::white);
    for (clsCaption* c : captions)
        DrawOnPrinter(*c);
    // A copy of its own, independent of later drawing on the printer's image.
    const QImage printed = printer.image()->copy();

    const double height = 4000;  // twips of the page shown
    auto& least = GetLeastWindows();
    struct Scale {
        const char* name;
        double s;
    };
    const Scale scales[] = {{"canvas", least.scrPixPerPrnTwipX}, {"preview", least.previewPixPerTwip}, {"file", 0.125}};
    // Each scale takes two pictures of equal height and 30 pixels for the label and the gap. At
    // 0.125 that is 2 * 500 + 30 = 1030 rows; the step of y at the end of the loop must match this
    // sum.
    int32_t totalHeight = 0;
    for (const Scale& sc : scales)
        totalHeight += 2 * RoundToLong(height * sc.s) + 30;
    const int32_t width = RoundToLong(kPrintWidth * 0.125);
    QImage sheet(width, totalHeight, QImage::Format_RGB32);
    sheet.fill(QColor(200, 200, 200));
    QPainter p(&sheet);
    int32_t y = 0;
    for (const Scale& sc : scales) {
        const int32_t w = RoundToLong(kPrintWidth * sc.s), h = RoundToLong(height * sc.s);
        QImage drawn(w, h, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        if (std::string(sc.name) == "canvas") {
            least.canvasDC.reset();
            least.canvas = drawn;
            least.canvasDC = std::make_unique<gdi::DeviceContext>(least.canvas);
            GetPictureWindow().screenFontRecalcRequest();
            for (clsCaption* c : captions)
                DrawOnCanvas(*c);
            drawn = least.canvas.copy();
        } else if (std::string(sc.name) == "preview") {
            least.previewDC.reset();
            least.previewCanvas = drawn;
            least.previewDC = std::make_unique<gdi::DeviceContext>(least.previewCanvas);
            for (clsCaption* c : captions)
                DrawOnPreview(*c);
            drawn = least.previewCanvas.copy();
        } else {
            gdi::DeviceContext dc(drawn);
            for (clsCaption* c : captions)
                DrawOnBitmap(*c, dc, sc.s, sc.s);
        }
        p.drawText(4, y + 12, QString::fromLatin1(sc.name) + QStringLiteral(": drawn, then the printer's page reduced"));
        p.drawImage(0, y + 15, drawn);
        // Cuts the same 4000 twips from the top of the printed page, 1667 rows at 600 dpi, and
        // reduces them to the size of the drawn picture, so both can be compared line by line.
        const QImage reduced = printed.copy(0, 0, printed.width(), RoundToLong(height * 600 / 1440.0))
                                   .scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.drawImage(0, y + 15 + h, reduced);
        y += 2 * h + 30;
    }
    // The painter must let go of the sheet before it is saved. The test checks only that saving
    // works; judging the picture is left to the person.
    p.end();
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("caption-surfaces.png"));
    EXPECT_TRUE(sheet.save(path));
}

}  // namespace
