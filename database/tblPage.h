#pragma once
// Record module of tblPage: one row per page; Ordinal is the page's position in its album.

#include <vector>

#include "database/RecordModule.h"

extern RecordModule tblPage;

inline constexpr InitMember tblPageInit{tblPage};
inline constexpr FinitMember tblPageFinit{tblPage};
inline constexpr GoToIDMember tblPageGoToID{tblPage};
inline constexpr DeleteByIDMember tblPageDeleteByID{tblPage};
inline constexpr FindByMember<int32_t> tblPageFindByID{tblPage, "ByID"};
inline constexpr FindByMember<int32_t, int32_t> tblPageFindByPageInAlbum{tblPage, "ByPageInAlbum"};

inline constexpr GetMember<int32_t> tblPageGetID{tblPage, "ID"};
inline constexpr GetMember<int32_t> tblPageGetAlbumID{tblPage, "AlbumID"};
inline constexpr PutMember<int32_t> tblPagePutAlbumID{tblPage, "AlbumID"};
inline constexpr GetMember<int32_t> tblPageGetOrdinal{tblPage, "Ordinal"};
inline constexpr PutMember<int32_t> tblPagePutOrdinal{tblPage, "Ordinal"};
inline constexpr GetMember<bool> tblPageGetBgTransparent{tblPage, "BgTransparent"};
inline constexpr PutMember<bool> tblPagePutBgTransparent{tblPage, "BgTransparent"};
inline constexpr GetMember<int16_t> tblPageGetBgRed{tblPage, "BgRed"};
inline constexpr PutMember<int16_t> tblPagePutBgRed{tblPage, "BgRed"};
inline constexpr GetMember<int16_t> tblPageGetBgGreen{tblPage, "BgGreen"};
inline constexpr PutMember<int16_t> tblPagePutBgGreen{tblPage, "BgGreen"};
inline constexpr GetMember<int16_t> tblPageGetBgBlue{tblPage, "BgBlue"};
inline constexpr PutMember<int16_t> tblPagePutBgBlue{tblPage, "BgBlue"};
inline constexpr GetMember<bool> tblPageGetLocked{tblPage, "Locked"};
inline constexpr PutMember<bool> tblPagePutLocked{tblPage, "Locked"};
inline constexpr GetMember<bool> tblPageGetIsPortrait{tblPage, "IsPortrait"};
inline constexpr PutMember<bool> tblPagePutIsPortrait{tblPage, "IsPortrait"};

// The album's pages from ordinal 1 upward: ids[1..count] (ids[0] is unused), the count
// returned. Gaps close up, equal ordinals are both listed, and an album without a page at
// ordinal 1 gives 0.
int32_t tblPageFillArray(std::vector<int32_t>& ids, int32_t albumID);

// The same pages with every field of their rows, read in one query, in the same order.
vldb::Recordset tblPageSelectAlbumPages(int32_t albumID);

// Adds a page showing the album's background (own colour 127, 127, 255 kept for later);
// the new row is current. Returns its ID.
int32_t tblPageCreate(int32_t albumID, int32_t ordinal, bool isPortrait);
