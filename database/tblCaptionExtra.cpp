/*
 * Adds a caption's format row; AddRow sets only the owner and UseStyle.
 */
#include "database/tblCaptionExtra.h"

RecordModule tblCaptionExtra{"tblCaptionExtra"};

void tblCaptionExtraCreate(int32_t captionID)
{
    tblCaptionExtra.Trace(tblCaptionExtra.Member("Create"),
                          [&] { tblCaptionExtra.AddRow({{"CaptionID", captionID}, {"UseStyle", false}}); });
}
