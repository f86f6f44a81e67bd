/*
 * Loads a caption from its row and its format row, and writes changed fields straight back. Load
 * reads the caption's own fields before LoadExtra finds or makes the format, because the layout
 * run there needs the position and text. The table functions work on a current row, so the setters
 * call GoToMe before they write.
 */
#include "model/clsCaption.h"

#include "database/tblCaption.h"
#include "database/tblCaptionExtra.h"
#include "database/tblCaptionStyle.h"
#include "model/WriteThrough.h"
#include "model/clsAlbum.h"
#include "model/clsCaptionStyle.h"
#include "model/clsCaptionStyleFixed.h"
#include "output/modUtilities.h"
#include "output/WindowServices.h"

clsCaption::clsCaption() = default;
clsCaption::~clsCaption() = default;

void clsCaption::GoToMe()
{
    Traced("clsCaption.GoToMe", [&] { tblCaptionGoToID(id_); });
}

void clsCaption::Load(int32_t id, clsPage* page)
{
    Traced("clsCaption.Load", [&] {
        // Kept as a plain pointer, not owned. It is set before LoadExtra because the layout goes
        // by the page's orientation.
        page_ = page;
        id_ = id;
        GoToMe();
        bool isNull = false;
        // The one field without a fallback: a caption must belong to an element, so a Null ends
        // the load with a fatal error.
        pageElementID_ = tblCaptionGetPageElementID(isNull);
        if (isNull)
            NullFieldFatal("PageElementID", id);
        captionStyleID_ = tblCaptionGetCaptionStyleID(isNull);
        if (isNull) {
            captionStyleID_ = 1;
            tblCaptionPutCaptionStyleID(captionStyleID_);
        }
        // For a Null the value the getter returned is kept and written back, here and for the left
        // edge and the text.
        frameTop_ = tblCaptionGetTop(isNull);
        if (isNull)
            tblCaptionPutTop(frameTop_);
        frameLeft_ = tblCaptionGetLeft(isNull);
        if (isNull)
            tblCaptionPutLeft(frameLeft_);
        text_ = tblCaptionGetText(isNull);
        if (isNull)
            tblCaptionPutText(text_);
        LoadExtra();
    });
}

void clsCaption::LoadExtra()
{
    Traced("clsCaption.LoadExtra", [&] {
        // Either the find or the create must leave the format row current, since its ID is read
        // from there below.
        const bool isNew = !tblCaptionExtraFindByCaptionID(id_);
        if (isNew)
            tblCaptionExtraCreate(id_);
        bool isNull = false;
        format_ = std::make_unique<clsCaptionExtra>();
        format_->Load(tblCaptionExtraGetID(isNull), this);
        if (isNew) {
            VerifyInPrintableArea();
            CopyCaptionFormat(*format_, gCurrentAlbum->DefaultFormat());
            // Keeps the block below from overwriting the album's format with the named one.
            format_->UseStyle(false);
            GetPictureWindow().screenFontRecalcRequest();
        }
        if (format_->UseStyle()) {
            // A named format that is gone leaves the caption with its own format.
            if (tblCaptionStyle.FindBy("ByID", {vldb::Value(captionStyleID_)})) {
                clsCaptionStyle style;
                style.Load(captionStyleID_);
                gCopyingCaptionFormat = true;
                CopyCaptionFormat(*format_, style);
                gCopyingCaptionFormat = false;
            }
            // Cleared even when the named format is gone, so the next load does not look for it
            // again.
            format_->UseStyle(false);
            GetPictureWindow().screenFontRecalcRequest();
        }
    });
}

void clsCaption::Delete()
{
    Traced("clsCaption.Delete", [&] {
        // Skipped for a caption that has no format, such as one never loaded. After the reset the
        // forwarded format accessors must not be called.
        if (format_) {
            format_->Delete();
            format_.reset();
        }
        tblCaptionDeleteByID(id_);
    });
}

void clsCaption::PageElementID(int32_t v)
{
    LetField("clsCaption.Let PageElementID", pageElementID_, v, [&] {
        GoToMe();
        tblCaptionPutPageElementID(pageElementID_);
    });
}

// Stores the key only. LoadExtra copies the named format in, and only when UseStyle is set.
void clsCaption::CaptionStyleID(int32_t v)
{
    LetField("clsCaption.Let CaptionStyleID", captionStyleID_, v, [&] {
        GoToMe();
        tblCaptionPutCaptionStyleID(captionStyleID_);
    });
}

// Does not check the printable area; the next layout moves the frame back inside if needed.
void clsCaption::FrameTop(double v)
{
    LetField("clsCaption.Let FrameTop", frameTop_, v, [&] {
        GoToMe();
        tblCaptionPutTop(frameTop_);
    });
}

void clsCaption::FrameLeft(double v)
{
    LetField("clsCaption.Let FrameLeft", frameLeft_, v, [&] {
        GoToMe();
        tblCaptionPutLeft(frameLeft_);
    });
}

void clsCaption::Text(const std::string& value)
{
    Traced("clsCaption.Let Text", [&] {
        // Reset before the comparison, so setting an equal text also clears an earlier true.
        textChanged_ = false;
        // Compares the text as given, tabs included. With "A B" held, setting "A\tB" passes this
        // test, is stored as "A B" again and sets textChanged_.
        if (value == text_)
            return;
        std::string text = value;
        for (char& c : text) {
            if (c == '\t') {
                c = ' ';
                textChanged_ = true;
            }
        }
        text_ = text;
        GoToMe();
        tblCaptionPutText(text_);
    });
}

// vlFont_ is a separate copy, so this must run after the format's font changes. It needs a loaded
// format.
void clsCaption::UpdateVLFont()
{
    vlFont_.Name(format_->FontName());
    vlFont_.Size(format_->FontSize());
    vlFont_.Bold(format_->FontBold());
    vlFont_.Italic(format_->FontItalic());
}

void clsCaption::CalcViewingFontPixHeight()
{
    // The layout finds the widest line, which the canvas font is fitted to, so it has to come
    // first.
    VerifyInPrintableArea();
    format_->CalcViewingFontPixHeight();
}
