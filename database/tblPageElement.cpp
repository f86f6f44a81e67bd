#include "database/tblPageElement.h"

RecordModule tblPageElement{"tblPageElement"};

int32_t tblPageElementFillArray(std::vector<int32_t>& ids, int32_t pageID)
{
    return tblPageElement.Trace(tblPageElement.Member("FillArray"), [&] {
        vldb::TableCursor& rows = tblPageElement.Cursor();
        // The listed rows come in z-order, so the last one is the highest: the repaired
        // element goes above it even when the z-orders have gaps.
        int32_t highest = 0;
        tblPageElement.ListOwnedRows("ByPageID", "PageID", pageID, 1, ids,
                                     [&] { highest = rows.field("ZOrder").toInt32(); });
        if (ids.size() == 1)
            return 0;
        rows.seek(vldb::Value(pageID), vldb::Value(int32_t{0}));
        if (!rows.noMatch()) {
            ids.push_back(rows.field("ID").toInt32());
            tblPageElement.Write("ZOrder", vldb::Value(highest + 1));
        }
        return static_cast<int32_t>(ids.size()) - 1;
    });
}

int32_t tblPageElementCreate(int32_t pageID, int32_t zOrder, int32_t elType)
{
    return tblPageElement.Trace(tblPageElement.Member("Create"), [&] {
        return tblPageElement.AddRow({{"PageID", pageID}, {"ZOrder", zOrder}, {"ElType", elType}});
    });
}
