// A Letter page of 16 twelve-megapixel JPEG pictures (4000 x 3000) in a 4 x 4 grid, put out
// as the page panel and the printing panel put it out:
// - saved as a page image at 300 dpi (2400 x 3150 pixels) as JPEG and as PNG, set beside what
//   the page cannot do without: libjpeg-turbo decoding the 16 pictures in this process at the
//   scale the program reads them for that output, plus the same writer writing one image of
//   the page's size;
// - printed composed first (VirtualPrintRender) to the PDF printer at 150, 300 and 600 dpi,
//   its peak memory above what the shown page held set beside the page bitmap at that
//   resolution plus one picture decoded at the scale the program reads it (the pictures are
//   drawn one after the other); five runs each.
// Each case runs in a child process of its own, under the program's own heap settings, and
// reports its time and peak resident memory. Each line ends with ours/reference (for the
// prints the median of the runs, after their least and most).

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchAlbum.h"
#include "BenchJpeg.h"
#include "model/modPrintJob.h"
#include "platform/print/PrinterSettings.h"
#include "common/LeastWindows.h"
#include "platform/SystemInfo.h"

namespace {

constexpr int kPictures = 16;
constexpr int kExportDpi = 300;
constexpr int kPrintRuns = 5;

using bench::Seconds;

enum class Case { ExportJpeg, ExportPng, Print150, Print300, Print600 };

// The child: a new album database, the PDF printer writing into the folder, one page of the
// pictures shown on the least windows' canvas (as the page the user saves or prints is),
// then the case.
[[noreturn]] void RunCase(const std::string& folder, const std::vector<std::string>& files, Case which, int writePipe)
{
    int argc = 1;
    char name[] = "output_bench";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string programFolder = folder + "/program" + std::to_string(int(which)) + "-" + std::to_string(getpid());
    QDir().mkpath(QString::fromStdString(programFolder + "/pdf"));
    bench::UseProgramFolder(programFolder);

    programtest::CreateNewAlbumDatabase(programFolder + "/VLPA.mdb");
    programtest::LoadSettingsAndUnit();

    vlprint::PrinterSettings settings;
    settings.paper = "Letter";
    settings.resolution = vlprint::kPdfResolution;
    settings.marginLeft = settings.marginTop = settings.marginRight = settings.marginBottom = 0.25;
    settings.outputFolder = programFolder + "/pdf";
    gVLPrinter = std::make_shared<clsVLPrinter>();
    gPrinterInfo = std::make_shared<clsPrinterInfo>();
    vlprint::WritePrinterSettings(programFolder + "/" + gVLPrinter->MakeDevModeFileName(vlprint::kPdfPrinterName),
                                  settings);
    vlprint::SetCurrentSystemPrinter(vlprint::kPdfPrinterName);
    gVLPrinter->ReadyPrinter(nullptr, vlprint::kPdfPrinterName, vlprint::kPdfDriverName);
    programtest::ComputeSizeLimits();
    std::shared_ptr<clsPage> page = bench::LoadFirstPage();
    bench::AddPictureGrid(*page, files, kPictures, 4);
    GetLeastWindows().currentPage = page.get();
    page->RenderToViewingWindow();

    // The peak is the output's own: what loading and showing the page took at its highest is
    // not counted against it.
    bench::ResetPeak();
    const double before = bench::ResidentMegabytes();
    const auto start = std::chrono::steady_clock::now();
    switch (which) {
    case Case::ExportJpeg:
    case Case::ExportPng: {
        const int32_t pixWide = RoundToLong(kExportDpi * gPrinterInfo->PrintWidth(true) / 1440.0);
        page->RenderToFile(programFolder + (which == Case::ExportJpeg ? "/page.jpg" : "/page.png"), pixWide,
                           which == Case::ExportJpeg ? 1 : 2, 90, gPrinterInfo->PrintWidth(true),
                           gPrinterInfo->PrintHeight(true));
        break;
    }
    default:
        gUniqueInfo.VirtualPrintRender(true);
        gUniqueInfo.VirtualPrintDPI(which == Case::Print150 ? 150 : which == Case::Print300 ? 300 : 600);
        DoPrint(1, 1, 1);
        break;
    }
    const double took = Seconds(start);
    char line[256];
    std::snprintf(line, sizeof line, "%.3f %.1f %.1f", took, bench::PeakMegabytes(), before);
    bench::ReportAndExit(writePipe, line);
}

bool RunChild(const std::string& folder, const std::vector<std::string>& files, Case which, double& seconds,
              double& peak, double& before)
{
    bench::ChildReport child;
    if (!bench::RunInChild([&](int writePipe) { RunCase(folder, files, which, writePipe); }, child))
        return false;
    return std::sscanf(child.line.c_str(), "%lf %lf %lf", &seconds, &peak, &before) == 3;
}

// Letter less quarter-inch margins at the resolution, and a picture's box on it (0.9 of a
// quarter of the width, 4:3).
int32_t PageWidth(int dpi) { return 8 * dpi; }
int32_t PageHeight(int dpi) { return int32_t(10.5 * dpi); }
int ReadReduction(int dpi)
{
    const int32_t w = RoundToLong(0.9 * PageWidth(dpi) / 4.0);
    return ReductionForBox(4000, 3000, w, w * 3 / 4);
}

double LibjpegSeconds(const std::vector<std::string>& files, int reduction)
{
    return bench::TimeBest(1, [&] {
        for (const std::string& file : files)
            bench::DecodeJpegScaled(file, reduction);
    });
}

// The same writer writing one image of the page image's size.
double WriterSeconds(bool jpeg, int32_t width, int32_t height)
{
    const bench::TestImage image = bench::MakeTestImage(width, height, 777);
    return bench::TimeBest(1, [&] {
        auto dest = islib::ISOpenMemoryDest();
        if (jpeg) {
            islib::ISJPGWriteOptions options;
            options.quality = 90;
            options.dctMethod = 3;
            islib::ISWriteJPG(*dest, image.rgb.data(), width, height, 24, islib::ISResolution{}, options);
        } else {
            islib::ISWritePNG(*dest, image.rgb.data(), width, height, 24, 0, nullptr, islib::ISResolution{},
                              islib::ISPNGWriteOptions{});
        }
    });
}

}  // namespace

int main()
{
    // The program's own heap settings, as it applies them first thing.
    SetHeapThresholds();
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString();
    std::vector<std::string> files;
    for (int i = 0; i < kPictures; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/photo%02d.jpg", i);
        files.push_back(dir + name);
        bench::WriteTestJpeg(files.back(), 1000u + uint32_t(i));
    }
    const double decodes = LibjpegSeconds(files, ReadReduction(kExportDpi));

    const struct {
        const char* name;
        Case which;
        int dpi;
    } cases[] = {{"export JPEG 300 dpi", Case::ExportJpeg, kExportDpi},
                 {"export PNG 300 dpi", Case::ExportPng, kExportDpi},
                 {"print 150 dpi peak", Case::Print150, 150},
                 {"print 300 dpi peak", Case::Print300, 300},
                 {"print 600 dpi peak", Case::Print600, 600}};
    for (const auto& c : cases) {
        const bool print = c.which != Case::ExportJpeg && c.which != Case::ExportPng;
        std::vector<double> ratios, peaks;
        double seconds = 0, peak = 0, before = 0;
        for (int run = 0; run < (print ? kPrintRuns : 1); ++run) {
            if (!RunChild(dir, files, c.which, seconds, peak, before)) {
                std::printf("%s: the child failed\n", c.name);
                return 1;
            }
            const double bitmap = 4.0 * PageWidth(c.dpi) * PageHeight(c.dpi) / (1024.0 * 1024.0);
            const int reduction = ReadReduction(c.dpi);
            const double picture = 3.0 * (4000 / reduction) * (3000 / reduction) / (1024.0 * 1024.0);
            peaks.push_back(peak - before);
            ratios.push_back((peak - before) / (bitmap + picture));
        }
        if (!print) {
            const double writer = WriterSeconds(c.which == Case::ExportJpeg, PageWidth(c.dpi), PageHeight(c.dpi));
            std::printf("%s: %.2f s, peak %.0f MB; libjpeg x16 at 1/%d %.2f s + writer %.2f s  %.2fx\n", c.name,
                        seconds, peak, ReadReduction(c.dpi), decodes, writer, seconds / (decodes + writer));
        } else {
            const int reduction = ReadReduction(c.dpi);
            const double bitmap = 4.0 * PageWidth(c.dpi) * PageHeight(c.dpi) / (1024.0 * 1024.0);
            const double picture = 3.0 * (4000 / reduction) * (3000 / reduction) / (1024.0 * 1024.0);
            const bench::Spread r = bench::SpreadOf(ratios);
            std::printf("%s: %.0f MB above the shown page's %.0f MB (median of %d runs, the last %.2f s); page bitmap "
                        "%.0f MB + one picture at 1/%d %.1f MB  (%.2f–%.2f) %.2fx\n",
                        c.name, bench::SpreadOf(peaks).median, before, kPrintRuns, seconds, bitmap, reduction, picture,
                        r.least, r.most, r.median);
        }
        std::fflush(stdout);
    }
    return 0;
}
