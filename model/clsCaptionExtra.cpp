/*
 * Ties a caption's stored format to its live fonts. Load fills the format from its row, and a
 * later font change passes through FontChanged to the caption's printer font and then to a new
 * canvas fit. The fit is cached as a height with a stamp, which ViewingFontPixHeight compares with
 * the picture window's counter to decide whether to fit again.
 */
#include "model/clsCaptionExtra.h"

#include "database/tblCaptionExtra.h"
#include "model/clsCaption.h"
#include "frame/modCommon.h"
#include "output/modUtilities.h"
#include "output/modWin32api.h"
#include "output/WindowServices.h"

clsCaptionExtra::clsCaptionExtra() : clsCaptionFormat(tblCaptionExtra, "clsCaptionExtra", Rules::Caption) {}

void clsCaptionExtra::Load(int32_t id, clsCaption* caption)
{
    Traced("clsCaptionExtra.Load", [&] {
        caption_ = caption;
        id_ = id;
        viewingFontPixHeight_ = 0;
        // Zero makes the next ViewingFontPixHeight call refit once the window's counter is above
        // 0.
        screenFontStamp_ = 0;
        GoToMe();
        const vldb::Value captionID = tblCaptionExtra.GetValue("CaptionID");
        if (captionID.isNull())
            NullFieldFatal("CaptionID", id);
        captionID_ = captionID.toInt32();
        LoadFormat([&] {
            if (caption_)
                caption_->UpdateVLFont();
        });
        useStyle_ = ReadOrFill("UseStyle", false).toBool();
    });
}

void clsCaptionExtra::CaptionID(int32_t v) { Let("CaptionID", captionID_, v); }
void clsCaptionExtra::UseStyle(bool v) { Let("UseStyle", useStyle_, v); }

void clsCaptionExtra::Delete()
{
    Traced("clsCaptionExtra.Delete", [&] { tblCaptionExtraDeleteByID(id_); });
}

void clsCaptionExtra::FontChanged()
{
    if (caption_)
        caption_->UpdateVLFont();
    // Skipping the fit leaves height and stamp as they were.
    if (!gCopyingCaptionFormat)
        CalcViewingFontPixHeight();
}

int32_t clsCaptionExtra::ViewingFontPixHeight()
{
    if (screenFontStamp_ < GetPictureWindow().screenFontRecalc())
        CalcViewingFontPixHeight();
    return viewingFontPixHeight_;
}

void clsCaptionExtra::CalcViewingFontPixHeight()
{
    PictureWindowInterface& pw = GetPictureWindow();
    gdi::LogFont lf = VLFontToLogFont(VLFontOf(*this), pw.scrPixPerPrnTwipY() * 1440.0);
    if (caption_)
        FitFontToWidth(pw.canvasDC(), caption_->WidestLineText(),
                       RoundToLong(pw.scrPixPerPrnTwipX() * caption_->WidestLineTwips()), lf);
    viewingFontPixHeight_ = lf.height;
    // Height and stamp are set before SetViewingFont, which builds the canvas font from the held
    // height.
    screenFontStamp_ = pw.screenFontRecalc();
    if (caption_)
        caption_->SetViewingFont();
}
