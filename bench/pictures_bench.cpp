// A page of 16 and of 64 twelve-megapixel JPEG pictures (4000 x 3000) shown on an offscreen
// canvas as the page shows them: each picture read at the reduction its screen box allows,
// processed, cut to its viewing image and drawn. Each case runs in a child process of its own
// and reports its time and peak resident memory, beside the time djpeg takes to decode the
// same files at full size and at the scale the pictures were read at.

#include <QGuiApplication>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "database/AlbumSchema.h"
#include "database/SchemaUpgrade.h"
#include "frame/FrameServices.h"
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
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "platform/db/DbPassword.h"
#include "platform/imglib/codecs/ISCodecs.h"

namespace {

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

void WriteJpeg(const std::string& path)
{
    bench::TestImage image = bench::MakeTestImage();
    auto dest = islib::ISOpenMemoryDest();
    islib::ISJPGWriteOptions options;
    options.quality = 90;
    islib::ISWriteJPG(*dest, image.rgb.data(), image.width, image.height, 24, islib::ISResolution{}, options);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(dest->bytes().data(), 1, dest->bytes().size(), f);
    std::fclose(f);
}

// The child: a new album database in the folder, one page with `count` pictures in a square
// grid filling the printable area, shown on the least windows' canvas.
[[noreturn]] void ShowPage(const std::string& folder, const std::vector<std::string>& files, int count, int writePipe)
{
    int argc = 1;
    char name[] = "pictures_bench";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    OverrideProgramFolder(folder);
    SetMessageSink([](const std::string&, const std::string& text) { std::fprintf(stderr, "message: %s\n", text.c_str()); });

    gDatabase = vldb::Database::create(folder + "/VLPA" + std::to_string(count) + ".mdb", vldb::AlbumDatabasePassword());
    CreateAlbumTables(gDatabase);
    OpenRecordModules(gDatabase);
    FillNewAlbumDatabase();
    ResetWindowServices();
    gUniqueInfo.Load(1);
    gCurrentUnit = std::make_shared<clsUnit>();
    gCurrentUnit->Load(gUniqueInfo.UnitID());
    gVLPrinter = std::make_shared<clsVLPrinter>();
    gPrinterInfo = std::make_shared<clsPrinterInfo>();
    gVLPrinter->ReadyPrinter(nullptr, "Test Printer", "test");
    gImageSizer = std::make_shared<clsImageSizer>();
    gImageSizer->SetImageDimensions();
    gCurrentAlbum = std::make_shared<clsAlbum>();
    gCurrentAlbum->Load(kFirstAlbumID);
    std::shared_ptr<clsPage> page = gCurrentAlbum->PageByOrdinal(1);

    const int side = count <= 16 ? 4 : 8;
    const double cellTwips = gPrinterInfo->PrintWidth(true) / side;
    for (int i = 0; i < count; ++i)
        page->AddPageElement(1, float(gPrinterInfo->LeftMargin(true) + (i % side) * cellTwips),
                             float(gPrinterInfo->TopMargin(true) + (i / side) * cellTwips * 0.75),
                             files[size_t(i)], "");
    for (int z = 1; z <= count; ++z)
        page->PageElementByZOrder(z)->ImageClip()->RenderWidth(cellTwips * 0.9);

    const double before = PeakMegabytes();
    const auto start = std::chrono::steady_clock::now();
    int reduction = 0;
    for (int z = 1; z <= count; ++z) {
        clsImageClip& clip = *page->PageElementByZOrder(z)->ImageClip();
        clip.LoadImage();
        clip.CreateProcessedImage();
        clip.CreateViewingImage();
        clip.RenderToViewingWindow();
        reduction = clip.SourceImage().Reduction();
    }
    const double took = Seconds(start);
    char line[256];
    std::snprintf(line, sizeof line, "%d %.3f %.1f %.1f", reduction, took, PeakMegabytes(), before);
    (void)!write(writePipe, line, std::strlen(line) + 1);
    std::_Exit(0);
}

double DjpegSeconds(const std::vector<std::string>& files, int count, int reduction)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        const std::string command = "djpeg -scale 1/" + std::to_string(reduction) + " -outfile /dev/null '" +
                                    files[size_t(i)] + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "djpeg failed on %s\n", files[size_t(i)].c_str());
    }
    return Seconds(start);
}

}  // namespace

int main()
{
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString();
    std::vector<std::string> files;
    const std::string first = dir + "/photo00.jpg";
    WriteJpeg(first);
    for (int i = 0; i < 64; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/photo%02d.jpg", i);
        files.push_back(dir + name);
        if (i > 0)
            QFile::copy(QString::fromStdString(first), QString::fromStdString(files.back()));
    }

    std::printf("%-10s %9s %10s %13s %12s %12s %9s\n", "pictures", "scale", "ours s", "peak RSS MB", "djpeg full s",
                "djpeg scaled s", "ours/scaled");
    for (int count : {16, 64}) {
        int fds[2];
        if (pipe(fds) != 0)
            return 1;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            ShowPage(dir, files, count, fds[1]);
        }
        close(fds[1]);
        char line[256] = {};
        (void)!read(fds[0], line, sizeof line - 1);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        int reduction = 0;
        double seconds = 0, peak = 0, before = 0;
        if (std::sscanf(line, "%d %lf %lf %lf", &reduction, &seconds, &peak, &before) != 4) {
            std::printf("%-10d the child failed (status %d)\n", count, status);
            continue;
        }
        const double full = DjpegSeconds(files, count, 1);
        const double scaled = DjpegSeconds(files, count, reduction);
        std::printf("%-10d %9s %10.2f %13.0f %12.2f %14.2f %9.2f\n", count, ("1/" + std::to_string(reduction)).c_str(),
                    seconds, peak, full, scaled, seconds / scaled);
        std::fflush(stdout);
    }
    return 0;
}
