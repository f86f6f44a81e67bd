// A page on its surfaces: the canvas pass and what events during it may change, the preview,
// printing straight and composed first, cancel, blank pages, and the print job over a range
// of pages and copies.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <cstdlib>

#include "PageOutputSupport.h"
#include "model/modPrintJob.h"
#include "output/modPrinting.h"
#include "common/LeastWindows.h"

using namespace modeltest;

namespace {

// A progress window that keeps its messages as the least one does and hands each to the
// test, which may cancel on it; registered while it lives.
class WatchedProgress : public LeastProgress {
public:
    explicit WatchedProgress(std::function<void(const std::string&)> watch)
        : watch_(std::move(watch)), registration_(this) {}
    void setMessage(const std::string& text) override
    {
        LeastProgress::setMessage(text);
        watch_(text);
    }

private:
    std::function<void(const std::string&)> watch_;
    WindowRegistration<ProgressInterface> registration_;
};

constexpr int kTolerance = 40;

QImage Region(const QImage& image, int w, int h)
{
    return image.copy(0, 0, w, h).convertToFormat(QImage::Format_RGB32);
}

// Share of the pixels of two images that differ by more than the tolerance, in percent.
double PercentDiffering(const QImage& a, const QImage& b)
{
    return 100.0 * double(DifferingPixels(a, b, kTolerance)) / double(a.width() * a.height());
}

int64_t PixelsNotOf(const QImage& image, QRgb colour)
{
    QImage plain(image.size(), QImage::Format_RGB32);
    plain.fill(colour);
    return DifferingPixels(image, plain, kTolerance);
}

void UseCanvas(int w, int h, double pixPerTwip, gdi::COLORREF fill)
{
    LeastWindows& windows = GetLeastWindows();
    windows.canvasDC.reset();
    windows.canvas = QImage(w, h, QImage::Format_RGB32);
    windows.canvas.fill(QColor(int(fill & 0xFF), int((fill >> 8) & 0xFF), int((fill >> 16) & 0xFF)));
    windows.canvasDC = std::make_unique<gdi::DeviceContext>(windows.canvas);
    windows.scrPixPerPrnTwipX = windows.scrPixPerPrnTwipY = pixPerTwip;
    windows.canvasRefreshes = 0;
}

void UsePreview(int w, int h, double pixPerTwip)
{
    LeastWindows& windows = GetLeastWindows();
    windows.previewDC.reset();
    windows.previewCanvas = QImage(w, h, QImage::Format_RGB32);
    windows.previewCanvas.fill(Qt::white);
    windows.previewDC = std::make_unique<gdi::DeviceContext>(windows.previewCanvas);
    windows.previewPixPerTwip = pixPerTwip;
}

}  // namespace

TEST_F(PageOutputTest, OnePageGivesTheSamePixelsOnCanvasPreviewPrinterAndPageImage)
{
    UseImagePrinter(72);
    FillPage(*page);
    Annotate(true, true, true, true);
    const int w = gPrinterInfo->PrintWidthPix(true), h = gPrinterInfo->PrintHeightPix(true);
    ASSERT_EQ(w, 576);
    ASSERT_EQ(h, 756);

    const QImage reference = PageImage(*page, w);
    ASSERT_EQ(reference.size(), QSize(w, h));

    ASSERT_TRUE(page->RenderToPrinterNormal());
    ASSERT_EQ(vlprint::PrintedPages().size(), 1u);
    EXPECT_LT(PercentDiffering(Region(vlprint::PrintedPages()[0].image, w, h), reference), 1.0);

    UsePreview(700, 900, 0.05);
    page->RenderToPreview();
    EXPECT_LT(PercentDiffering(Region(GetLeastWindows().previewCanvas, w, h), reference), 1.0);

    // The canvas shows no annotation lines; the picture window paints its background first.
    UseCanvas(600, 780, 0.05, page->BgColor());
    GetLeastWindows().currentPage = page.get();
    ASSERT_TRUE(page->RenderToViewingWindow());
    const int linesTop = RoundToLong((gPrinterInfo->PrintHeight(true) - 1100) * 0.05);
    EXPECT_LT(PercentDiffering(Region(GetLeastWindows().canvas, w, linesTop), reference.copy(0, 0, w, linesTop)), 1.0);
    EXPECT_GT(DifferingPixels(GetLeastWindows().canvas.copy(0, linesTop, w, h - linesTop),
                              reference.copy(0, linesTop, w, h - linesTop), kTolerance),
              50);
}

// The pixels of every surface, taken as they were before the elements drew on the surface
// they are handed: a picture shaped, framed and flipped, a plain one, a caption on its own
// background and the annotation lines that do not change by the day.
TEST_F(PageOutputTest, EverySurfaceKeepsItsPixels)
{
    UseImagePrinter(72);
    FillPage(*page);
    page->AddPageElement(1, 5200, 2600, PictureFile("Pictures/shaped.png", 300, 200), "");
    page->AddPageElement(2, 5200, 6400, "", "Low tide\r\nat noon");
    LoadPictures(*page);
    clsImageClip& shaped = *page->PageElementByZOrder(3)->ImageClip();
    shaped.ShapeNumber(2);
    shaped.FrameThickness(60);
    shaped.FrameRed(30);
    shaped.FlipH(true);
    shaped.CreateViewingImage();
    clsCaption& caption = *page->PageElementByZOrder(4)->Caption();
    caption.BgTransparent(false);
    caption.BgRed(200);
    caption.BgGreen(230);
    caption.BgBlue(255);
    Annotate(true, true, false, false);
    const int w = gPrinterInfo->PrintWidthPix(true), h = gPrinterInfo->PrintHeightPix(true);
    auto digest = [](const QImage& image) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (int y = 0; y < rgb.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb p = row[x] & 0xFFFFFF;
                hash.addData(QByteArrayView(reinterpret_cast<const char*>(&p), 4));
            }
        }
        return hash.result().toHex().left(16).toStdString();
    };
    std::vector<std::pair<std::string, std::string>> seen;

    // The picture window filled the canvas with the page's colour before it drew the page.
    page->SetBgColor();
    UseCanvas(600, 780, 0.05, page->BgColor());
    GetLeastWindows().currentPage = page.get();
    ASSERT_TRUE(page->RenderToViewingWindow());
    seen.emplace_back("canvas", digest(GetLeastWindows().canvas));
    UsePreview(700, 900, 0.05);
    page->RenderToPreview();
    seen.emplace_back("preview", digest(GetLeastWindows().previewCanvas));
    ASSERT_TRUE(page->RenderToPrinterNormal());
    ASSERT_EQ(vlprint::PrintedPages().size(), 1u);
    seen.emplace_back("printer", digest(Region(vlprint::PrintedPages()[0].image, w, h)));
    gUniqueInfo.VirtualPrintDPI(72);
    ASSERT_TRUE(page->RenderToPrinterVirtual());
    ASSERT_EQ(vlprint::PrintedPages().size(), 2u);
    seen.emplace_back("printer bitmap", digest(Region(vlprint::PrintedPages()[1].image, w, h)));
    seen.emplace_back("page image", digest(PageImage(*page, 576)));

    const std::vector<std::pair<std::string, std::string>> expected{
        {"canvas", "ac723e9313d82710"},         {"preview", "08647c79daa1b45c"},
        {"printer", "b4049a04ca7c5b9d"},        {"printer bitmap", "316d7000b1fc489e"},
        {"page image", "316d7000b1fc489e"}};
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], expected[i]);
    GetLeastWindows().currentPage = nullptr;
}

TEST_F(PageOutputTest, WhitePageIsFilledOnlyWhereTheSurfaceStartsUndefined)
{
    UseImagePrinter(72);
    page->UseAlbumBackground(false);
    page->BgRed(255);
    page->BgGreen(255);
    page->BgBlue(255);
    AddCaption("white");
    // A preview that still shows something else: a white page leaves it there.
    UsePreview(700, 900, 0.05);
    GetLeastWindows().previewCanvas.fill(Qt::green);
    page->RenderToPreview();
    EXPECT_EQ(GetLeastWindows().previewCanvas.pixel(5, 5), QColor(Qt::green).rgb());
    // The page image is filled white.
    EXPECT_EQ(PageImage(*page, 576).pixel(5, 5), qRgb(255, 255, 255));
}

TEST_F(PageOutputTest, PreviewRefreshesBeforeEachElementAfterTheLastAndAfterTheLines)
{
    FillPage(*page);
    const struct {
        const char* name;
        int32_t elements;
        bool lines;
        int32_t refreshes;
    } cases[] = {{"two elements, no lines", 2, false, 3},
                 {"two elements and lines", 2, true, 4},
                 {"no element, lines", 0, true, 2},
                 {"no element, no lines", 0, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        while (page->PageElementCount() > c.elements)
            page->DeletePageElementByID(page->PageElementByZOrder(1)->ID());
        Annotate(c.lines, false, false, false);
        GetLeastWindows().previewRefreshes = 0;
        page->RenderToPreview();
        EXPECT_EQ(GetLeastWindows().previewRefreshes, c.refreshes);
    }
}

TEST_F(PageOutputTest, CanvasPassDrawsEveryElementAndPlacesItsHitLabel)
{
    FillPage(*page);
    UseCanvas(600, 780, 0.05, gdi::RGB(255, 255, 255));
    GetLeastWindows().currentPage = page.get();
    page->UnLoadImages();
    ASSERT_TRUE(page->RenderToViewingWindow());
    EXPECT_EQ(GetLeastWindows().canvasRefreshes, 2);
    const auto picture = page->PageElementByZOrder(1);
    EXPECT_TRUE(picture->ImageClip()->SourceImageIsLoaded());
    const ClickerBox box = GetLeastWindows().clickers[picture->ClickerIndex()].box;
    EXPECT_EQ(box.left, RoundToLong((1800 - gPrinterInfo->LeftMargin(true)) * 0.05));
    // The picture stands where its hit label is.
    EXPECT_NE(GetLeastWindows().canvas.pixel(box.left + box.width / 2, box.top + box.height / 2), qRgb(255, 255, 255));
}

// Events run while the canvas pass draws (a key, a menu, a tab) may change what it draws:
// the pass stops at once, touching no element it no longer shows.
TEST_F(PageOutputTest, CanvasPassStopsWhenEventsChangeThePageOrItsElements)
{
    const struct {
        const char* name;
        std::function<void(clsPage&)> change;
    } cases[] = {
        {"element deleted", [](clsPage& p) { p.DeletePageElementByID(p.PageElementByZOrder(2)->ID()); }},
        {"element to the top", [](clsPage& p) { p.ElementToTopByClickerIndex(p.PageElementByZOrder(1)->ClickerIndex()); }},
        {"another page shown", [](clsPage&) { GetLeastWindows().currentPage = nullptr; }},
        {"page deleted", [](clsPage& p) { gCurrentAlbum->DeletePageAtOrdinal(p.Ordinal()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gCurrentAlbum->AddPageAtOrdinal(2);
        std::shared_ptr<clsPage> second = gCurrentAlbum->PageByOrdinal(2);
        FillPage(*second);
        UseCanvas(600, 780, 0.05, gdi::RGB(255, 255, 255));
        GetLeastWindows().currentPage = second.get();
        clsPage* raw = second.get();
        // Only the album holds the page now; the pass keeps it while it runs.
        second.reset();
        // The change comes with the events let run before the second element.
        AtEvents(2, [&] { c.change(*raw); });
        EXPECT_FALSE(raw->RenderToViewingWindow());
        EXPECT_EQ(GetLeastWindows().canvasRefreshes, 1);
        if (gCurrentAlbum->PageCount() == 2)
            gCurrentAlbum->DeletePageAtOrdinal(2);
        QCoreApplication::processEvents();
    }
}

TEST_F(PageOutputTest, BlankPageIsNotPrintedAndTheJobGoesOn)
{
    UseImagePrinter(72);
    for (int i = 0; i < 11; ++i)
        gCurrentAlbum->AddPageAtOrdinal(gCurrentAlbum->PageCount() + 1);
    for (const bool composed : {false, true}) {
        SCOPED_TRACE(composed ? "composed" : "straight");
        messages.clear();
        gUniqueInfo.VirtualPrintRender(composed);
        EXPECT_TRUE(gCurrentAlbum->PageByOrdinal(12)->RenderToPrinter());
        EXPECT_TRUE(vlprint::PrintedPages().empty());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], std::make_pair(std::string("Velmora Explanation"),
                                              std::string("Page 12 is blank. It will not be printed.")));
    }
}

// Printed straight or composed first, at the printer's resolution or below, portrait or
// landscape: the page image of the same pixel size.
TEST_F(PageOutputTest, PrintedPageMatchesThePageImageOfItsSize)
{
    UseImagePrinter(100);
    FillPage(*page);
    Annotate(true, true, true, true);
    const struct {
        const char* name;
        bool composed;
        int32_t dpi;
        bool portrait;
    } cases[] = {{"straight portrait", false, 0, true},
                 {"composed at the printer's resolution", true, 100, true},
                 {"composed at 50 dpi, landscape", true, 50, false},
                 {"straight landscape", false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page->IsPortrait(c.portrait);
        gUniqueInfo.VirtualPrintRender(c.composed);
        if (c.composed)
            gUniqueInfo.VirtualPrintDPI(c.dpi);
        vlprint::UseTestPrinters({{"Test Printer", "test", 100, true, true}}, "Test Printer");
        gVLPrinter = std::make_shared<clsVLPrinter>();
        ASSERT_TRUE(gVLPrinter->ReadyPrinter(nullptr, "Test Printer", "test"));
        ASSERT_TRUE(page->RenderToPrinter());
        ASSERT_EQ(PrintedNames(), std::vector<std::string>{"VLPage 1"});
        const QImage printed = vlprint::PrintedPages()[0].image.convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(printed.width() > printed.height(), !c.portrait);
        // At a lower resolution the page is composed smaller and stretched: compare at that size.
        const int32_t pixWide = c.composed ? RoundToLong(c.dpi * gPrinterInfo->PrintWidth(c.portrait) / 1440)
                                           : printed.width();
        const QImage image = PageImage(*page, pixWide);
        const QImage seen = printed.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(PercentDiffering(seen, image), 2.0);
    }
}

TEST_F(PageOutputTest, ComposedPageIsNeverFinerThanThePrinter)
{
    UseImagePrinter(300);
    AddCaption("fine");
    gUniqueInfo.VirtualPrintRender(true);
    gUniqueInfo.VirtualPrintDPI(600);
    gVLPrinter->DC().startRecording();
    ASSERT_TRUE(page->RenderToPrinter());
    std::vector<int64_t> stretch;
    for (const gdi::RecordedCall& call : gVLPrinter->DC().recordedCalls())
        if (call.name == "StretchBlt")
            stretch = call.args;
    // Letter less quarter-inch margins, 8 x 10.5 inches, at 300 pixels per inch both ways.
    ASSERT_EQ(stretch.size(), 9u);
    EXPECT_EQ(std::vector<int64_t>(stretch.begin(), stretch.begin() + 8),
              (std::vector<int64_t>{0, 0, 2400, 3150, 0, 0, 2400, 3150}));
}

TEST_F(PageOutputTest, CancelAfterTheFirstElement)
{
    UseImagePrinter(72);
    FillPage(*page);
    Annotate(true, true, true, true);
    const QImage whole = PageImage(*page, 576);

    // Straight: the page comes out with the picture only and no annotation lines.
    WatchedProgress straight([](const std::string& text) {
        if (text.find("Rendering Photo") != std::string::npos)
            AtEvents(2, [] { gCancelRequested = true; });
    });
    ASSERT_TRUE(page->RenderToPrinterNormal());
    ASSERT_EQ(vlprint::PrintedPages().size(), 1u);
    const QImage printed = vlprint::PrintedPages()[0].image.convertToFormat(QImage::Format_RGB32);
    auto boxOf = [](const clsPageElement& e) {
        return QRect(RoundToLong((e.PELeft() - 360) * 0.05), RoundToLong((e.PETop() - 360) * 0.05),
                     RoundToLong(e.PEWidth() * 0.05), RoundToLong(e.PEHeight() * 0.05));
    };
    const QRect picture = boxOf(*page->PageElementByZOrder(1)).adjusted(2, 2, -2, -2);
    EXPECT_EQ(DifferingPixels(printed.copy(picture), whole.copy(picture), kTolerance), 0);
    // Where the caption and the lines would stand the page shows only its background.
    const QRect caption = boxOf(*page->PageElementByZOrder(2));
    const QRect lines(0, 756 - 55, 300, 55);
    const QRgb background = qRgb(250, 235, 200);
    for (const QRect& r : {caption, lines}) {
        EXPECT_EQ(PixelsNotOf(printed.copy(r), background), 0);
        EXPECT_GT(PixelsNotOf(whole.copy(r), background), 20);
    }

    // Composed: nothing of the page reaches the printer.
    gCancelRequested = false;
    gUniqueInfo.VirtualPrintRender(true);
    UseImagePrinter(72);
    WatchedProgress composed([](const std::string& text) {
        if (text.find("Rendering Page Element 1 of 2") != std::string::npos)
            gCancelRequested = true;
    });
    ASSERT_TRUE(page->RenderToPrinter());
    EXPECT_TRUE(vlprint::PrintedPages().empty());
}

TEST_F(PageOutputTest, PrintJobPrintsTheRangeOnceForEachCopy)
{
    UseImagePrinter(72);
    for (int i = 2; i <= 5; ++i) {
        gCurrentAlbum->AddPageAtOrdinal(i);
        gCurrentAlbum->PageByOrdinal(i)->AddPageElement(2, 1800, 1800, "", "Page " + std::to_string(i));
    }
    DoPrint(2, 4, 2);
    EXPECT_EQ(PrintedNames(),
              (std::vector<std::string>{"VLPage 2", "VLPage 3", "VLPage 4", "VLPage 2", "VLPage 3", "VLPage 4"}));
    EXPECT_FALSE(GetLeastWindows().progressVisible);
    EXPECT_TRUE(GetLeastWindows().cancelAllowed);

    // A first page past the last prints nothing.
    UseImagePrinter(72);
    DoPrint(4, 2, 1);
    EXPECT_TRUE(vlprint::PrintedPages().empty());
}

TEST_F(PageOutputTest, ProgressLinesNameThePageAndTheStep)
{
    UseImagePrinter(72);
    for (int i = 2; i <= 7; ++i)
        gCurrentAlbum->AddPageAtOrdinal(i);
    auto seventh = gCurrentAlbum->PageByOrdinal(7);
    for (int i = 0; i < 5; ++i)
        seventh->AddPageElement(2, 1800, float(1800 + 600 * i), "", "Line " + std::to_string(i));
    gUniqueInfo.VirtualPrintRender(true);
    DoPrint(7, 7, 1);
    const std::vector<std::string>& shown = GetLeastWindows().progressMessages;
    for (const char* expected : {"\r\n\r\n", "Printing Page 7\r\n\r\n", "Printing Page 7\r\nRendering page background\r\n",
                                 "Printing Page 7\r\nRendering Page Element 2 of 5\r\n",
                                 "Printing Page 7\r\nSending completed page to printer\r\n"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), expected), shown.end()) << expected;
}

TEST_F(PageOutputTest, CancelDuringAPageStopsTheJob)
{
    UseImagePrinter(72);
    for (int i = 2; i <= 5; ++i) {
        gCurrentAlbum->AddPageAtOrdinal(i);
        gCurrentAlbum->PageByOrdinal(i)->AddPageElement(2, 1800, 1800, "", "Page " + std::to_string(i));
    }
    gUniqueInfo.VirtualPrintRender(true);
    WatchedProgress progress([](const std::string& text) {
        if (text.find("Printing Page 3\r\nSending") == 0)
            gCancelRequested = true;
    });
    DoPrint(1, 5, 1);
    EXPECT_EQ(PrintedNames(), (std::vector<std::string>{"VLPage 2"}));
    EXPECT_FALSE(GetLeastWindows().progressVisible);
    // Page 1 is blank and told so; no page after the third was begun.
    for (const std::string& m : GetLeastWindows().progressMessages)
        EXPECT_EQ(m.find("Printing Page 4"), std::string::npos);
}

// A page whose document cannot be started or completed stops the job with a warning; the
// pages printed before stay printed.
TEST_F(PageOutputTest, PageThatCannotBePrintedStopsTheJobWithAWarning)
{
    for (const char* failing : {"StartDoc", "EndDoc"}) {
        SCOPED_TRACE(failing);
        UseImagePrinter(72);
        if (gCurrentAlbum->PageCount() == 1)
            for (int i = 1; i <= 3; ++i) {
                if (i > 1)
                    gCurrentAlbum->AddPageAtOrdinal(i);
                gCurrentAlbum->PageByOrdinal(i)->AddPageElement(2, 1800, 1800, "", "Page " + std::to_string(i));
            }
        messages.clear();
        // The second document fails.
        gVLPrinter->DC().failNextCall(failing, 1);
        DoPrint(1, 3, 1);
        EXPECT_EQ(PrintedNames(), (std::vector<std::string>{"VLPage 1"}));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first, "Velmora Warning");
        EXPECT_EQ(messages[0].second,
                  "A problem has been detected while printing.\r\nThe current print job has been terminated.");
    }
}

namespace {

// A picture 200 x 100 in three upright bands: opaque red, blue at half opacity, and clear
// (stored black, as most writers leave clear pixels).
QImage HalfTransparentPicture()
{
    QImage image(200, 100, QImage::Format_ARGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            image.setPixel(x, y, x < 66 ? qRgba(255, 0, 0, 255) : x < 133 ? qRgba(0, 0, 255, 128) : qRgba(0, 0, 0, 0));
    return image;
}

}  // namespace

// A picture's transparent parts show what lies beneath it (the page's colour, a lower
// picture) the same on every surface, for each type that holds transparency;
// a shaped, framed, turned and flipped one keeps its outline and frame, and a tone effect
// changes only its colours.
TEST_F(PageOutputTest, TransparentPartsShowWhatLiesBeneathOnEverySurface)
{
    UseImagePrinter(72);
    const QImage picture = HalfTransparentPicture();
    const QString folder = QString::fromStdString(Folder());
    ASSERT_TRUE(picture.save(folder + "/clear.png", "PNG"));
    ASSERT_TRUE(picture.save(folder + "/clear.tif", "TIFF"));
    QImage solid(100, 100, QImage::Format_RGB32);
    solid.fill(QColor(120, 220, 120));
    ASSERT_TRUE(solid.save(folder + "/lower.png", "PNG"));
    const QColor paper(250, 235, 200), lower(120, 220, 120);

    struct Type {
        const char* file;
    } const types[] = {{"clear.png"}, {"clear.tif"}};
    // Surfaces at 0.05 pixels per twip with the printable area's corner at 0, 0: the picture
    // (3000 x 1500 twips at 1800, 1800 on the sheet) covers 150 x 75 pixels from 72, 72; the
    // lower picture (1000 twips square at 4400, 2800) covers 50 x 50 from 202, 122.
    struct Sample {
        const char* what;
        QPoint at;
        QColor expected;
    };
    const QColor halfOverPage((0 * 128 + paper.red() * 127) / 255, (paper.green() * 127) / 255,
                              (255 * 128 + paper.blue() * 127) / 255);
    const Sample samples[] = {{"opaque band", {72 + 20, 72 + 20}, QColor(255, 0, 0)},
                              {"half band over the page", {72 + 75, 72 + 20}, halfOverPage},
                              {"clear band over the page", {72 + 140, 72 + 15}, paper},
                              {"clear band over the lower picture", {72 + 140, 72 + 60}, lower}};
    for (const Type& type : types) {
        SCOPED_TRACE(type.file);
        while (page->PageElementCount() > 0)
            page->DeletePageElementByID(page->PageElementByZOrder(1)->ID());
        page->UseAlbumBackground(false);
        page->BgRed(int16_t(paper.red()));
        page->BgGreen(int16_t(paper.green()));
        page->BgBlue(int16_t(paper.blue()));
        auto below = AddPicture((folder + "/lower.png").toStdString(), 4400, 2800);
        below->ImageClip()->RenderWidth(1000);
        auto element = AddPicture((folder + "/" + type.file).toStdString(), 1800, 1800);
        element->ImageClip()->RenderWidth(3000);
        LoadPictures(*page);
        ASSERT_TRUE(element->ImageClip()->SourceImageUsable());
        const int w = gPrinterInfo->PrintWidthPix(true), h = gPrinterInfo->PrintHeightPix(true);

        page->SetBgColor();
        UseCanvas(600, 780, 0.05, page->BgColor());
        GetLeastWindows().currentPage = page.get();
        ASSERT_TRUE(page->RenderToViewingWindow());
        GetLeastWindows().currentPage = nullptr;
        UsePreview(700, 900, 0.05);
        page->RenderToPreview();
        const size_t printed = vlprint::PrintedPages().size();
        ASSERT_TRUE(page->RenderToPrinterNormal());
        gUniqueInfo.VirtualPrintDPI(72);
        ASSERT_TRUE(page->RenderToPrinterVirtual());
        ASSERT_EQ(vlprint::PrintedPages().size(), printed + 2);
        const std::pair<const char*, QImage> surfaces[] = {
            {"canvas", GetLeastWindows().canvas},
            {"preview", GetLeastWindows().previewCanvas},
            {"printer", Region(vlprint::PrintedPages()[printed].image, w, h)},
            {"printer bitmap", Region(vlprint::PrintedPages()[printed + 1].image, w, h)},
            {"page image", PageImage(*page, 576)}};
        for (const auto& [surface, image] : surfaces) {
            SCOPED_TRACE(surface);
            for (const Sample& s : samples) {
                const QColor seen(image.pixel(s.at));
                EXPECT_LE(std::abs(seen.red() - s.expected.red()) + std::abs(seen.green() - s.expected.green()) +
                              std::abs(seen.blue() - s.expected.blue()),
                          12)
                    << s.what << ": " << seen.name().toStdString() << " for " << s.expected.name().toStdString();
            }
        }
    }
}

// A transparent picture plainly framed or cut to a shape and framed, turned upside down,
// flipped both ways (which brings its bands back where they were) and made grey: its clear
// band still shows the page, neither black nor the frame's colour, and its opaque band is grey.
TEST_F(PageOutputTest, TransparentPictureKeepsShapeFrameTurnFlipAndTone)
{
    UseImagePrinter(72);
    const QString folder = QString::fromStdString(Folder());
    ASSERT_TRUE(HalfTransparentPicture().save(folder + "/clear.png", "PNG"));
    const QColor paper(250, 235, 200);
    page->UseAlbumBackground(false);
    page->BgRed(int16_t(paper.red()));
    page->BgGreen(int16_t(paper.green()));
    page->BgBlue(int16_t(paper.blue()));
    auto element = AddPicture((folder + "/clear.png").toStdString(), 1800, 1800);
    element->ImageClip()->RenderWidth(3000);
    LoadPictures(*page);
    clsImageClip& clip = *element->ImageClip();
    clip.Rotation(2);
    clip.FlipV(true);
    clip.FlipH(true);
    clip.MakeGray(true);
    clip.FrameThickness(100);
    clip.FrameRed(200);
    clip.FrameGreen(0);
    clip.FrameBlue(200);
    for (const int32_t shape : {0, 2}) {
        SCOPED_TRACE(shape);
        clip.ShapeNumber(shape);
        clip.CreateProcessedImage();
        clip.CreateViewingImage();
        page->SetBgColor();
        UseCanvas(600, 780, 0.05, page->BgColor());
        GetLeastWindows().currentPage = page.get();
        ASSERT_TRUE(page->RenderToViewingWindow());
        GetLeastWindows().currentPage = nullptr;
        const std::pair<const char*, QImage> surfaces[] = {{"canvas", GetLeastWindows().canvas},
                                                           {"page image", PageImage(*page, 576)}};
        for (const auto& [surface, image] : surfaces) {
            SCOPED_TRACE(surface);
            const QColor clear(image.pixel(72 + 140, 72 + 37)), opaque(image.pixel(72 + 10, 72 + 37));
            EXPECT_EQ(clear, paper) << clear.name().toStdString();
            EXPECT_LE(std::abs(opaque.red() - opaque.green()) + std::abs(opaque.green() - opaque.blue()), 6)
                << opaque.name().toStdString();
            EXPECT_LT(opaque.red(), 160) << opaque.name().toStdString();
        }
    }
}
