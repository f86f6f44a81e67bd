// A composed page on the PDF printer, drawn straight at the printer's resolution and composed
// first in a bitmap and stretched onto it: one page of the paper's size a file, and the same
// picture as the bitmap. The files stay in the build folder (tests/printed/layer/) for a person.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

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

} // namespace

TEST(PdfPage, StraightAndComposedPagesMatchTheBitmapOfThePage)
{
    const QString folder = QDir::current().filePath(QStringLiteral("printed/layer"));
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    vlprint::UseTestPrinters({{vlprint::kPdfPrinterName}}, vlprint::kPdfPrinterName);
    vlprint::PrinterSettings settings;
    settings.paper = "Letter";
    settings.resolution = vlprint::kPdfResolution;
    settings.marginLeft = settings.marginTop = settings.marginRight = settings.marginBottom = 0.25;
    settings.outputFolder = folder.toStdString();
    const std::string settingsFile = QDir(folder).filePath(QStringLiteral("settings.dat")).toStdString();
    ASSERT_TRUE(vlprint::WritePrinterSettings(settingsFile, settings));
    ASSERT_EQ(vlprint::VLReadyPrinter(nullptr, vlprint::kPdfPrinterName, vlprint::kPdfDriverName, settingsFile), 1);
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
