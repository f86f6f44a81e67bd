// A Letter page of 16 twelve-megapixel JPEG pictures (4000 x 3000) in a 4 x 4 grid, put out
// as the page panel and the printing panel put it out:
// - saved as a page image at 300 dpi (2400 x 3150 pixels) as JPEG and as PNG, set beside what
//   the page cannot do without: djpeg decoding the 16 pictures at full size plus the same
//   writer writing one image of the page's size;
// - printed composed first (VirtualPrintRender) to the PDF printer at 150, 300 and 600 dpi.
// Each case runs in a child process of its own and reports its time and peak resident memory.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "database/AlbumSchema.h"
#include "database/SchemaUpgrade.h"
#include "frame/MessageBox.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "model/NewAlbumDatabase.h"
#include "model/clsAlbum.h"
#include "model/clsImageClip.h"
#include "model/clsImageSizer.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "model/modPrintJob.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "platform/db/DbPassword.h"
#include "platform/imglib/codecs/ISCodecs.h"
#include "platform/print/PrinterSettings.h"
#include "platform/print/VLPrint.h"

namespace {

constexpr int kPictures = 16;
constexpr int kExportDpi = 300;

double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Distinct photographs, so that no reader can take one for another.
void WriteJpeg(const std::string& path, uint32_t seed)
{
    bench::TestImage image = bench::MakeTestImage(4000, 3000, seed);
    auto dest = islib::ISOpenMemoryDest();
    islib::ISJPGWriteOptions options;
    options.quality = 90;
    islib::ISWriteJPG(*dest, image.rgb.data(), image.width, image.height, 24, islib::ISResolution{}, options);
    WriteFile(path, dest->bytes());
}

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
    const std::string programFolder = folder + "/program" + std::to_string(int(which));
    QDir().mkpath(QString::fromStdString(programFolder + "/pdf"));
    OverrideProgramFolder(programFolder);
    SetMessageSink([](const std::string&, const std::string& text) { std::fprintf(stderr, "message: %s\n", text.c_str()); });

    gDatabase = vldb::Database::create(programFolder + "/VLPA.mdb", vldb::AlbumDatabasePassword());
    CreateAlbumTables(gDatabase);
    OpenRecordModules(gDatabase);
    FillNewAlbumDatabase();
    ResetWindowServices();
    gUniqueInfo.Load(1);
    gCurrentUnit = std::make_shared<clsUnit>();
    gCurrentUnit->Load(gUniqueInfo.UnitID());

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
    gImageSizer = std::make_shared<clsImageSizer>();
    gImageSizer->SetImageDimensions();
    gCurrentAlbum = std::make_shared<clsAlbum>();
    gCurrentAlbum->Load(kFirstAlbumID);
    std::shared_ptr<clsPage> page = gCurrentAlbum->PageByOrdinal(1);

    const double cellTwips = gPrinterInfo->PrintWidth(true) / 4;
    for (int i = 0; i < kPictures; ++i)
        page->AddPageElement(1, float(gPrinterInfo->LeftMargin(true) + (i % 4) * cellTwips),
                             float(gPrinterInfo->TopMargin(true) + (i / 4) * cellTwips * 0.75), files[size_t(i)], "");
    for (int z = 1; z <= kPictures; ++z)
        page->PageElementByZOrder(z)->ImageClip()->RenderWidth(cellTwips * 0.9);
    GetLeastWindows().currentPage = page.get();
    page->RenderToViewingWindow();

    const double before = PeakMegabytes();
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
    std::snprintf(line, sizeof line, "%.3f %.1f %.1f", took, PeakMegabytes(), before);
    (void)!write(writePipe, line, std::strlen(line) + 1);
    std::_Exit(0);
}

bool RunChild(const std::string& folder, const std::vector<std::string>& files, Case which, double& seconds,
              double& peak, double& before)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        RunCase(folder, files, which, fds[1]);
    }
    close(fds[1]);
    char line[256] = {};
    (void)!read(fds[0], line, sizeof line - 1);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return std::sscanf(line, "%lf %lf %lf", &seconds, &peak, &before) == 3;
}

double DjpegSeconds(const std::vector<std::string>& files)
{
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : files) {
        const std::string command = "djpeg -outfile /dev/null '" + file + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "djpeg failed on %s\n", file.c_str());
    }
    return Seconds(start);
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
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString();
    std::vector<std::string> files;
    for (int i = 0; i < kPictures; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/photo%02d.jpg", i);
        files.push_back(dir + name);
        WriteJpeg(files.back(), 1000u + uint32_t(i));
    }
    // Letter less quarter-inch margins at 300 dpi.
    const int32_t width = 8 * kExportDpi, height = int32_t(10.5 * kExportDpi);
    const double djpeg = DjpegSeconds(files);

    std::printf("%-24s %9s %13s %12s %12s %9s\n", "case", "ours s", "peak RSS MB", "djpeg x16 s", "writer s",
                "ours/ref");
    const struct {
        const char* name;
        Case which;
    } cases[] = {{"export JPEG 300 dpi", Case::ExportJpeg},
                 {"export PNG 300 dpi", Case::ExportPng},
                 {"print composed 150 dpi", Case::Print150},
                 {"print composed 300 dpi", Case::Print300},
                 {"print composed 600 dpi", Case::Print600}};
    for (const auto& c : cases) {
        double seconds = 0, peak = 0, before = 0;
        if (!RunChild(dir, files, c.which, seconds, peak, before)) {
            std::printf("%-24s the child failed\n", c.name);
            continue;
        }
        if (c.which == Case::ExportJpeg || c.which == Case::ExportPng) {
            const double writer = WriterSeconds(c.which == Case::ExportJpeg, width, height);
            std::printf("%-24s %9.2f %13.0f %12.2f %12.2f %9.2f\n", c.name, seconds, peak, djpeg, writer,
                        seconds / (djpeg + writer));
        } else {
            std::printf("%-24s %9.2f %13.0f %12s %12s %9s\n", c.name, seconds, peak, "-", "-", "-");
        }
        std::fflush(stdout);
    }
    return 0;
}
