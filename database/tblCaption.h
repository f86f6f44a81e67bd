#pragma once
// Record module of tblCaption: one row per caption element: its place on the page (twips),
// its text and the named format it may take over.

#include <string>

#include "database/RecordModule.h"

extern RecordModule tblCaption;

inline constexpr InitMember tblCaptionInit{tblCaption};
inline constexpr FinitMember tblCaptionFinit{tblCaption};
inline constexpr GoToIDMember tblCaptionGoToID{tblCaption};
inline constexpr DeleteByIDMember tblCaptionDeleteByID{tblCaption};
inline constexpr FindByMember<int32_t> tblCaptionFindByPageElementID{tblCaption, "ByPageElementID"};

inline constexpr GetMember<int32_t> tblCaptionGetID{tblCaption, "ID"};
inline constexpr GetMember<int32_t> tblCaptionGetPageElementID{tblCaption, "PageElementID"};
inline constexpr PutMember<int32_t> tblCaptionPutPageElementID{tblCaption, "PageElementID"};
inline constexpr GetMember<int32_t> tblCaptionGetCaptionStyleID{tblCaption, "CaptionStyleID"};
inline constexpr PutMember<int32_t> tblCaptionPutCaptionStyleID{tblCaption, "CaptionStyleID"};
inline constexpr GetMember<double> tblCaptionGetTop{tblCaption, "Top"};
inline constexpr PutMember<double> tblCaptionPutTop{tblCaption, "Top"};
inline constexpr GetMember<double> tblCaptionGetLeft{tblCaption, "Left"};
inline constexpr PutMember<double> tblCaptionPutLeft{tblCaption, "Left"};
inline constexpr GetMember<std::string> tblCaptionGetText{tblCaption, "Text"};
inline constexpr PutMember<std::string> tblCaptionPutText{tblCaption, "Text"};

// Adds the caption row of an element with the text " "; the new row is current. Returns
// its ID.
int32_t tblCaptionCreate(int32_t pageElementID);

// The ID of the element's caption row, which becomes current; an element without one is
// fatal ("Record with ID = <element> not found.").
int32_t tblCaptionIDFromPageElementID(int32_t pageElementID);

// Copies a caption row to a new element: 300 twips lower and further right, or in the same
// place when keepPosition. Null fields are copied as Null. The new row is current; its ID is
// returned.
int32_t tblCaptionDuplicate(int32_t sourceID, int32_t newPageElementID, bool keepPosition);
