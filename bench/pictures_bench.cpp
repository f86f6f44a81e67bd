// A page of 16 and of 64 twelve-megapixel JPEG pictures (4000 x 3000) shown on an offscreen
// canvas by the page's own drawing, on the test printer's page so that every picture is laid
// out and drawn at its real size. Each case runs in a child process of its own and reports:
// - its time beside libjpeg-turbo decoding the same files one after the other in the same
//   process at the scale the pictures are read at (the single-thread floor), with the number
//   of cores it ran on;
// - the resident memory the shown page added beside the bytes of its screen images.
// Both are taken on the page's second showing, after it was shown once and let go.
//
// Then a brightness change made on the effects panel for a page with one such picture, from
// the change to the redrawn canvas less the panel's 50 ms render timer (a deliberate wait,
// not work), beside processing that picture alone at the scale it is shown: libjpeg-turbo's
// scaled decode in this process, the brightness step and the resample to its screen box.
//
// Each measure prints one line that begins with its label and ends with ours/reference.
// Run from the build folder: it reads build/program/ProgramGraphics.

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchAlbum.h"
#include "BenchJpeg.h"
#include "controls/ClickHost.h"
#include "controls/ControlHosts.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Effects.h"
#include "imaging/ImgX_Import.h"
#include "output/PictureDrawing.h"
#include "common/LeastWindows.h"
#include "output/modUtilities.h"
#include "tools/ctlFXTool.h"

namespace {

using bench::Seconds;

constexpr int kPhotoWidth = 4000, kPhotoHeight = 3000;

// The program started over a new album database in the folder, on the test printer.
std::shared_ptr<clsPage> StartOnTestPrinter(const std::string& folder, const std::string& database)
{
    bench::UseProgramFolder(folder);
    programtest::CreateNewAlbumDatabase(folder + "/" + database);
    programtest::StartProgramObjects();
    return bench::LoadFirstPage();
}

// The reduction the program reads a whole photograph at for a screen box of w x h.
int ReadReduction(int32_t w, int32_t h)
{
    return ReductionForBox(kPhotoWidth, kPhotoHeight, w, h);
}

// The child: one page with `count` pictures in a square grid filling the printable area,
// drawn on the least windows' canvas by the page.
[[noreturn]] void ShowPage(const std::string& folder, const std::vector<std::string>& files, int count, int writePipe)
{
    int argc = 1;
    char name[] = "pictures_bench";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::shared_ptr<clsPage> page = StartOnTestPrinter(folder, "VLPA" + std::to_string(count) + ".mdb");
    bench::AddPictureGrid(*page, files, count, count <= 16 ? 4 : 8);
    GetLeastWindows().currentPage = page.get();
    // A first showing readies what every page needs once (the worker threads, the canvas, the
    // allocator's pools); the page is let go as the program lets a page go and shown again.
    page->RenderToViewingWindow();
    page->UnLoadImages();

    const double before = bench::ResidentMegabytes();
    const auto start = std::chrono::steady_clock::now();
    page->RenderToViewingWindow();
    const double took = Seconds(start);
    const double added = bench::ResidentMegabytes() - before;

    double screenBytes = 0;
    int reduction = 0;
    for (int z = 1; z <= count; ++z) {
        const clsImageClip& clip = *page->PageElementByZOrder(z)->ImageClip();
        screenBytes += double(clip.ViewingImage().sizeInBytes());
        reduction = ReadReduction(clip.ViewingWidth(), clip.ViewingHeight());
    }
    const double floor = bench::TimeBest(1, [&] {
        for (int i = 0; i < count; ++i)
            bench::DecodeJpegScaled(files[size_t(i)], reduction);
    });
    char line[256];
    std::snprintf(line, sizeof line, "%d %.4f %.4f %.2f %.4f", reduction, took, floor, added,
                  screenBytes / (1024.0 * 1024.0));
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
    RegisterProgramGraphicLoader();
    ClickHost owner;
    GetControlHosts().ownerClickHost = &owner;
    std::shared_ptr<clsPage> page = StartOnTestPrinter(folder, "VLPAfx.mdb");
    bench::AddPictureGrid(*page, {file}, 1, 1);
    LeastWindows& least = GetLeastWindows();
    least.currentPage = page.get();
    // The redraw the panel asks for draws the page on the least canvas.
    struct DrawingWindow : LeastPictureWindow {
        void renderPage() override
        {
            GetLeastWindows().canvas.fill(Qt::white);
            GetLeastWindows().currentPage->RenderToViewingWindow();
        }
        WindowRegistration<PictureWindowInterface> registration{this};
    } drawing;
    page->RenderToViewingWindow();
    clsImageClip& clip = *page->PageElementByZOrder(1)->ImageClip();

    ctlFXTool panel;
    panel.PseudoFormLoad();
    panel.SetupUnits();
    panel.SetImageClip(&clip);
    const double timer = panel.TimerRender()->interval() / 1e3;
    int32_t level = 10;
    const auto next = [&level] { return level = level == 10 ? 20 : 10; };
    const double change = bench::TimeBest(5, [&] { panel.SetBrightness(next()); }) - timer;

    const int32_t w = clip.ViewingWidth(), h = clip.ViewingHeight();
    const int reduction = ReadReduction(w, h);
    PictureProcessing brighter;
    const double alone = bench::TimeBest(5, [&] {
        const bench::DecodedJpeg decoded = bench::DecodeJpegScaled(file, reduction);
        ByteArray pixels = ByteArray::ForImage(decoded.width, decoded.height);
        pixels.bytes = decoded.rgb;
        ImgX image;
        image.Import().FromByteArray(pixels);
        brighter.brightness = next();
        ProcessPicture(image, brighter);
        image.Effects().Resize(w, h, true, -1);
    });
    char line[256];
    std::snprintf(line, sizeof line, "%.4f %.4f %d %d %d", change, alone, reduction, w, h);
    bench::ReportAndExit(writePipe, line);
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
    const std::string build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
    QFile::link(QString::fromStdString(build + "/program/ProgramGraphics"),
                QString::fromStdString(dir + "/ProgramGraphics"));
    const int cores = QThread::idealThreadCount();

    for (int count : {16, 64}) {
        bench::ChildReport child;
        if (!bench::RunInChild([&](int writePipe) { ShowPage(dir, files, count, writePipe); }, child))
            return 1;
        int reduction = 0;
        double seconds = 0, floor = 0, added = 0, screen = 0;
        if (std::sscanf(child.line.c_str(), "%d %lf %lf %lf %lf", &reduction, &seconds, &floor, &added, &screen) != 5) {
            std::printf("page of %d: the child failed (status %d)\n", count, child.status);
            continue;
        }
        std::printf("page of %d on all cores: %.3f s on %d cores, libjpeg 1/%d one thread %.3f s, goal %.2fx  %.2fx\n",
                    count, seconds, cores, reduction, floor, std::max(0.35, 1.4 / cores), seconds / floor);
        std::printf("page memory %d: %.1f MB added, screen images %.2f MB  %.2fx\n", count, added, screen,
                    added / screen);
        std::fflush(stdout);
    }

    bench::ChildReport child;
    if (!bench::RunInChild([&](int writePipe) { ChangeBrightness(dir, first, writePipe); }, child))
        return 1;
    double change = 0, alone = 0;
    int reduction = 0, w = 0, h = 0;
    if (std::sscanf(child.line.c_str(), "%lf %lf %d %d %d", &change, &alone, &reduction, &w, &h) != 5) {
        std::printf("brightness step: the child failed (status %d)\n", child.status);
        return 1;
    }
    std::printf("brightness step: %.1f ms to the redrawn canvas (render timer taken off), the picture alone at "
                "1/%d to %dx%d %.1f ms  %.2fx\n",
                change * 1e3, reduction, w, h, alone * 1e3, change / alone);
    return 0;
}
