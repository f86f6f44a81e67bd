// A composed page on the PDF printer, drawn straight at the printer's resolution and composed
// first in a bitmap and stretched onto it: one page of the paper's size a file, and the same
// picture as the bitmap. The files stay in the build folder (tests/printed/layer/) for a person.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

#include "common/PrintTestSupport.h"
#include "output/PageComposition.h"

namespace {

constexpr double kPrintHeightTwips = 10.5 * 1440;   // Letter less a quarter inch each edge

ElementPass Blocks()
{
    ElementPass pass;
    pass.count = 2;
    pass.draw = [](int32_t i, gdi::DeviceContext& dc, const PageSurface& s) {
        // Boxes in twips: a red one and, over it, a blue one.
        const double box[2][4] = {{720, 720, 6000, 4000}, {3000, 3000, 9000, 9000}};
        const gdi::COLORREF colour[2] = {gdi::RGB(200, 40, 40), gdi::RGB(40, 40, 200)};
        const double* b = box[i - 1];
        dc.fillRect(gdi::Rect{int32_t(b[0] * s.scaleX), int32_t(b[1] * s.scaleY), int32_t(b[2] * s.scaleX),
                              int32_t(b[3] * s.scaleY)},
                    gdi::Brush::solid(colour[i - 1]));
    };
    return pass;
}

PageSurface At(double dpi, int32_t width, int32_t height, bool fillWhite)
{
    PageSurface s;
    s.scaleX = s.scaleY = dpi / 1440;
    s.fontResolution = dpi;
    s.printHeight = kPrintHeightTwips;
    s.width = width;
    s.height = height;
    s.fillWhite = fillWhite;
    return s;
}

// Readies the PDF printer on Letter paper with quarter-inch margins, writing into a new
// folder printed/<name>; returns the folder.
QString ReadyPdfPrinterInto(const char* name)
{
    const QString folder = QDir::current().filePath(QStringLiteral("printed/") + name);
    QDir(folder).removeRecursively();
    EXPECT_TRUE(QDir().mkpath(folder));
    vlprint::UseTestPrinters({{vlprint::kPdfPrinterName}}, vlprint::kPdfPrinterName);
    vlprint::PrinterSettings settings;
    settings.paper = "Letter";
    settings.resolution = vlprint::kPdfResolution;
    settings.marginLeft = settings.marginTop = settings.marginRight = settings.marginBottom = 0.25;
    settings.outputFolder = folder.toStdString();
    const std::string settingsFile = QDir(folder).filePath(QStringLiteral("settings.dat")).toStdString();
    EXPECT_TRUE(vlprint::WritePrinterSettings(settingsFile, settings));
    EXPECT_EQ(vlprint::VLReadyPrinter(nullptr, vlprint::kPdfPrinterName, vlprint::kPdfDriverName, settingsFile), 1);
    return folder;
}

} // namespace

TEST(PdfPage, StraightAndComposedPagesMatchTheBitmapOfThePage)
{
    const QString folder = ReadyPdfPrinterInto("layer");
    ASSERT_FALSE(HasFailure());
    gdi::DeviceContext* printer = vlprint::VLPrinterDC();
    const gdi::COLORREF background = gdi::RGB(250, 240, 200);

    // The page as a bitmap at 144 dpi (a quarter inch is 36 pixels there).
    auto bitmap = gdi::DeviceContext::createMemory(1152, 1512);
    ASSERT_TRUE(ComposePage(*bitmap, At(144, 1152, 1512, true), background, Blocks(), AllAnnotationLines("Printed Album")));

    // Straight onto the printer at its 600 dpi.
    ASSERT_GT(vlprint::StartDoc(printer, vlprint::DocInfo{12, "VLPage 1"}), 0);
    ASSERT_EQ(vlprint::StartPage(printer), 1);
    ASSERT_TRUE(ComposePage(*printer, At(600, 4800, 6300, false), background, Blocks(), AllAnnotationLines("Printed Album")));
    ASSERT_EQ(vlprint::EndPage(printer), 1);
    ASSERT_EQ(vlprint::EndDoc(printer), 1);

    // Composed first, then stretched over the printable area.
    ASSERT_GT(vlprint::StartDoc(printer, vlprint::DocInfo{12, "VLPage 1"}), 0);
    ASSERT_EQ(vlprint::StartPage(printer), 1);
    ASSERT_TRUE(printer->stretchBlt(0, 0, 4800, 6300, *bitmap, 0, 0, 1152, 1512, gdi::SRCCOPY));
    ASSERT_EQ(vlprint::EndPage(printer), 1);
    ASSERT_EQ(vlprint::EndDoc(printer), 1);
    vlprint::UseSystemPrinters();

    for (const QString& name : {QStringLiteral("VLPage 1.pdf"), QStringLiteral("VLPage 1 (2).pdf")}) {
        SCOPED_TRACE(name.toStdString());
        const QString pdf = QDir(folder).filePath(name);
        const auto info = RunTool(QStringLiteral("pdfinfo"), {pdf});
        ASSERT_TRUE(info) << "pdfinfo (poppler-utils) is needed";
        EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
        EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 792 pts"))));
        const QImage sheet = RasterisePdf(pdf, 144);
        ASSERT_EQ(sheet.size(), QSize(1224, 1584));
        const QImage printable = sheet.copy(36, 36, 1152, 1512).convertToFormat(QImage::Format_RGB32);
        // Text edges are smoothed a little differently at 600 dpi; the rest is the same.
        EXPECT_LT(DifferingPixels(printable, *bitmap->image(), 24), 1152 * 1512 / 100);
        // Outside the printable area the sheet stays white.
        EXPECT_EQ(qGray(sheet.pixel(10, 10)), 255);
    }
}

// A composed page bitmap stretched onto the printer at four times its resolution reaches the PDF
// in tiles (no page-sized copy is made) that put out, at the printer's resolution, the pixels of
// the whole stretch drawn at once, within what the printer's own compression changes.
TEST(PdfPage, AStretchInTilesPrintsThePixelsOfTheWholeStretch)
{
    const QString folder = ReadyPdfPrinterInto("tiles");
    ASSERT_FALSE(HasFailure());
    gdi::DeviceContext* printer = vlprint::VLPrinterDC();

    // A photograph-like bitmap: gradients, fine noise and hard edges.
    constexpr int kWidth = 600, kHeight = 500, kScale = 4;
    QImage photo(kWidth, kHeight, QImage::Format_RGB32);
    uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int((noise >> 24) & 15) - 8;
            const bool band = (x / 60 + y / 50) % 4 == 0;
            photo.setPixel(x, y, qRgb(std::clamp((band ? 255 - x * 255 / kWidth : x * 255 / kWidth) + n, 0, 255),
                                      std::clamp(y * 255 / kHeight + n, 0, 255), band ? 40 : 160 + n));
        }
    auto whole = gdi::DeviceContext::createMemory(kWidth * kScale, kHeight * kScale);
    ASSERT_TRUE(whole->stretchImage(0, 0, kWidth * kScale, kHeight * kScale, photo, 0, 0, kWidth, kHeight, gdi::SRCCOPY));

    auto print = [&](const std::function<bool()>& draw) {
        ASSERT_GT(vlprint::StartDoc(printer, vlprint::DocInfo{12, "VLPage 1"}), 0);
        ASSERT_EQ(vlprint::StartPage(printer), 1);
        ASSERT_TRUE(draw());
        ASSERT_EQ(vlprint::EndPage(printer), 1);
        ASSERT_EQ(vlprint::EndDoc(printer), 1);
    };
    // The whole stretch, made here and drawn at its own size.
    print([&] {
        return printer->stretchImage(0, 0, kWidth * kScale, kHeight * kScale, *whole->image(), 0, 0, kWidth * kScale,
                                     kHeight * kScale, gdi::SRCCOPY);
    });
    // The printer stretching the bitmap itself.
    print([&] {
        return printer->stretchImage(0, 0, kWidth * kScale, kHeight * kScale, photo, 0, 0, kWidth, kHeight, gdi::SRCCOPY);
    });
    vlprint::UseSystemPrinters();

    auto images = [](const QString& pdf) {
        QFile file(pdf);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count("/Subtype /Image") : -1;
    };
    EXPECT_EQ(images(QDir(folder).filePath(QStringLiteral("VLPage 1.pdf"))), 1);
    EXPECT_GT(images(QDir(folder).filePath(QStringLiteral("VLPage 1 (2).pdf"))), 1);

    // The printable area at the printer's 600 dpi: a quarter inch is 150 pixels there.
    auto printed = [&](const QString& name) {
        const QString pdf = QDir(folder).filePath(name);
        const QString stem = pdf + QStringLiteral(".raster");
        const auto run = RunTool(QStringLiteral("pdftoppm"),
                                 {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-x"), QStringLiteral("150"),
                                  QStringLiteral("-y"), QStringLiteral("150"), QStringLiteral("-W"),
                                  QString::number(kWidth * kScale), QStringLiteral("-H"),
                                  QString::number(kHeight * kScale), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                  pdf, stem});
        EXPECT_TRUE(run) << "pdftoppm (poppler-utils) is needed";
        return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    };
    const QImage fromWhole = printed(QStringLiteral("VLPage 1.pdf"));
    const QImage fromTiles = printed(QStringLiteral("VLPage 1 (2).pdf"));
    ASSERT_EQ(fromWhole.size(), QSize(kWidth * kScale, kHeight * kScale));
    ASSERT_EQ(fromTiles.size(), fromWhole.size());
    // The printer's PDF compresses each image as JPEG; the tiles, compressed apart, come out as
    // close to the whole as the whole is to the bitmap it was given.
    const int64_t pixels = int64_t(kWidth) * kHeight * kScale * kScale;
    EXPECT_LT(DifferingPixels(fromTiles, fromWhole, 16), pixels / 100);
    EXPECT_LT(DifferingPixels(fromWhole, *whole->image(), 24), pixels / 100);
}
