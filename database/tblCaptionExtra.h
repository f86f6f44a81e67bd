/*
 * Declares the shared module object and the small callables that work on it. A caller first makes
 * a row current, by the row's own ID, by the caption's ID or by creating one, and then reads or
 * writes single fields of that row. Since all callers share one cursor, a call that moves it in
 * between redirects the following Get and Put calls to another row.
 */
#pragma once
// Record module of tblCaptionExtra: the format of one caption (at most one row per caption,
// found by the caption's ID). Alignment is a Long column read and written as a 16-bit value.

#include <string>

#include "database/RecordModule.h"

extern RecordModule tblCaptionExtra;

// Has to run before the members that use the cursor; OpenRecordModules calls it.
inline constexpr InitMember tblCaptionExtraInit{tblCaptionExtra};
inline constexpr FinitMember tblCaptionExtraFinit{tblCaptionExtra};
// Takes the format row's own ID, not the caption's.
inline constexpr GoToIDMember tblCaptionExtraGoToID{tblCaptionExtra};
inline constexpr DeleteByIDMember tblCaptionExtraDeleteByID{tblCaptionExtra};
// Takes the caption's ID and answers False when the caption has no format row, where GoToID would
// treat a missing row as fatal.
inline constexpr FindByMember<int32_t> tblCaptionExtraFindByCaptionID{tblCaptionExtra, "ByCaptionID"};

// There is no Put for ID, as the column is an AutoNumber.
inline constexpr GetMember<int32_t> tblCaptionExtraGetID{tblCaptionExtra, "ID"};
inline constexpr GetMember<int32_t> tblCaptionExtraGetCaptionID{tblCaptionExtra, "CaptionID"};
inline constexpr PutMember<int32_t> tblCaptionExtraPutCaptionID{tblCaptionExtra, "CaptionID"};
// A Null format field reads as False, 0 or empty text, so isNull is the only way to tell an unset
// colour from a real 0.
inline constexpr GetMember<bool> tblCaptionExtraGetBgTransparent{tblCaptionExtra, "BgTransparent"};
// Each Put is a separate Edit and Update, so writing a whole format updates the row once per
// field.
inline constexpr PutMember<bool> tblCaptionExtraPutBgTransparent{tblCaptionExtra, "BgTransparent"};
inline constexpr GetMember<int16_t> tblCaptionExtraGetBgRed{tblCaptionExtra, "BgRed"};
inline constexpr PutMember<int16_t> tblCaptionExtraPutBgRed{tblCaptionExtra, "BgRed"};
inline constexpr GetMember<int16_t> tblCaptionExtraGetBgGreen{tblCaptionExtra, "BgGreen"};
inline constexpr PutMember<int16_t> tblCaptionExtraPutBgGreen{tblCaptionExtra, "BgGreen"};
inline constexpr GetMember<int16_t> tblCaptionExtraGetBgBlue{tblCaptionExtra, "BgBlue"};
inline constexpr PutMember<int16_t> tblCaptionExtraPutBgBlue{tblCaptionExtra, "BgBlue"};
inline constexpr GetMember<int16_t> tblCaptionExtraGetFgRed{tblCaptionExtra, "FgRed"};
inline constexpr PutMember<int16_t> tblCaptionExtraPutFgRed{tblCaptionExtra, "FgRed"};
inline constexpr GetMember<int16_t> tblCaptionExtraGetFgGreen{tblCaptionExtra, "FgGreen"};
inline constexpr PutMember<int16_t> tblCaptionExtraPutFgGreen{tblCaptionExtra, "FgGreen"};
inline constexpr GetMember<int16_t> tblCaptionExtraGetFgBlue{tblCaptionExtra, "FgBlue"};
inline constexpr PutMember<int16_t> tblCaptionExtraPutFgBlue{tblCaptionExtra, "FgBlue"};
inline constexpr GetMember<std::string> tblCaptionExtraGetFontName{tblCaptionExtra, "FontName"};
inline constexpr PutMember<std::string> tblCaptionExtraPutFontName{tblCaptionExtra, "FontName"};
inline constexpr GetMember<double> tblCaptionExtraGetFontSize{tblCaptionExtra, "FontSize"};
inline constexpr PutMember<double> tblCaptionExtraPutFontSize{tblCaptionExtra, "FontSize"};
inline constexpr GetMember<bool> tblCaptionExtraGetFontBold{tblCaptionExtra, "FontBold"};
inline constexpr PutMember<bool> tblCaptionExtraPutFontBold{tblCaptionExtra, "FontBold"};
inline constexpr GetMember<bool> tblCaptionExtraGetFontItalic{tblCaptionExtra, "FontItalic"};
inline constexpr PutMember<bool> tblCaptionExtraPutFontItalic{tblCaptionExtra, "FontItalic"};
inline constexpr GetMember<double> tblCaptionExtraGetMargin{tblCaptionExtra, "Margin"};
inline constexpr PutMember<double> tblCaptionExtraPutMargin{tblCaptionExtra, "Margin"};
inline constexpr GetMember<bool> tblCaptionExtraGetUseStyle{tblCaptionExtra, "UseStyle"};
inline constexpr PutMember<bool> tblCaptionExtraPutUseStyle{tblCaptionExtra, "UseStyle"};
// The upgrade's step 15 appends this column without writing a first value, so look at isNull
// before using the result.
inline constexpr GetMember<int16_t> tblCaptionExtraGetAlignment{tblCaptionExtra, "Alignment"};
inline constexpr PutMember<int16_t> tblCaptionExtraPutAlignment{tblCaptionExtra, "Alignment"};

// Adds a format row for the caption with UseStyle False and every format field empty; the
// new row is current (its ID through tblCaptionExtraGetID).
void tblCaptionExtraCreate(int32_t captionID);
