/*
 * Copies, deletes and describes the pages and elements of an album as rows of its database. The
 * three changing routines work in a lambda given to RunInTransaction and answer -1 unless it was
 * stored. Inside, reads are SQL snapshots, while changes go through table cursors that seek on a
 * named index. Both deletions pass an element through PEDetails before its own row goes, since
 * PEDetails needs that row's type to find what hangs on it. The copy's arithmetic relies on
 * ordinals running 1..n without gaps, which the page deletion restores.
 */
#include "utilities/PageRows.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QString>

#include <cmath>
#include <optional>

#include "frame/modCallStack.h"
#include "utilities/BundleFiles.h"
#include "utilities/ListsAndNames.h"
#include "utilities/VLCopyAlbum.h"

namespace {

using vldb::Database;
using vldb::Recordset;
using vldb::RecordsetType;
using vldb::TableCursor;
using vldb::Value;

// While the copies of one run are moved to their place they carry ordinals from here down,
// above every ordinal in use.
constexpr int32_t kParkedOrdinal = 99999;

// DeletePageWithElements rewrites Ordinal while it walks a result sorted by Ordinal, so it depends
// on this being a snapshot and not a live set.
Recordset Select(Database& db, const std::string& sql, const std::vector<Value>& params)
{
    return db.openRecordset(sql, params, RecordsetType::Snapshot);
}

int32_t PageCount(Database& db, int32_t albumID)
{
    return Select(db, "SELECT ID FROM tblPage WHERE AlbumID = ?", {albumID}).recordCount();
}

// A missing album or a null number answers 0, which sets off neither adjustment below: 0 is never
// above an insertion point, and never equals the page count of an album that has a page to delete.
int32_t DefPageNumber(Database& db, int32_t albumID)
{
    Recordset rs = Select(db, "SELECT DefPageNumber FROM tblAlbum WHERE ID = ?", {albumID});
    return rs.eof() || rs.field(0).isNull() ? 0 : rs.field(0).toInt32();
}

void PutDefPageNumber(Database& db, int32_t albumID, int32_t page)
{
    TableCursor albums = db.openTable("tblAlbum");
    albums.setIndex("ByID");
    albums.seek(Value(albumID));
    if (albums.noMatch())
        return;
    albums.edit();
    albums.setField("DefPageNumber", Value(page));
    albums.update();
}

// Moves the page of the album at ordinal `from` to ordinal `to`; false when there is none.
bool MovePage(TableCursor& pages, int32_t albumID, int32_t from, int32_t to)
{
    // The two-part key needs the caller to have set the ByPageInAlbum index on the cursor.
    pages.seek(Value(albumID), Value(from));
    if (pages.noMatch())
        return false;
    pages.edit();
    pages.setField("Ordinal", Value(to));
    pages.update();
    return true;
}

bool DeleteRow(Database& db, const std::string& table, int32_t id)
{
    TableCursor t = db.openTable(table);
    t.setIndex("ByID");
    t.seek(Value(id));
    if (t.noMatch())
        return false;
    t.deleteRow();
    return true;
}

// The last row of a look-up by owner, as a seek on the owner's index finds it: its ID, or 0.
int32_t OwnedRow(Database& db, const std::string& table, const std::string& owner, int32_t ownerID)
{
    Recordset rs = Select(db, "SELECT ID FROM " + table + " WHERE " + owner + " = ? ORDER BY ID", {ownerID});
    if (rs.eof())
        return 0;
    // Rows come in ID order, so an owner with rows 5 and 9 gives 9.
    rs.moveLast();
    return rs.field(0).toInt32();
}

void LetEventsRun()
{
    // The check lets the row work run in a process that has no Qt application object.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

std::string Text(const Value& v)
{
    return v.isNull() ? std::string() : v.toString();
}

}  // namespace

std::string ElTypeName(int32_t elType)
{
    switch (elType) {
    case 1:
    case 101: return "Photo";
    case 2:
    case 102: return "Caption";
    default: return {};
    }
}

// Follows the chain from the element to its clip, source and frame, or to its caption and extra,
// gathering text on the way. A missing clip or caption ends it at once, because the next rows are
// found through that row; a missing source, file, frame or extra just adds a remark. Other types
// give an empty text and delete nothing.
std::string PEDetails(Database& db, int32_t elementID, bool deleteRows)
{
    TraceScope trace("frmRepairs.PEDetails");
    {
        Recordset el = Select(db, "SELECT ElType FROM tblPageElement WHERE ID = ?", {elementID});
        const int32_t type = el.eof() || el.field(0).isNull() ? 0 : el.field(0).toInt32();
        std::string text;
        if (type == 1 || type == 101) {
            const int32_t clipID = OwnedRow(db, "tblImageClip", "PageElementID", elementID);
            if (clipID == 0)
                return std::string("** Missing Clip");
            Recordset clip = Select(db, "SELECT SourceImageID FROM tblImageClip WHERE ID = ?", {clipID});
            // Taken before the clip row can be deleted, as the source look-up below still needs
            // it.
            const Value sourceID = clip.field(0);
            if (deleteRows)
                DeleteRow(db, "tblImageClip", clipID);
            Recordset source = Select(db, "SELECT Path, FileName FROM tblSourceImage WHERE ID = ?",
                                      {sourceID.isNull() ? Value(int32_t(0)) : sourceID});
            if (source.eof()) {
                text = "**Missing Source";
            } else {
                const std::string folder = Text(source.field(0));
                const std::string file = Text(source.field(1));
                // The folder as the album program resolves it: blank is the program folder, a
                // relative one lies under it.
                const std::optional<std::string> picture = PictureFileOf(folder, file);
                text = NamedFile(folder, file) + " ";
                if (picture && FileExistsNotBlank(*picture))
                    text += " Size=" + std::to_string(FileSizeInKB(*picture)) + "KB ";
                else
                    text += "** Missing File";
            }
            // The frame hangs on the clip, not on the element; clipID still finds it after the
            // clip row has gone.
            const int32_t frameID = OwnedRow(db, "tblImageFrame", "ImageClipID", clipID);
            if (frameID == 0)
                text += "**Missing Frame";
            else if (deleteRows)
                DeleteRow(db, "tblImageFrame", frameID);
        } else if (type == 2 || type == 102) {
            const int32_t captionID = OwnedRow(db, "tblCaption", "PageElementID", elementID);
            if (captionID == 0)
                return std::string("** Missing Caption");
            // The text has to be read before the caption row is deleted.
            text = ShortenText(Text(Select(db, "SELECT Text FROM tblCaption WHERE ID = ?", {captionID}).field(0)));
            if (deleteRows)
                DeleteRow(db, "tblCaption", captionID);
            const int32_t extraID = OwnedRow(db, "tblCaptionExtra", "CaptionID", captionID);
            if (extraID == 0)
                text += "** Missing Extra";
            else if (deleteRows)
                DeleteRow(db, "tblCaptionExtra", extraID);
        }
        return text;
    }
}

int32_t CopyPagesToPlace(CallingWindow& window, Database& db, int32_t srcAlbumID, int32_t dstAlbumID,
                         int32_t firstOrdinal, int32_t lastOrdinal, int32_t insertAfter, int32_t& errorCount)
{
    int32_t copied = 0;
    if (firstOrdinal > lastOrdinal)
        firstOrdinal = lastOrdinal;
    const bool stored = RunInTransaction(window, db, "The page copy", [&] {
        const int32_t n = PageCount(db, dstAlbumID);
        // With n = 5, an insertAfter of -1 or 8 gives p = 5, while 2 stays 2.
        const int32_t p = insertAfter < 0 || insertAfter > n ? n : insertAfter;
        const int32_t d = DefPageNumber(db, dstAlbumID);
        // n, p and d are fixed before this call, which adds the copies behind page n, at ordinals
        // n + 1 to n + c.
        const int32_t c = VLCopyPages(window, srcAlbumID, dstAlbumID, db, db, firstOrdinal, lastOrdinal, n,
                                      errorCount, "");
        if (p != n && c > 0) {
            // Park the copies above every ordinal in use, move the pages after p up by c, then
            // bring the copies down behind p: no two pages share an ordinal at any moment.
            TableCursor pages = db.openTable("tblPage");
            pages.setIndex("ByPageInAlbum");
            // For n = 5, p = 2, c = 2: copies 7 and 6 go to 99999 and 99998, pages 5, 4 and 3 go
            // to 7, 6 and 5, then the copies come down to 4 and 3.
            for (int32_t k = c; k >= 1; --k)
                MovePage(pages, dstAlbumID, n + k, kParkedOrdinal - c + k);
            // Runs from the top down so that j + c is free; upwards, page 3 would land on 5 while
            // page 5 was still there.
            for (int32_t j = n; j > p; --j)
                MovePage(pages, dstAlbumID, j, j + c);
            for (int32_t k = c; k >= 1; --k)
                MovePage(pages, dstAlbumID, kParkedOrdinal - c + k, p + k);
        }
        // In that example a remembered page 4 becomes 6, the same page at its new ordinal.
        if (d > p)
            PutDefPageNumber(db, dstAlbumID, d + c);
        copied = c;
        return true;
    });
    return stored ? copied : -1;
}

int32_t DeletePageWithElements(CallingWindow& window, Database& db, int32_t albumID, int32_t ordinal)
{
    int32_t deleted = 0;
    const bool stored = RunInTransaction(window, db, "The deletion", [&] {
        Recordset page =
            Select(db, "SELECT ID FROM tblPage WHERE AlbumID = ? AND Ordinal = ? ORDER BY ID", {albumID, ordinal});
        if (page.eof())
            return false;
        const int32_t n = PageCount(db, albumID);
        const int32_t d = DefPageNumber(db, albumID);
        const int32_t pageID = page.field(0).toInt32();
        // The IDs are gathered first, so the deletions and the events run between them do not
        // disturb the walk.
        std::vector<int32_t> elements;
        for (Recordset el = Select(db, "SELECT ID FROM tblPageElement WHERE PageID = ? ORDER BY ZOrder, ID", {pageID});
             !el.eof(); el.moveNext())
            elements.push_back(el.field(0).toInt32());
        for (int32_t id : elements) {
            // Must come before the element row is deleted: without that row the type reads as 0,
            // and the clip or caption rows would stay behind.
            PEDetails(db, id, true);
            deleted += DeleteRow(db, "tblPageElement", id) ? 1 : 0;
            LetEventsRun();
        }
        DeleteRow(db, "tblPage", pageID);
        int32_t k = 0;
        TableCursor pages = db.openTable("tblPage");
        pages.setIndex("ByID");
        // Closes the gap: ordinals 1, 3, 4 become 1, 2, 3. Going upwards, a page keeps its number
        // or takes one already vacated.
        for (Recordset rest = Select(db, "SELECT ID FROM tblPage WHERE AlbumID = ? ORDER BY Ordinal, ID", {albumID});
             !rest.eof(); rest.moveNext()) {
            pages.seek(rest.field(0));
            pages.edit();
            pages.setField("Ordinal", Value(++k));
            pages.update();
        }
        // Both values date from before the deletion. With 4 pages and d = 4 the album now ends at
        // 3, so d becomes 3; a lower d is still in range. Deleting a sole page that was remembered
        // stores 0.
        if (d == n)
            PutDefPageNumber(db, albumID, d - 1);
        return true;
    });
    return stored ? deleted : -1;
}

int32_t DeleteElements(CallingWindow& window, Database& db, const std::vector<int32_t>& doomed,
                       const std::vector<int32_t>& kept)
{
    int32_t deleted = 0;
    const bool stored = RunInTransaction(window, db, "The deletion", [&] {
        for (int32_t id : doomed) {
            PEDetails(db, id, true);
            // Counts rows really deleted, so an ID without a row, or one listed a second time,
            // adds nothing.
            deleted += DeleteRow(db, "tblPageElement", id) ? 1 : 0;
            LetEventsRun();
        }
        TableCursor elements = db.openTable("tblPageElement");
        elements.setIndex("ByID");
        int32_t k = 0;
        for (int32_t id : kept) {
            // Counted before the seek, so a kept ID without a row leaves its number unused: 7, 8,
            // 9 with 8 absent get 1, -, 3.
            ++k;
            elements.seek(Value(id));
            if (elements.noMatch())
                continue;
            elements.edit();
            elements.setField("ZOrder", Value(k));
            elements.update();
        }
        return true;
    });
    return stored ? deleted : -1;
}
