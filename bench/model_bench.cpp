// Album model: time and row writes of opening a 200-page album of 20 elements a page (ten
// pictures and ten captions, every field set), and of moving background elements to the
// bottom of a 64-element page (as every redraw of such a page does). Beside each figure, in
// the same run on the same file: reading the same rows field by field through the record
// modules, and writing the same ZOrder values through the record module in one transaction.
// Writes are counted by triggers in a separate, untimed pass.

#include <QApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "database/AlbumSchema.h"
#include "database/SchemaUpgrade.h"
#include "database/tblAlbum.h"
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
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "platform/db/DbPassword.h"

namespace {

constexpr int32_t kPages = 200;
constexpr int32_t kPicturesPerPage = 10;
constexpr int32_t kCaptionsPerPage = 10;
constexpr int32_t kBigPageElements = 64;

std::string gPath;

void OpenAlbumDatabaseFile()
{
    gDatabase = vldb::Database::open(gPath, vldb::AlbumDatabasePassword());
    OpenRecordModules(gDatabase);
    gUniqueInfo.Load(1);
    gCurrentUnit = std::make_shared<clsUnit>();
    gCurrentUnit->Load(gUniqueInfo.UnitID());
}

void CloseAlbumDatabaseFile()
{
    gCurrentAlbum.reset();
    CloseRecordModules();
    gDatabase.close();
}

void RunOnFile(const std::string& sql)
{
    CloseAlbumDatabaseFile();
    sqlite3* raw = nullptr;
    sqlite3_open(gPath.c_str(), &raw);
    char* error = nullptr;
    if (sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        std::fprintf(stderr, "%s\n", error ? error : "?");
    sqlite3_free(error);
    sqlite3_close(raw);
    OpenAlbumDatabaseFile();
}

// A picture or caption element with every row an element has and every field set, so that
// loading it writes nothing.
void AddElementRows(int32_t pageID, int32_t z, bool picture, int32_t sourceID)
{
    const int32_t element = tblPageElementCreate(pageID, z, picture ? 1 : 2);
    if (picture) {
        const int32_t clip = tblImageClipCreate(element);
        for (const auto& [field, value] : std::vector<std::pair<const char*, vldb::Value>>{
                 {"SourceImageID", sourceID}, {"CropTop", int32_t{0}}, {"CropLeft", int32_t{0}},
                 {"CropHeight", int32_t{300}}, {"CropWidth", int32_t{400}}, {"RenderTop", 1000.0 + z},
                 {"RenderLeft", 1000.0}, {"RenderWidth", 2880.0}, {"Rotate", int32_t{0}}, {"BSEffect", int32_t{0}},
                 {"BSMagnitude", 0.0}, {"Brightness", 0.0}, {"Contrast", 0.0}, {"FlipH", false}, {"FlipV", false},
                 {"MakeGray", false}, {"ShapeNumber", int32_t{0}}})
            tblImageClip.Put(field, value);
        tblImageFrameCreate(clip);
    } else {
        const int32_t caption = tblCaptionCreate(element);
        tblCaptionPutCaptionStyleID(1);
        tblCaptionPutTop(500.0 + z);
        tblCaptionPutLeft(500.0);
        tblCaptionPutText("Caption " + std::to_string(z));
        tblCaptionExtraCreate(caption);
        for (const auto& [field, value] : std::vector<std::pair<const char*, vldb::Value>>{
                 {"Alignment", int16_t{1}}, {"BgTransparent", true}, {"BgRed", int16_t{255}}, {"BgGreen", int16_t{255}},
                 {"BgBlue", int16_t{0}}, {"FgRed", int16_t{0}}, {"FgGreen", int16_t{0}}, {"FgBlue", int16_t{0}},
                 {"FontName", "Arial"}, {"FontSize", 16.0}, {"FontBold", false}, {"FontItalic", false},
                 {"Margin", 144.0}})
            tblCaptionExtra.Put(field, value);
    }
}

// Every field of every row the album's pages and elements have, read through the record
// modules: what opening the album reads, without the model objects.
void ReadAlbumRows(int32_t albumID)
{
    bool isNull = false;
    tblAlbumGoToID(albumID);
    for (const char* f : {"Name", "WhenCreated", "WhenModified", "Notes", "DefBgTransparent", "DefBgRed", "DefBgGreen",
                          "DefBgBlue", "DefPageNumber", "PageOfPage", "PrinterDetails", "AlbumTitle", "PrintDate",
                          "IsDeleted"})
        tblAlbum.GetValue(f);
    std::vector<int32_t> pages;
    const int32_t n = tblPageFillArray(pages, albumID);
    for (int32_t p = 1; p <= n; ++p) {
        tblPageGoToID(pages[p]);
        for (const char* f : {"AlbumID", "Ordinal", "BgTransparent", "BgRed", "BgGreen", "BgBlue", "Locked", "IsPortrait"})
            tblPage.GetValue(f);
        std::vector<int32_t> elements;
        const int32_t count = tblPageElementFillArray(elements, pages[p]);
        for (int32_t e = 1; e <= count; ++e) {
            tblPageElementGoToID(elements[e]);
            tblPageElement.GetValue("PageID");
            tblPageElement.GetValue("ZOrder");
            if (tblPageElementGetElType(isNull) == 1) {
                tblImageClipIDFromPageElementID(elements[e]);
                for (const char* f : {"PageElementID", "SourceImageID", "CropTop", "CropLeft", "CropHeight", "CropWidth",
                                      "RenderTop", "RenderLeft", "RenderWidth", "BSEffect", "BSMagnitude", "Brightness",
                                      "Contrast", "Rotate", "FlipH", "FlipV", "MakeGray", "ShapeNumber"})
                    tblImageClip.GetValue(f);
                const int32_t clip = tblImageClip.GetValue("ID").toInt32();
                tblSourceImageGoToID(tblImageClipGetSourceImageID(isNull));
                tblSourceImage.GetValue("FileName");
                tblSourceImage.GetValue("Path");
                tblImageFrameFindByImageClipID(clip);
                for (const char* f : {"ImageClipID", "Red", "Green", "Blue", "Thickness"})
                    tblImageFrame.GetValue(f);
            } else {
                tblCaptionIDFromPageElementID(elements[e]);
                for (const char* f : {"PageElementID", "CaptionStyleID", "Top", "Left", "Text"})
                    tblCaption.GetValue(f);
                tblCaptionExtraFindByCaptionID(tblCaptionGetID(isNull));
                for (const char* f : {"CaptionID", "Alignment", "BgTransparent", "BgRed", "BgGreen", "BgBlue", "FgRed",
                                      "FgGreen", "FgBlue", "FontName", "FontSize", "FontBold", "FontItalic", "Margin",
                                      "UseStyle"})
                    tblCaptionExtra.GetValue(f);
            }
        }
    }
}

// Rows written since the counter was last read, counted by triggers on every album table.
int64_t TakeWrites()
{
    vldb::Recordset rs = gDatabase.openRecordset("SELECT n FROM tblBenchWrites");
    const int32_t n = rs.field(0).toInt32();
    rs.edit();
    rs.setField("n", int32_t{0});
    rs.update();
    return n;
}

void InstallWriteCounter()
{
    gDatabase.createTable(vldb::TableDef{
        "tblBenchWrites", {vldb::FieldDef::AutoNumber("ID"), vldb::FieldDef("n", vldb::FieldType::Long)}, {}});
    std::string sql = "INSERT INTO tblBenchWrites (n) VALUES (0);";
    for (const SchemaTable& table : AlbumSchema()) {
        for (const char* op : {"INSERT", "UPDATE", "DELETE"})
            sql += "CREATE TRIGGER bench_" + table.name + "_" + op + " AFTER " + op + " ON " + table.name +
                   " BEGIN UPDATE tblBenchWrites SET n = n + 1; END;";
    }
    RunOnFile(sql);
}

void DropWriteCounter()
{
    std::string sql;
    for (const SchemaTable& table : AlbumSchema()) {
        for (const char* op : {"INSERT", "UPDATE", "DELETE"})
            sql += "DROP TRIGGER bench_" + table.name + "_" + op + ";";
    }
    RunOnFile(sql);
}

void Line(const char* what, double seconds, int64_t writes)
{
    std::printf("  %-58s %9.2f ms  %6lld row writes\n", what, seconds * 1000.0, static_cast<long long>(writes));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    OverrideProgramFolder(folder.path().toStdString());
    gPath = folder.path().toStdString() + "/VLPA.mdb";
    gDatabase = vldb::Database::create(gPath, vldb::AlbumDatabasePassword());
    CreateAlbumTables(gDatabase);
    OpenRecordModules(gDatabase);
    FillNewAlbumDatabase();

    // The big album, and a second page of album 1 with 64 elements.
    const int32_t album = tblAlbumCreate("Big");
    int32_t bigPage = 0;
    {
        AlbumTransaction build;
        const int32_t source = tblSourceImageCreate("photo.jpg", "Pictures");
        for (int32_t p = 1; p <= kPages; ++p) {
            const int32_t page = tblPageCreate(album, p, true);
            for (int32_t z = 1; z <= kPicturesPerPage + kCaptionsPerPage; ++z)
                AddElementRows(page, z, z % 2 == 1, source);
        }
        bigPage = tblPageCreate(kFirstAlbumID, 2, true);
        for (int32_t z = 1; z <= kBigPageElements; ++z)
            AddElementRows(bigPage, z, z % 4 != 0, source);
        build.Commit();
    }
    CloseAlbumDatabaseFile();
    OpenAlbumDatabaseFile();
    // The first load fills what the build left empty (the album's format row and the like).
    gCurrentAlbum = std::make_shared<clsAlbum>();
    gCurrentAlbum->Load(kFirstAlbumID);
    clsAlbum().Load(album);

    std::printf("Album model, %d pages of %d elements (%d pictures, %d captions)\n", kPages,
                kPicturesPerPage + kCaptionsPerPage, kPicturesPerPage, kCaptionsPerPage);
    const double open = bench::TimeBest(5, [&] { clsAlbum().Load(album); });
    const double read = bench::TimeBest(5, [&] { ReadAlbumRows(album); });
    // One page's background element moved to the bottom, then every rebuild of that page.
    gCurrentAlbum = std::make_shared<clsAlbum>();
    gCurrentAlbum->Load(kFirstAlbumID);
    std::shared_ptr<clsPage> page = gCurrentAlbum->PageByOrdinal(2);
    page->PageElementByZOrder(page->PageElementCount())->BackgroundFlag(true);
    const double toBottom = bench::TimeBest(20, [&] { page->BackGroundsToBot(); });
    std::vector<int32_t> ids;
    const int32_t count = tblPageElementFillArray(ids, page->ID());
    const double putZOrders = bench::TimeBest(20, [&] {
        AlbumTransaction t;
        for (int32_t pass : {-1, 1}) {
            for (int32_t i = 1; i <= count; ++i) {
                tblPageElementGoToID(ids[i]);
                tblPageElementPutZOrder(pass * i);
            }
        }
        t.Commit();
    });
    const double readPage = bench::TimeBest(20, [&] {
        for (int32_t i = 1; i <= count; ++i) {
            tblPageElementGoToID(ids[i]);
            tblPageElement.GetValue("ZOrder");
            tblPageElement.GetValue("ElType");
        }
    });

    // Writes, counted in a pass of their own.
    InstallWriteCounter();
    TakeWrites();
    clsAlbum().Load(album);
    const int64_t openWrites = TakeWrites();
    ReadAlbumRows(album);
    const int64_t readWrites = TakeWrites();
    gCurrentAlbum = std::make_shared<clsAlbum>();
    gCurrentAlbum->Load(kFirstAlbumID);
    page = gCurrentAlbum->PageByOrdinal(2);
    TakeWrites();
    page->BackGroundsToBot();
    const int64_t bottomWrites = TakeWrites();
    page.reset();
    DropWriteCounter();

    Line("open the album (clsAlbum.Load)", open, openWrites);
    Line("the same rows read through the record modules", read, readWrites);
    std::printf("  model / record modules: %.2f x\n", open / read);
    std::printf("Background elements to the bottom, %d elements\n", count);
    Line("BackGroundsToBot", toBottom, bottomWrites);
    Line("the same ZOrder writes through the record module", putZOrders, 2 * count);
    Line("the page's element rows read through the record module", readPage, 0);
    CloseAlbumDatabaseFile();
    return 0;
}
