#pragma once
// Record module of tblSourceImage: one row per picture file that a picture shows; clips of
// any album share a row. The file is never copied: the row names its folder and file name.
//
// Path holds the folder in one of three forms: an absolute folder (starting with "/"), a
// folder inside the program folder stored relative to it, or " " for the program folder
// itself. FileName is at most 64 characters, Path at most 128; longer ones are refused by
// the database (3163).

#include <optional>
#include <string>

#include "database/RecordModule.h"

extern RecordModule tblSourceImage;

inline constexpr InitMember tblSourceImageInit{tblSourceImage};
inline constexpr FinitMember tblSourceImageFinit{tblSourceImage};
inline constexpr GoToIDMember tblSourceImageGoToID{tblSourceImage};
inline constexpr FindByMember<int32_t> tblSourceImageFindByID{tblSourceImage, "ByID"};
// Folder first, as the index has it.
inline constexpr FindByMember<std::string, std::string> tblSourceImageFindByPathName{tblSourceImage, "ByPathName"};

inline constexpr GetMember<int32_t> tblSourceImageGetID{tblSourceImage, "ID"};
inline constexpr GetMember<std::string> tblSourceImageGetFileName{tblSourceImage, "FileName"};
inline constexpr PutMember<std::string> tblSourceImagePutFileName{tblSourceImage, "FileName"};
inline constexpr GetMember<std::string> tblSourceImageGetPath{tblSourceImage, "Path"};
inline constexpr PutMember<std::string> tblSourceImagePutPath{tblSourceImage, "Path"};

// Adds the row of a picture file (file name first); the new row is current. Returns its ID.
int32_t tblSourceImageCreate(const std::string& fileName, const std::string& folder);

// The stored form of a folder: " " for the program folder, the part below it for a folder
// inside it, otherwise the folder unchanged.
std::string SourceImageStoredPath(const std::string& folder);
// The folder a stored Path names. A relative one lies under the program folder; one that
// would leave it ("..") names no folder.
std::optional<std::string> SourceImageFolder(const std::string& storedPath);
