/*
 * Creates the frame table from the album schema and adds frame rows, either with default values or
 * with those a clip holds in memory.
 */
#include "database/tblImageFrame.h"

#include "database/AlbumSchema.h"

RecordModule tblImageFrame{"tblImageFrame"};

void tblImageFrameCreateTable(vldb::Database& db)
{
    // The definition comes from the shared schema, so columns and indexes are changed there.
    tblImageFrame.Trace(tblImageFrame.Member("CreateTable"),
                        [&] { db.createTable(AlbumSchemaTable("tblImageFrame").Definition()); });
}

void tblImageFrameCreate(int32_t imageClipID)
{
    tblImageFrame.Trace(tblImageFrame.Member("Create"), [&] {
        // With thickness 0 the grey is stored but no frame shows.
        tblImageFrame.AddRow({{"ImageClipID", imageClipID},
                              {"Blue", int16_t{128}},
                              {"Green", int16_t{128}},
                              {"Red", int16_t{128}},
                              {"Thickness", int16_t{0}}});
    });
}

void tblImageFrameDuplicate(int32_t newImageClipID, const ImageFrameValues& source)
{
    tblImageFrame.Trace(tblImageFrame.Member("Duplicate"), [&] {
        // The values come from memory, so the source clip's own frame row need not exist or be
        // current.
        tblImageFrame.AddRow({{"ImageClipID", newImageClipID},
                              {"Blue", source.blue},
                              {"Green", source.green},
                              {"Red", source.red},
                              {"Thickness", source.thickness}});
    });
}
