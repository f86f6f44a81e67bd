#pragma once
// The format of one caption, one row of tblCaptionExtra found by the caption's ID. Besides
// the thirteen format properties it keeps UseStyle (the caption is to take in its named
// format once) and, in memory, the caption font's height on the page canvas.

#include "model/clsCaptionFormat.h"

class clsCaption;

class clsCaptionExtra : public clsCaptionFormat {
public:
    clsCaptionExtra();
    // Reads the row with its defaults; the caption's printer font follows the font fields.
    void Load(int32_t id, clsCaption* caption);
    int32_t CaptionID() const { return captionID_; }
    void CaptionID(int32_t value);
    bool UseStyle() const { return useStyle_; }
    void UseStyle(bool value);
    // Deletes the format's row.
    void Delete();

    // The canvas font height (negative, canvas pixels); recomputed first when the picture
    // window has asked for a screen-font recalculation since the last fit.
    int32_t ViewingFontPixHeight();
    // The height as last fitted, without a refit.
    int32_t ViewingFontPixHeightHeld() const { return viewingFontPixHeight_; }
    // Fits the canvas font so that the caption's widest line is as wide on the canvas as on
    // the printer, scaled; stamps the fit and has the caption make its canvas font.
    void CalcViewingFontPixHeight();
    int32_t ScreenFontStamp() const { return screenFontStamp_; }

private:
    void FontChanged() override;

    int32_t captionID_ = 0;
    bool useStyle_ = false;
    int32_t viewingFontPixHeight_ = 0;
    int32_t screenFontStamp_ = 0;
    clsCaption* caption_ = nullptr;
};
