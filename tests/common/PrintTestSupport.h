#pragma once
// Test printers and a folder for their PDF files; the system's printers come back after.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>

#include "output/PageComposition.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/VLPrint.h"

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        vlprint::UseTestPrinters({{"Office Laser", "Laser 9000", 300, true},
                                  {"Gone Queue", "Inkjet 2", 600, false},
                                  {vlprint::kPdfPrinterName}},
                                 "Office Laser");
    }
    void TearDown() override { vlprint::UseSystemPrinters(); }

    std::string path(const QString& name) const { return dir.filePath(name).toStdString(); }

    // A settings file for a printer writing into the test folder.
    std::string settingsFile(const QString& name, const std::string& paper = "Letter", bool landscape = false,
                             int dpi = 600, double margin = 0.25)
    {
        vlprint::PrinterSettings s;
        s.paper = paper;
        s.landscape = landscape;
        s.resolution = dpi;
        s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = margin;
        s.outputFolder = dir.path().toStdString();
        const std::string file = path(name);
        EXPECT_TRUE(vlprint::WritePrinterSettings(file, s));
        return file;
    }

    QTemporaryDir dir;
};

// Output of a command-line tool; none when it failed.
inline std::optional<QString> RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page of a PDF as an image at the resolution (poppler's pdftoppm).
inline QImage RasterisePdf(const QString& pdf, int dpi)
{
    const QString stem = pdf + QStringLiteral(".raster");
    if (!RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                               QStringLiteral("-singlefile"), pdf, stem}))
        return {};
    return QImage(stem + QStringLiteral(".png"));
}

// Pixels of two images of one size where a channel differs by more than the tolerance.
inline int64_t DifferingPixels(const QImage& a, const QImage& b, int tolerance)
{
    int64_t n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++n;
        }
    return n;
}

// All four annotation lines of page 2 of 5 of an album, printed on a fixed day.
inline PageAnnotation AllAnnotationLines(const std::string& albumName = "Summer & Sea",
                                         const std::string& printerName = vlprint::kPdfPrinterName)
{
    PageAnnotation a;
    a.pageOfPage = a.albumTitle = a.date = a.printerDetails = true;
    a.ordinal = 2;
    a.pageCount = 5;
    a.albumName = albumName;
    a.printerName = printerName;
    a.today = QDate(2026, 3, 5);
    return a;
}
