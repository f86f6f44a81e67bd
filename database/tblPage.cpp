#include "database/tblPage.h"

RecordModule tblPage{"tblPage"};

int32_t tblPageFillArray(std::vector<int32_t>& ids, int32_t albumID)
{
    return tblPage.Trace(tblPage.Member("FillArray"), [&] {
        vldb::TableCursor& rows = tblPage.Cursor();
        rows.setIndex("ByPageInAlbum");
        ids.assign(1, 0);
        rows.seek(vldb::Value(albumID), vldb::Value(int32_t{1}));
        if (rows.noMatch())
            return 0;
        const vldb::Value album(albumID);
        for (;;) {
            ids.push_back(rows.field("ID").toInt32());
            rows.moveNext();
            if (rows.eof()) {
                rows.moveFirst();
                break;
            }
            if (!(rows.field("AlbumID") == album))
                break;
        }
        return static_cast<int32_t>(ids.size()) - 1;
    });
}

int32_t tblPageCreate(int32_t albumID, int32_t ordinal, bool isPortrait)
{
    return tblPage.Trace(tblPage.Member("Create"), [&] {
        return tblPage.AddRow({{"AlbumID", albumID},
                               {"Ordinal", ordinal},
                               {"BgRed", int16_t{127}},
                               {"BgGreen", int16_t{127}},
                               {"BgBlue", int16_t{255}},
                               {"BgTransparent", true},
                               {"IsPortrait", isPortrait}});
    });
}
