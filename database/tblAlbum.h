#pragma once
// Record module of tblAlbum: one row per album. Rows are never removed; a deleted album is
// marked with IsDeleted and renamed.

#include <string>
#include <vector>

#include "database/RecordModule.h"

extern RecordModule tblAlbum;

inline constexpr InitMember tblAlbumInit{tblAlbum};
inline constexpr FinitMember tblAlbumFinit{tblAlbum};
inline constexpr GoToIDMember tblAlbumGoToID{tblAlbum};
inline constexpr FindByMember<std::string> tblAlbumFindByName{tblAlbum, "ByName"};
// Unlike GoToID, a missing row is an ordinary False.
inline constexpr FindByMember<int32_t> tblAlbumFindByID{tblAlbum, "ByID"};

inline constexpr GetMember<std::string> tblAlbumGetName{tblAlbum, "Name"};
inline constexpr PutMember<std::string> tblAlbumPutName{tblAlbum, "Name"};
inline constexpr GetMember<QDateTime> tblAlbumGetWhenCreated{tblAlbum, "WhenCreated"};
inline constexpr PutMember<QDateTime> tblAlbumPutWhenCreated{tblAlbum, "WhenCreated"};
inline constexpr GetMember<QDateTime> tblAlbumGetWhenModified{tblAlbum, "WhenModified"};
inline constexpr PutMember<QDateTime> tblAlbumPutWhenModified{tblAlbum, "WhenModified"};
inline constexpr GetMember<std::string> tblAlbumGetNotes{tblAlbum, "Notes"};
inline constexpr PutMember<std::string> tblAlbumPutNotes{tblAlbum, "Notes"};
inline constexpr GetMember<bool> tblAlbumGetIsDeleted{tblAlbum, "IsDeleted"};
inline constexpr PutMember<bool> tblAlbumPutIsDeleted{tblAlbum, "IsDeleted"};
inline constexpr GetMember<bool> tblAlbumGetDefBgTransparent{tblAlbum, "DefBgTransparent"};
inline constexpr PutMember<bool> tblAlbumPutDefBgTransparent{tblAlbum, "DefBgTransparent"};
inline constexpr GetMember<int16_t> tblAlbumGetDefBgRed{tblAlbum, "DefBgRed"};
inline constexpr PutMember<int16_t> tblAlbumPutDefBgRed{tblAlbum, "DefBgRed"};
inline constexpr GetMember<int16_t> tblAlbumGetDefBgGreen{tblAlbum, "DefBgGreen"};
inline constexpr PutMember<int16_t> tblAlbumPutDefBgGreen{tblAlbum, "DefBgGreen"};
inline constexpr GetMember<int16_t> tblAlbumGetDefBgBlue{tblAlbum, "DefBgBlue"};
inline constexpr PutMember<int16_t> tblAlbumPutDefBgBlue{tblAlbum, "DefBgBlue"};
inline constexpr GetMember<int32_t> tblAlbumGetDefPageNumber{tblAlbum, "DefPageNumber"};
inline constexpr PutMember<int32_t> tblAlbumPutDefPageNumber{tblAlbum, "DefPageNumber"};
inline constexpr GetMember<bool> tblAlbumGetPageOfPage{tblAlbum, "PageOfPage"};
inline constexpr PutMember<bool> tblAlbumPutPageOfPage{tblAlbum, "PageOfPage"};
inline constexpr GetMember<bool> tblAlbumGetPrinterDetails{tblAlbum, "PrinterDetails"};
inline constexpr PutMember<bool> tblAlbumPutPrinterDetails{tblAlbum, "PrinterDetails"};
inline constexpr GetMember<bool> tblAlbumGetWithAlbumTitle{tblAlbum, "AlbumTitle", "WithAlbumTitle"};
inline constexpr PutMember<bool> tblAlbumPutWithAlbumTitle{tblAlbum, "AlbumTitle", "WithAlbumTitle"};
inline constexpr GetMember<bool> tblAlbumGetWithDate{tblAlbum, "PrintDate", "WithDate"};
inline constexpr PutMember<bool> tblAlbumPutWithDate{tblAlbum, "PrintDate", "WithDate"};

// Adds an album with its defaults (white background, page 1 shown first); the new row is
// current. Returns its ID.
int32_t tblAlbumCreate(const std::string& name);

// The albums that are not deleted, in order of creation, each with its ID as item datum.
// A Null IsDeleted counts as deleted.
void tblAlbumFillList(std::vector<ListItem>& list);
