#pragma once
// The utilities program's start-up, its album database and its program-wide state.
//
// VLUtils runs from the program folder of an installation. At start it refuses a second
// instance, brings the template up to the schema, restores a missing album database from the
// backup or the template and holds the program folder's album database open, exclusively,
// until it ends, so the album program cannot work on it at the same time.

#include <cstdint>
#include <string>
#include <vector>

#include "database/AlbumDatabase.h"
#include "frame/modCommonDB.h"
#include "platform/db/DbEngine.h"

// "Free VL Utilities 1.0": the version line of the error report.
inline constexpr const char* kUtilitiesVersionText = "Free VL Utilities 1.0";

// The apostrophe the utilities build some of their texts with.
inline constexpr char gQuote = '\'';

// The picture-file filter of the file picker: description and pattern pairs, "|" between
// all of them.
extern std::string gPictureFilter;

// Program folder + "/VLPA.mdb"; empty when it could not be opened at start-up.
extern std::string gMainDBPath;
// Program folder + "/BackupDB/LatestVLPA.mdb".
extern std::string gBackupDBPath;
// "/" and the name under which "VLPA.mdb" is found in "MasterDB" (empty when it is not).
extern std::string gTemplateFileName;
// Program folder + "/MasterDB" + gTemplateFileName.
extern std::string gTemplateDBPath;
// The mount point of the file system that holds the program folder, or empty.
extern std::string gProgramDrive;

// The title of the utilities' plain message boxes.
inline constexpr const char* kUtilitiesTitle = "Velmora Utilities";

// Registers with the frame what the utilities program does differently: its error report
// and fatal box, its schema steps, and the unloading of its windows in the orderly end.
void RegisterUtilitiesServices();

// The program's start: a second instance is refused; the template is brought up to the
// schema; a missing album database is restored from the backup or the template; the album
// database is opened and held; the explanations window is loaded hidden and the button bar
// shown. Then the program runs on window events.
void U_Main();

// Builds the paths above from the program folder.
void SetUtilitiesPaths();

// Removes what a run that was cut off left in the program folder and its folders "SavedDB",
// "ExportDB" and "CDBundle": files and folders under a temporary name whose writing process
// has ended (platform/WholeFile.h), bundle staging folders, the scratch database of the bundle
// check, and the compacted copy "CMPQ.mdb" beside an album database that is there. Each is named
// in the error log. Answers the paths removed.
std::vector<std::string> RemoveUnfinishedFiles();

// What a file is opened for: writing; writing, else reading when it may not be written;
// reading only (the file is never written); writing through a rollback journal, so that the
// file alone is the database at every moment (a bundle's).
enum class OpenFor { Writing, WritingOrReading, Reading, WritingSelfContained };

// One attempt to open an album database exclusively with the album database password, through
// the claim when it holds that file. Never raises: a failure comes back in the record, with the
// user text in Message.
DBOpenResult DBOpenWithPassword(vldb::Database& db, const std::string& path, bool readOnly);
DBOpenResult DBOpenWithPassword(vldb::Database& db, const std::string& path, vldb::OpenMode mode,
                                const vldb::DatabaseClaim* claim = nullptr);

// The one road by which the utilities open an album database file. Answers -1 opened for
// writing, 1 opened read-only (only when allowReadOnly and the file may not be written),
// 0 not opened, after the "Failed to open the database file" box. The program folder's own
// "VLPA.mdb" is brought up to the schema and its record modules opened on it; no other file
// is ever upgraded.
// A file that is damaged or made elsewhere is found so while it is open read-only, and is left
// byte for byte as it was. With a claim of the file, every open of it goes through the claim.
int32_t VLDBOpenReopen(vldb::Database& db, const std::string& path, bool allowReadOnly);
int32_t VLDBOpen(vldb::Database& db, const std::string& path, OpenFor purpose,
                 const vldb::DatabaseClaim* claim = nullptr);

// True when the database is open and answers for its name.
bool IsDatabaseOpen(const vldb::Database& db);

// The mount point of the local file system that holds the path, or empty when the path is
// empty, relative or not on a file system that can be found.
std::string DriveLetterOf(const std::string& path);

// True when the program folder can be listed; otherwise appends "ProbeFileSystemObject
// failed" to the error log and answers false.
bool ProbeFileSystemObject();

// Lets pending window events run 1000 times in a row.
void PauseForEvents();
