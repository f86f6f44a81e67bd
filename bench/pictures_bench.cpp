// A page of 16 and of 64 twelve-megapixel JPEG pictures (4000 x 3000, each a file of its
// own) shown on an offscreen canvas by the page's own drawing, on the test printer's page so
// that every picture is laid out and drawn at its real size. The process runs under the
// program's own heap settings. Each run is a child process of its own and reports:
// - the memory the process keeps of its own (resident anonymous memory: heap, thread stacks)
//   above its state before the page was first shown, after the first showing, after a second
//   showing (the page let go and shown again) and after going to another page of pictures and
//   back, beside the bytes of the page's screen images; the run's figure is the most of the
//   three. The pages of the decoders' code run for the first time are file pages the system
//   shares and drops at will; they are printed apart;
// - for the page of 64, the time of its second showing beside libjpeg-turbo decoding the same
//   files one after the other in the same process at the scale the pictures are read at (the
//   single-thread floor), with the number of cores it ran on.
//
// Then a brightness change made on the effects panel for a page with one such picture, from
// the change to the redrawn canvas less the panel's 50 ms render timer (a deliberate wait,
// not work), beside processing that picture alone at the scale it is shown: libjpeg-turbo's
// scaled decode in this process, the brightness step and the resample to its screen box.
//
// Each measure prints one line that begins with its label and ends with ours/reference (the
// median over the runs, with their least and most).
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
#include <atomic>
#include <thread>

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
#include "platform/SystemInfo.h"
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

constexpr int kRuns = 5;

// The child: page 1 with `count` pictures in a square grid filling the printable area, page 2
// with 16 others in a grid of another size, drawn on the least windows' canvas by the page, the
// other page let go as the program lets it go when it shows another.
[[noreturn]] void ShowPage(const std::string& folder, const std::vector<std::string>& files, int count, int writePipe)
{
    int argc = 1;
    char name[] = "pictures_bench";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::shared_ptr<clsPage> page = StartOnTestPrinter(folder, "VLPA" + std::to_string(getpid()) + ".mdb");
    bench::AddPictureGrid(*page, files, count, count <= 16 ? 4 : 8);
    gCurrentAlbum->AddPageAtOrdinal(2);
    std::shared_ptr<clsPage> other = gCurrentAlbum->PageByOrdinal(2);
    const std::vector<std::string> others(files.end() - 16, files.end());
    bench::AddPictureGrid(*other, others, 16, count <= 16 ? 8 : 4);
    LeastWindows& least = GetLeastWindows();
    auto show = [&](clsPage& shown) {
        least.currentPage = &shown;
        least.canvas.fill(Qt::white);
        shown.RenderToViewingWindow();
    };

    // The state before: what the process holds, not the memory freed while the album was set
    // up that the allocator happens to keep at hand.
    ReturnFreedMemory();
    const bench::ResidentParts before = bench::ResidentNow();
    std::vector<bench::ResidentParts> added;
    auto measure = [&] {
        const bench::ResidentParts now = bench::ResidentNow();
        added.push_back({now.own - before.own, now.files - before.files});
    };
    show(*page);
    measure();
    page->UnLoadImages();
    const auto start = std::chrono::steady_clock::now();
    show(*page);
    const double took = Seconds(start);
    measure();
    page->UnLoadImages();
    show(*other);
    other->UnLoadImages();
    show(*page);
    measure();

    double screenBytes = 0;
    int reduction = 0;
    for (int z = 1; z <= count; ++z) {
        const clsImageClip& clip = *page->PageElementByZOrder(z)->ImageClip();
        screenBytes += double(clip.ViewingImage().sizeInBytes());
        reduction = ReadReduction(clip.ViewingWidth(), clip.ViewingHeight());
    }
    double floor = 0;
    if (count == 64)
        floor = bench::TimeBest(1, [&] {
            for (int i = 0; i < count; ++i)
                bench::DecodeJpegScaled(files[size_t(i)], reduction);
        });
    char line[256];
    std::snprintf(line, sizeof line, "%d %.4f %.4f %.3f %.3f %.3f %.3f %.3f %.3f %.4f", reduction, took, floor,
                  added[0].own, added[1].own, added[2].own, added[0].files, added[1].files, added[2].files,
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

// 64 distinct photographs, written on every core in a child process, so that the heaps of
// the writers are not handed down to the children that measure.
std::vector<std::string> WritePhotos(const std::string& dir)
{
    std::vector<std::string> files;
    for (int i = 0; i < 64; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/photo%02d.jpg", i);
        files.push_back(dir + name);
    }
    bench::ChildReport child;
    bench::RunInChild(
        [&](int writePipe) {
            std::atomic<int> next{0};
            std::vector<std::thread> writers;
            for (int t = 0; t < std::max(1, QThread::idealThreadCount()); ++t)
                writers.emplace_back([&] {
                    for (int i = next++; i < int(files.size()); i = next++)
                        bench::WriteTestJpeg(files[size_t(i)], 5000u + uint32_t(i));
                });
            for (std::thread& writer : writers)
                writer.join();
            bench::ReportAndExit(writePipe, "written");
        },
        child);
    return files;
}

}  // namespace

int main()
{
    // The program's own heap settings, as it applies them first thing.
    SetHeapThresholds();
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString();
    const std::vector<std::string> photos = WritePhotos(dir);
    const std::string build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().string();
    QFile::link(QString::fromStdString(build + "/program/ProgramGraphics"),
                QString::fromStdString(dir + "/ProgramGraphics"));
    const int cores = QThread::idealThreadCount();

    for (int count : {16, 64}) {
        std::vector<double> firsts, seconds, backs, kept, files, speed;
        double screen = 0, floor = 0, took = 0;
        int reduction = 0;
        for (int run = 0; run < kRuns; ++run) {
            bench::ChildReport child;
            if (!bench::RunInChild([&](int writePipe) { ShowPage(dir, photos, count, writePipe); }, child))
                return 1;
            double own[3] = {}, file[3] = {};
            if (std::sscanf(child.line.c_str(), "%d %lf %lf %lf %lf %lf %lf %lf %lf %lf", &reduction, &took, &floor,
                            &own[0], &own[1], &own[2], &file[0], &file[1], &file[2], &screen) != 10) {
                std::printf("page of %d: the child failed (status %d)\n", count, child.status);
                return 1;
            }
            firsts.push_back(own[0] / screen);
            seconds.push_back(own[1] / screen);
            backs.push_back(own[2] / screen);
            kept.push_back(std::max({own[0], own[1], own[2]}) / screen);
            files.push_back(std::max({file[0], file[1], file[2]}));
            if (count == 64)
                speed.push_back(took / floor);
        }
        if (count == 64) {
            const bench::Spread s = bench::SpreadOf(speed);
            std::printf("page of 64 on all cores: second showing on %d cores ÷ libjpeg 1/%d one thread "
                        "(last run %.3f s ÷ %.3f s), goal %.2fx  (%.2f–%.2f) %.2fx\n",
                        cores, reduction, took, floor, std::max(0.35, 1.4 / cores), s.least, s.most, s.median);
        }
        const bench::Spread f = bench::SpreadOf(firsts), s = bench::SpreadOf(seconds), b = bench::SpreadOf(backs),
                            k = bench::SpreadOf(kept), code = bench::SpreadOf(files);
        std::printf("page memory %d: the process's own memory kept above its state before the first showing "
                    "÷ screen images %.2f MB: after the first showing %.2fx, the second %.2fx, another page and "
                    "back %.2fx (pages of code and files first run, not counted: %.2f MB); the most of the three  "
                    "(%.2f–%.2f) %.2fx\n",
                    count, screen, f.median, s.median, b.median, code.median, k.least, k.most, k.median);
        std::fflush(stdout);
    }

    const std::string& first = photos.front();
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
