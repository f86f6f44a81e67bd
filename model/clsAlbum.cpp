/*
 * Keeps an album in memory in step with its row and the rows of its pages. Load reads the row,
 * then the default format, then the pages; LoadLite stops at the row and a page count. The setters
 * write one field each, while the page operations change the list and the ordinals together inside
 * a transaction. The tblAlbum functions act on that table's current row, so GoToMe has to come
 * before a read or write unless the row is known to be current.
 */
#include "model/clsAlbum.h"

#include <cstdio>

#include "database/tblAlbum.h"
#include "database/tblCaptionStyleFixed.h"
#include "database/tblPage.h"
#include "model/AlbumTransaction.h"
#include "model/WriteThrough.h"
#include "model/clsCaptionStyleFixed.h"
#include "model/clsPage.h"
#include "model/clsUniqueInfo.h"
#include "output/modUtilities.h"

// Null until an album is opened. The error report tests for that, but loading a caption that has
// no format row dereferences it, so it must be set before such captions load.
std::shared_ptr<clsAlbum> gCurrentAlbum;

namespace {

// Does not return, so callers go on only with an ordinal in range.
[[noreturn]] void OrdinalOutOfRange(const char* source)
{
    ErrorHandler(-1, "Ordinal out of Range", source);
}

}  // namespace

clsAlbum::clsAlbum() = default;

// Defined here because defaultFormat_ is a unique_ptr to a class the header only forward-declares,
// and deleting it needs the complete type.
clsAlbum::~clsAlbum() = default;

void clsAlbum::GoToMe()
{
    Traced("clsAlbum.GoToMe", [&] { tblAlbumGoToID(id_); });
}

void clsAlbum::Load(int32_t id)
{
    Traced("clsAlbum.Load", [&] {
        // Comes first because it sets id_, from which the format's name and the page query are
        // made.
        LoadWithoutPages(id);
        CheckFormatRow();
        LoadPages();
    });
}

void clsAlbum::LoadLite(int32_t id)
{
    Traced("clsAlbum.LoadLite", [&] {
        LoadWithoutPages(id);
        CountPages();
        pagesLoaded_ = false;
    });
}

void clsAlbum::LoadWithoutPages(int32_t id)
{
    Traced("clsAlbum.LoadWithoutPages", [&] {
        id_ = id;
        GoToMe();
        // Taken once, so an album lacking both dates gets the same moment for each.
        const QDateTime now = QDateTime::currentDateTime();
        name_ = ReadOrFill(tblAlbumGetName, tblAlbumPutName, "Album " + std::to_string(id) + " Name Missing");
        whenCreated_ = ReadOrFill(tblAlbumGetWhenCreated, tblAlbumPutWhenCreated, now);
        whenModified_ = ReadOrFill(tblAlbumGetWhenModified, tblAlbumPutWhenModified, now);
        // Must follow the name, which its fallback uses: album 3 with both fields Null gets "Album
        // 3 Name Missing" and "Notes for Album 3 Name Missing".
        notes_ = ReadOrFill(tblAlbumGetNotes, tblAlbumPutNotes, "Notes for " + name_);
        // A Null counts as transparent, so the block below turns such a row into opaque white.
        defBgTransparent_ = ReadOrFill(tblAlbumGetDefBgTransparent, tblAlbumPutDefBgTransparent, true);
        defBgRed_ = ReadOrFill(tblAlbumGetDefBgRed, tblAlbumPutDefBgRed, int16_t{255});
        defBgGreen_ = ReadOrFill(tblAlbumGetDefBgGreen, tblAlbumPutDefBgGreen, int16_t{255});
        defBgBlue_ = ReadOrFill(tblAlbumGetDefBgBlue, tblAlbumPutDefBgBlue, int16_t{255});
        // The default background is never transparent: a transparent one becomes white.
        if (defBgTransparent_) {
            defBgTransparent_ = false;
            GoToMe();
            tblAlbumPutDefBgTransparent(false);
            // The setters write only what differs: a held colour of 255, 255, 0 causes one write,
            // for blue.
            DefBgRed(255);
            DefBgGreen(255);
            DefBgBlue(255);
            // The reads that follow work on the current row and do not position it themselves.
            GoToMe();
        }
        defPageNumber_ = ReadOrFill(tblAlbumGetDefPageNumber, tblAlbumPutDefPageNumber, int32_t{1});
        pageOfPage_ = ReadOrFill(tblAlbumGetPageOfPage, tblAlbumPutPageOfPage, false);
        printerDetails_ = ReadOrFill(tblAlbumGetPrinterDetails, tblAlbumPutPrinterDetails, false);
        annoteWithAlbumTitle_ = ReadOrFill(tblAlbumGetWithAlbumTitle, tblAlbumPutWithAlbumTitle, false);
        annoteWithDate_ = ReadOrFill(tblAlbumGetWithDate, tblAlbumPutWithDate, false);
        isDeleted_ = ReadOrFill(tblAlbumGetIsDeleted, tblAlbumPutIsDeleted, false);
    });
}

void clsAlbum::CountPages()
{
    Traced("clsAlbum.CountPages", [&] { pageCount_ = tblPageSelectAlbumPages(id_).recordCount(); });
}

void clsAlbum::LoadPages()
{
    Traced("clsAlbum.LoadPages", [&] {
        // Without this a second Load would append the rows behind the pages already held.
        UnLoadPages();
        vldb::Recordset rows = tblPageSelectAlbumPages(id_);
        pageCount_ = rows.recordCount();
        // An album has at least one page, so an empty one gets a page row at ordinal 1 in the
        // default orientation.
        if (pageCount_ < 1) {
            pageCount_ = 1;
            auto page = std::make_shared<clsPage>();
            page->Load(tblPageCreate(id_, 1, gUniqueInfo.DefPortrait()));
            pages_.push_back(page);
        }
        pages_.reserve(pageCount_);
        // i is the ordinal a page should have at this position, which relies on the rows coming in
        // ordinal order. Stored ordinals 1, 3, 4 become 1, 2, 3: the second page moves from 3 to
        // 2, which frees 3 for the next.
        for (int32_t i = 1; !rows.eof(); ++i, rows.moveNext()) {
            auto page = std::make_shared<clsPage>();
            pages_.push_back(page);
            page->Load(rows);
            // Gaps close by moving a page down into a number no page of the album holds.
            if (page->Ordinal() > i)
                page->Ordinal(i);
        }
        pagesLoaded_ = true;
    });
}

void clsAlbum::UnLoadPages()
{
    Traced("clsAlbum.UnLoadPages", [&] {
        if (pagesLoaded_)
            pages_.clear();
    });
}

// The format row is found by a name built from the album's ID, not by a stored key, so FormatName
// must go on giving the same text for the same ID.
void clsAlbum::CheckFormatRow()
{
    Traced("clsAlbum.CheckFormatRow", [&] {
        const std::string name = FormatName();
        defaultFormat_ = std::make_unique<clsCaptionStyleFixed>();
        bool isNull = false;
        if (tblCaptionStyleFixedFindByName(name)) {
            defaultFormat_->Load(tblCaptionStyleFixedGetID(isNull));
            return;
        }
        // A new album starts with a copy of the global default format.
        defaultFormat_->Load(tblCaptionStyleFixedCreate(name));
        // The copy is made only when the row is created; later changes to the global format do not
        // reach an album that already has its own.
        CopyCaptionFormat(*defaultFormat_, gUniqueInfo.DefaultFormat());
    });
}

std::string clsAlbum::FormatName() const
{
    char digits[16];
    // Six digits are a minimum: 7 gives "000007" and 1234567 keeps its seven. The buffer holds the
    // longest int32_t with sign and terminator, 12 characters.
    std::snprintf(digits, sizeof digits, "%06d", id_);
    return std::string("Album") + digits + "DefaultFormat";
}

// The caller shares ownership, so a page it holds outlives its removal from the list.
std::shared_ptr<clsPage> clsAlbum::PageByOrdinal(int32_t ordinal) const
{
    return Traced("clsAlbum.PageByOrdinal", [&] {
        if (ordinal < 1 || ordinal > pageCount_)
            OrdinalOutOfRange("clsAlbum.PageByOrdinal");
        return pages_[ordinal - 1];
    });
}

// The raised count is also the new page's ordinal: with 4 pages the new one gets 5 and lies at
// index 4. It opens no transaction; AddPageAtOrdinal holds one around it.
void clsAlbum::AddPage()
{
    Traced("clsAlbum.AddPage", [&] {
        ++pageCount_;
        const int32_t id = tblPageCreate(id_, pageCount_, gUniqueInfo.DefPortrait());
        auto page = std::make_shared<clsPage>();
        pages_.push_back(page);
        page->Load(id);
    });
}

void clsAlbum::AddPageAtOrdinal(int32_t ordinal)
{
    Traced("clsAlbum.AddPageAtOrdinal", [&] {
        AlbumTransaction transaction;
        AddPage();
        // The new page is last, so moving it shifts the pages from ordinal on up by one. When
        // ordinal is the last position, nothing moves.
        RenumberPageInside(pageCount_, ordinal);
        transaction.Commit();
    });
}

void clsAlbum::RenumberPage(int32_t fromOrdinal, int32_t toOrdinal)
{
    Traced("clsAlbum.RenumberPage", [&] {
        AlbumTransaction transaction;
        RenumberPageInside(fromOrdinal, toOrdinal);
        transaction.Commit();
    });
}

// Shared by RenumberPage and AddPageAtOrdinal, each of which holds the transaction this needs.
// Equal ordinals return before the range check.
void clsAlbum::RenumberPageInside(int32_t fromOrdinal, int32_t toOrdinal)
{
    if (fromOrdinal == toOrdinal)
        return;
    if (fromOrdinal < 1 || fromOrdinal > pageCount_ || toOrdinal < 1 || toOrdinal > pageCount_)
        OrdinalOutOfRange("clsAlbum.RenumberPage");
    const auto parked = pages_[fromOrdinal - 1];
    // 0 lies outside 1..pageCount_, so parking the page there frees its number without a clash.
    parked->Ordinal(0);
    const int32_t step = fromOrdinal < toOrdinal ? 1 : -1;
    // Each neighbour moves into the number just freed, so no two pages share one. Moving 4 to 2:
    // page 3 becomes 4, page 2 becomes 3, and the parked page takes 2.
    for (int32_t i = fromOrdinal; i != toOrdinal; i += step) {
        pages_[i - 1] = pages_[i + step - 1];
        pages_[i - 1]->Ordinal(i);
    }
    pages_[toOrdinal - 1] = parked;
    parked->Ordinal(toOrdinal);
}

void clsAlbum::DeletePageAtOrdinal(int32_t ordinal)
{
    Traced("clsAlbum.DeletePageAtOrdinal", [&] {
        if (ordinal < 1 || ordinal > pageCount_)
            OrdinalOutOfRange("clsAlbum.DeletePageAtOrdinal");
        AlbumTransaction transaction;
        pages_[ordinal - 1]->Delete();
        pages_.erase(pages_.begin() + (ordinal - 1));
        // pageCount_ is still the old count here, one more than the list holds. Deleting page 2 of
        // 5 runs i from 2 to 4, and the former pages 3, 4 and 5 become 2, 3 and 4. Going upwards,
        // each takes a number already free; deleting the last page renumbers nothing.
        for (int32_t i = ordinal; i < pageCount_; ++i)
            pages_[i - 1]->Ordinal(i);
        --pageCount_;
        transaction.Commit();
    });
}

// The pattern of all the setters below: LetField has already stored the new value when the lambda
// runs, so the lambda writes the member, and it goes to the row first because other code may have
// moved the table's position.
void clsAlbum::Name(const std::string& v)
{
    LetField("clsAlbum.Let Name", name_, v, [&] {
        GoToMe();
        tblAlbumPutName(name_);
    });
}

void clsAlbum::WhenCreated(const QDateTime& v)
{
    LetField("clsAlbum.Let WhenCreated", whenCreated_, v, [&] {
        GoToMe();
        tblAlbumPutWhenCreated(whenCreated_);
    });
}

// The other setters do not touch this date; a caller that wants a change recorded must set it.
void clsAlbum::WhenModified(const QDateTime& v)
{
    LetField("clsAlbum.Let WhenModified", whenModified_, v, [&] {
        GoToMe();
        tblAlbumPutWhenModified(whenModified_);
    });
}

void clsAlbum::Notes(const std::string& v)
{
    LetField("clsAlbum.Let Notes", notes_, v, [&] {
        GoToMe();
        tblAlbumPutNotes(notes_);
    });
}

void clsAlbum::PageOfPage(bool v)
{
    LetField("clsAlbum.Let PageOfPage", pageOfPage_, v, [&] {
        GoToMe();
        tblAlbumPutPageOfPage(pageOfPage_);
    });
}

void clsAlbum::AnnoteWithDate(bool v)
{
    LetField("clsAlbum.Let AnnoteWithDate", annoteWithDate_, v, [&] {
        GoToMe();
        tblAlbumPutWithDate(annoteWithDate_);
    });
}

void clsAlbum::AnnoteWithAlbumTitle(bool v)
{
    LetField("clsAlbum.Let AnnoteWithAlbumTitle", annoteWithAlbumTitle_, v, [&] {
        GoToMe();
        tblAlbumPutWithAlbumTitle(annoteWithAlbumTitle_);
    });
}

void clsAlbum::PrinterDetails(bool v)
{
    LetField("clsAlbum.Let PrinterDetails", printerDetails_, v, [&] {
        GoToMe();
        tblAlbumPutPrinterDetails(printerDetails_);
    });
}

// Also called by LoadWithoutPages when it replaces a transparent background.
void clsAlbum::DefBgRed(int16_t v)
{
    LetField("clsAlbum.Let DefBgRed", defBgRed_, v, [&] {
        GoToMe();
        tblAlbumPutDefBgRed(defBgRed_);
    });
}

void clsAlbum::DefBgGreen(int16_t v)
{
    LetField("clsAlbum.Let DefBgGreen", defBgGreen_, v, [&] {
        GoToMe();
        tblAlbumPutDefBgGreen(defBgGreen_);
    });
}

void clsAlbum::DefBgBlue(int16_t v)
{
    LetField("clsAlbum.Let DefBgBlue", defBgBlue_, v, [&] {
        GoToMe();
        tblAlbumPutDefBgBlue(defBgBlue_);
    });
}

// Stored as given, without a check against PageCount.
void clsAlbum::DefPageNumber(int32_t v)
{
    LetField("clsAlbum.Let DefPageNumber", defPageNumber_, v, [&] {
        GoToMe();
        tblAlbumPutDefPageNumber(defPageNumber_);
    });
}

// Only sets the mark on the row; the pages and the format stay.
void clsAlbum::IsDeleted(bool v)
{
    LetField("clsAlbum.Let IsDeleted", isDeleted_, v, [&] {
        GoToMe();
        tblAlbumPutIsDeleted(isDeleted_);
    });
}
