/*
 * Gives the rest of the program typed access to the default caption formats, each accessor tying
 * this table's module to one column name and one C++ type. Callers first make a row current, by
 * finding it by name, going to its ID or creating it, and then read or write its fields. All
 * accessors share the module's one current row, so moving it for one purpose changes what the
 * others see.
 */
#pragma once
// Record module of tblCaptionStyleFixed: the default caption formats, one program-wide row
// ("Global Default Format") and one per album.

#include <string>

#include "database/RecordModule.h"

// Declared ahead of the members below because each is a constexpr object bound to it, which its
// static storage duration permits.
extern RecordModule tblCaptionStyleFixed;

inline constexpr InitMember tblCaptionStyleFixedInit{tblCaptionStyleFixed};
inline constexpr FinitMember tblCaptionStyleFixedFinit{tblCaptionStyleFixed};
inline constexpr GoToIDMember tblCaptionStyleFixedGoToID{tblCaptionStyleFixed};
// The name is the only key offered for a lookup here besides the ID.
inline constexpr FindByMember<std::string> tblCaptionStyleFixedFindByName{tblCaptionStyleFixed, "ByName"};

// The ID has no Put counterpart: it identifies the row and is not changed through this interface.
inline constexpr GetMember<int32_t> tblCaptionStyleFixedGetID{tblCaptionStyleFixed, "ID"};
inline constexpr GetMember<std::string> tblCaptionStyleFixedGetName{tblCaptionStyleFixed, "Name"};
inline constexpr PutMember<std::string> tblCaptionStyleFixedPutName{tblCaptionStyleFixed, "Name"};
// A new row starts transparent, yet its fill colour is stored all the same and is there once
// transparency is switched off.
inline constexpr GetMember<bool> tblCaptionStyleFixedGetBgTransparent{tblCaptionStyleFixed, "BgTransparent"};
inline constexpr PutMember<bool> tblCaptionStyleFixedPutBgTransparent{tblCaptionStyleFixed, "BgTransparent"};
// Red, green and blue are separate columns, so changing a colour takes three Put calls on the same
// current row; a new row holds 255, 255, 0.
inline constexpr GetMember<int16_t> tblCaptionStyleFixedGetBgRed{tblCaptionStyleFixed, "BgRed"};
inline constexpr PutMember<int16_t> tblCaptionStyleFixedPutBgRed{tblCaptionStyleFixed, "BgRed"};
inline constexpr GetMember<int16_t> tblCaptionStyleFixedGetBgGreen{tblCaptionStyleFixed, "BgGreen"};
inline constexpr PutMember<int16_t> tblCaptionStyleFixedPutBgGreen{tblCaptionStyleFixed, "BgGreen"};
inline constexpr GetMember<int16_t> tblCaptionStyleFixedGetBgBlue{tblCaptionStyleFixed, "BgBlue"};
inline constexpr PutMember<int16_t> tblCaptionStyleFixedPutBgBlue{tblCaptionStyleFixed, "BgBlue"};
inline constexpr GetMember<int16_t> tblCaptionStyleFixedGetFgRed{tblCaptionStyleFixed, "FgRed"};
inline constexpr PutMember<int16_t> tblCaptionStyleFixedPutFgRed{tblCaptionStyleFixed, "FgRed"};
inline constexpr GetMember<int16_t> tblCaptionStyleFixedGetFgGreen{tblCaptionStyleFixed, "FgGreen"};
inline constexpr PutMember<int16_t> tblCaptionStyleFixedPutFgGreen{tblCaptionStyleFixed, "FgGreen"};
inline constexpr GetMember<int16_t> tblCaptionStyleFixedGetFgBlue{tblCaptionStyleFixed, "FgBlue"};
inline constexpr PutMember<int16_t> tblCaptionStyleFixedPutFgBlue{tblCaptionStyleFixed, "FgBlue"};
inline constexpr GetMember<std::string> tblCaptionStyleFixedGetFontName{tblCaptionStyleFixed, "FontName"};
inline constexpr PutMember<std::string> tblCaptionStyleFixedPutFontName{tblCaptionStyleFixed, "FontName"};
// Read and written as double, although a new row is given the whole number 16.
inline constexpr GetMember<double> tblCaptionStyleFixedGetFontSize{tblCaptionStyleFixed, "FontSize"};
inline constexpr PutMember<double> tblCaptionStyleFixedPutFontSize{tblCaptionStyleFixed, "FontSize"};
inline constexpr GetMember<bool> tblCaptionStyleFixedGetFontBold{tblCaptionStyleFixed, "FontBold"};
inline constexpr PutMember<bool> tblCaptionStyleFixedPutFontBold{tblCaptionStyleFixed, "FontBold"};
inline constexpr GetMember<bool> tblCaptionStyleFixedGetFontItalic{tblCaptionStyleFixed, "FontItalic"};
inline constexpr PutMember<bool> tblCaptionStyleFixedPutFontItalic{tblCaptionStyleFixed, "FontItalic"};
// In twips: a new row gets 144 when the current unit is 1440 twips, or 200 when no unit is loaded
// yet.
inline constexpr GetMember<double> tblCaptionStyleFixedGetMargin{tblCaptionStyleFixed, "Margin"};
inline constexpr PutMember<double> tblCaptionStyleFixedPutMargin{tblCaptionStyleFixed, "Margin"};
// The shared default format names no value for this column.
inline constexpr GetMember<int16_t> tblCaptionStyleFixedGetAlignment{tblCaptionStyleFixed, "Alignment"};
inline constexpr PutMember<int16_t> tblCaptionStyleFixedPutAlignment{tblCaptionStyleFixed, "Alignment"};

// Adds a default format as tblCaptionStyleCreate does; before the current unit is loaded
// the margin is 200 twips. The new row is current; its ID is returned.
int32_t tblCaptionStyleFixedCreate(const std::string& name);
