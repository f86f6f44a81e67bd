// Album model: time and row writes of opening a 200-page album of 20 elements a page (ten
// pictures and ten captions, every field set), and of moving background elements to the
// bottom of a 64-element page (as every redraw of such a page does). Beside each figure, in
// the same run on the same file: opening reads the album's, its format's and its pages' rows
// (a page's elements are read when the page is first used), set beside SQLite reading those
// rows on a connection of its own; opening and then using every page is set beside reading
// every row field by field through the record modules; the moves beside writing the same
// ZOrder values through the record module in one transaction. Writes are counted by triggers
// in a separate, untimed pass.

#include <QApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "BenchDatabase.h"
#include "database/tblAlbum.h"
#include "database/tblCaption.h"
#include "database/tblImageClip.h"
#include "database/tblPage.h"
#include "database/tblPageElement.h"
#include "database/tblSourceImage.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "model/AlbumTransaction.h"
#include "model/clsAlbum.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "platform/db/DbPassword.h"
#include "platform/SystemInfo.h"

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

// What opening the album reads, straight from SQLite: the album's row, its caption format's
// row and its pages' rows, every column of each.
class RawAlbumRead {
public:
    explicit RawAlbumRead(const std::string& path) { sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr); }
    ~RawAlbumRead() { sqlite3_close(db_); }
    RawAlbumRead(const RawAlbumRead&) = delete;
    RawAlbumRead& operator=(const RawAlbumRead&) = delete;

    // Answers the number of values read.
    int64_t Read(int32_t albumID, const std::string& formatName)
    {
        int64_t values = 0;
        values += Query("SELECT * FROM tblAlbum WHERE ID = ?", albumID, nullptr);
        values += Query("SELECT * FROM tblCaptionStyleFixed WHERE Name = ?", 0, formatName.c_str());
        values += Query("SELECT * FROM tblPage WHERE AlbumID = ? ORDER BY Ordinal, ID", albumID, nullptr);
        return values;
    }

private:
    int64_t Query(const char* sql, int32_t key, const char* textKey)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (textKey)
            sqlite3_bind_text(st, 1, textKey, -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_int(st, 1, key);
        int64_t values = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(st);
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: sink_ += sqlite3_column_int64(st, c); break;
                case SQLITE_FLOAT: sink_ += int64_t(sqlite3_column_double(st, c)); break;
                case SQLITE_TEXT: text_.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); break;
                default: break;
                }
                ++values;
            }
        }
        sqlite3_finalize(st);
        return values;
    }

    sqlite3* db_ = nullptr;
    int64_t sink_ = 0;
    std::string text_;
};

}  // namespace

int main(int argc, char** argv)
{
    // The program's own heap settings, as it applies them first thing.
    SetHeapThresholds();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    OverrideProgramFolder(folder.path().toStdString());
    gPath = folder.path().toStdString() + "/VLPA.mdb";
    bench::CreateAlbumDatabase(gPath);

    // The big album, and a second page of album 1 with 64 elements.
    const int32_t album = tblAlbumCreate("Big");
    int32_t bigPage = 0;
    {
        AlbumTransaction build;
        const int32_t source = tblSourceImageCreate("photo.jpg", "Pictures");
        bench::AddFilledPages(album, 1, kPages, source, kPicturesPerPage + kCaptionsPerPage);
        bigPage = tblPageCreate(kFirstAlbumID, 2, true);
        for (int32_t z = 1; z <= kBigPageElements; ++z)
            bench::AddElementRows(bigPage, z, z % 4 != 0, source);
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
    const double openAll = bench::TimeBest(5, [&] {
        clsAlbum opened;
        opened.Load(album);
        for (int32_t p = 1; p <= opened.PageCount(); ++p)
            opened.PageByOrdinal(p)->PageElementCount();
    });
    const double read = bench::TimeBest(5, [&] { ReadAlbumRows(album); });
    std::string formatName;
    {
        clsAlbum lite;
        lite.LoadLite(album);
        formatName = lite.FormatName();
    }
    // SQLite on a connection of its own, while the program's is closed (it holds the file).
    CloseAlbumDatabaseFile();
    double raw = 0;
    int64_t rawValues = 0;
    {
        RawAlbumRead reader(gPath);
        raw = bench::TimeBest(20, [&] { rawValues = reader.Read(album, formatName); });
    }
    OpenAlbumDatabaseFile();
    const double openBest = bench::TimeBest(20, [&] { clsAlbum().Load(album); });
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
    gCurrentAlbum.reset();
    bench::InstallWriteCounter(gPath);
    bench::TakeWrites();
    clsAlbum().Load(album);
    const int64_t openWrites = bench::TakeWrites();
    ReadAlbumRows(album);
    const int64_t readWrites = bench::TakeWrites();
    gCurrentAlbum = std::make_shared<clsAlbum>();
    gCurrentAlbum->Load(kFirstAlbumID);
    page = gCurrentAlbum->PageByOrdinal(2);
    bench::TakeWrites();
    page->BackGroundsToBot();
    const int64_t bottomWrites = bench::TakeWrites();
    page.reset();
    gCurrentAlbum.reset();
    bench::DropWriteCounter(gPath);

    bench::WritesLine("open the album (clsAlbum.Load)", open, openWrites);
    std::printf("  %-58s %9.2f ms\n", "open the album and use every page", openAll * 1000.0);
    bench::WritesLine("every row read through the record modules", read, readWrites);
    std::printf("  open and use every page / record modules: %.2f x\n", openAll / read);
    std::printf("album open, %d pages: clsAlbum.Load %.3f ms, SQLite reading its %lld values %.3f ms: %.2fx\n", kPages,
                openBest * 1e3, static_cast<long long>(rawValues), raw * 1e3, openBest / raw);
    std::printf("Background elements to the bottom, %d elements\n", count);
    bench::WritesLine("BackGroundsToBot", toBottom, bottomWrites);
    bench::WritesLine("the same ZOrder writes through the record module", putZOrders, 2 * count);
    bench::WritesLine("the page's element rows read through the record module", readPage, 0);
    CloseAlbumDatabaseFile();
    return 0;
}
