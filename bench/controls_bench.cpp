// Skinned buttons: what a face change and loading every face cost, each beside Qt doing
// the same work directly in the same run.
//   1. One face change of a windowless button: byte array -> image -> host surface -> screen
//      (offscreen platform), against QPainter::drawImage of the same face onto the surface.
//   2. Loading every face of the program graphics through the button loaders (three per
//      set), against reading the same files with QImageReader.
// Run from the build folder: bench/controls_bench (it reads build/program/ProgramGraphics).

#include <QApplication>
#include <QImageReader>
#include <QPainter>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "buildtools/ProgramGraphicsTable.h"
#include "controls/FaceBytes.h"
#include "controls/PaintHost.h"
#include "output/modUtilities.h"
#include "platform/SystemInfo.h"

int main(int argc, char** argv)
{
    // The program's own heap settings, as it applies them first thing.
    SetHeapThresholds();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string program = bench::UseStagedProgramFolder();

    // 1. One face change.
    PaintHost host;
    host.resize(400, 570);
    host.show();
    FaceBytes faces;
    faces.Load("AlbumNew", "png");
    const QImage face = QImage(QString::fromStdString(program + "/ProgramGraphics/AlbumNewReady.png"))
                            .convertToFormat(QImage::Format_RGB32);
    constexpr int changes = 2000;
    const double ours = bench::TimeBest(5, [&] {
        for (int i = 0; i < changes; ++i) {
            faces.Of(i % 2 ? FaceState::Ready : FaceState::Depressed).Render(host.Get_hDC(), 20, 30);
            host.RefreshMe();
        }
    });
    const double qt = bench::TimeBest(5, [&] {
        for (int i = 0; i < changes; ++i) {
            host.PaintPicture(face, 20, 30);
            host.RefreshMe();
        }
    });
    std::printf("face change (88 x 25, to surface and screen): %.1f us; QPainter::drawImage: %.1f us; ratio %.2f\n",
                ours / changes * 1e6, qt / changes * 1e6, ours / qt);

    // 2. Loading every face.
    std::vector<std::string> bases, files;
    for (const GraphicRow& row : ProgramGraphicsTable())
        if (IsFaceKind(row.kind)) {
            bases.push_back(row.name);
            for (const std::string& f : GraphicFileNames(row))
                files.push_back(program + "/ProgramGraphics/" + f);
        }
    // Once: the first load reads every file, later ones share what it read.
    const double load = bench::TimeBest(1, [&] {
        for (const std::string& b : bases) {
            FaceBytes f;
            f.Load(b, "png");
            // The pressed and grey faces are read when first drawn.
            f.Of(FaceState::Depressed);
            f.Of(FaceState::Grey);
        }
    });
    const double read = bench::TimeBest(3, [&] {
        for (const std::string& f : files) {
            QImageReader reader(QString::fromStdString(f));
            const QImage image = reader.read();
            if (image.isNull())
                std::printf("unreadable %s\n", f.c_str());
        }
    });
    std::printf("loading all %zu faces: %.1f ms; QImageReader: %.1f ms; ratio %.2f\n", files.size(), load * 1e3,
                read * 1e3, load / read);
    return 0;
}
