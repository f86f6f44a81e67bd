#pragma once
// Record module of tblCaptionStyle: the user's library of named caption formats.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/RecordModule.h"

extern RecordModule tblCaptionStyle;

inline constexpr InitMember tblCaptionStyleInit{tblCaptionStyle};
inline constexpr FinitMember tblCaptionStyleFinit{tblCaptionStyle};
inline constexpr GoToIDMember tblCaptionStyleGoToID{tblCaptionStyle};
inline constexpr DeleteByIDMember tblCaptionStyleDeleteByID{tblCaptionStyle};
inline constexpr FindByMember<std::string> tblCaptionStyleFindByName{tblCaptionStyle, "ByName"};

inline constexpr GetMember<int32_t> tblCaptionStyleGetID{tblCaptionStyle, "ID"};
inline constexpr GetMember<std::string> tblCaptionStyleGetName{tblCaptionStyle, "Name"};
inline constexpr PutMember<std::string> tblCaptionStylePutName{tblCaptionStyle, "Name"};
inline constexpr GetMember<bool> tblCaptionStyleGetBgTransparent{tblCaptionStyle, "BgTransparent"};
inline constexpr PutMember<bool> tblCaptionStylePutBgTransparent{tblCaptionStyle, "BgTransparent"};
inline constexpr GetMember<int16_t> tblCaptionStyleGetBgRed{tblCaptionStyle, "BgRed"};
inline constexpr PutMember<int16_t> tblCaptionStylePutBgRed{tblCaptionStyle, "BgRed"};
inline constexpr GetMember<int16_t> tblCaptionStyleGetBgGreen{tblCaptionStyle, "BgGreen"};
inline constexpr PutMember<int16_t> tblCaptionStylePutBgGreen{tblCaptionStyle, "BgGreen"};
inline constexpr GetMember<int16_t> tblCaptionStyleGetBgBlue{tblCaptionStyle, "BgBlue"};
inline constexpr PutMember<int16_t> tblCaptionStylePutBgBlue{tblCaptionStyle, "BgBlue"};
inline constexpr GetMember<int16_t> tblCaptionStyleGetFgRed{tblCaptionStyle, "FgRed"};
inline constexpr PutMember<int16_t> tblCaptionStylePutFgRed{tblCaptionStyle, "FgRed"};
inline constexpr GetMember<int16_t> tblCaptionStyleGetFgGreen{tblCaptionStyle, "FgGreen"};
inline constexpr PutMember<int16_t> tblCaptionStylePutFgGreen{tblCaptionStyle, "FgGreen"};
inline constexpr GetMember<int16_t> tblCaptionStyleGetFgBlue{tblCaptionStyle, "FgBlue"};
inline constexpr PutMember<int16_t> tblCaptionStylePutFgBlue{tblCaptionStyle, "FgBlue"};
inline constexpr GetMember<std::string> tblCaptionStyleGetFontName{tblCaptionStyle, "FontName"};
inline constexpr PutMember<std::string> tblCaptionStylePutFontName{tblCaptionStyle, "FontName"};
inline constexpr GetMember<double> tblCaptionStyleGetFontSize{tblCaptionStyle, "FontSize"};
inline constexpr PutMember<double> tblCaptionStylePutFontSize{tblCaptionStyle, "FontSize"};
inline constexpr GetMember<bool> tblCaptionStyleGetFontBold{tblCaptionStyle, "FontBold"};
inline constexpr PutMember<bool> tblCaptionStylePutFontBold{tblCaptionStyle, "FontBold"};
inline constexpr GetMember<bool> tblCaptionStyleGetFontItalic{tblCaptionStyle, "FontItalic"};
inline constexpr PutMember<bool> tblCaptionStylePutFontItalic{tblCaptionStyle, "FontItalic"};
inline constexpr GetMember<double> tblCaptionStyleGetMargin{tblCaptionStyle, "Margin"};
inline constexpr PutMember<double> tblCaptionStylePutMargin{tblCaptionStyle, "Margin"};
inline constexpr GetMember<bool> tblCaptionStyleGetInUse{tblCaptionStyle, "InUse"};
inline constexpr PutMember<bool> tblCaptionStylePutInUse{tblCaptionStyle, "InUse"};
inline constexpr GetMember<int16_t> tblCaptionStyleGetAlignment{tblCaptionStyle, "Alignment"};
inline constexpr PutMember<int16_t> tblCaptionStylePutAlignment{tblCaptionStyle, "Alignment"};

// Adds a named format with the default format (black Arial 16 without fill, yellow fill
// colour, margin a tenth of the current unit); the new row is current. Returns its ID.
int32_t tblCaptionStyleCreate(const std::string& name);

// Every named format in name order, each with its ID as item datum; the first in that order
// is current afterwards.
void tblCaptionStyleFillList(std::vector<ListItem>& list);

// Both format tables start a new format alike: the row is added to table with the default
// format, the given name and margin, and becomes current; its ID is returned (untraced: runs
// inside the Create member).
int32_t AddDefaultCaptionFormat(RecordModule& table, const std::string& name, double margin);
// The twips in one current unit (clsUnit.TwipsPerThis of gCurrentUnit), empty while no unit
// is loaded. The model registers it; unset, no unit is loaded.
using CurrentUnitTwipsProvider = std::function<std::optional<double>()>;
void SetCurrentUnitTwipsProvider(CurrentUnitTwipsProvider provider);
// Whether a current unit is loaded.
bool CurrentUnitLoaded();
// A tenth of the current unit in twips; the unit must be loaded (91 otherwise).
double TenthOfCurrentUnit();
