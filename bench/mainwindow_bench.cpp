// The picture window: the time from the start of its load to the first painted page (the
// template's album, a page of 16 twelve-megapixel photographs) beside loading the same rows
// alone; and the time of one redraw of a loaded page of 64 photographs and 20 captions beside
// one copy of the canvas image. On that page, the latency of dragging a sizing handle and of
// dragging an element's hit label: from a synthetic mouse move sent as the press's grab sends
// it to the end of the canvas paint that shows the moved outline (median and 99th
// percentile), with the page renders each move causes, beside that one redraw. The window's
// load on an album of 1000 pages beside its load on an album of one page, both with the same
// first page of captions. Offscreen, on the test printer, in a folder of its own.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "BenchDatabase.h"
#include "controls/clsVLSizer.h"
#include "database/AlbumSchema.h"
#include "database/SchemaUpgrade.h"
#include "database/tblPage.h"
#include "database/tblSourceImage.h"
#include "model/AlbumTransaction.h"
#include "frame/MessageBox.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "imaging/ScreenTwips.h"
#include "mainwindow/frmLoading.h"
#include "mainwindow/frmMain.h"
#include "model/NewAlbumDatabase.h"
#include "model/clsAlbum.h"
#include "model/clsImageClip.h"
#include "model/clsImageSizer.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "common/LeastWindows.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "output/modUtilities.h"
#include "platform/db/DbPassword.h"
#include "platform/imglib/codecs/ISCodecs.h"
#include "platform/print/VLPrint.h"
#include "platform/SystemInfo.h"

namespace {

void WriteJpeg(const std::string& path)
{
    bench::TestImage image = bench::MakeTestImage();
    auto dest = islib::ISOpenMemoryDest();
    islib::ISJPGWriteOptions options;
    options.quality = 90;
    islib::ISWriteJPG(*dest, image.rgb.data(), image.width, image.height, 24, islib::ISResolution{}, options);
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    file.write(reinterpret_cast<const char*>(dest->bytes().data()), qint64(dest->bytes().size()));
}

// A new album database filled as the template is, open as the program's, the test printer
// readied; album 1's first page gets the pictures in a grid and the captions below them.
void MakeDatabase(const std::string& path, const std::vector<std::string>& files, int pictures, int captions)
{
    gDatabase = vldb::Database::create(path, vldb::AlbumDatabasePassword());
    CreateAlbumTables(gDatabase);
    OpenRecordModules(gDatabase);
    FillNewAlbumDatabase();
    UseLeastWindows();
    gUniqueInfo.Load(1);
    gCurrentUnit = std::make_shared<clsUnit>();
    gCurrentUnit->Load(gUniqueInfo.UnitID());
    gVLPrinter = std::make_shared<clsVLPrinter>();
    gPrinterInfo = std::make_shared<clsPrinterInfo>();
    vlprint::UseTestPrinters({{"Test Printer", "test", 600, true, true}}, "Test Printer");
    gVLPrinter->ReadyPrinter(nullptr, "Test Printer", "test");
    gImageSizer = std::make_shared<clsImageSizer>();
    gImageSizer->SetImageDimensions();
    gCurrentAlbum = std::make_shared<clsAlbum>();
    gCurrentAlbum->Load(kFirstAlbumID);
    std::shared_ptr<clsPage> page = gCurrentAlbum->PageByOrdinal(1);
    const int side = pictures <= 16 ? 4 : 8;
    const double cell = gPrinterInfo->PrintWidth(true) / side;
    for (int i = 0; i < pictures; ++i)
        page->AddPageElement(1, float(gPrinterInfo->LeftMargin(true) + (i % side) * cell),
                             float(gPrinterInfo->TopMargin(true) + (i / side) * cell * 0.75), files[size_t(i)], "");
    for (int z = 1; z <= pictures; ++z)
        page->PageElementByZOrder(z)->ImageClip()->RenderWidth(cell * 0.9);
    for (int i = 0; i < captions; ++i)
        page->AddPageElement(2, float(gPrinterInfo->LeftMargin(true) + (i % 4) * cell * 2),
                             float(gPrinterInfo->TopMargin(true) + 9000 + (i / 4) * 600), "",
                             "Caption " + std::to_string(i + 1) + " of the page");
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void SendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, target->mapToGlobal(local), button, held, {});
    QApplication::sendEvent(target, &event);
}

struct DragFigures {
    double medianMs = 0, p99Ms = 0, rendersPerMove = 0;
};

// Presses the label at its centre, then moves `moves` times along a saw-tooth from there,
// timing each move from the event sent to the end of the canvas paint it causes; releases
// where it was pressed.
DragFigures TimeDrag(frmMain& window, QWidget* label, int moves)
{
    PaintCounter counter;
    window.CanvasWidget().installEventFilter(&counter);
    const QPoint centre = label->rect().center();
    SendMouse(label, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    QApplication::processEvents();
    const int32_t renders = window.RenderPasses();
    std::vector<double> took;
    for (int i = 0; i < moves; ++i) {
        const int step = 1 + i % 40;
        const int before = counter.paints;
        const auto start = std::chrono::steady_clock::now();
        SendMouse(label, QEvent::MouseMove, centre + QPoint(step, step), Qt::LeftButton);
        for (int spin = 0; counter.paints == before && spin < 10000; ++spin)
            QApplication::processEvents();
        took.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    DragFigures figures;
    figures.rendersPerMove = double(window.RenderPasses() - renders) / moves;
    SendMouse(label, QEvent::MouseButtonRelease, centre, Qt::NoButton);
    QApplication::processEvents();
    window.CanvasWidget().removeEventFilter(&counter);
    std::sort(took.begin(), took.end());
    figures.medianMs = took[took.size() / 2] * 1e3;
    figures.p99Ms = took[std::min(took.size() - 1, took.size() * 99 / 100)] * 1e3;
    return figures;
}

void CloseDatabase()
{
    gCurrentAlbum.reset();
    CloseRecordModules();
    gDatabase.close();
}

// Best time of loading the picture window to its first painted page and unloading it.
double TimeStart(int runs)
{
    return bench::TimeBest(runs, [&] {
        gCurrentAlbum.reset();
        auto window = std::make_unique<frmMain>();
        window->refreshWorkArea = [] { gWorkArea = WorkAreaRect{0, 0, 1280, 1024}; };
        window->Form_Load();
        window->Form_Unload();
        window.reset();
        UnloadSplash();
        UseLeastWindows();
    });
}

// Start-up on an album whose first page holds 20 captions, with `pages` pages in all; the
// other pages hold ten pictures and ten captions each, every row complete.
double TimeStartOnAlbumOf(const std::string& path, const std::vector<std::string>& files, int32_t pages)
{
    MakeDatabase(path, files, 0, 20);
    {
        AlbumTransaction build;
        const std::string file = files[0];
        const int32_t source =
            tblSourceImageCreate(file.substr(file.rfind('/') + 1), file.substr(0, file.rfind('/')));
        bench::AddFilledPages(kFirstAlbumID, 2, pages, source);
        build.Commit();
    }
    // Opened again as the program opens it: the rows in the file, none waiting in its log.
    CloseDatabase();
    gDatabase = vldb::Database::open(path, vldb::AlbumDatabasePassword());
    OpenRecordModules(gDatabase);
    const double took = TimeStart(5);
    CloseDatabase();
    return took;
}

} // namespace

int main(int argc, char** argv)
{
    // The program's own heap settings, as it applies them first thing.
    SetHeapThresholds();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString();
    QFile::link(QCoreApplication::applicationDirPath() + "/../program/ProgramGraphics",
                QString::fromStdString(dir + "/ProgramGraphics"));
    OverrideProgramFolder(dir);
    RegisterProgramGraphicLoader();
    SetMessageSink([](const std::string&, const std::string& text) { std::fprintf(stderr, "message: %s\n", text.c_str()); });
    gTwipsPerPixelX = gTwipsPerPixelY = 15;

    std::vector<std::string> files;
    WriteJpeg(dir + "/photo00.jpg");
    for (int i = 0; i < 64; ++i) {
        files.push_back(dir + "/photo" + std::to_string(i) + ".jpg");
        QFile::copy(QString::fromStdString(dir + "/photo00.jpg"), QString::fromStdString(files.back()));
    }

    // Start to the first painted page, against the album's and the page's rows alone.
    MakeDatabase(dir + "/start.mdb", files, 16, 0);
    auto workArea = [] { gWorkArea = WorkAreaRect{0, 0, 1280, 1024}; };
    const double start = bench::TimeBest(3, [&] {
        gCurrentAlbum.reset();
        auto window = std::make_unique<frmMain>();
        window->refreshWorkArea = workArea;
        window->Form_Load();
        window->Form_Unload();
        window.reset();
        UnloadSplash();
        UseLeastWindows();
    });
    const double rows = bench::TimeBest(3, [&] {
        auto album = std::make_shared<clsAlbum>();
        album->Load(kFirstAlbumID);
        std::shared_ptr<clsPage> page = album->PageByOrdinal(1);
        if (page->PageElementCount() != 16)
            std::fprintf(stderr, "expected 16 elements\n");
    });
    CloseDatabase();
    std::printf("%-44s %10s %12s %8s\n", "case", "ours ms", "reference ms", "ratio");
    std::printf("%-44s %10.1f %12.1f %8.1f   (reference: the same rows loaded alone)\n",
                "start to first painted page, 16 x 12 MP", start * 1e3, rows * 1e3, start / rows);

    // Redraw of a loaded page, against one copy of the canvas image.
    MakeDatabase(dir + "/redraw.mdb", files, 64, 20);
    auto window = std::make_unique<frmMain>();
    window->refreshWorkArea = workArea;
    window->Form_Load();
    const int passes = 20;
    const double redraw = bench::TimeBest(3, [&] {
        for (int i = 0; i < passes; ++i)
            window->RenderPage();
    }) / passes;
    QImage copy;
    const double copies = bench::TimeBest(3, [&] {
        for (int i = 0; i < passes; ++i)
            copy = window->CanvasImage().copy();
    }) / passes;
    std::printf("%-44s %10.2f %12.3f %8.0f   (reference: one copy of the %dx%d canvas)\n",
                "redraw, 64 pictures and 20 captions", redraw * 1e3, copies * 1e3, redraw / copies,
                window->CanvasImage().width(), window->CanvasImage().height());

    // Dragging on the shown page: a sizing handle of the first picture, then a caption's hit
    // label, each against the one redraw above.
    window->move(0, 0);
    window->show();
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    clsPage& page = *window->CurrentPage();
    window->SetSizerToImage(page.PageElementByZOrder(1)->ClickerIndex());
    const int moves = 400;
    const DragFigures handle = TimeDrag(*window, window->Sizer().GrabLabel(7), moves);
    const DragFigures element =
        TimeDrag(*window, window->Clicker(page.PageElementByZOrder(page.PageElementCount())->ClickerIndex()), moves);
    std::printf("%-44s %10s %12s %8s %8s\n", "drag, move to painted outline", "median ms", "99th pct ms", "renders",
                "redraw/median");
    for (const auto& [name, f] : {std::pair<const char*, DragFigures>{"sizing handle (bottom-right grabber)", handle},
                                  std::pair<const char*, DragFigures>{"hit label (a caption)", element}})
        std::printf("%-44s %10.3f %12.3f %8.2f %8.0f   (reference: one redraw, %.2f ms)\n", name, f.medianMs, f.p99Ms,
                    f.rendersPerMove, redraw * 1e3 / f.medianMs, redraw * 1e3);

    window->Form_Unload();
    window.reset();
    UnloadSplash();
    CloseDatabase();

    const double onePage = TimeStartOnAlbumOf(dir + "/one.mdb", files, 1);
    const double thousand = TimeStartOnAlbumOf(dir + "/thousand.mdb", files, 1000);
    // The program's own start-up on such albums is startup_bench's; this is the window's part.
    std::printf("picture window load, 1000 pages: %.1f ms, one page %.1f ms: %.2fx\n", thousand * 1e3, onePage * 1e3,
                thousand / onePage);
    return 0;
}
