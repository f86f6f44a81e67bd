#pragma once
// Record module of tblUnit: the measurement units (1 inches, 2 centimetres), each with the
// number of twips in one unit. The rows come with the template database.

#include <string>

#include "database/RecordModule.h"

extern RecordModule tblUnit;

inline constexpr InitMember tblUnitInit{tblUnit};
inline constexpr FinitMember tblUnitFinit{tblUnit};
inline constexpr GoToIDMember tblUnitGoToID{tblUnit};

inline constexpr GetMember<std::string> tblUnitGetName{tblUnit, "Name"};
inline constexpr PutMember<std::string> tblUnitPutName{tblUnit, "Name"};
inline constexpr GetMember<std::string> tblUnitGetAbbreviation{tblUnit, "Abbreviation"};
inline constexpr PutMember<std::string> tblUnitPutAbbreviation{tblUnit, "Abbreviation"};
inline constexpr GetMember<double> tblUnitGetTwipsPerThis{tblUnit, "TwipsPerThis"};
inline constexpr PutMember<double> tblUnitPutTwipsPerThis{tblUnit, "TwipsPerThis"};
