/*
 * Ties one stored row to the picture or caption it places: loading reads the row and builds the
 * matching object, and position, size, drawing and deletion are then passed on to that object. The
 * setters keep the members and the row in step by making the row current before they write. The
 * clicker index links the element to the picture window, and selection does nothing without one. A
 * hit label can be placed only after the element is loaded, has a page and has been given its
 * label.
 */
#include "model/clsPageElement.h"

#include <QString>

#include "database/tblCaption.h"
#include "database/tblImageClip.h"
#include "database/tblPageElement.h"
#include "frame/modCommon.h"
#include "model/WriteThrough.h"
#include "model/clsCaption.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsUniqueInfo.h"
#include "output/PageComposition.h"
#include "output/modUtilities.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"

clsPageElement::clsPageElement() = default;

clsPageElement::~clsPageElement() = default;

// The row's get and put calls take no ID and work on the current row, so this must run before
// them.
void clsPageElement::GoToMe()
{
    Traced("clsPageElement.GoToMe", [&] { tblPageElementGoToID(id_); });
}

// A null page ID or type is handed to NullFieldFatal, but a null z-order is repaired.
void clsPageElement::Load(int32_t id, clsPage* page)
{
    Traced("clsPageElement.Load", [&] {
        page_ = page;
        id_ = id;
        GoToMe();
        bool isNull = false;
        pageID_ = tblPageElementGetPageID(isNull);
        if (isNull)
            NullFieldFatal("PageID", id);
        zOrder_ = tblPageElementGetZOrder(isNull);
        if (isNull) {
            // 0 lies outside the places, which start at 1; it is written back so that the next
            // load finds a value.
            zOrder_ = 0;
            tblPageElementPutZOrder(zOrder_);
        }
        const int32_t stored = tblPageElementGetElType(isNull);
        if (isNull)
            NullFieldFatal("ElType", id);
        // A stored 101 gives type 1 with the flag set, and 2 gives type 2 without it. Exactly 100
        // is not above the offset, so it stays a plain type 100.
        backgroundFlag_ = stored > kBackgroundElTypeOffset;
        elType_ = backgroundFlag_ ? stored - kBackgroundElTypeOffset : stored;
        if (elType_ == 1) {
            imageClip_ = std::make_shared<clsImageClip>();
            imageClip_->Load(tblImageClipIDFromPageElementID(id), page);
        } else {
            caption_ = std::make_shared<clsCaption>();
            caption_->Load(tblCaptionIDFromPageElementID(id), page);
        }
        clickerIndex_ = 0;
    });
}

// Type and flag share one column, so both setters come here and the combined value is written:
// type 1 with the flag set is stored as 101. Neither object is created or swapped, so after a
// change of type the matching one must be supplied before the element is measured or drawn.
void clsPageElement::LetDualElType(int32_t type, bool flag)
{
    Traced("clsPageElement.LetDualElType", [&] {
        if (type == elType_ && flag == backgroundFlag_)
            return;
        elType_ = type;
        backgroundFlag_ = flag;
        GoToMe();
        tblPageElementPutElType(flag ? type + kBackgroundElTypeOffset : type);
    });
}

void clsPageElement::ZOrder(int32_t v)
{
    // The write reads zOrder_, not v, so it relies on LetField storing the new value before it
    // runs the lambda.
    LetField("clsPageElement.Let ZOrder", zOrder_, v, [&] {
        GoToMe();
        tblPageElementPutZOrder(zOrder_);
    });
}

void clsPageElement::ElType(int32_t v)
{
    Traced("clsPageElement.Let ElType", [&] { LetDualElType(v, backgroundFlag_); });
}

void clsPageElement::BackgroundFlag(bool v)
{
    Traced("clsPageElement.Let BackgroundFlag", [&] { LetDualElType(elType_, v); });
}

double clsPageElement::PELeft() const
{
    return Traced("clsPageElement.Get PELeft",
                  [&] { return elType_ == 1 ? imageClip_->RenderLeft() : caption_->FrameLeft(); });
}

void clsPageElement::PELeft(double v)
{
    Traced("clsPageElement.Let PELeft", [&] {
        if (elType_ == 1)
            imageClip_->RenderLeft(v);
        else
            caption_->FrameLeft(v);
    });
}

double clsPageElement::PETop() const
{
    return Traced("clsPageElement.Get PETop",
                  [&] { return elType_ == 1 ? imageClip_->RenderTop() : caption_->FrameTop(); });
}

void clsPageElement::PETop(double v)
{
    Traced("clsPageElement.Let PETop", [&] {
        if (elType_ == 1)
            imageClip_->RenderTop(v);
        else
            caption_->FrameTop(v);
    });
}

double clsPageElement::PEWidth() const
{
    return Traced("clsPageElement.PEWidth",
                  [&] { return elType_ == 1 ? imageClip_->RenderWidth() : caption_->FrameWidth(); });
}

double clsPageElement::PEHeight() const
{
    return Traced("clsPageElement.PEHeight",
                  [&] { return elType_ == 1 ? imageClip_->RenderHeight() : caption_->FrameHeight(); });
}

void clsPageElement::SetParentPage(int32_t pageID, clsPage* page)
{
    Traced("clsPageElement.SetParentPage", [&] {
        page_ = page;
        if (elType_ == 1)
            imageClip_->SetParentPage(page);
        else
            caption_->SetParentPage(page);
        // Detaching is written too: a move from page 7 to -1 and on to 9 writes the row twice.
        if (pageID != pageID_) {
            pageID_ = pageID;
            GoToMe();
            tblPageElementPutPageID(pageID_);
        }
    });
}

void clsPageElement::TakeStoredPlace(int32_t pageID, clsPage* page, int32_t zOrder)
{
    page_ = page;
    if (elType_ == 1)
        imageClip_->SetParentPage(page);
    else
        caption_->SetParentPage(page);
    // Assigned directly, because SetParentPage and the ZOrder setter would write the row.
    pageID_ = pageID;
    zOrder_ = zOrder;
}

// Both object pointers are empty afterwards and the page's list is not touched here, so the
// element must not be measured or drawn again.
void clsPageElement::DeleteMe()
{
    Traced("clsPageElement.Delete", [&] {
        FreeClicker();
        if (elType_ == 1) {
            imageClip_->Delete();
            imageClip_.reset();
        } else {
            caption_->Delete();
            caption_.reset();
        }
        tblPageElementDeleteByID(id_);
    });
}

void clsPageElement::AllocClicker()
{
    // A label already held is kept, so a repeated call does not allocate a second one.
    if (clickerIndex_ >= 1)
        return;
    auto& window = GetPictureWindow();
    clickerIndex_ = window.allocClicker();
    // IsPicture is tested before imageClip_ is used, since a loaded caption has none.
    window.setClickerCaption(clickerIndex_,
                             gUniqueInfo.ShowNames() && IsPicture() ? imageClip_->SourceImage().FileName() : "");
}

void clsPageElement::FreeClicker()
{
    if (clickerIndex_ <= 0)
        return;
    GetPictureWindow().freeClicker(clickerIndex_);
    // Zero marks the label as given back, which makes a second call harmless.
    clickerIndex_ = 0;
}

void clsPageElement::SelectIt()
{
    if (clickerIndex_ < 1)
        return;
    selected_ = true;
    GetPictureWindow().setSelectorVisible(clickerIndex_, true);
}

void clsPageElement::UnSelectIt()
{
    if (clickerIndex_ < 1)
        return;
    selected_ = false;
    GetPictureWindow().setSelectorVisible(clickerIndex_, false);
}

void clsPageElement::SynchronizeClicker()
{
    auto& window = GetPictureWindow();
    const double x = window.scrPixPerPrnTwipX();
    const double y = window.scrPixPerPrnTwipY();
    const bool portrait = page_->IsPortrait();
    ClickerBox label;
    // Element positions count from the sheet's edge and the canvas from the margin. With top 1440,
    // margin 360 and 0.05 pixels per twip, the label starts at pixel 54.
    label.top = RoundToLong((PETop() - gPrinterInfo->TopMargin(portrait)) * y);
    label.left = RoundToLong((PELeft() - gPrinterInfo->LeftMargin(portrait)) * x);
    label.height = RoundToLong(PEHeight() * y);
    label.width = RoundToLong(PEWidth() * x);
    window.setClickerBox(clickerIndex_, label);
    // The outline starts one pixel further in but ends at the same right and bottom edges: left 10
    // and width 50 become 11 and 49, both ending at 60.
    window.setSelectorBox(clickerIndex_, ClickerBox{label.left + 1, label.top + 1, label.width - 1, label.height - 1});

    std::string tip;
    if (IsPicture()) {
        tip = imageClip_->SourceImage().FileName();
    } else if (IsCaption()) {
        // The 'g' format drops trailing zeros, so sizes read "12pt" or "10.5pt".
        tip = caption_->FontName() + " " +
              QString::number(static_cast<double>(caption_->FontSize()), 'g', 7).toStdString() + "pt";
    }
    if (backgroundFlag_)
        tip = "BK-" + tip;
    window.setClickerToolTip(clickerIndex_, tip);
    // The canvas pass calls this for each element right after drawing it, so the labels stack in
    // the same order as the elements.
    window.raiseClicker(clickerIndex_);
}

void clsPageElement::Render(gdi::DeviceContext& dc, const PageSurface& surface)
{
    if (IsPicture())
        imageClip_->Render(dc, surface);
    else if (IsCaption())
        caption_->Render(dc, surface);
}

// A caption without text still gives a line, so the printer pass can take an empty result as
// nothing to announce.
std::string clsPageElement::PrintingLine() const
{
    if (IsPicture())
        return "Rendering Photo '" + imageClip_->SourceImage().FileName() + "'";
    if (IsCaption())
        return "Rendering Caption\r\n" + caption_->Text();
    return {};
}
