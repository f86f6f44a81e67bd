#pragma once
// The picture files of a CD bundle: finding an album database's picture files, copying them
// into a bundle folder under names free there, pointing the bundle's rows at the copies, and
// checking a bundle's pictures when it is read back. Also the two settings a bundle changes
// in a database: the album opened next and an album's deleted mark.
//
// A bundle is built in a hidden staging folder inside "CDBundle" and published whole by one
// rename (PublishTemporary), so a failure or a crash never leaves a half-made bundle under a
// bundle's name.
//
// A picture row whose FileName is not a bare file name (empty, ".", "..", holding "/" or NUL)
// is never joined to a folder: it counts as missing and is named in the status box.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/DbEngine.h"
#include "utilities/CallingWindow.h"

// The file a picture row names: its folder (SourceImageFolder of the stored Path) and its
// file name. Empty when the file name is not a bare name or the folder would leave the
// program folder.
std::optional<std::string> PictureFileOf(const std::string& storedPath, const std::string& fileName);
// The same file as the windows name it, whether or not it may be read: the folder resolved as
// above (the stored Path where it would leave the program folder), "/" and the file name, with
// the reason it is never read in brackets.
std::string NamedFile(const std::string& storedPath, const std::string& fileName);

// A picture file of an album database that is present where its row says.
struct BundlePicture {
    std::string path;      // the row's Path, trimmed
    std::string fileName;  // the row's FileName, trimmed
    std::string source;    // the file it names
    int64_t sizeKB = 0;
    std::string bundleName;  // the name of its copy in the bundle; empty until copied
};
using BundlePictures = std::vector<BundlePicture>;

// Counts the picture rows of the database (FileName not Null, in Path, FileName order) and
// the ones whose file is present, adding up their sizes in KB; each missing one is named
// ("Missing File: "). When present is given, the present files are listed in it. True when
// done.
bool CheckDBPaths(CallingWindow& form, vldb::Database& db, int64_t& sizeKB, int32_t& goodCount, int32_t& fileCount,
                  BundlePictures* present = nullptr);

// The name a picture gets in the bundle folder: its own when free, else the first free of
// "0001-" + name ... "9999-" + name, the stem of a prefixed name shortened so that it keeps
// its extension within the 64 characters of FileName. Empty when every candidate is taken.
std::string FreeBundleName(const std::string& folder, const std::string& fileName);

// Copies the pictures, in order, into the folder under free names (FreeBundleName), each
// followed by BumpIt. A picture with no free name gets the red line name + "  <<Missed
// File>> " + the last candidate and is left out (allNamed becomes false). A copy that fails
// stops at once: the answer is then the reason, else empty.
std::string CopyBundlePictures(CallingWindow& form, BundlePictures& pictures, const std::string& folder,
                               bool& allNamed);

// Points every row of the bundle database whose picture was copied at its copy: Path " "
// and FileName the copy's name; the other rows keep theirs. Counts all rows, the ones that
// now have their copy and its size in KB. False when a present picture found no free name.
bool AdjustDBPaths(CallingWindow& form, vldb::Database& db, const BundlePictures& copied, int64_t& sizeKB,
                   int32_t& goodCount, int32_t& fileCount);

// LastAlbumID = albumID in every settings row. True when done.
bool ChangeLastAlbumID(vldb::Database& db, int32_t albumID);
// IsDeleted of the album with that ID. True when done.
bool ChangeIsDeleted(vldb::Database& db, int32_t albumID, bool isDeleted);

// Counts the picture rows of a bundle database and the ones present in the bundle folder:
// a row is present when its Path is blank and its file lies in the folder. A row without a
// file name, or whose file name is not a bare name, is named and counted in badNames. True
// when every row is present and there is at least one.
bool CheckCDPaths(CallingWindow& form, vldb::Database& db, const std::string& bundleFolder, int32_t& goodCount,
                  int32_t& fileCount, int32_t& badNames);

// The pages of a bundle database that an import of the album leaves out and that no deleted
// album keeps (a bundle keeps its template's album deleted): pages of other albums and pages
// of no album in it, as "page <ordinal> of album <album ID> (page <ID>)", in order.
std::vector<std::string> PagesLeftOut(vldb::Database& db, int32_t albumID);

// A bundle's staging folder is the bundle folder's temporary (platform/WholeFile.h): hidden,
// and named so that no bundle-name search or bundle filter ever takes it.
// True for a staging folder: a bundle in it is not finished and is never read.
bool IsStagingFolder(const std::string& folder);
// Removes the staging folders that ended runs left in the bundle root; answers their paths.
std::vector<std::string> RemoveStaleStagingFolders(const std::string& bundleRoot);
// Copies one file; never over an existing file. The reason when it failed (naming the file
// and the cause), else empty; a failed copy leaves no part of itself.
std::string CopyOneFile(const std::string& from, const std::string& to);
