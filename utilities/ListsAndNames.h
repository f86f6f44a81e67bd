#pragma once
// Routines the tool windows share: album and page lists in combo boxes, the album last used,
// the dated names of the database files and folders the utilities make, file, folder and
// free-space tests, and the file picker.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/db/DbEngine.h"

class QComboBox;
class QDateTime;

// Fills the box with the albums that are not marked deleted, by name, each with its ID as
// item data, and selects the album asked for, or the first when it is not listed (an empty
// box has no selection). The selection is made after the box is full, so the box's
// selection handler runs once, for the selected album.
void LoadCboBoxWithAlbums(vldb::Database& db, QComboBox& box, int32_t albumID);

// Items "1" to the page count, item data the number. With n = |startPage| above 0 the item
// of page n is selected (the first item when the count is below n), and a negative start
// page marks it "*n". A start page of 0 selects nothing.
void LoadCBOBoxWithPages(QComboBox& box, int32_t pageCount, int32_t startPage);

// Items "0" (before the first page) to the page count; the page asked for, when above 0, is
// selected, or the first item when it lies beyond the count.
void LoadCboBoxWithPagesZero(QComboBox& box, int32_t pageCount, int32_t pageToSelect);

// LastAlbumID of the settings row; -1 when the table has no row.
int32_t GetLastAlbumID(vldb::Database& db);

// "VLPA_" + prefix + "_yyyy_mm_Mon_dd_" for the moment.
std::string MakeDBName(const std::string& prefix, const QDateTime& moment);
// prefix + "_yyyy_mm_Mon_dd_" for the moment.
std::string MakeDate(const std::string& prefix, const QDateTime& moment);
// The first of MakeDBName(prefix, now) + "0001.mdb" ... "9999.mdb" that does not exist in the
// folder, as a bare file name; empty when all are taken.
std::string NextDBName(const std::string& folder, const std::string& prefix);
// The same for folders, without ".mdb".
std::string NextDirName(const std::string& folder, const std::string& prefix);

// False for an empty or blank path, else whether the file exists.
bool FileExistsNotBlank(const std::string& path);
// True when the path names a folder that can be listed, with or without a trailing "/".
bool FolderExists(const std::string& path);
// The file's length in KB, to the nearest whole number (halves to even); 0 when missing.
int64_t FileSizeInKB(const std::string& path);
// The space available in the folder's file system in KB, to the nearest whole number;
// 0 when it cannot be read.
int64_t GetFreeSpaceinKB(const std::string& folder);
// Deletes the file; true when it was deleted.
bool KillFileSafe(const std::string& path);
// A text of 61 characters or more becomes its first 60 characters and " ..".
std::string ShortenText(const std::string& text);

// Asks for an existing file with the title "Select the file" and the filter (description and
// pattern pairs separated by "|"); the chosen path with blanks trimmed, or empty.
std::string SelectFile(const std::string& filter);

// What the routines above read from outside, replaceable by tests. Each setter returns the
// previous source; an empty one restores the system's.
using ClockSource = std::function<QDateTime()>;
ClockSource SetUtilitiesClock(ClockSource clock);
QDateTime UtilitiesNow();

// Free bytes available in the folder's file system; empty when they cannot be read.
using FreeSpaceSource = std::function<std::optional<uint64_t>(const std::string& folder)>;
FreeSpaceSource SetFreeSpaceSource(FreeSpaceSource source);

// Shows the file picker: title, filter in the picker's own form; the chosen path or empty.
using FilePicker = std::function<std::string(const std::string& title, const std::string& filter)>;
FilePicker SetFilePicker(FilePicker picker);

// The "|"-separated filter in the form of the system's file dialog.
std::string DialogFilterFrom(const std::string& filter);
