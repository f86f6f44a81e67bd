/*
 * Adds album pages and lists them in order, either as an array of IDs or as a recordset of whole
 * rows. Both listings follow the same rule and must be changed together.
 */
#include "database/tblPage.h"

RecordModule tblPage{"tblPage"};

int32_t tblPageFillArray(std::vector<int32_t>& ids, int32_t albumID)
{
    return tblPage.Trace(tblPage.Member("FillArray"), [&] {
        if (tblPage.ListOwnedRows("ByPageInAlbum", "AlbumID", albumID, 1, ids, [] {}))
            tblPage.Cursor().moveFirst();
        // Slot 0 is unused, so three pages make a size of 4 and a result of 3.
        return static_cast<int32_t>(ids.size()) - 1;
    });
}

// Ordinals 1, 3, 3 give three rows, the equal ones ordered by ID, while 2, 3 give none. The album
// ID is bound twice, once for each placeholder.
vldb::Recordset tblPageSelectAlbumPages(int32_t albumID)
{
    return tblPage.Trace(tblPage.Member("SelectAlbumPages"), [&] {
        // The walk of tblPageFillArray: from ordinal 1 upward in index order, and nothing
        // when no page holds ordinal 1.
        return tblPage.Select("SELECT * FROM tblPage WHERE AlbumID = ? AND Ordinal >= 1 AND EXISTS "
                              "(SELECT 1 FROM tblPage WHERE AlbumID = ? AND Ordinal = 1) ORDER BY Ordinal, ID",
                              {vldb::Value(albumID), vldb::Value(albumID)});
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
