// The album copy's album and page stages, and the one transaction an album copy is stored
// in: the album row under a free name, the pages in order with their elements, and the report
// of what was copied or why nothing was.

#include "utilities/VLCopyAlbum.h"

#include <QString>

#include <cstdio>
#include <optional>

#include "frame/modCallStack.h"
#include "frame/modError.h"
#include "utilities/VLCopyRows.h"

using namespace vlcopy;

namespace {

// Pops entries until the stack is no higher than depth, taking the newest first; a stack already
// at or below depth is left alone. RunInTransaction calls it where it swallows an error, so that
// entries from the failed body do not stay under its caller.
void TrimCallStack(int32_t depth)
{
    while (CallStackCount() > depth)
        PopCallStack(CallStackEntries().back());
}

// The count is in UTF-16 units, as QString stores text, so a character outside the basic plane
// counts as two. Needs characters to be at least 1, because the last kept unit is looked at.
std::string CutToCharacters(const std::string& text, int characters)
{
    QString s = QString::fromStdString(text);
    if (s.size() <= characters)
        return text;
    int keep = characters;
    // A cut between the two halves of a surrogate pair would leave half a character. If unit 128
    // is a high half, 127 units are kept.
    if (s.at(keep - 1).isHighSurrogate())
        --keep;
    return s.left(keep).toStdString();
}

// Strips the space character only; tabs and line ends stay. Text of nothing but spaces gives an
// empty string, and it must return early because substr throws on npos.
std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Two handles count as the same database when they are one object, or when both are open under the
// same name. Two separate handles of which one is closed never match.
bool SameDatabase(const Database& a, const Database& b)
{
    return &a == &b || (a.isOpen() && b.isOpen() && a.name() == b.name());
}

// The first name of prefix + base, X-000001- + prefix + base, ... that no album of dst has.
std::optional<std::string> FreeAlbumName(Database& dst, const std::string& prefix, const std::string& base)
{
    std::string candidate = CutToCharacters(prefix + base, kAlbumNameCharacters);
    // Each pass tests the name built by the pass before it, so the plain name comes first and pass
    // 2 tests X-000001-. With 100000 passes the last name tested is X-099999-; the one built after
    // it is dropped.
    for (int32_t i = 1; i <= kAlbumNameCandidates; ++i) {
        LetEventsRun();
        if (Select(dst, "SELECT ID FROM tblAlbum WHERE Name = ?", {candidate}).recordCount() == 0)
            return candidate;
        char number[16];
        std::snprintf(number, sizeof number, "X-%06d-", static_cast<int>(i));
        // The number goes in front so that the cut to 128 takes away the end of the name and never
        // the part that makes the candidates differ.
        candidate = CutToCharacters(number + prefix + base, kAlbumNameCharacters);
    }
    return std::nullopt;
}

}  // namespace

void GetAlbumColor(Database& db, int32_t albumID, int32_t& red, int32_t& green, int32_t& blue)
{
    TraceScope trace("modVLUtilities.GetAlbumColor");
    red = green = blue = 0;
    Recordset rs = Select(db, "SELECT ID, DefBgRed, DefBgGreen, DefBgBlue FROM tblAlbum WHERE ID = ?", {albumID});
    if (rs.recordCount() == 0)
        return;
    red = LongOf(rs.field(1), 0);
    green = LongOf(rs.field(2), 0);
    blue = LongOf(rs.field(3), 0);
}

int32_t VLCopyPages(CallingWindow& caller, int32_t srcAlbumID, int32_t dstAlbumID, Database& src, Database& dst,
                    int32_t firstOrdinal, int32_t lastOrdinal, int32_t insertAfter, int32_t& errorCount,
                    const std::string& folderOverride)
{
    TraceScope trace("modVLUtilities.VLCopyPages");
    return Annotated(DatabasesText(src, dst), [&] {
        caller.BumpIt();
        // Only a copy into another album of the same database has its transparent pages pinned to
        // the source album's default colour. That includes a whole album copied within its own
        // database, since the new album has a new ID.
        const bool fixBackground = SameDatabase(src, dst) && srcAlbumID != dstAlbumID;
        int32_t red = 0, green = 0, blue = 0;
        if (fixBackground)
            GetAlbumColor(src, srcAlbumID, red, green, blue);
        const bool allPages = firstOrdinal < 1;
        Recordset pages =
            allPages ? Select(src, "SELECT * FROM tblPage WHERE AlbumID = ? ORDER BY Ordinal, ID", {srcAlbumID})
                     : Select(src,
                              "SELECT * FROM tblPage WHERE AlbumID = ? AND Ordinal >= ? AND Ordinal <= ? "
                              "ORDER BY Ordinal, ID",
                              {srcAlbumID, firstOrdinal, lastOrdinal});
        // An album without pages counts as one error here; for a range, the closing endAt call
        // deals with positions that were not reached.
        if (allPages && pages.recordCount() == 0)
            ++errorCount;
        PositionCounter positions{allPages ? 1 : firstOrdinal, errorCount};
        CopySession s(src, dst, folderOverride);
        // Loads the elements and their dependent rows for all the pages in one go. The condition
        // must select the same pages as the page query above, or a copied page would lose its
        // elements.
        OwnedRows owned =
            allPages ? OwnedRows(src, "e.PageID IN (SELECT ID FROM tblPage WHERE AlbumID = ?)", {srcAlbumID})
                     : OwnedRows(src,
                                 "e.PageID IN (SELECT ID FROM tblPage WHERE AlbumID = ? AND Ordinal >= ? AND "
                                 "Ordinal <= ?)",
                                 {srcAlbumID, firstOrdinal, lastOrdinal});
        const std::string album2 = std::to_string(dstAlbumID);
        int32_t handled = 0;
        for (; !pages.eof(); pages.moveNext()) {
            caller.BumpIt();
            positions.row(LongOf(pages.field("Ordinal"), 0));
            // Raised before use, so insertAfter 4 makes the first copy page 5. Gaps close up:
            // source ordinals 1, 2, 5 after position 0 become 1, 2, 3.
            ++insertAfter;
            OverridePairs pairs{{"AlbumID", album2}, {"Ordinal", std::to_string(insertAfter)}};
            const Value transparent = pages.field("BgTransparent");
            // The page gets the source album's colour as its own and stops being transparent. With
            // AlbumID and Ordinal this makes six pairs, the most that OverridePairs allows.
            if (fixBackground && !transparent.isNull() && transparent.toBool()) {
                pairs.push_back({"BgRed", std::to_string(red)});
                pairs.push_back({"BgGreen", std::to_string(green)});
                pairs.push_back({"BgBlue", std::to_string(blue)});
                pairs.push_back({"BgTransparent", "False"});
            }
            // The page row is written first because its elements need the new ID as their parent.
            const int32_t newPageID = s.out("tblPage").copy(pages, pairs);
            CopyElementsIn(s, owned, pages.field("ID").toInt32(), newPageID, errorCount);
            ++handled;
        }
        if (!allPages)
            positions.endAt(lastOrdinal);
        return handled;
    });
}

int32_t VLCopyAlbumRecord(int32_t sourceAlbumID, Database& src, Database& dst, std::string& newName,
                          const std::string& namePrefix, bool pageReset)
{
    TraceScope trace("modVLUtilities.VLCopyAlbumRecord");
    return Annotated(DatabasesText(src, dst), [&] {
        Recordset album = Select(src, "SELECT * FROM tblAlbum WHERE ID = ?", {sourceAlbumID});
        if (album.recordCount() < 1)
            return 0;
        const std::string base = TrimBlanks(TextOf(album.field("Name")));
        const std::optional<std::string> name = FreeAlbumName(dst, namePrefix, base);
        if (!name)
            return -1;
        OverridePairs pairs{{"Name", *name}};
        if (pageReset)
            pairs.push_back({"DefPageNumber", "1"});
        TableCursor albums = dst.openTable("tblAlbum");
        const int32_t id = RowCopier(albums).copy(album, pairs);
        // Set only once the row is written, so the caller's newName is untouched when 0 or -1 is
        // returned or the write fails.
        newName = *name;
        return id;
    });
}

bool RunInTransaction(CallingWindow& window, Database& db, const std::string& what, const std::function<bool()>& body)
{
    // Both depths are taken before the transaction begins, so the clean-up returns to the caller's
    // own state, even inside a transaction that was already open.
    const int32_t depth = CallStackCount();
    const int32_t transDepth = db.transactionDepth();
    bool committed = false;
    try {
        db.beginTrans();
        if (!body()) {
            db.rollback();
            return false;
        }
        db.commitTrans();
        // Set between the commit and the flush, which lets the handler below tell a failed flush
        // from a failed copy.
        committed = true;
        db.flush();
        return true;
    } catch (const VLError& e) {
        const std::string cause = WriteFailureCause(e);
        // Only a stored transaction's flush can fail after the commit: the work is done, and
        // doing it again would do it twice.
        if (committed) {
            TrimCallStack(depth);
            window.Note(StatusNote::BadAppend, what + " is done. " + (cause.empty() ? e.description : cause));
            return true;
        }
        try {
            // The body may have opened transactions of its own, so every level above the starting
            // depth is undone and the caller's level is kept. A failing rollback is swallowed,
            // leaving the first error as the one reported.
            while (db.transactionDepth() > transDepth)
                db.rollback();
        } catch (const VLError&) {
        }
        // Called before the call stack is trimmed, so the handler still finds the entries of the
        // place that failed.
        if (cause.empty() && !IsValueRefusal(e.number))
            ErrorHandler(e);
        TrimCallStack(depth);
        if (!cause.empty()) {
            window.Note(StatusNote::BadAppend, what + " was undone: " + cause);
            return false;
        }
        // A CopyError brings its own plain text for the user; other errors show the engine's
        // description.
        const auto* copyError = dynamic_cast<const CopyError*>(&e);
        window.Note(StatusNote::BadAppend, what + " was undone: a value does not fit the database. " +
                                               (copyError ? copyError->plain : e.description));
        return false;
    }
}

std::string VLCopyAlbum(CallingWindow& caller, int32_t sourceAlbumID, Database& src, Database& dst,
                        int32_t& newAlbumID, const std::string& folderOverride, const std::string& namePrefix,
                        bool pageReset)
{
    TraceScope trace("modVLUtilities.VLCopyAlbum");
    newAlbumID = 0;
    int32_t errorCount = 0;
    std::string result;
    // Both databases are checked before the transaction starts, the source first, so a missing
    // table or field ends the copy with nothing written.
    std::string gap = CopySchemaGap(src);
    const char* which = "source";
    if (gap.empty()) {
        gap = CopySchemaGap(dst);
        which = "destination";
    }
    if (!gap.empty()) {
        caller.Note(StatusNote::BadAppend, std::string("The ") + which + " database lacks " + gap + "; nothing was copied.");
        caller.BumpIt();
        return result;
    }
    int32_t id = -2;  // stays so when the copy fails before the album row is written
    std::string name;
    const bool stored = RunInTransaction(caller, dst, "The copy", [&] {
        // An id below 1 makes the body answer false, which undoes the transaction without a
        // message; the reason is given after the call, from id.
        id = VLCopyAlbumRecord(sourceAlbumID, src, dst, name, namePrefix, pageReset);
        if (id < 1)
            return false;
        // A first ordinal of 0 selects every page, and an insertAfter of 0 numbers the copies from
        // 1.
        VLCopyPages(caller, sourceAlbumID, id, src, dst, 0, 0, 0, errorCount, folderOverride);
        return true;
    });
    // The ID and name go out only after the transaction is stored, so the caller never gets the ID
    // of an album row that was undone. When the body threw, id is -2 or a positive number; neither
    // branch below applies, and no second line follows the one RunInTransaction wrote.
    if (stored) {
        newAlbumID = id;
        result = name;
        if (errorCount > 0)
            caller.Note(StatusNote::BadAppend, "VLCopyAlbum detected " + std::to_string(errorCount) + " errors");
    } else if (id == 0) {
        caller.Note(StatusNote::BadAppend, "Can't find the album record in the source MDB");
    } else if (id == -1) {
        caller.Note(StatusNote::BadAppend, "All " + std::to_string(kAlbumNameCandidates) +
                                               " names for a copy of this album are taken; nothing was copied.");
    }
    caller.BumpIt();
    return result;
}
