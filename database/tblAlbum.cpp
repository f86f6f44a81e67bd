/*
 * Adds album rows and lists the ones not marked deleted, both through the module's one shared
 * cursor. Either call therefore changes which row is current for all other users of tblAlbum.
 */
#include "database/tblAlbum.h"

RecordModule tblAlbum{"tblAlbum"};

int32_t tblAlbumCreate(const std::string& name)
{
    return tblAlbum.Trace(tblAlbum.Member("Create"), [&] {
        const QDateTime created = QDateTime::currentDateTime();
        // The clock is read twice, so the two dates of a new album can differ slightly.
        const QDateTime modified = QDateTime::currentDateTime();
        return tblAlbum.AddRow({{"Name", name},
                                {"WhenCreated", created},
                                {"WhenModified", modified},
                                {"Notes", ""},
                                {"DefBgTransparent", false},
                                {"DefBgRed", int16_t{255}},
                                {"DefBgGreen", int16_t{255}},
                                {"DefBgBlue", int16_t{255}},
                                {"DefCaptionStyleID", int32_t{-1}},
                                {"DefPageNumber", int32_t{1}}});
    });
}

void tblAlbumFillList(std::vector<ListItem>& list)
{
    tblAlbum.Trace(tblAlbum.Member("FillList"), [&] {
        list.clear();
        vldb::TableCursor& rows = tblAlbum.Cursor();
        // The walk ends on the first row by ID, deleted or not; a caller that needs its earlier
        // row must go back to it.
        tblAlbum.ForEachRow("ByID", [&] {
            const vldb::Value deleted = rows.field("IsDeleted");
            if (!deleted.isNull() && !deleted.toBool())
                list.push_back({rows.field("Name").toString(), rows.field("ID").toInt32()});
        });
    });
}
