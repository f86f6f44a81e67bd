// One page composition for every surface: background rule, elements bottom to top with the
// caller's hooks, the stop, and the annotation lines.
#include <gtest/gtest.h>

#include <QLocale>

#include "frame/modCommon.h"
#include "output/PageComposition.h"
#include "platform/gdi/DeviceContext.h"
#include "common/ErrorOf.h"
#include "common/PrintTestSupport.h"

namespace {

constexpr gdi::COLORREF kBlue = gdi::RGB(0, 0, 255);

// Elements that fill their own box of the page (twips), in colours.
struct FakeElement {
    gdi::Rect twips;
    gdi::COLORREF colour;
};

// Builds a pass whose hooks log to events and whose draw fills one box per element. The lambdas
// copy the element list, so it may go away before the pass does, but events is held as a pointer
// and must outlive the pass. A null events logs nothing.
ElementPass PassOver(const std::vector<FakeElement>& elements, std::vector<std::string>* events = nullptr,
                     int32_t stopAfter = 0)
{
    ElementPass pass;
    pass.count = int32_t(elements.size());
    pass.before = [=](int32_t i) {
        if (events)
            events->push_back("before " + std::to_string(i));
    };
    pass.draw = [=](int32_t i, gdi::DeviceContext& dc, const PageSurface& s) {
        // Elements are numbered from 1 and the vector from 0, so an index of 0 must not be passed.
        const FakeElement& e = elements[size_t(i - 1)];
        // Each edge is scaled and rounded by itself, not the width and height, so boxes that share
        // an edge in twips also share it in pixels.
        dc.fillRect(gdi::Rect{RoundToLong(e.twips.left * s.scaleX), RoundToLong(e.twips.top * s.scaleY),
                              RoundToLong(e.twips.right * s.scaleX), RoundToLong(e.twips.bottom * s.scaleY)},
                    gdi::Brush::solid(e.colour));
        if (events)
            events->push_back("draw " + std::to_string(i));
    };
    pass.after = [=](int32_t i) {
        if (events)
            events->push_back("after " + std::to_string(i));
        // False ends the pass. With stopAfter 1 the first element already gives 1 < 1, false; 0
        // never stops.
        return stopAfter == 0 || i < stopAfter;
    };
    return pass;
}

// A page image at 0.05 pixels per twip (72 dpi) of a printable area 8 x 10.5 inches.
PageSurface Surface(bool fillWhite, bool annotate)
{
    PageSurface s;
    // 72 pixels per inch over 1440 twips per inch is 0.05. The sizes below follow from it: 8
    // inches are 11520 twips or 576 pixels, 10.5 inches are 15120 twips or 756 pixels. Change
    // scale, resolution and size together.
    s.scaleX = s.scaleY = 0.05;
    s.fontResolution = 72;
    s.printHeight = 15120;
    s.width = 576;
    s.height = 756;
    s.fillWhite = fillWhite;
    s.annotate = annotate;
    return s;
}

std::vector<std::string> DrawnTexts(const gdi::DeviceContext& dc)
{
    std::vector<std::string> texts;
    // Other calls, such as the background fill, are recorded too and are skipped here; the texts
    // keep the order in which they were drawn.
    for (const gdi::RecordedCall& call : dc.recordedCalls())
        if (call.name == "DrawText")
            texts.push_back(call.text);
    return texts;
}

TEST(PageComposition, BackgroundIsFilledUnlessAWhitePageOnASurfaceThatStartsWhite)
{
    struct Case {
        const char* surface;
        bool fillWhite;
        gdi::COLORREF page;
        bool filled;
    };
    const Case cases[] = {
        {"printer, white page", false, kVLWhite, false},
        {"printer, coloured page", false, kBlue, true},
        {"bitmap, white page", true, kVLWhite, true},
        {"bitmap, coloured page", true, kBlue, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        auto dc = gdi::DeviceContext::createRecordingOnly(576, 756, 72);
        ASSERT_TRUE(ComposePage(*dc, Surface(c.fillWhite, false), c.page, ElementPass{}, PageAnnotation{}));
        // With no elements and no annotation the fill is the only call that could be recorded, so
        // an empty record means the background was left alone.
        EXPECT_EQ(dc->recordedCalls().empty(), !c.filled);
    }
    auto dc = gdi::DeviceContext::createMemory(576, 756);
    ComposePage(*dc, Surface(true, false), kBlue, ElementPass{}, PageAnnotation{});
    EXPECT_EQ(dc->getPixel(0, 0), kBlue);
    EXPECT_EQ(dc->getPixel(575, 755), kBlue);
}

TEST(PageComposition, ElementsAreDrawnBottomToTopBetweenTheHooks)
{
    // At 0.05 the boxes cover pixels 0 to 200 and 100 to 300. They overlap from 100 to 200, so
    // (150, 150) shows which was drawn last, while 50 and 250 lie in one box each.
    const std::vector<FakeElement> elements{{{0, 0, 4000, 4000}, gdi::RGB(255, 0, 0)},
                                            {{2000, 2000, 6000, 6000}, gdi::RGB(0, 255, 0)}};
    std::vector<std::string> events;
    auto dc = gdi::DeviceContext::createMemory(576, 756);
    EXPECT_TRUE(ComposePage(*dc, Surface(false, false), kVLWhite, PassOver(elements, &events), PageAnnotation{}));
    EXPECT_EQ(events, (std::vector<std::string>{"before 1", "draw 1", "after 1", "before 2", "draw 2", "after 2"}));
    EXPECT_EQ(dc->getPixel(50, 50), gdi::RGB(255, 0, 0));
    EXPECT_EQ(dc->getPixel(150, 150), gdi::RGB(0, 255, 0));   // the upper one covers the lower
    EXPECT_EQ(dc->getPixel(250, 250), gdi::RGB(0, 255, 0));
}

TEST(PageComposition, StoppedPassDrawsNoMoreElementsAndNoAnnotationLines)
{
    const std::vector<FakeElement> elements{{{0, 0, 100, 100}, 0}, {{0, 0, 100, 100}, 0}, {{0, 0, 100, 100}, 0}};
    std::vector<std::string> events;
    auto dc = gdi::DeviceContext::createRecordingOnly(576, 756, 72);
    // The surface allows annotation and every line is asked for, so only the stop can keep the
    // texts away.
    EXPECT_FALSE(ComposePage(*dc, Surface(false, true), kVLWhite, PassOver(elements, &events, 1), AllAnnotationLines()));
    EXPECT_EQ(events, (std::vector<std::string>{"before 1", "draw 1", "after 1"}));
    EXPECT_TRUE(DrawnTexts(*dc).empty());
}

TEST(PageComposition, AnnotationLinesStandInOrderFromTheirCorner)
{
    auto dc = gdi::DeviceContext::createRecordingOnly(576, 756, 72);
    ASSERT_TRUE(ComposePage(*dc, Surface(false, true), kVLWhite, ElementPass{}, AllAnnotationLines()));
    EXPECT_EQ(DrawnTexts(*dc), (std::vector<std::string>{"Page 2 of 5", "Summer & Sea", "Mar 5, 2026",
                                                          "Printer Name: PDF File"}));
    // The first 144 twips right and 1100 twips above the bottom of the printable area, each
    // line's box the text's own, the next one right below.
    int32_t top = RoundToLong((15120 - 1100) * 0.05);
    // The boxes are chained: the first starts at (15120 - 1100) * 0.05 = 701, and each bottom
    // becomes the next expected top, giving 701, 710, 719 and 728. The last ends at 737, inside
    // the 756 pixels of the page.
    for (const gdi::RecordedCall& call : dc->recordedCalls()) {
        if (call.name != "DrawText")
            continue;
        SCOPED_TRACE(call.text);
        EXPECT_EQ(call.args[0], RoundToLong(144 * 0.05));
        EXPECT_EQ(call.args[1], top);
        // 8 points at 72 pixels per inch: an em of 8 pixels, a cell of 9.
        EXPECT_EQ(call.args[3] - call.args[1], 9);
        // Without this flag DrawText would take the & in "Summer & Sea" as a mark to underline the
        // next character and not show it.
        EXPECT_TRUE(call.args[4] & gdi::DT_NOPREFIX);
        top = int32_t(call.args[3]);
    }
    EXPECT_FALSE(dc->font().valid) << "the context's font is put back";
}

TEST(PageComposition, AnnotationFlagsChooseTheLinesAndNoneDrawsNothing)
{
    PageAnnotation onlyDate;
    onlyDate.date = true;
    // A fixed day keeps the expected text independent of the clock.
    onlyDate.today = QDate(1999, 12, 25);
    auto dc = gdi::DeviceContext::createRecordingOnly(576, 756, 72);
    DrawAnnotationLines(*dc, 0.05, 0.05, 72, 15120, onlyDate);
    ASSERT_EQ(DrawnTexts(*dc), (std::vector<std::string>{"Dec 25, 1999"}));
    // A line on its own moves up to the top of the block at 701; the lines left out keep no gap.
    EXPECT_EQ(dc->recordedCalls().back().args[1], RoundToLong((15120 - 1100) * 0.05));

    auto none = gdi::DeviceContext::createRecordingOnly(576, 756, 72);
    // Blue, because the annotation is written in black: a colour changed and not put back would
    // show.
    const gdi::COLORREF textColour = none->setTextColor(kBlue);
    DrawAnnotationLines(*none, 0.05, 0.05, 72, 15120, PageAnnotation{});
    EXPECT_TRUE(none->recordedCalls().empty());
    EXPECT_EQ(none->textColor(), kBlue) << "no line, no change to the context";
    (void)textColour;

    // On pixels: black text in the block's corner, nothing elsewhere.
    auto page = gdi::DeviceContext::createMemory(576, 756);
    DrawAnnotationLines(*page, 0.05, 0.05, 72, 15120, AllAnnotationLines());
    // Both start at values that fail the checks below, so a page without any ink cannot pass.
    int32_t inkTop = -1, inkLeft = 1000;
    for (int32_t y = 0; y < 756; ++y)
        for (int32_t x = 0; x < 576; ++x)
            if (qGray(page->image()->pixel(x, y)) < 128) {
                // Rows are scanned from the top, so the first dark pixel gives the upper edge. The
                // left edge needs the minimum over all rows.
                if (inkTop < 0)
                    inkTop = y;
                inkLeft = std::min(inkLeft, x);
            }
    // The block starts at pixel (7, 701); the few pixels of play allow for the blank space around
    // a glyph inside its cell.
    EXPECT_GE(inkTop, 701);
    EXPECT_LE(inkTop, 704);
    EXPECT_GE(inkLeft, 7);
    EXPECT_LE(inkLeft, 9);
}

TEST(PageComposition, AnnotationFontThatCannotBeMadeOrSelectedRaisesFailed)
{
    // The error's source is not always the name of the call: a failing SelectObject is reported as
    // SelectObject1.
    for (const auto& [call, source] : {std::pair{"CreateFontIndirect", "CreateFontIndirect"},
                                       std::pair{"SelectObject", "SelectObject1"}}) {
        SCOPED_TRACE(call);
        auto dc = gdi::DeviceContext::createMemory(576, 756);
        dc->failNextCall(call);
        const VLError e = ErrorOf([&] { DrawAnnotationLines(*dc, 0.05, 0.05, 72, 15120, AllAnnotationLines()); });
        EXPECT_EQ(e.number, -1);
        EXPECT_EQ(e.description, "Failed");
        EXPECT_EQ(e.source, source);
    }
}

TEST(PageComposition, AnnotationDateIsEnglishInAnyLocale)
{
    // A default-constructed QLocale takes the current default, which is process-wide; unless it is
    // restored at the end, later tests would run in German.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // German would give other month names, such as Mai for May, and the first case shows that a
    // one-digit day gets no leading zero.
    const std::pair<QDate, const char*> cases[] = {
        {QDate(2026, 3, 5), "Mar 5, 2026"}, {QDate(1999, 12, 25), "Dec 25, 1999"}, {QDate(2030, 5, 31), "May 31, 2030"}};
    for (const auto& [date, text] : cases)
        EXPECT_EQ(AnnotationDate(date), text);
    QLocale::setDefault(saved);
}

} // namespace


TEST(PageComposition, OnePageGivesTheSamePixelsOnEverySurfaceAtOneScale)
{
    const std::vector<FakeElement> elements{{{720, 720, 6000, 4000}, gdi::RGB(200, 40, 40)},
                                            {{3000, 3000, 9000, 9000}, gdi::RGB(40, 40, 200)}};
    // Not white on purpose: the preview and the printer skip the fill for a white page, so only a
    // coloured one makes all surfaces paint their background.
    const gdi::COLORREF background = gdi::RGB(250, 240, 200);

    // The page image: a bitmap filled whatever the colour.
    auto image = gdi::DeviceContext::createMemory(576, 756);
    ASSERT_TRUE(ComposePage(*image, Surface(true, true), background, PassOver(elements), AllAnnotationLines()));
    // A deep copy, so the reference no longer depends on the context it was drawn in.
    const QImage reference = image->image()->copy();

    // The preview and the printer start white and fill only a coloured page.
    auto preview = gdi::DeviceContext::createMemory(576, 756);
    ASSERT_TRUE(ComposePage(*preview, Surface(false, true), background, PassOver(elements), AllAnnotationLines()));
    EXPECT_EQ(DifferingPixels(*preview->image(), reference, 8), 0);

    vlprint::UseTestPrinters({{"Image Printer", "Test", 72, true, true}}, "Image Printer");
    ASSERT_EQ(vlprint::VLReadyPrinter(nullptr, "Image Printer", "Test", ""), 1);
    gdi::DeviceContext* printer = vlprint::VLPrinterDC();
    // The printer has to be readied before its context is fetched, and the page drawn between
    // StartPage and EndPage inside an open document. The printed image is read only after EndDoc.
    ASSERT_GT(vlprint::StartDoc(printer, vlprint::DocInfo{12, "VLPage 2"}), 0);
    ASSERT_EQ(vlprint::StartPage(printer), 1);
    ASSERT_TRUE(ComposePage(*printer, Surface(false, true), background, PassOver(elements), AllAnnotationLines()));
    ASSERT_EQ(vlprint::EndPage(printer), 1);
    ASSERT_EQ(vlprint::EndDoc(printer), 1);
    ASSERT_EQ(vlprint::PrintedPages().size(), 1u);
    const QImage printed = vlprint::PrintedPages()[0].image;
    ASSERT_EQ(printed.size(), reference.size());
    EXPECT_EQ(DifferingPixels(printed, reference, 8), 0);
    vlprint::UseSystemPrinters();

    // The canvas differs only where the annotation lines stand.
    auto canvas = gdi::DeviceContext::createMemory(576, 756);
    // All lines are passed in, yet the surface's annotate flag is off, and that alone must
    // suppress them.
    ASSERT_TRUE(ComposePage(*canvas, Surface(true, false), background, PassOver(elements), AllAnnotationLines()));
    // The text starts at row 701, so a strip from 690 to the bottom edge holds all of it with some
    // rows to spare.
    const QRect lines(0, 690, 576, 66);
    // A minimum, not just a difference: it proves that the reference really carries the lines,
    // without which the comparisons above would say nothing about them.
    EXPECT_GT(DifferingPixels(canvas->image()->copy(lines), reference.copy(lines), 8), 50);
    EXPECT_EQ(DifferingPixels(canvas->image()->copy(0, 0, 576, 690), reference.copy(0, 0, 576, 690), 8), 0);
}
