// The album copy's element stage: a page's elements with the caption, picture, frame and
// picture-file rows they own, a missing row replaced by a placeholder and counted.

#include "utilities/VLCopyRows.h"

#include <QDateTime>
#include <QLocale>

#include "frame/modCallStack.h"
#include "utilities/ListsAndNames.h"

namespace vlcopy {

// Runs five queries with the same condition and parameters, so pages must be written against the
// alias e and its placeholders must match params. Elements keep all their rows, sorted by page and
// ZOrder; the other four keep one row per owner, so a second clip or caption of the same element
// is not copied. Each set is looked up by its parent's source ID.
OwnedRows::OwnedRows(Database& src, const std::string& pages, const std::vector<Value>& params)
    : elements(Select(src, "SELECT e.* FROM tblPageElement e WHERE " + pages + " ORDER BY e.PageID, e.ZOrder, e.ID",
                      params),
               "PageID", RowsByOwner::Keep::All),
      clips(Select(src,
                   "SELECT c.* FROM tblImageClip c JOIN tblPageElement e ON e.ID = c.PageElementID WHERE " + pages,
                   params),
            "PageElementID", RowsByOwner::Keep::LastByID),
      frames(Select(src,
                    "SELECT f.* FROM tblImageFrame f JOIN tblImageClip c ON c.ID = f.ImageClipID "
                    "JOIN tblPageElement e ON e.ID = c.PageElementID WHERE " + pages,
                    params),
             "ImageClipID", RowsByOwner::Keep::LastByID),
      captions(Select(src,
                      "SELECT c.* FROM tblCaption c JOIN tblPageElement e ON e.ID = c.PageElementID WHERE " + pages,
                      params),
               "PageElementID", RowsByOwner::Keep::LastByID),
      extras(Select(src,
                    "SELECT x.* FROM tblCaptionExtra x JOIN tblCaption c ON c.ID = x.CaptionID "
                    "JOIN tblPageElement e ON e.ID = c.PageElementID WHERE " + pages,
                    params),
             "CaptionID", RowsByOwner::Keep::LastByID)
{
}

}  // namespace vlcopy

using namespace vlcopy;

namespace {

// Looks up the source rows first, then writes from parent to child: the picture-file row, the clip
// that points to it, and the frame that points to the clip. A placeholder is written for each
// missing row, so the new element always gets a clip and a frame.
void CopyPicture(CopySession& s, OwnedRows& owned, int32_t elementID, int32_t newElementID,
                 int32_t& errorCount)
{
    s.marker = "Set aRSClipQIn";
    const Recordset* clip = owned.clips.Find(elementID);
    // With no clip, both IDs stay -1 and the lookups below normally find nothing either. One
    // missing clip then counts three errors: the clip, its frame and its picture file.
    int32_t clipID = -1, sourceImageID = -1;
    if (clip) {
        clipID = clip->field("ID").toInt32();
        sourceImageID = LongOf(clip->field("SourceImageID"), -1);
    } else {
        ++errorCount;
    }
    s.marker = "Set aRSFrameQIn";
    const Recordset* frame = owned.frames.Find(clipID);
    if (!frame)
        ++errorCount;
    s.marker = "Set aRSSourceImageQIn";
    const int32_t dstImageID = RobotIn(s, sourceImageID, errorCount);
    const std::string image = std::to_string(dstImageID);
    const std::string element2 = std::to_string(newElementID);
    int32_t newClipID;
    // The placeholder clip still gets a real image ID, because RobotIn returns a repair row when
    // it has no source row.
    if (!clip)
        newClipID = s.out("tblImageClip").make(
            {{"PageElementID", element2}, {"SourceImageID", image}, {"ShapeNumber", "0"}});
    else
        newClipID = s.out("tblImageClip").copy(*clip, {{"PageElementID", element2}, {"SourceImageID", image}});
    const std::string clip2 = std::to_string(newClipID);
    if (!frame)
        s.out("tblImageFrame").make(
            {{"ImageClipID", clip2}, {"Red", "0"}, {"Green", "0"}, {"Blue", "0"}, {"Thickness", "0"}});
    else
        s.out("tblImageFrame").copy(*frame, {{"ImageClipID", clip2}});
}

// Writes the caption before its extra row, which needs the new caption ID. A missing caption
// leaves captionID at -1, so its extra row is normally not found either and two errors are
// counted, with a placeholder for each.
void CopyCaption(CopySession& s, OwnedRows& owned, int32_t elementID, int32_t newElementID,
                 int32_t& errorCount)
{
    s.marker = "Set aRSCapQIn";
    const Recordset* caption = owned.captions.Find(elementID);
    int32_t captionID = -1;
    if (caption)
        captionID = caption->field("ID").toInt32();
    else
        ++errorCount;
    const std::string element2 = std::to_string(newElementID);
    int32_t newCaptionID;
    if (!caption)
        newCaptionID = s.out("tblCaption").make(
            {{"PageElementID", element2}, {"Text", MakeDate("Dummy Record", UtilitiesNow())}});
    else
        newCaptionID = s.out("tblCaption").copy(*caption, {{"PageElementID", element2}});
    s.marker = "Set aRSCapEQIn";
    const std::string caption2 = std::to_string(newCaptionID);
    if (const Recordset* extra = owned.extras.Find(captionID)) {
        s.out("tblCaptionExtra").copy(*extra, {{"CaptionID", caption2}});
    } else {
        ++errorCount;
        s.out("tblCaptionExtra").make({{"CaptionID", caption2}, {"Alignment", "1"}});
    }
}

// A picture-file row; its name and notes stay Null when the source's are.
struct ImageRow {
    Value name;
    std::string fileName, path;
    Value notes;
};

// One reading of the clock serves both the file name and the notes, so the two agree. The path is
// left empty for RobotIn to fill, with the override folder or a single blank.
ImageRow RepairRow()
{
    const QDateTime now = UtilitiesNow();
    return {Value("Record Repair"), MakeDate("Record", now) + "Repair.jpg", std::string(),
            Value("Record Repair " + QLocale::system().toString(now, QLocale::ShortFormat).toStdString())};
}

}  // namespace

namespace vlcopy {

// Copies the elements of one page from the rows already loaded in owned, each followed by its
// picture or caption rows. The session carries the output tables and the known pictures from page
// to page.
int32_t CopyElementsIn(CopySession& s, OwnedRows& owned, int32_t srcPageID, int32_t newPageID,
                       int32_t& errorCount)
{
    TraceScope trace("modVLUtilities.VLCopyPEs");
    // The marker names the step being worked on. It is cleared here so that an early failure does
    // not report a step of the previous page.
    s.marker.clear();
    try {
        const int32_t count = owned.elements.Count(srcPageID);
        s.marker = "Set aRSPEQIn";
        // A page without elements is no error, and none of the output tables below is asked for.
        if (count == 0)
            return 0;
        s.out("tblPageElement", "Set aRSPETOut");
        s.out("tblCaption", "Set aRSCapTOut");
        s.out("tblCaptionExtra", "Set aRSCapETOut");
        s.out("tblImageClip", "Set aRSClipTOut");
        s.out("tblImageFrame", "Set aRSFrameTOut");
        PositionCounter positions{1, errorCount};
        int32_t handled = 0;
        const std::string page2 = std::to_string(newPageID);
        for (int32_t i = 0; i < count; ++i) {
            Recordset& elements = *owned.elements.Find(srcPageID, i);
            positions.row(LongOf(elements.field("ZOrder"), 0));
            // Counted before the copy because it is also the new ZOrder. Source values 2, 5, 5
            // become 1, 2, 3, while the position counter judges the original values.
            ++handled;
            const int32_t newElementID = s.out("tblPageElement")
                                             .copy(elements, {{"PageID", page2}, {"ZOrder", std::to_string(handled)}});
            // Types 1 and 101 own picture rows, 2 and 102 own caption rows. For another type the
            // element row itself is still copied, without dependent rows, and one error is
            // counted.
            const int32_t type = LongOf(elements.field("ElType"), 0);
            const int32_t elementID = elements.field("ID").toInt32();
            if (type == 1 || type == 101)
                CopyPicture(s, owned, elementID, newElementID, errorCount);
            else if (type == 2 || type == 102)
                CopyCaption(s, owned, elementID, newElementID, errorCount);
            else
                ++errorCount;
        }
        return handled;
    } catch (const CopyError&) {
        // A CopyError already has its text, so it passes unchanged. This handler must stay ahead
        // of the next one, which would catch it too and wrap it a second time.
        throw;
    } catch (const VLError& e) {
        throw CopyError(e, DatabasesText(s.src, s.dst) + " ES=" + s.marker);
    }
}

// Finds or writes the destination row in three steps: the pictures this session already knows,
// then a destination row of the same folder and file name, then a new row.
int32_t RobotIn(CopySession& s, int32_t sourceImageID, int32_t& errorCount)
{
    TraceScope trace("modVLUtilities.ImageSourceCopyRobot");
    if (const auto known = s.images.find(sourceImageID); known != s.images.end()) {
        // A missing picture counts again each time it is used, though its repair row is written
        // once: three elements that point to it give three errors and one row.
        if (known->second.second)
            ++errorCount;
        return known->second.first;
    }
    Recordset rs = Select(s.src, "SELECT Name, FileName, Path, Notes FROM tblSourceImage WHERE ID = ?", {sourceImageID});
    ImageRow row;
    const bool missing = !(rs.recordCount() > 0 && IsBareFileName(TextOf(rs.field(1))));
    if (!missing) {
        row = {rs.field(0), TextOf(rs.field(1)), TextOf(rs.field(2)), rs.field(3)};
    } else {
        ++errorCount;
        row = RepairRow();
    }
    // Both ways out below go through this, so that the next element with the same picture needs no
    // query and the missing flag is kept with the ID.
    const auto remember = [&](int32_t id) {
        s.images[sourceImageID] = {id, missing};
        return id;
    };
    // Applied before the search, so the reuse test compares the folder that will be stored. It
    // covers repair rows as well.
    if (!s.folderOverride.empty())
        row.path = s.folderOverride;
    // An empty folder is stored as one blank. The change must come before the search, or a row
    // written earlier with the blank would not be found and a duplicate would be added.
    if (row.path.empty())
        row.path = " ";
    Recordset found = Select(s.dst, "SELECT ID FROM tblSourceImage WHERE Path = ? AND FileName = ? ORDER BY ID",
                             {row.path, row.fileName});
    // With several matches the lowest ID is taken. The reused row keeps its own name and notes;
    // those of the source are not carried over.
    if (found.recordCount() > 0)
        return remember(found.field(0).toInt32());
    vldb::TableCursor& images = s.table("tblSourceImage");
    images.addNew();
    for (const auto& [field, value] : {std::pair<const char*, Value>{"Name", row.name}, {"FileName", Value(row.fileName)},
                                      {"Path", Value(row.path)}, {"Notes", row.notes}}) {
        // The fields are set one at a time so that a refused value can be reported with its field.
        // Other failures are thrown on unchanged.
        try {
            images.setField(field, value);
        } catch (const VLError& e) {
            if (!IsValueRefusal(e.number))
                throw;
            // Named by the picture and the field: the user can find and mend the picture.
            throw CopyError(VLError(e.number, "The picture \"" + row.fileName + "\" (picture " +
                                                  std::to_string(sourceImageID) + ") does not fit the field " + field +
                                                  " of tblSourceImage: " + e.description,
                                    e.source),
                            "");
        }
    }
    images.update();
    // The cursor must be moved onto the row just added before its ID can be read.
    images.moveToLastModified();
    const int32_t id = images.field("ID").toInt32();
    LetEventsRun();
    return remember(id);
}

}  // namespace vlcopy

int32_t ImageSourceCopyRobot(Database& src, Database& dst, int32_t sourceImageID, const std::string& folderOverride,
                             int32_t& errorCount)
{
    // The session lives for this call only, so no picture is remembered from one call to the next;
    // a second call finds the row again by folder and file name.
    CopySession s(src, dst, folderOverride);
    return RobotIn(s, sourceImageID, errorCount);
}

int32_t VLCopyPEs(int32_t srcPageID, int32_t newPageID, Database& src, Database& dst, int32_t& errorCount,
                  const std::string& folderOverride)
{
    CopySession s(src, dst, folderOverride);
    // Loads the rows of this one page, where VLCopyPages loads those of all its pages at once and
    // shares a single session among them.
    OwnedRows owned(src, "e.PageID = ?", {srcPageID});
    return CopyElementsIn(s, owned, srcPageID, newPageID, errorCount);
}
