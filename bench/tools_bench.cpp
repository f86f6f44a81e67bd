// Tile of a page of 64 elements (48 pictures, 16 captions) by the align panel: wall time and
// row writes of one Tile from scattered places, beside the same field writes (each element's
// ZOrder, left and top) made through the record modules in one transaction. Writes are
// counted by triggers in a separate, untimed pass.

#include <QApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "database/AlbumSchema.h"
#include "database/SchemaUpgrade.h"
#include "database/tblCaption.h"
#include "database/tblCaptionExtra.h"
#include "database/tblImageClip.h"
#include "database/tblImageFrame.h"
#include "database/tblPage.h"
#include "database/tblPageElement.h"
#include "database/tblSourceImage.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "model/AlbumTransaction.h"
#include "model/NewAlbumDatabase.h"
#include "model/clsAlbum.h"
#include "model/clsCaption.h"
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
#include "platform/print/VLPrint.h"
#include "tools/ctlAlignTool.h"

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

void AddElementRows(int32_t pageID, int32_t z, bool picture, int32_t sourceID)
{
    const int32_t element = tblPageElementCreate(pageID, z, picture ? 1 : 2);
    if (picture) {
        const int32_t clip = tblImageClipCreate(element);
        for (const auto& [field, value] : std::vector<std::pair<const char*, vldb::Value>>{
                 {"SourceImageID", sourceID}, {"CropTop", int32_t{0}}, {"CropLeft", int32_t{0}},
                 {"CropHeight", int32_t{200 + 10 * (z % 7)}}, {"CropWidth", int32_t{400}}, {"RenderTop", 1000.0 + z},
                 {"RenderLeft", 1000.0}, {"RenderWidth", 1000.0 + 90.0 * (z % 5)}, {"Rotate", int32_t{0}},
                 {"BSEffect", int32_t{0}}, {"BSMagnitude", 0.0}, {"Brightness", 0.0}, {"Contrast", 0.0},
                 {"FlipH", false}, {"FlipV", false}, {"MakeGray", false}, {"ShapeNumber", int32_t{0}}})
            tblImageClip.Put(field, value);
        tblImageFrameCreate(clip);
    } else {
        const int32_t caption = tblCaptionCreate(element);
        tblCaptionPutCaptionStyleID(1);
        tblCaptionPutTop(500.0 + z);
        tblCaptionPutLeft(500.0);
        tblCaptionPutText("Caption number " + std::to_string(z));
        tblCaptionExtraCreate(caption);
    }
}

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

int64_t TakeWrites()
{
    vldb::Recordset rs = gDatabase.openRecordset("SELECT n FROM tblBenchWrites");
    const int32_t n = rs.field(0).toInt32();
    rs.edit();
    rs.setField("n", int32_t{0});
    rs.update();
    return n;
}

void InstallWriteCounter(const std::string& path)
{
    gDatabase.createTable(vldb::TableDef{
        "tblBenchWrites", {vldb::FieldDef::AutoNumber("ID"), vldb::FieldDef("n", vldb::FieldType::Long)}, {}});
    std::string sql = "INSERT INTO tblBenchWrites (n) VALUES (0);";
    for (const SchemaTable& table : AlbumSchema())
        for (const char* op : {"INSERT", "UPDATE", "DELETE"})
            sql += "CREATE TRIGGER bench_" + table.name + "_" + op + " AFTER " + op + " ON " + table.name +
                   " BEGIN UPDATE tblBenchWrites SET n = n + 1; END;";
    CloseRecordModules();
    gDatabase.close();
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    gDatabase = vldb::Database::open(path, vldb::AlbumDatabasePassword());
    OpenRecordModules(gDatabase);
}

void Line(const char* what, double seconds, int64_t writes)
{
    std::printf("  %-52s %9.2f ms  %6lld row writes\n", what, seconds * 1000.0, static_cast<long long>(writes));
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
    QApplication app(argc, argv);
    QTemporaryDir folder;
    OverrideProgramFolder(folder.path().toStdString());
    const std::string path = folder.path().toStdString() + "/VLPA.mdb";
    gDatabase = vldb::Database::create(path, vldb::AlbumDatabasePassword());
    CreateAlbumTables(gDatabase);
    OpenRecordModules(gDatabase);
    FillNewAlbumDatabase();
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
            AddElementRows(pageID, z, z % 4 != 0, source);
        build.Commit();
    }
    InstallWriteCounter(path);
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
    TakeWrites();
    align.Tile();
    const int64_t tileWrites = TakeWrites();
    Scatter(*page, 200);
    TakeWrites();
    WriteSame(places);
    const int64_t sameWrites = TakeWrites();

    std::printf("Tile of a page of %d elements (%d pictures, %d captions)\n", kElements, kElements * 3 / 4,
                kElements / 4);
    Line("Tile (align panel)", tile, tileWrites);
    Line("the same fields through the record modules, one transaction", same, sameWrites);
    std::printf("  Tile / one transaction: %.2f x\n", tile / same);
    page.reset();
    gCurrentAlbum.reset();
    CloseRecordModules();
    gDatabase.close();
    return 0;
}
