#pragma once
// Small helpers the whole program shares: program folder and names, the help pages, the
// file test, the single-instance lock, rounding, and the date-time stamps.

#include <cstdint>
#include <memory>
#include <string>

class QDateTime;

// "Velmora" and "Velmora Utilities", in the order that fits the running program; used in the
// messages for a database that is already in use and for a program error.
extern std::string gThisProgramName;
extern std::string gOtherProgramName;

// True when the reference is set.
template <class Ref>
bool IsObjectSet(const Ref& ref)
{
    return static_cast<bool>(ref);
}

// Folder of the running executable, without a trailing separator.
std::string ProgramFolder();
// File name of the running executable without its extension ("VLPA", "VLUtils").
std::string ExeName();
// Makes every later ProgramFolder() answer the given folder (empty: the executable's
// folder again). For tests that must not touch the real program folder.
void OverrideProgramFolder(const std::string& folder);

// Names for an executable: "VLPA" in its name (letter case significant) makes this program
// "Velmora" and the other "Velmora Utilities"; any other name the reverse.
struct ProgramNames {
    std::string thisProgram;
    std::string otherProgram;
};
ProgramNames ProgramNamesFor(const std::string& exeName);
// The title a program's message boxes carry where the caller gives none (the default title):
// "Velmora" for the album program, "Velmora Utilities" for the utilities.
std::string ProgramTitle();
void SetProgramNames();

// Help pages: the folder "Help" in the program folder holds the contents page and one page
// per help context number. Showing one opens it in the user's browser, or in the program's
// own help window where no browser can be started (frame/HelpWindow.h); a missing page is
// told in a message. True when the page was shown.
void SetHelpFile();
std::string HelpFile();                             // the contents page
std::string HelpPagePath(int32_t contextId);        // the page of a context number
bool ShowHelp();                                    // the contents, or "not found"
bool ShowHelpContext(int32_t contextId);            // one topic, or "not found"

// True when the path names an existing file: a folder, a hidden file (name starting with
// a dot) or a missing path is not one. The path is taken literally; "*" and "?" are
// ordinary characters. Traced; never fails.
bool FileExists(const std::string& path);
// The file name of the path when FileExists would be true, else an empty string.
std::string DirSafe(const std::string& path);

// Ends the process, after the message, when another instance of the running executable
// holds the instance lock in the program folder. A crashed instance leaves no valid lock.
void CheckPrevInstance();
// Takes the instance lock before the start-up check, which then finds it held by this
// process and lets it run; true when this process holds it.
bool TakeInstanceLockAhead();
// Gives the instance lock up before the process ends.
void ReleaseInstanceLock();
// Path of the instance lock of the running executable.
std::string InstanceLockPath();

// Makes the program folder the current folder; raises 76 "Path not found" on failure.
void ChangeToProgramFolder();

// Nearest whole number, halves to the even neighbour; 6 "Overflow" outside 32 bits.
int32_t RoundToLong(double value);

// "05-Mar-2012 14:07:09", with English month names whatever the locale.
std::string DateTimeStamp(const QDateTime& when);
std::string PadTwo(int16_t number);
std::string PadFour(int16_t number);
std::string MonthAbbrev(int16_t month);

// The name a deleted album gets: "Deleted Mar 5/12 14:07:09: " + name, cut to 128
// characters. Two calls within the same second never give the same name: the second and
// later ones carry " #2", " #3" ... after the time.
std::string DeletedName(const std::string& albumName);
std::string DeletedNameAt(const std::string& albumName, const QDateTime& when);
