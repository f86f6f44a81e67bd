#pragma once
// The row work of the Copy Pages and Delete Pages windows, apart from their widgets: copying a
// range of pages to a place in an album, deleting a page or chosen elements with every row
// they own, and describing an element. Each change is one transaction covering the rows, the
// renumbering of the pages or elements that stay, and the album's remembered page: it is
// stored whole or not at all. A value the database refuses undoes it with a red line and the
// program goes on; any other failure is undone and then goes to the central error handler.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/DbEngine.h"
#include "utilities/CallingWindow.h"

// Copies the source album's pages first..last (a first after last is taken as last..last)
// into album dstAlbumID as new pages that follow page insertAfter (0: before page 1; beyond the
// album's end, or below 0: after its last page). The pages from insertAfter + 1 on move up, and
// the album's DefPageNumber keeps naming the page it named. Missing rows are counted in
// errorCount and repaired as the copy engine does. Answers the number of pages copied, or -1
// when the copy was undone.
int32_t CopyPagesToPlace(CallingWindow& window, vldb::Database& db, int32_t srcAlbumID, int32_t dstAlbumID,
                         int32_t firstOrdinal, int32_t lastOrdinal, int32_t insertAfter, int32_t& errorCount);

// Deletes the album's page at the ordinal with all its elements and their rows, numbers the
// other pages 1..n-1 in their order, and keeps DefPageNumber within the album. Answers the
// number of element rows deleted, or -1 when nothing was deleted (no such page, or undone).
int32_t DeletePageWithElements(CallingWindow& window, vldb::Database& db, int32_t albumID, int32_t ordinal);

// Deletes the elements of `doomed` with their rows and numbers the `kept` ones 1, 2, ... in the
// order given. Answers the number of element rows deleted, or -1 when undone.
int32_t DeleteElements(CallingWindow& window, vldb::Database& db, const std::vector<int32_t>& doomed,
                       const std::vector<int32_t>& kept);

// One line that describes the element: the picture's file with its size, or the caption's
// text shortened, with the rows that are missing named ("** Missing Clip", "**Missing Source",
// "** Missing File", "**Missing Frame", "** Missing Caption", "** Missing Extra"). With
// deleteRows, the element's clip and frame, or caption and caption format, are deleted too
// (the element row itself and the shared picture-file row are not). A file name that is not a
// bare name is never looked up on disk.
std::string PEDetails(vldb::Database& db, int32_t elementID, bool deleteRows);

// "Photo" for 1 and 101, "Caption" for 2 and 102, "" otherwise.
std::string ElTypeName(int32_t elType);
