#pragma once
// Shared pieces of the benchmarks that count row writes of the album database: a new album
// database, page elements with every row an element has, and a write counter that triggers
// on every album table keep.

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "database/AlbumSchema.h"
#include "database/SchemaUpgrade.h"
#include "database/tblCaption.h"
#include "database/tblCaptionExtra.h"
#include "database/tblImageClip.h"
#include "database/tblImageFrame.h"
#include "database/tblPage.h"
#include "database/tblPageElement.h"
#include "frame/modCommonDB.h"
#include "model/NewAlbumDatabase.h"
#include "platform/db/DbPassword.h"

namespace bench {

// A new album database at the path (its tables, settings row and first album), open with
// its record modules.
inline void CreateAlbumDatabase(const std::string& path)
{
    gDatabase = vldb::Database::create(path, vldb::AlbumDatabasePassword());
    CreateAlbumTables(gDatabase);
    OpenRecordModules(gDatabase);
    FillNewAlbumDatabase();
}

// A picture element's crop height in pixels and drawn width in twips.
struct PictureRowSize {
    int32_t cropHeight = 300;
    double renderWidth = 2880.0;
};

// A picture or caption element at z with every row an element has and every field set, so
// that loading it writes nothing.
inline void AddElementRows(int32_t pageID, int32_t z, bool picture, int32_t sourceID, PictureRowSize size = {})
{
    const int32_t element = tblPageElementCreate(pageID, z, picture ? 1 : 2);
    if (picture) {
        const int32_t clip = tblImageClipCreate(element);
        for (const auto& [field, value] : std::vector<std::pair<const char*, vldb::Value>>{
                 {"SourceImageID", sourceID}, {"CropTop", int32_t{0}}, {"CropLeft", int32_t{0}},
                 {"CropHeight", size.cropHeight}, {"CropWidth", int32_t{400}}, {"RenderTop", 1000.0 + z},
                 {"RenderLeft", 1000.0}, {"RenderWidth", size.renderWidth}, {"Rotate", int32_t{0}},
                 {"BSEffect", int32_t{0}}, {"BSMagnitude", 0.0}, {"Brightness", 0.0}, {"Contrast", 0.0},
                 {"FlipH", false}, {"FlipV", false}, {"MakeGray", false}, {"ShapeNumber", int32_t{0}}})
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

// Pages at ordinals from..to of the album, each of `elements` elements with every row set:
// pictures of the source at odd z, captions at even z.
inline void AddFilledPages(int32_t albumID, int32_t from, int32_t to, int32_t sourceID, int32_t elements = 20)
{
    for (int32_t p = from; p <= to; ++p) {
        const int32_t page = tblPageCreate(albumID, p, true);
        for (int32_t z = 1; z <= elements; ++z)
            AddElementRows(page, z, z % 2 == 1, sourceID);
    }
}

// SQL run on the album database file over a connection of its own: the record modules and
// the program's connection are closed meanwhile and opened again after. Model objects
// loaded before do not outlive it.
inline void RunOnAlbumFile(const std::string& path, const std::string& sql)
{
    CloseRecordModules();
    gDatabase.close();
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    char* error = nullptr;
    if (sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
        std::fprintf(stderr, "%s\n", error ? error : "?");
    sqlite3_free(error);
    sqlite3_close(raw);
    gDatabase = vldb::Database::open(path, vldb::AlbumDatabasePassword());
    OpenRecordModules(gDatabase);
}

// Every row inserted, updated or deleted in an album table from now on is counted in the
// table tblBenchWrites, by triggers.
inline void InstallWriteCounter(const std::string& path)
{
    gDatabase.createTable(vldb::TableDef{
        "tblBenchWrites", {vldb::FieldDef::AutoNumber("ID"), vldb::FieldDef("n", vldb::FieldType::Long)}, {}});
    std::string sql = "INSERT INTO tblBenchWrites (n) VALUES (0);";
    for (const SchemaTable& table : AlbumSchema())
        for (const char* op : {"INSERT", "UPDATE", "DELETE"})
            sql += "CREATE TRIGGER bench_" + table.name + "_" + op + " AFTER " + op + " ON " + table.name +
                   " BEGIN UPDATE tblBenchWrites SET n = n + 1; END;";
    RunOnAlbumFile(path, sql);
}

// The counting ends (the count table stays).
inline void DropWriteCounter(const std::string& path)
{
    std::string sql;
    for (const SchemaTable& table : AlbumSchema())
        for (const char* op : {"INSERT", "UPDATE", "DELETE"})
            sql += "DROP TRIGGER bench_" + table.name + "_" + op + ";";
    RunOnAlbumFile(path, sql);
}

// Rows written since the counter was last read.
inline int64_t TakeWrites()
{
    vldb::Recordset rs = gDatabase.openRecordset("SELECT n FROM tblBenchWrites");
    const int32_t n = rs.field(0).toInt32();
    rs.edit();
    rs.setField("n", int32_t{0});
    rs.update();
    return n;
}

// One line of figures: what was measured, its best time and its row writes.
inline void WritesLine(const char* what, double seconds, int64_t writes)
{
    std::printf("  %-58s %9.2f ms  %6lld row writes\n", what, seconds * 1000.0, static_cast<long long>(writes));
}

}  // namespace bench
