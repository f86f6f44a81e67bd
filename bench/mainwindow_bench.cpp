// The picture window: the time from the start of its load to the first painted page (the
// template's album, a page of 16 twelve-megapixel photographs) beside loading the same rows
// alone; and the time of one redraw of a loaded page of 64 photographs and 20 captions beside
// one copy of the canvas image. Offscreen, on the test printer, in a folder of its own.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "database/AlbumSchema.h"
#include "database/SchemaUpgrade.h"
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
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "output/modUtilities.h"
#include "platform/db/DbPassword.h"
#include "platform/imglib/codecs/ISCodecs.h"
#include "platform/print/VLPrint.h"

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
    ResetWindowServices();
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

void CloseDatabase()
{
    gCurrentAlbum.reset();
    CloseRecordModules();
    gDatabase.close();
}

} // namespace

int main(int argc, char** argv)
{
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
        ResetWindowServices();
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
    window->Form_Unload();
    window.reset();
    UnloadSplash();
    CloseDatabase();
    return 0;
}
