#include "database/tblImageFrame.h"

#include "database/AlbumSchema.h"
#include "model/clsImageClip.h"

RecordModule tblImageFrame{"tblImageFrame"};

void tblImageFrameCreateTable(vldb::Database& db)
{
    tblImageFrame.Trace(tblImageFrame.Member("CreateTable"),
                        [&] { db.createTable(AlbumSchemaTable("tblImageFrame").Definition()); });
}

void tblImageFrameCreate(int32_t imageClipID)
{
    tblImageFrame.Trace(tblImageFrame.Member("Create"), [&] {
        tblImageFrame.AddRow({{"ImageClipID", imageClipID},
                              {"Blue", int16_t{128}},
                              {"Green", int16_t{128}},
                              {"Red", int16_t{128}},
                              {"Thickness", int16_t{0}}});
    });
}

void tblImageFrameDuplicate(int32_t newImageClipID, const clsImageClip& source)
{
    tblImageFrame.Trace(tblImageFrame.Member("Duplicate"), [&] {
        tblImageFrame.AddRow({{"ImageClipID", newImageClipID},
                              {"Blue", source.FrameBlue()},
                              {"Green", source.FrameGreen()},
                              {"Red", source.FrameRed()},
                              {"Thickness", source.FrameThickness()}});
    });
}
