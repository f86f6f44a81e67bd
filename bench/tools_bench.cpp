// Tile of a page of 64 elements (48 pictures, 16 captions) by the align panel: wall time and
// row writes of one Tile from scattered places, beside the same field writes (each element's
// ZOrder, left and top) made through the record modules in one transaction. Writes are
// counted by triggers in a separate, untimed pass.

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "BenchDatabase.h"
#include "database/tblCaption.h"
#include "database/tblImageClip.h"
#include "database/tblPage.h"
#include "database/tblPageElement.h"
#include "database/tblSourceImage.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "model/AlbumTransaction.h"
#include "model/clsAlbum.h"
#include "model/clsCaption.h"
#include "model/clsImageClip.h"
#include "model/clsImageSizer.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "common/LeastWindows.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "platform/print/VLPrint.h"
#include "tools/ctlAlignTool.h"
#include "platform/SystemInfo.h"

namespace {

constexpr int32_t kElements = 64;
constexpr int kRuns = 15;

// One element's place after the Tile: what the reference writes again.
struct Placed {
    int32_t elementID;
    int32_t zOrder;
    bool caption;
    int32_t rowID;  // the caption's or the picture's row
    double left, top;
};

// Every element somewhere else than where the Tile puts it (not timed).
void Scatter(clsPage& page, int32_t pass)
{
    AlbumTransaction t;
    for (int32_t z = 1; z <= page.PageElementCount(); ++z) {
        clsPageElement& e = *page.PageElementByZOrder(z);
        const double v = 3000.0 + 37.0 * z + pass;
        if (e.Caption()) {
            e.Caption()->FrameLeft(v);
            e.Caption()->FrameTop(v);
        } else {
            e.ImageClip()->RenderLeft(v);
            e.ImageClip()->RenderTop(v);
        }
    }
    t.Commit();
}

std::vector<Placed> Places(clsPage& page)
{
    std::vector<Placed> places;
    for (int32_t z = 1; z <= page.PageElementCount(); ++z) {
        clsPageElement& e = *page.PageElementByZOrder(z);
        if (e.Caption())
            places.push_back({e.ID(), z, true, e.Caption()->ID(), e.Caption()->FrameLeft(), e.Caption()->FrameTop()});
        else
            places.push_back(
                {e.ID(), z, false, e.ImageClip()->ID(), e.ImageClip()->RenderLeft(), e.ImageClip()->RenderTop()});
    }
    return places;
}

// The same fields written through the record modules in one transaction.
void WriteSame(const std::vector<Placed>& places)
{
    AlbumTransaction t;
    for (const Placed& p : places) {
        tblPageElementGoToID(p.elementID);
        tblPageElementPutZOrder(p.zOrder);
        if (p.caption) {
            tblCaptionGoToID(p.rowID);
            tblCaptionPutLeft(p.left);
            tblCaptionPutTop(p.top);
        } else {
            tblImageClipGoToID(p.rowID);
            tblImageClipPutRenderLeft(p.left);
            tblImageClipPutRenderTop(p.top);
        }
    }
    t.Commit();
}

template <class Prepare, class Body>
double TimeBestPrepared(int runs, Prepare&& prepare, Body&& body)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        prepare(i);
        const auto start = std::chrono::steady_clock::now();
        body();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    // The program's own heap settings, as it applies them first thing.
    SetHeapThresholds();
    QApplication app(argc, argv);
    UseLeastWindows();
    QTemporaryDir folder;
    OverrideProgramFolder(folder.path().toStdString());
    const std::string path = folder.path().toStdString() + "/VLPA.mdb";
    bench::CreateAlbumDatabase(path);
    gUniqueInfo.Load(1);
    gCurrentUnit = std::make_shared<clsUnit>();
    gCurrentUnit->Load(gUniqueInfo.UnitID());
    vlprint::UseTestPrinters({{"Bench Printer", "bench", 600, true, true}}, "Bench Printer");
    gPrinterInfo = std::make_shared<clsPrinterInfo>();
    gVLPrinter = std::make_shared<clsVLPrinter>();
    gVLPrinter->ReadyPrinter(nullptr, "Bench Printer", "bench");
    gImageSizer = std::make_shared<clsImageSizer>();
    gImageSizer->SetImageDimensions();

    {
        AlbumTransaction build;
        const int32_t source = tblSourceImageCreate("photo.jpg", "Pictures");
        const int32_t pageID = tblPageCreate(kFirstAlbumID, 2, true);
        for (int32_t z = 1; z <= kElements; ++z)
            bench::AddElementRows(pageID, z, z % 4 != 0, source,
                                  bench::PictureRowSize{200 + 10 * (z % 7), 1000.0 + 90.0 * (z % 5)});
        build.Commit();
    }
    bench::InstallWriteCounter(path);
    gCurrentAlbum = std::make_shared<clsAlbum>();
    gCurrentAlbum->Load(kFirstAlbumID);
    std::shared_ptr<clsPage> page = gCurrentAlbum->PageByOrdinal(2);
    GetLeastWindows().currentPage = page.get();
    ctlAlignTool align;

    const double tile = TimeBestPrepared(kRuns, [&](int i) { Scatter(*page, i); }, [&] { align.Tile(); });
    const std::vector<Placed> places = Places(*page);
    const double same = TimeBestPrepared(kRuns, [&](int i) { Scatter(*page, i); }, [&] { WriteSame(places); });

    // Writes, counted in a pass of their own.
    Scatter(*page, 100);
    bench::TakeWrites();
    align.Tile();
    const int64_t tileWrites = bench::TakeWrites();
    Scatter(*page, 200);
    bench::TakeWrites();
    WriteSame(places);
    const int64_t sameWrites = bench::TakeWrites();

    std::printf("Tile of a page of %d elements (%d pictures, %d captions)\n", kElements, kElements * 3 / 4,
                kElements / 4);
    bench::WritesLine("Tile (align panel)", tile, tileWrites);
    bench::WritesLine("the same fields through the record modules, one transaction", same, sameWrites);
    std::printf("  Tile / one transaction: %.2f x\n", tile / same);
    page.reset();
    gCurrentAlbum.reset();
    CloseRecordModules();
    gDatabase.close();
    return 0;
}
