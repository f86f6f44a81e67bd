// The page's row and its elements: loading them, the page's fields, finding an element,
// adding, duplicating and deleting elements, and moving them between pages.

#include "model/clsPage.h"

#include <algorithm>

#include "database/tblCaption.h"
#include "database/tblImageClip.h"
#include "database/tblImageFrame.h"
#include "database/tblPage.h"
#include "database/tblPageElement.h"
#include "database/tblSourceImage.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Support.h"
#include "model/AlbumTransaction.h"
#include "model/WriteThrough.h"
#include "model/clsAlbum.h"
#include "model/clsCaption.h"
#include "model/clsImageClip.h"
#include "model/clsImageSizer.h"
#include "model/clsPageElement.h"
#include "model/clsSourceImage.h"
#include "output/modUtilities.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/imglib/codecs/ISFormats.h"

clsPage::clsPage() = default;
clsPage::~clsPage() = default;

// The tblPage Put calls carry no ID and act on the table's current row, so each setter calls this
// right before it writes.
void clsPage::GoToMe()
{
    Traced("clsPage.GoToMe", [&] { tblPageGoToID(id_); });
}

void clsPage::Load(int32_t id)
{
    Traced("clsPage.Load", [&] {
        id_ = id;
        GoToMe();
        TakeRow([](const char* field) { return tblPage.GetValue(field); });
    });
}

// Leaves tblPage where it stands, since the values come from the query's row. TakeRow moves to the
// page's own row only if a default has to be written.
void clsPage::Load(const vldb::Recordset& row)
{
    Traced("clsPage.Load", [&] {
        id_ = row.field("ID").toInt32();
        TakeRow([&](const char* field) { return row.field(field); });
    });
}

// Shared by both Loads, which differ only in where read finds a field. It expects id_ to be set
// already, for the fatal messages and for GoToMe.
template <class Read>
void clsPage::TakeRow(Read&& read)
{
    bool isNull = false;
    albumID_ = FieldValueOrZero<int32_t>(read("AlbumID"), isNull);
    if (isNull)
        NullFieldFatal("AlbumID", id_);
    ordinal_ = FieldValueOrZero<int32_t>(read("Ordinal"), isNull);
    if (isNull)
        NullFieldFatal("Ordinal", id_);
    // A Null gets its default, written back to the row.
    auto take = [&]<class T>(T& member, const char* field, T fallback, const auto& put) {
        // isNull is set afresh by each read, so one flag serves the fields in turn.
        member = FieldValueOrZero<T>(read(field), isNull);
        if (isNull) {
            member = fallback;
            // Needed because the values may have come from a query, with tblPage standing on some
            // other row.
            GoToMe();
            put(member);
        }
    };
    // The fallback is passed in because zero is not right for each field: a Null here, or in
    // IsPortrait, must become true.
    take(useAlbumBackground_, "BgTransparent", true, tblPagePutBgTransparent);
    take(bgRed_, "BgRed", int16_t{0}, tblPagePutBgRed);
    take(bgGreen_, "BgGreen", int16_t{0}, tblPagePutBgGreen);
    take(bgBlue_, "BgBlue", int16_t{0}, tblPagePutBgBlue);
    take(locked_, "Locked", false, tblPagePutLocked);
    take(isPortrait_, "IsPortrait", true, tblPagePutIsPortrait);
    // Forgets the elements of the row held before, so a reused object reads its list again at the
    // next call of Elements.
    elements_.clear();
    elementsLoaded_ = false;
}

// Returns the list itself, not a copy: the methods below add and erase through this reference.
// Calling it on an unloaded page reads the database.
std::vector<std::shared_ptr<clsPageElement>>& clsPage::Elements() const
{
    if (!elementsLoaded_)
        LoadPageElements();
    return elements_;
}

void clsPage::LoadPageElements() const
{
    Traced("clsPage.LoadPageElements", [&] {
        // Set first: an element that asks its page about the list while it loads sees the
        // part loaded so far instead of starting another load.
        elementsLoaded_ = true;
        elements_.clear();
        std::vector<int32_t> ids;
        // The array is used from index 1 to count, so i is both the index and the place the
        // element should hold.
        const int32_t count = tblPageElementFillArray(ids, id_);
        elements_.reserve(count);
        // The elements hold their page as the one they belong to and write through it.
        clsPage* const self = const_cast<clsPage*>(this);
        for (int32_t i = 1; i <= count; ++i) {
            auto element = std::make_shared<clsPageElement>();
            // The element joins the list only after its own Load, so while it loads the list holds
            // just the elements before it.
            element->Load(ids[i], self);
            elements_.push_back(element);
            // Gaps close by moving a row down into a number no row of the page holds.
            if (element->ZOrder() > i)
                element->ZOrder(i);
        }
    });
}

// Pattern of the setters below: the write-back stores the member, so LetField must have put v
// there before it runs the lambda.
void clsPage::AlbumID(int32_t v)
{
    LetField("clsPage.Let AlbumID", albumID_, v, [&] {
        GoToMe();
        tblPagePutAlbumID(albumID_);
    });
}

void clsPage::Ordinal(int32_t v)
{
    LetField("clsPage.Let Ordinal", ordinal_, v, [&] {
        GoToMe();
        tblPagePutOrdinal(ordinal_);
    });
}

// Changes the flag and its row only. bgColor_ keeps the old colour until SetBgColor is called, and
// the same goes for the three colour parts below.
void clsPage::UseAlbumBackground(bool v)
{
    LetField("clsPage.Let UseAlbumBackground", useAlbumBackground_, v, [&] {
        GoToMe();
        tblPagePutBgTransparent(useAlbumBackground_);
    });
}

void clsPage::BgRed(int16_t v)
{
    LetField("clsPage.Let BgRed", bgRed_, v, [&] {
        GoToMe();
        tblPagePutBgRed(bgRed_);
    });
}

void clsPage::BgGreen(int16_t v)
{
    LetField("clsPage.Let BgGreen", bgGreen_, v, [&] {
        GoToMe();
        tblPagePutBgGreen(bgGreen_);
    });
}

void clsPage::BgBlue(int16_t v)
{
    LetField("clsPage.Let BgBlue", bgBlue_, v, [&] {
        GoToMe();
        tblPagePutBgBlue(bgBlue_);
    });
}

void clsPage::Locked(bool v)
{
    LetField("clsPage.Let Locked", locked_, v, [&] {
        GoToMe();
        tblPagePutLocked(locked_);
    });
}

void clsPage::IsPortrait(bool v)
{
    LetField("clsPage.Let IsPortrait", isPortrait_, v, [&] {
        GoToMe();
        tblPagePutIsPortrait(isPortrait_);
    });
}

// Reads gCurrentAlbum, not the album named by albumID_. With no current album the page's own
// colour is used even when the flag is set. The casts keep the low eight bits, so the parts are
// expected to lie in 0 to 255.
void clsPage::SetBgColor()
{
    if (useAlbumBackground_ && gCurrentAlbum) {
        bgColor_ = gdi::RGB(uint8_t(gCurrentAlbum->DefBgRed()), uint8_t(gCurrentAlbum->DefBgGreen()),
                            uint8_t(gCurrentAlbum->DefBgBlue()));
    } else {
        bgColor_ = gdi::RGB(uint8_t(bgRed_), uint8_t(bgGreen_), uint8_t(bgBlue_));
    }
}

std::shared_ptr<clsPageElement> clsPage::PageElementByZOrder(int32_t position) const
{
    return Traced("clsPage.PageElement", [&]() -> std::shared_ptr<clsPageElement> {
        // PageElementCount loads the list if needed, so the range is checked against the real
        // count. Position 1 is index 0, hence the subtraction below.
        if (position < 0 || position > PageElementCount())
            RaiseError(9, "Subscript out of range", "clsPage.PageElement");
        return position == 0 ? nullptr : Elements()[position - 1];
    });
}

// The test p-- > 0 compares before it decrements, so with three elements p runs 2, 1, 0 and the
// unsigned value is not used after it wraps. An empty list goes straight to the error. No value is
// returned after ErrorHandler, so that call must not come back. The source text names the public
// method in the message.
size_t clsPage::PositionOfID(int32_t id, const char* source) const
{
    for (size_t p = Elements().size(); p-- > 0;) {
        if (Elements()[p]->ID() == id)
            return p;
    }
    ErrorHandler(-1, "ID " + std::to_string(id) + " not found", source);
}

// Same search by hit label. An element's label index can change during its life, so an index kept
// from earlier may no longer be found.
size_t clsPage::PositionOfClicker(int32_t clickerIndex, const char* source) const
{
    for (size_t p = Elements().size(); p-- > 0;) {
        if (Elements()[p]->ClickerIndex() == clickerIndex)
            return p;
    }
    ErrorHandler(-1, "Clicker Index " + std::to_string(clickerIndex) + " not found", source);
}

std::shared_ptr<clsPageElement> clsPage::PageElementByID(int32_t id) const
{
    return Traced("clsPage.PageElement", [&] { return Elements()[PositionOfID(id, "clsPage.PageElement")]; });
}

std::shared_ptr<clsPageElement> clsPage::PageElementByClickerIndex(int32_t clickerIndex) const
{
    return Traced("clsPage.PageElementByClickerIndex", [&] {
        return Elements()[PositionOfClicker(clickerIndex, "clsPage.PageElementByClickerIndex")];
    });
}

// Creates the element row, then the row of its kind, then the object, all inside the transaction.
// The helper is chosen by elType; the path and facts matter only for a picture, the text only for
// a caption.
void clsPage::AddPageElement(int32_t elType, float left, float top, const std::string& fullPath,
                             const std::string& captionText, const PictureFacts* facts)
{
    Traced("clsPage.AddPageElement", [&] {
        std::shared_ptr<clsPageElement> element;
        {
            AlbumTransaction transaction;
            // PageElementCount is worked out before the row is created, which also loads the list.
            // If the list were first loaded afterwards, it would already contain the new row and
            // the push_back below would add the element twice.
            const int32_t newID = tblPageElementCreate(id_, PageElementCount() + 1, elType);
            element = elType == 1 ? AddImageClipTypeElement(newID, left, top, fullPath, facts)
                                  : AddCaptionTypeElement(newID, left, top, captionText);
            Elements().push_back(element);
            transaction.Commit(true);
        }
        // Runs outside the transaction's block, so a failure while the rows are written leaves no
        // hit label taken.
        element->AllocClicker();
    });
}

std::shared_ptr<clsPageElement> clsPage::AddImageClipTypeElement(int32_t newID, float left, float top,
                                                                 const std::string& fullPath,
                                                                 const PictureFacts* facts)
{
    return Traced("clsPage.AddImageClipTypeElement", [&] {
        std::string folder;
        const std::string fileName = SplitUpFullPath(fullPath, folder);
        // Must come before the lookup: the folder is searched for and stored in this stripped
        // form, so a different form would miss an existing row and create a second one.
        folder = StripAppPath(folder);
        bool isNull = false;
        const int32_t sourceID = tblSourceImageFindByPathName(folder, fileName) ? tblSourceImageGetID(isNull)
                                                                                : tblSourceImageCreate(fileName, folder);
        // Facts handed in count only while they still hold for this file; otherwise the size
        // starts at 0 and is read from the file below.
        const bool known = facts && facts->StillHoldFor(fullPath);
        int32_t width = known ? facts->width : 0, height = known ? facts->height : 0;
        if (!known) {
            int32_t bitDepth = 0, pages = 0;
            ImgX image;
            // A metafile's size takes a further step through TestWMFDimensions.
            if (image.Support().GetImageInfo(fullPath, width, height, bitDepth, pages) == islib::kISMetafileImportType)
                TestWMFDimensions(fullPath, width, height);
        }
        // The Put calls that follow name no row, so they rely on the new row being current.
        // Nothing that moves tblImageClip may come between them.
        tblImageClipCreate(newID);
        tblImageClipPutSourceImageID(sourceID);
        tblImageClipPutRenderTop(double(top));
        tblImageClipPutRenderLeft(double(left));
        tblImageClipPutCropTop(0);
        tblImageClipPutCropLeft(0);
        // With the crop's corner at 0, 0, the full pixel height and width make the first crop the
        // whole picture.
        tblImageClipPutCropHeight(height);
        tblImageClipPutCropWidth(width);
        tblImageClipPutRotate(0);
        tblImageClipPutBSEffect(0);
        tblImageClipPutBSMagnitude(0.0);
        tblImageClipPutBrightness(0.0);
        tblImageClipPutContrast(0.0);
        // Only a width is stored here. Note the argument order: height first, then width.
        tblImageClipPutRenderWidth(FirstRenderWidth(height, width));
        auto element = std::make_shared<clsPageElement>();
        // Comes after the last Put, so the object is built from a finished row.
        element->Load(newID, this);
        if (known)
            element->ImageClip()->SourceImage().TakeFacts(*facts);
        return element;
    });
}

// The caption counterpart: the row is created and filled while it is current, then loaded into a
// new object. Hit label and list entry are left to AddPageElement.
std::shared_ptr<clsPageElement> clsPage::AddCaptionTypeElement(int32_t newID, float left, float top,
                                                               const std::string& text)
{
    return Traced("clsPage.AddCaptionTypeElement", [&] {
        tblCaptionCreate(newID);
        tblCaptionPutTop(double(top));
        tblCaptionPutLeft(double(left));
        tblCaptionPutText(text);
        auto element = std::make_shared<clsPageElement>();
        element->Load(newID, this);
        return element;
    });
}

int32_t clsPage::DuplicatePageElementByID(int32_t id)
{
    return Traced("clsPage.DuplicatePageElementByID", [&] {
        // Held by value, so the source object stays alive however the list changes while the copy
        // is added.
        const auto source = Elements()[PositionOfID(id, "clsPage.DuplicatePageElementByID")];
        const int32_t elType = source->ElType();
        const bool background = source->BackgroundFlag();
        auto copy = std::make_shared<clsPageElement>();
        {
            AlbumTransaction transaction;
            // As in AddPageElement, the count is taken before the row exists. On a page of three
            // elements the copy gets place 4.
            const int32_t newID = tblPageElementCreate(id_, PageElementCount() + 1, elType);
            if (elType == 1) {
                const clsImageClip& clip = *source->ImageClip();
                const int32_t newClip = tblImageClipDuplicate(clip.ID(), newID);
                // The frame is made from the values the source clip reports, and is tied to the
                // new clip's ID.
                tblImageFrameDuplicate(newClip, ImageFrameValues{clip.FrameRed(), clip.FrameGreen(), clip.FrameBlue(),
                                                                 clip.FrameThickness()});
            } else {
                tblCaptionDuplicate(source->Caption()->ID(), newID, false);
            }
            // The picture or caption row has to exist by now, because the copy is read back from
            // the database by its new ID.
            copy->Load(newID, this);
            Elements().push_back(copy);
            // Set through the copy itself, from the value read off the source before the copy was
            // made.
            copy->BackgroundFlag(background);
            if (elType == 1) {
                copy->ImageClip()->LoadForCanvas();
            } else {
                clsCaption& caption = *copy->Caption();
                CopyCaptionFormat(caption, *source->Caption());
                // Follows the format copy, so the duplicate carries the source's format as its own
                // with the style switched off. The viewing font height is worked out last, from
                // the finished format.
                caption.UseStyle(false);
                caption.CalcViewingFontPixHeight();
            }
            transaction.Commit();
        }
        copy->AllocClicker();
        return copy->ID();
    });
}

// The removed element's row must have given up its number before this call. Removing index 1 of
// four leaves the elements with ZOrder 3 and 4, which become 2 and 3. Going upwards matters: 4 can
// move to 3 only after 3 has moved to 2.
void clsPage::CloseGapAt(size_t p)
{
    Elements().erase(Elements().begin() + static_cast<std::ptrdiff_t>(p));
    for (size_t q = p; q < Elements().size(); ++q)
        Elements()[q]->ZOrder(static_cast<int32_t>(q + 1));
}

void clsPage::DeletePageElementByID(int32_t id)
{
    Traced("clsPage.DeletePageElementByID", [&] {
        // Looked up before the transaction opens, so an unknown ID ends the call with nothing
        // written.
        const size_t p = PositionOfID(id, "clsPage.DeletePageElementByID");
        AlbumTransaction transaction;
        const auto element = Elements()[p];
        // The row goes first, which frees its number for the element above it in CloseGapAt.
        element->DeleteMe();
        CloseGapAt(p);
        transaction.Commit();
    });
}

void clsPage::DeleteSelectedElements()
{
    Traced("clsPage.DeleteSelectedElements", [&] {
        std::vector<int32_t> ids;
        // The IDs are collected up front because each deletion shifts the positions of the
        // elements above it. IDs stay valid throughout; positions would not.
        const int32_t n = SelectedIDArray(ids);
        // Encloses the transactions that DeletePageElementByID opens, so the selection goes as one
        // change. With nothing selected the loop does not run.
        AlbumTransaction transaction;
        for (int32_t i = 1; i <= n; ++i)
            DeletePageElementByID(ids[i]);
        transaction.Commit();
    });
}

void clsPage::Delete()
{
    Traced("clsPage.Delete", [&] {
        AlbumTransaction transaction;
        // Goes through Elements, so a page whose elements were not loaded yet still has them
        // deleted. No gaps are closed, as the whole list goes.
        for (const auto& element : Elements())
            element->DeleteMe();
        Elements().clear();
        // The page's row goes after its elements, so no element row is left pointing to a deleted
        // page.
        tblPageDeleteByID(id_);
        transaction.Commit();
    });
}

void clsPage::DetachPageElement(int32_t id)
{
    Traced("clsPage.CutPageElement", [&] {
        const size_t p = PositionOfID(id, "clsPage.CutPageElement");
        AlbumTransaction transaction;
        const auto element = Elements()[p];
        // Place 0 is taken while the row still belongs to this page. That frees its number before
        // CloseGapAt moves the next element into it, and means the row arrives on page -1 without
        // a positive place.
        element->ZOrder(0);
        element->SetParentPage(-1, nullptr);
        element->FreeClicker();
        CloseGapAt(p);
        transaction.Commit();
    });
}

void clsPage::AppendPageElement(int32_t id)
{
    Traced("clsPage.AppendPageElement", [&] {
        AlbumTransaction transaction;
        auto element = std::make_shared<clsPageElement>();
        // Elements loads this page's list before the push, while the row still belongs elsewhere,
        // so the element is not picked up twice.
        Elements().push_back(element);
        element->Load(id, this);
        element->SetParentPage(id_, this);
        // Last, because the row comes over parked at 0 and takes its number only once it belongs
        // to this page. The count already includes the element: joining three others, it gets 4.
        element->ZOrder(PageElementCount());
        transaction.Commit();
    });
}

// Works in two stages: the rows are changed through the tblPageElement calls while the objects
// stay as they are, then, after the commit, both lists and the elements are brought into line.
void clsPage::MoveElementsToPage(const std::vector<int32_t>& ids, clsPage& target)
{
    Traced("clsPage.MoveElementsToPage", [&] {
        std::vector<std::shared_ptr<clsPageElement>> moving, staying;
        // PositionOfID loads the list on its way, so elements_ can be indexed directly. An ID that
        // is not on this page is fatal here, before anything is written.
        for (const int32_t id : ids)
            moving.push_back(elements_[PositionOfID(id, "clsPage.MoveElementsToPage")]);
        // Keeps the remaining elements in their present order, which fixes their new places.
        for (const auto& element : elements_)
            if (std::find(moving.begin(), moving.end(), element) == moving.end())
                staying.push_back(element);
        {
            AlbumTransaction transaction;
            // Each row is parked at 0 before it changes page, so that no two rows of a page
            // hold one place even inside the transaction.
            int32_t top = target.PageElementCount();
            // The rows land in the order of moving: onto a target with three elements, two
            // arrivals get 4 and 5.
            for (const auto& element : moving) {
                tblPageElementGoToID(element->ID());
                tblPageElementPutZOrder(0);
                tblPageElementPutPageID(target.id_);
                tblPageElementPutZOrder(++top);
            }
            // Closes the gaps in the rows only. If the second of four elements left, 1 is skipped,
            // 3 becomes 2 and 4 becomes 3, each taking a number just freed.
            for (size_t q = 0; q < staying.size(); ++q) {
                // The object still holds its old place, which matches its row at this point, so
                // unchanged rows are not written.
                if (staying[q]->ZOrder() == int32_t(q + 1))
                    continue;
                tblPageElementGoToID(staying[q]->ID());
                tblPageElementPutZOrder(int32_t(q + 1));
            }
            transaction.Commit();
        }
        for (const auto& element : moving) {
            element->FreeClicker();
            // The target's list was loaded when its count was taken above. Pushing first makes the
            // new count equal to this element's place.
            target.elements_.push_back(element);
            element->TakeStoredPlace(target.id_, &target, target.PageElementCount());
        }
        for (size_t q = 0; q < staying.size(); ++q)
            staying[q]->TakeStoredPlace(id_, this, int32_t(q + 1));
        // Replaces the list last, dropping the moved elements, which the target now holds.
        elements_ = std::move(staying);
    });
}
