#include "database/tblCaption.h"

#include "frame/modError.h"

RecordModule tblCaption{"tblCaption"};

int32_t tblCaptionCreate(int32_t pageElementID)
{
    return tblCaption.Trace(tblCaption.Member("Create"),
                            [&] { return tblCaption.AddRow({{"PageElementID", pageElementID}, {"Text", " "}}); });
}

int32_t tblCaptionIDFromPageElementID(int32_t pageElementID)
{
    const std::string member = tblCaption.Member("IDFromPageElementID");
    return tblCaption.Trace(member, [&] {
        vldb::TableCursor& rows = tblCaption.Cursor();
        rows.setIndex("ByPageElementID");
        rows.seek(vldb::Value(pageElementID));
        if (rows.noMatch())
            ErrorHandler(-1, RecordNotFoundText(pageElementID), member);
        return rows.field("ID").toInt32();
    });
}

int32_t tblCaptionDuplicate(int32_t sourceID, int32_t newPageElementID, bool keepPosition)
{
    return tblCaption.Trace(tblCaption.Member("Duplicate"), [&] {
        tblCaptionGoToID(sourceID);
        return tblCaption.DuplicateCurrentRow("PageElementID", newPageElementID, "Top", "Left",
                                              keepPosition ? 0.0 : kDuplicateOffsetTwips, {"CaptionStyleID", "Text"});
    });
}
