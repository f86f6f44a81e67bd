/*
 * Creates, finds and copies caption rows; each function leaves the row it returns the ID of as the
 * current one.
 */
#include "database/tblCaption.h"

RecordModule tblCaption{"tblCaption"};

int32_t tblCaptionCreate(int32_t pageElementID)
{
    return tblCaption.Trace(tblCaption.Member("Create"),
                            [&] { return tblCaption.AddRow({{"PageElementID", pageElementID}, {"Text", " "}}); });
}

int32_t tblCaptionIDFromPageElementID(int32_t pageElementID)
{
    return tblCaption.Trace(tblCaption.Member("IDFromPageElementID"), [&] {
        // The text names the element's ID, not a caption's.
        tblCaption.SeekOrFail("ByPageElementID", pageElementID, RecordNotFoundText(pageElementID),
                              "IDFromPageElementID");
        return tblCaption.Read("ID").toInt32();
    });
}

int32_t tblCaptionDuplicate(int32_t sourceID, int32_t newPageElementID, bool keepPosition)
{
    return tblCaption.Trace(tblCaption.Member("Duplicate"), [&] {
        // DuplicateCurrentRow copies whatever row is current, so the source must be made current
        // first.
        tblCaptionGoToID(sourceID);
        // A source at Top 1000 and Left 500 gives a copy at 1300 and 800, or at 1000 and 500 with
        // keepPosition.
        return tblCaption.DuplicateCurrentRow("PageElementID", newPageElementID, "Top", "Left",
                                              keepPosition ? 0.0 : kDuplicateOffsetTwips, {"CaptionStyleID", "Text"});
    });
}
