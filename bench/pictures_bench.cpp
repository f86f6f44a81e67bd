// A page of 16 and of 64 twelve-megapixel JPEG pictures (4000 x 3000) shown on an offscreen
// canvas as the page shows them: each picture read at the reduction its screen box allows,
// processed, cut to its viewing image and drawn. Each case runs in a child process of its own
// and reports its time and peak resident memory, beside the time djpeg takes to decode the
// same files at full size and at the scale the pictures were read at.
//
// Then a brightness change made on the effects panel for a page with one such picture, from
// the change to the redrawn canvas (the panel's 50 ms render timer included), beside the
// processing of that picture alone (processed and screen images made again for the new
// brightness). Run from the build folder: it reads build/program/ProgramGraphics.

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchAlbum.h"
#include "controls/ClickHost.h"
#include "controls/ControlHosts.h"
#include "output/WindowServices.h"
#include "output/modUtilities.h"
#include "tools/ctlFXTool.h"

namespace {

using bench::Seconds;

// The child: a new album database in the folder, one page with `count` pictures in a square
// grid filling the printable area, shown on the least windows' canvas.
[[noreturn]] void ShowPage(const std::string& folder, const std::vector<std::string>& files, int count, int writePipe)
{
    int argc = 1;
    char name[] = "pictures_bench";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bench::UseProgramFolder(folder);

    programtest::CreateNewAlbumDatabase(folder + "/VLPA" + std::to_string(count) + ".mdb");
    programtest::LoadSettingsAndUnit();
    gVLPrinter = std::make_shared<clsVLPrinter>();
    gPrinterInfo = std::make_shared<clsPrinterInfo>();
    gVLPrinter->ReadyPrinter(nullptr, "Test Printer", "test");
    programtest::ComputeSizeLimits();
    std::shared_ptr<clsPage> page = bench::LoadFirstPage();
    bench::AddPictureGrid(*page, files, count, count <= 16 ? 4 : 8);

    const double before = bench::PeakMegabytes();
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
    std::snprintf(line, sizeof line, "%d %.3f %.1f %.1f", reduction, took, bench::PeakMegabytes(), before);
    bench::ReportAndExit(writePipe, line);
}

// The child: one picture filling the printable width, shown once on the least windows'
// canvas, whose redraw request draws the page again; the effects panel bound to it.
[[noreturn]] void ChangeBrightness(const std::string& folder, const std::string& file, int writePipe)
{
    int argc = 1;
    char name[] = "pictures_bench";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::UseProgramFolder(folder);
    RegisterProgramGraphicLoader();
    ClickHost owner;
    GetControlHosts().ownerClickHost = &owner;

    programtest::CreateNewAlbumDatabase(folder + "/VLPAfx.mdb");
    programtest::LoadSettingsAndUnit();
    gVLPrinter = std::make_shared<clsVLPrinter>();
    gPrinterInfo = std::make_shared<clsPrinterInfo>();
    gVLPrinter->ReadyPrinter(nullptr, "Test Printer", "test");
    programtest::ComputeSizeLimits();
    std::shared_ptr<clsPage> page = bench::LoadFirstPage();
    bench::AddPictureGrid(*page, {file}, 1, 1);
    LeastWindows& least = GetLeastWindows();
    least.currentPage = page.get();
    GetWindowServices().pictureWindow.renderPage = [&] {
        least.canvas.fill(Qt::white);
        page->RenderToViewingWindow();
    };
    clsImageClip& clip = *page->PageElementByZOrder(1)->ImageClip();
    clip.LoadImage();
    clip.CreateProcessedImage();
    clip.CreateViewingImage();
    clip.RenderToViewingWindow();

    ctlFXTool panel;
    panel.PseudoFormLoad();
    panel.SetupUnits();
    panel.SetImageClip(&clip);
    int32_t level = 10;
    const auto next = [&level] { return level = level == 10 ? 20 : 10; };
    const double change = bench::TimeBest(5, [&] { panel.SetBrightness(next()); });
    const double alone = bench::TimeBest(5, [&] {
        clip.Brightness(next());
        clip.CreateProcessedImage();
        clip.CreateViewingImage();
    });
    char line[256];
    std::snprintf(line, sizeof line, "%.4f %.4f %d %d", change, alone, clip.SourceImage().Reduction(),
                  panel.TimerRender()->interval());
    bench::ReportAndExit(writePipe, line);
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
    bench::WriteTestJpeg(first);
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
        bench::ChildReport child;
        if (!bench::RunInChild([&](int writePipe) { ShowPage(dir, files, count, writePipe); }, child))
            return 1;
        int reduction = 0;
        double seconds = 0, peak = 0, before = 0;
        if (std::sscanf(child.line.c_str(), "%d %lf %lf %lf", &reduction, &seconds, &peak, &before) != 4) {
            std::printf("%-10d the child failed (status %d)\n", count, child.status);
            continue;
        }
        const double full = DjpegSeconds(files, count, 1);
        const double scaled = DjpegSeconds(files, count, reduction);
        std::printf("%-10d %9s %10.2f %13.0f %12.2f %14.2f %9.2f\n", count, ("1/" + std::to_string(reduction)).c_str(),
                    seconds, peak, full, scaled, seconds / scaled);
        std::fflush(stdout);
    }

    const std::string build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
    QFile::link(QString::fromStdString(build + "/program/ProgramGraphics"),
                QString::fromStdString(dir + "/ProgramGraphics"));
    bench::ChildReport child;
    if (!bench::RunInChild([&](int writePipe) { ChangeBrightness(dir, first, writePipe); }, child))
        return 1;
    double change = 0, alone = 0;
    int reduction = 0, timer = 0;
    if (std::sscanf(child.line.c_str(), "%lf %lf %d %d", &change, &alone, &reduction, &timer) != 4) {
        std::printf("brightness change: the child failed (status %d)\n", child.status);
        return 1;
    }
    const std::string heading = "one 12 MP picture on the page, read at 1/" + std::to_string(reduction);
    std::printf("\n%-52s %10s %14s %8s\n", heading.c_str(), "ours ms", "reference ms", "ratio");
    std::printf("%-52s %10.1f %14.1f %8.2f   (reference: the picture processed alone)\n",
                "brightness change to the redrawn canvas", change * 1e3, alone * 1e3, change / alone);
    std::printf("%-52s %10.1f %14.1f %8.2f   (the %d ms render timer taken off)\n", "the same, less the timer's wait",
                (change - timer / 1e3) * 1e3, alone * 1e3, (change - timer / 1e3) / alone, timer);
    return 0;
}
