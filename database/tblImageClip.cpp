/*
 * Creates, finds and copies the clip rows that tie a picture element to its source image, crop and
 * placement. Each operation leaves the row it worked on current, so the field accessors can follow
 * directly.
 */
#include "database/tblImageClip.h"

RecordModule tblImageClip{"tblImageClip"};

int32_t tblImageClipIDFromPageElementID(int32_t pageElementID)
{
    return tblImageClip.Trace(tblImageClip.Member("IDFromPageElementID"), [&] {
        // The read below relies on this seek having made the element's row current.
        tblImageClip.SeekOrFail("ByPageElementID", pageElementID,
                                "ImageClip Record with PageElementID = " + std::to_string(pageElementID) + " not found.",
                                "IDFromPageElementID");
        return tblImageClip.Read("ID").toInt32();
    });
}

int32_t tblImageClipCreate(int32_t pageElementID)
{
    return tblImageClip.Trace(tblImageClip.Member("Create"), [&] {
        return tblImageClip.AddRow({{"PageElementID", pageElementID},
                                    {"CropHeight", int16_t{1}},
                                    {"CropWidth", int16_t{1}},
                                    {"RenderWidth", int16_t{1}},
                                    {"ShapeNumber", int32_t{0}}});
    });
}

int32_t tblImageClipDuplicate(int32_t sourceID, int32_t newPageElementID)
{
    return tblImageClip.Trace(tblImageClip.Member("Duplicate"), [&] {
        // The copy takes its values from the current row, so the source must be made current
        // first.
        tblImageClipGoToID(sourceID);
        // The position columns are passed apart from the list because they are shifted: a clip at
        // top 1000, left 500 is copied to 1300, 800. A new column must be added to the list to be
        // carried over.
        return tblImageClip.DuplicateCurrentRow(
            "PageElementID", newPageElementID, "RenderTop", "RenderLeft", kDuplicateOffsetTwips,
            {"SourceImageID", "CropTop", "CropLeft", "CropHeight", "CropWidth", "RenderWidth", "BSEffect",
             "BSMagnitude", "Brightness", "Contrast", "Rotate", "FlipV", "FlipH", "MakeGray", "ShapeNumber"});
    });
}
