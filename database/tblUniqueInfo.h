/*
 * Gives typed access to the settings row through constant objects, each built from the module and,
 * for a column, the column's name as text. They share the one module, so a move of its current row
 * affects whichever read or write comes next, wherever that is made. A caller therefore positions
 * the module with Init or GoToID before it uses a column. Columns come in pairs, a Get and a Put
 * with the same type and the same text, and a change to one of a pair has to be made to the other.
 */
#pragma once
// Record module of tblUniqueInfo: the one settings row (ID 1) with every user option and
// every choice remembered between runs. No Create and no Delete: the row comes with the
// database. Puts write the current row; since the table has only the one row, a Put right
// after Init writes the settings row.

#include <string>

#include "database/RecordModule.h"

// Only declared here. The constants below can be constexpr although this object is not a constant,
// because they need just its identity, which is fixed before the program runs; copying its
// contents into them would not compile.
extern RecordModule tblUniqueInfo;

// The inline keyword gives the whole program one object per constant, however many sources include
// this header; constexpr alone would give each source its own.
inline constexpr InitMember tblUniqueInfoInit{tblUniqueInfo};
inline constexpr FinitMember tblUniqueInfoFinit{tblUniqueInfo};
inline constexpr GoToIDMember tblUniqueInfoGoToID{tblUniqueInfo};

// A misspelt column text still compiles, since the compiler sees only a string. Renaming a column
// in the database means changing the text in both lines of its pair.
inline constexpr GetMember<int32_t> tblUniqueInfoGetLastAlbumID{tblUniqueInfo, "LastAlbumID"};
inline constexpr PutMember<int32_t> tblUniqueInfoPutLastAlbumID{tblUniqueInfo, "LastAlbumID"};
inline constexpr GetMember<int32_t> tblUniqueInfoGetUnitID{tblUniqueInfo, "UnitID"};
inline constexpr PutMember<int32_t> tblUniqueInfoPutUnitID{tblUniqueInfo, "UnitID"};
inline constexpr GetMember<bool> tblUniqueInfoGetBgTransparent{tblUniqueInfo, "BgTransparent"};
inline constexpr PutMember<bool> tblUniqueInfoPutBgTransparent{tblUniqueInfo, "BgTransparent"};
// This colour is spread over three columns, so changing it takes three Puts, and between the first
// and the last the row holds a mix of old and new parts. An int16_t admits -32768 to 32767, so the
// type does not keep a part within a colour's range.
inline constexpr GetMember<int16_t> tblUniqueInfoGetBgRed{tblUniqueInfo, "BgRed"};
inline constexpr PutMember<int16_t> tblUniqueInfoPutBgRed{tblUniqueInfo, "BgRed"};
inline constexpr GetMember<int16_t> tblUniqueInfoGetBgGreen{tblUniqueInfo, "BgGreen"};
inline constexpr PutMember<int16_t> tblUniqueInfoPutBgGreen{tblUniqueInfo, "BgGreen"};
inline constexpr GetMember<int16_t> tblUniqueInfoGetBgBlue{tblUniqueInfo, "BgBlue"};
inline constexpr PutMember<int16_t> tblUniqueInfoPutBgBlue{tblUniqueInfo, "BgBlue"};
inline constexpr GetMember<int32_t> tblUniqueInfoGetNudgePixels{tblUniqueInfo, "NudgePixels"};
inline constexpr PutMember<int32_t> tblUniqueInfoPutNudgePixels{tblUniqueInfo, "NudgePixels"};
inline constexpr GetMember<int32_t> tblUniqueInfoGetCropAdjustPixels{tblUniqueInfo, "CropAdjustPixels"};
inline constexpr PutMember<int32_t> tblUniqueInfoPutCropAdjustPixels{tblUniqueInfo, "CropAdjustPixels"};
inline constexpr GetMember<bool> tblUniqueInfoGetConfirmElMove{tblUniqueInfo, "ConfirmElMove"};
inline constexpr PutMember<bool> tblUniqueInfoPutConfirmElMove{tblUniqueInfo, "ConfirmElMove"};
inline constexpr GetMember<bool> tblUniqueInfoGetPrnTile{tblUniqueInfo, "PrnTile"};
inline constexpr PutMember<bool> tblUniqueInfoPutPrnTile{tblUniqueInfo, "PrnTile"};
inline constexpr GetMember<bool> tblUniqueInfoGetAutoTab{tblUniqueInfo, "AutoTab"};
inline constexpr PutMember<bool> tblUniqueInfoPutAutoTab{tblUniqueInfo, "AutoTab"};
inline constexpr GetMember<bool> tblUniqueInfoGetConfMultiDel{tblUniqueInfo, "ConfMultiDel"};
inline constexpr PutMember<bool> tblUniqueInfoPutConfMultiDel{tblUniqueInfo, "ConfMultiDel"};
inline constexpr GetMember<bool> tblUniqueInfoGetBlueLine{tblUniqueInfo, "BlueLine"};
inline constexpr PutMember<bool> tblUniqueInfoPutBlueLine{tblUniqueInfo, "BlueLine"};
inline constexpr GetMember<bool> tblUniqueInfoGetShowNames{tblUniqueInfo, "ShowNames"};
inline constexpr PutMember<bool> tblUniqueInfoPutShowNames{tblUniqueInfo, "ShowNames"};
inline constexpr GetMember<bool> tblUniqueInfoGetWindowBig{tblUniqueInfo, "WindowBig"};
inline constexpr PutMember<bool> tblUniqueInfoPutWindowBig{tblUniqueInfo, "WindowBig"};
inline constexpr GetMember<bool> tblUniqueInfoGetSelectAnim{tblUniqueInfo, "SelectAnim"};
inline constexpr PutMember<bool> tblUniqueInfoPutSelectAnim{tblUniqueInfo, "SelectAnim"};
inline constexpr GetMember<int16_t> tblUniqueInfoGetSelectRed{tblUniqueInfo, "SelectRed"};
inline constexpr PutMember<int16_t> tblUniqueInfoPutSelectRed{tblUniqueInfo, "SelectRed"};
inline constexpr GetMember<int16_t> tblUniqueInfoGetSelectGreen{tblUniqueInfo, "SelectGreen"};
inline constexpr PutMember<int16_t> tblUniqueInfoPutSelectGreen{tblUniqueInfo, "SelectGreen"};
inline constexpr GetMember<int16_t> tblUniqueInfoGetSelectBlue{tblUniqueInfo, "SelectBlue"};
inline constexpr PutMember<int16_t> tblUniqueInfoPutSelectBlue{tblUniqueInfo, "SelectBlue"};
// A double, so a fraction of a twip can be kept, whereas NudgePixels takes whole numbers only.
// Nothing in this header links the two columns: code that wants them to agree has to write both.
inline constexpr GetMember<double> tblUniqueInfoGetNudgeTwips{tblUniqueInfo, "NudgeTwips"};
inline constexpr PutMember<double> tblUniqueInfoPutNudgeTwips{tblUniqueInfo, "NudgeTwips"};
inline constexpr GetMember<std::string> tblUniqueInfoGetPrinterName{tblUniqueInfo, "PrinterName"};
inline constexpr PutMember<std::string> tblUniqueInfoPutPrinterName{tblUniqueInfo, "PrinterName"};
inline constexpr GetMember<bool> tblUniqueInfoGetDefPortrait{tblUniqueInfo, "DefPortrait"};
inline constexpr PutMember<bool> tblUniqueInfoPutDefPortrait{tblUniqueInfo, "DefPortrait"};
inline constexpr GetMember<bool> tblUniqueInfoGetSavePrnSettings{tblUniqueInfo, "SavePrnSettings"};
inline constexpr PutMember<bool> tblUniqueInfoPutSavePrnSettings{tblUniqueInfo, "SavePrnSettings"};
// Six separate numbered columns stand in for an array, so a loop cannot index them and a seventh
// value needs a new column and a new pair. Code that shifts values up by one has to start at the
// high end, 05 into 06 first and 01 into 02 last; starting at 01 would copy that one value into
// every later column.
inline constexpr GetMember<int32_t> tblUniqueInfoGetMRUShape01{tblUniqueInfo, "MRUShape01"};
inline constexpr PutMember<int32_t> tblUniqueInfoPutMRUShape01{tblUniqueInfo, "MRUShape01"};
inline constexpr GetMember<int32_t> tblUniqueInfoGetMRUShape02{tblUniqueInfo, "MRUShape02"};
inline constexpr PutMember<int32_t> tblUniqueInfoPutMRUShape02{tblUniqueInfo, "MRUShape02"};
inline constexpr GetMember<int32_t> tblUniqueInfoGetMRUShape03{tblUniqueInfo, "MRUShape03"};
inline constexpr PutMember<int32_t> tblUniqueInfoPutMRUShape03{tblUniqueInfo, "MRUShape03"};
inline constexpr GetMember<int32_t> tblUniqueInfoGetMRUShape04{tblUniqueInfo, "MRUShape04"};
inline constexpr PutMember<int32_t> tblUniqueInfoPutMRUShape04{tblUniqueInfo, "MRUShape04"};
inline constexpr GetMember<int32_t> tblUniqueInfoGetMRUShape05{tblUniqueInfo, "MRUShape05"};
inline constexpr PutMember<int32_t> tblUniqueInfoPutMRUShape05{tblUniqueInfo, "MRUShape05"};
inline constexpr GetMember<int32_t> tblUniqueInfoGetMRUShape06{tblUniqueInfo, "MRUShape06"};
inline constexpr PutMember<int32_t> tblUniqueInfoPutMRUShape06{tblUniqueInfo, "MRUShape06"};
inline constexpr GetMember<bool> tblUniqueInfoGetGoToNewPage{tblUniqueInfo, "GoToNewPage"};
inline constexpr PutMember<bool> tblUniqueInfoPutGoToNewPage{tblUniqueInfo, "GoToNewPage"};
inline constexpr GetMember<bool> tblUniqueInfoGetVirtualPrintRender{tblUniqueInfo, "VirtualPrintRender"};
inline constexpr PutMember<bool> tblUniqueInfoPutVirtualPrintRender{tblUniqueInfo, "VirtualPrintRender"};
inline constexpr GetMember<int32_t> tblUniqueInfoGetVirtualPrintDPI{tblUniqueInfo, "VirtualPrintDPI"};
inline constexpr PutMember<int32_t> tblUniqueInfoPutVirtualPrintDPI{tblUniqueInfo, "VirtualPrintDPI"};
inline constexpr GetMember<std::string> tblUniqueInfoGetEdition{tblUniqueInfo, "Edition"};
inline constexpr PutMember<std::string> tblUniqueInfoPutEdition{tblUniqueInfo, "Edition"};
inline constexpr GetMember<bool> tblUniqueInfoGetOfferTutorial{tblUniqueInfo, "OfferTutorial"};
inline constexpr PutMember<bool> tblUniqueInfoPutOfferTutorial{tblUniqueInfo, "OfferTutorial"};
inline constexpr GetMember<std::string> tblUniqueInfoGetOpenDialogDir{tblUniqueInfo, "OpenDialogDir"};
inline constexpr PutMember<std::string> tblUniqueInfoPutOpenDialogDir{tblUniqueInfo, "OpenDialogDir"};
