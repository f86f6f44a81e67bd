#pragma once
// The album copy engine: copies a whole album, or a range of pages of one album, from one
// open album database into another, or into another album of the same database, row by row
// through the album tables. Every new row gets its own ID from the destination; every field
// that points to a parent row is rewritten to the new parent; every other field is copied by
// exact name, so databases whose tables differ in fields can exchange albums as far as their
// fields agree. A dependent row missing in the source is counted in an error counter and
// replaced by a placeholder row, so the copy can still be loaded by the album program. Picture
// files are never copied, only their tblSourceImage rows, and a destination row of the same
// folder and file name is reused.
//
// An album copy is one destination transaction: it is stored whole or not at all. A source
// value the destination cannot hold ends it with a red line, undone, and the program goes on;
// any other failure is undone and then goes to the central error handler. VLCopyPages runs
// inside the caller's transaction (Copy Pages covers the copy and its renumbering with one).
//
// Rows are walked as they exist, pages by Ordinal and elements by ZOrder (ties by ID), and the
// copies are numbered without gaps; each position missing from the walk and each extra row at
// a position counts one error.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/DbEngine.h"
#include "utilities/CallingWindow.h"

// A field name and the value, as text, to store in it instead of the source's; the engine
// converts the text to the field's type ("False" into a Yes/No field, "1" into a number).
struct OverridePair {
    std::string name;
    std::string value;
};
using OverridePairs = std::vector<OverridePair>;  // at most six; an empty name is skipped

// Every album name the engine writes is cut to this many characters.
constexpr int kAlbumNameCharacters = 128;
// Candidates tried for a collision-free album name: the plain one, then X-000001- ... X-099999-.
constexpr int32_t kAlbumNameCandidates = 100000;

// Copies the album with all its pages into dst and returns the new album's name (empty when
// nothing was copied). newAlbumID becomes the new ID, or 0 when nothing was copied. Status
// lines go to the caller; one BumpIt at the start of the pages, one per page, one at the end.
std::string VLCopyAlbum(CallingWindow& caller, int32_t sourceAlbumID, vldb::Database& src, vldb::Database& dst,
                        int32_t& newAlbumID, const std::string& folderOverride, const std::string& namePrefix,
                        bool pageReset);

// Writes the new tblAlbum row under a collision-free name (prefix + trimmed source name, else
// "X-" + six digits + "-" + prefix + name, each cut to 128 characters; deleted albums count).
// Returns the new ID; 0 when the source album row is absent; -1 when every candidate name is
// taken (nothing written). pageReset stores DefPageNumber 1 in the copy.
int32_t VLCopyAlbumRecord(int32_t sourceAlbumID, vldb::Database& src, vldb::Database& dst, std::string& newName,
                          const std::string& namePrefix, bool pageReset);

// Copies the source album's pages with ordinals first..last (every page when first < 1) with
// their elements into album dstAlbumID, as pages insertAfter + 1, insertAfter + 2, ... in order.
// Pages of the destination album are not moved. Returns the number of pages copied.
int32_t VLCopyPages(CallingWindow& caller, int32_t srcAlbumID, int32_t dstAlbumID, vldb::Database& src,
                    vldb::Database& dst, int32_t firstOrdinal, int32_t lastOrdinal, int32_t insertAfter,
                    int32_t& errorCount, const std::string& folderOverride);

// Copies the elements of one page onto the new page, z-orders 1..n. Returns how many.
int32_t VLCopyPEs(int32_t srcPageID, int32_t newPageID, vldb::Database& src, vldb::Database& dst,
                  int32_t& errorCount, const std::string& folderOverride);

// Appends to the destination table a copy of the source recordset's current row: every field
// but ID whose name the destination has exactly; a field named by a pair takes the pair's text.
// A pair takes effect only for a field the source row has. Returns the new row's ID.
int32_t CopyVLRecord(const vldb::Recordset& source, vldb::TableCursor& destination, const OverridePairs& pairs);

// Appends a row holding only the pairs' fields (the others get their defaults); returns its ID.
int32_t VLMakeRecord(vldb::TableCursor& destination, const OverridePairs& pairs);

// The destination tblSourceImage row for the source's row sourceImageID: the row of the same
// folder and file name is reused, else one is written. A missing source row, or one whose file
// name is not a bare name, counts one error and stands for a dated "Record Repair" row. A
// non-empty folderOverride replaces every folder. Returns the destination row's ID.
int32_t ImageSourceCopyRobot(vldb::Database& src, vldb::Database& dst, int32_t sourceImageID,
                             const std::string& folderOverride, int32_t& errorCount);

// The album's default background colour (0, 0, 0 when the album is absent).
void GetAlbumColor(vldb::Database& db, int32_t albumID, int32_t& red, int32_t& green, int32_t& blue);

// Runs body in one transaction of db. When body answers true the transaction is stored
// (flushed to disk); when it answers false it is undone quietly. When body fails on a value
// the database refuses, or on a disk that is full or a file that may not be written,
// everything is undone and a red line "<what> was undone: ..." with the reason goes to the
// window; any other failure is undone and then goes to the central error handler. A flush that
// fails after the commit leaves the transaction stored: a red line "<what> is done." with the
// reason. True when the transaction was stored.
bool RunInTransaction(CallingWindow& window, vldb::Database& db, const std::string& what,
                      const std::function<bool()>& body);

// True for a file name that names a file inside a folder and nothing else: not empty, not "."
// or "..", without "/" and without NUL.
bool IsBareFileName(const std::string& fileName);

// Why a file handed to the utilities is refused before anything else reads it: it fails
// SQLite's quick check, or it holds triggers or views, which album databases never have.
// "" when neither.
std::string DamagedOrForeignFile(vldb::Database& db);

// The first table or field ("tblPage" or "tblPage.Ordinal") that the copy reads or writes and
// that the database lacks (names compared exactly), or "" when it has them all.
std::string CopySchemaGap(vldb::Database& db);
