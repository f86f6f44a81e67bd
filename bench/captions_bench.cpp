// A page of 20 captions of 200 characters (four lines of 50) drawn on the canvas, the
// preview and a page image: milliseconds a pass (layout on the printer, fitted fonts, each
// character at the printer's width of the text before it; the characters shaped once and kept
// as the captions keep them), beside drawing the same lines whole with the same fonts in the
// same run, each line laid out once before and drawn as one run on every pass. The last line
// gives the canvas's ratio, the median over seven passes of each.
// Then the printer measurements a pass makes: every line's prefixes with one font a line,
// beside one font made for each prefix.

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchAlbum.h"
#include "database/AlbumSchema.h"
#include "model/clsCaption.h"
#include "output/modUtilities.h"
#include "output/modWin32api.h"
#include "common/SurfaceDrawing.h"
#include "common/LeastWindows.h"
#include "platform/SystemInfo.h"

namespace {

constexpr int32_t kCaptions = 20;
constexpr int32_t kLines = 4;
constexpr int32_t kLineLength = 50;
// A page image at 300 dots an inch.
constexpr double kFileScale = 300.0 / 1440.0;

// Four lines of 50 characters, some of them two-byte, different for each caption.
std::string CaptionText(int32_t n)
{
    static const char* const words[] = {"summer", "lake", "Gr\xC3\xBC\xC3\x9F" "e", "caf\xC3\xA9", "mountain",
                                        "evening", "harbour", "Wei\xC3\x9F", "bridge", "garden"};
    std::string text;
    for (int32_t line = 0; line < kLines; ++line) {
        std::string chars;
        size_t count = 0;
        for (int32_t w = n + line; count < kLineLength; ++w) {
            for (const std::string& c : SplitCharacters(std::string(words[w % 10]) + " ")) {
                if (count == kLineLength)
                    break;
                chars += c;
                ++count;
            }
        }
        text += (line ? "\r" : "") + chars;
    }
    return text;
}

// A caption's shown lines laid out whole once with the font given, each at its line's place,
// as a program that keeps its layouts would draw them on every pass.
struct LaidOutLine {
    gdi::PolyText text;
    int32_t x = 0;
    int32_t y = 0;
};
std::vector<LaidOutLine> LayOutLines(const clsCaption& c, gdi::DeviceContext& dc, const gdi::Font& font, double sx,
                                     double sy)
{
    const gdi::Font old = dc.selectFont(font);
    std::vector<LaidOutLine> lines;
    const int32_t x = RoundToLong((c.Margin() + c.TextOffsetX()) * sx);
    for (int32_t i = 1; i <= c.LinesShown(); ++i)
        lines.push_back({dc.shapeCharacters({c.Line(i)}), x,
                         RoundToLong((c.Margin() + c.TextOffsetY() + (i - 1) * c.LineHeight()) * sy)});
    dc.selectFont(old);
    return lines;
}

// The lines laid out before, drawn whole with their font.
void DrawLinesWhole(const std::vector<LaidOutLine>& lines, gdi::DeviceContext& dc, const gdi::Font& font)
{
    const gdi::Font old = dc.selectFont(font);
    dc.setBkMode(gdi::TRANSPARENT);
    const int32_t oldMode = dc.setMapMode(gdi::MM_TEXT);
    for (const LaidOutLine& line : lines) {
        const int32_t left[1] = {line.x};
        dc.polyTextOut(line.text, left, line.y);
    }
    dc.setMapMode(oldMode);
    dc.selectFont(old);
}

// The font a preview or page image draws the caption with: at the target's resolution,
// fitted to the widest line's printed width, scaled.
gdi::Font FittedFont(const clsCaption& c, gdi::DeviceContext& dc, double sx, double sy)
{
    gdi::LogFont lf = VLFontToLogFont(c.VLFont(), sy * 1440.0);
    FitFontToWidth(dc, c.WidestLineText(), RoundToLong(sx * c.WidestLineTwips()), lf);
    return gdi::Font::fromLogFont(lf);
}

void Row(const char* surface, double captions, double whole)
{
    std::printf("  %-8s %10.2f ms %14.2f ms %9.2f x\n", surface, captions * 1000.0, whole * 1000.0, captions / whole);
}

}  // namespace

int main()
{
    // The program's own heap settings, as it applies them first thing.
    SetHeapThresholds();
    int argc = 1;
    char name[] = "captions_bench";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir temporary;
    const std::string folder = temporary.path().toStdString();
    bench::UseProgramFolder(folder);

    programtest::CreateNewAlbumDatabase(folder + "/VLPA.mdb");
    programtest::StartProgramObjects();
    std::shared_ptr<clsPage> page = bench::LoadFirstPage();

    // Two columns of ten captions, 10 points.
    std::vector<clsCaption*> captions;
    for (int32_t n = 0; n < kCaptions; ++n) {
        const double left = gPrinterInfo->LeftMargin(true) + (n % 2) * 5600.0;
        const double top = gPrinterInfo->TopMargin(true) + (n / 2) * 1400.0;
        page->AddPageElement(2, float(left), float(top), "", CaptionText(n));
        clsCaption& c = *page->PageElementByZOrder(page->PageElementCount())->Caption();
        c.FontSize(10);
        c.Alignment(1 + n % 3);
        c.VerifyInPrintableArea();
        captions.push_back(&c);
    }

    LeastWindows& least = GetLeastWindows();
    QImage fileImage(RoundToLong(gPrinterInfo->PrintWidth(true) * kFileScale),
                     RoundToLong(gPrinterInfo->PrintHeight(true) * kFileScale), QImage::Format_RGB32);
    fileImage.fill(Qt::white);
    gdi::DeviceContext fileDC(fileImage);
    GetPictureWindow().screenFontRecalcRequest();
    for (clsCaption* c : captions)
        DrawOnCanvas(*c);

    struct Surface {
        const char* name;
        gdi::DeviceContext& dc;
        double sx, sy;
        std::function<void(clsCaption&)> render;
        std::vector<gdi::Font> fonts;  // the fonts the captions are drawn with there
        std::vector<std::vector<LaidOutLine>> laidOut;   // their lines laid out with those fonts
    };
    std::vector<Surface> surfaces{
        {"canvas", *least.canvasDC, least.scrPixPerPrnTwipX, least.scrPixPerPrnTwipY,
         [](clsCaption& c) { DrawOnCanvas(c); }, {}, {}},
        {"preview", *least.previewDC, least.previewPixPerTwip, least.previewPixPerTwip,
         [](clsCaption& c) { DrawOnPreview(c); }, {}, {}},
        {"file", fileDC, kFileScale, kFileScale, [&](clsCaption& c) { DrawOnBitmap(c, fileDC, kFileScale, kFileScale); }, {}, {}},
    };
    for (Surface& s : surfaces)
        for (clsCaption* c : captions) {
            s.fonts.push_back(&s.dc == least.canvasDC.get() ? *c->ScreenFont() : FittedFont(*c, s.dc, s.sx, s.sy));
            s.laidOut.push_back(LayOutLines(*c, s.dc, s.fonts.back(), s.sx, s.sy));
        }

    std::printf("Captions: %d of %d characters (%d lines), Liberation Sans 10 pt, a pass draws them all\n", kCaptions,
                kLines * kLineLength, kLines);
    std::printf("  %-8s %13s %17s %11s\n", "surface", "captions", "lines whole", "ratio");
    bench::Paired canvas;
    for (Surface& s : surfaces) {
        const bench::Paired p = bench::TimePaired(
            7,
            [&] {
                for (clsCaption* c : captions)
                    s.render(*c);
            },
            [&] {
                for (size_t i = 0; i < captions.size(); ++i)
                    DrawLinesWhole(s.laidOut[i], s.dc, s.fonts[i]);
            });
        Row(s.name, p.ours, p.reference);
        if (&s == &surfaces.front())
            canvas = p;
    }

    // What the measuring of prefixes costs: the widths of every prefix of every shown line.
    const double oneFont = bench::TimeBest(7, [&] {
        for (clsCaption* c : captions)
            for (int32_t i = 1; i <= c->LinesShown(); ++i)
                gVLPrinter->PrefixWidthsTwips(c->Line(i), c->VLFont());
    });
    const double fontPerPrefix = bench::TimeBest(3, [&] {
        for (clsCaption* c : captions)
            for (int32_t i = 1; i <= c->LinesShown(); ++i) {
                const size_t n = SplitCharacters(c->Line(i)).size();
                for (size_t k = 0; k <= n; ++k)
                    gVLPrinter->TextWidthTwips(LeftCharacters(c->Line(i), k), c->VLFont());
            }
    });
    std::printf("Printer measurements of every prefix of the %d lines\n", kCaptions * kLines);
    std::printf("  one font a line        %10.2f ms\n", oneFont * 1000.0);
    std::printf("  one font a prefix      %10.2f ms   (%.1f x)\n", fontPerPrefix * 1000.0, fontPerPrefix / oneFont);

    std::printf("captions canvas: %d captions of %d characters %.2f ms, the same lines laid out once and drawn "
                "whole %.2f ms (medians of 7)  (%.2f–%.2f) %.2fx\n",
                kCaptions, kLines * kLineLength, canvas.ours * 1000.0, canvas.reference * 1000.0, canvas.ratio.least,
                canvas.ratio.most, canvas.ratio.median);

    page.reset();
    gCurrentAlbum.reset();
    CloseRecordModules();
    gDatabase.close();
    return 0;
}
