#pragma once
// Record module of tblPageElement: one row per picture or caption on a page. ZOrder 1 is
// the bottom; 0 marks an element the album model has taken off its page while moving it.
// ElType: 1 picture, 2 caption; a background element stores its kind plus 100.

#include <vector>

#include "database/RecordModule.h"

extern RecordModule tblPageElement;

inline constexpr InitMember tblPageElementInit{tblPageElement};
inline constexpr FinitMember tblPageElementFinit{tblPageElement};
inline constexpr GoToIDMember tblPageElementGoToID{tblPageElement};
inline constexpr DeleteByIDMember tblPageElementDeleteByID{tblPageElement};
inline constexpr FindByMember<int32_t> tblPageElementFindByID{tblPageElement, "ByID"};

inline constexpr GetMember<int32_t> tblPageElementGetPageID{tblPageElement, "PageID"};
inline constexpr PutMember<int32_t> tblPageElementPutPageID{tblPageElement, "PageID"};
inline constexpr GetMember<int32_t> tblPageElementGetZOrder{tblPageElement, "ZOrder"};
inline constexpr PutMember<int32_t> tblPageElementPutZOrder{tblPageElement, "ZOrder"};
inline constexpr GetMember<int32_t> tblPageElementGetElType{tblPageElement, "ElType"};
inline constexpr PutMember<int32_t> tblPageElementPutElType{tblPageElement, "ElType"};

// The page's elements bottom to top from z-order 1: ids[1..count] (ids[0] is unused), the
// count returned. When the page has listed elements, one element left at z-order 0 is put
// back on top, at the next free position above the highest, and listed last.
int32_t tblPageElementFillArray(std::vector<int32_t>& ids, int32_t pageID);

// Adds an element; the new row is current. Returns its ID.
int32_t tblPageElementCreate(int32_t pageID, int32_t zOrder, int32_t elType);
