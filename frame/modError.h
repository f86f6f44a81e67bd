#pragma once
// The central error handler. There is no recovery from an unexpected error: every traced
// procedure hands it here, the report (error, trace stack, versions, printer, program
// location, album and page being worked on) is appended to "VLError.Log" in the program
// folder, the fatal-error dialog is shown and the program ends through the orderly end.
// The program's own faults come here with the number -1, a text and the name of the
// procedure that found them.

#include <cstdint>
#include <string>

class VLError;

// True only while the fatal end runs: set just before the orderly end, never cleared in
// that run. The record modules then close their tables without tracing or trapping.
extern bool gFatalErrorActive;

// "Free Version 1.0" once the start-up checks have passed.
extern std::string gVersionText;

// The maker's notice line of the about box, set at start-up.
extern std::string gNoticeText;

// The engine version of the open album database; "Not Found" until the database is open.
extern std::string gJetVersion;

// Extra report line: empty, or "MDB Redirect Done: " and the path when the album database
// was opened from the command line.
extern std::string gErrorExtraInfo;

// Builds the report, hides the progress window and ends through FatalError. Never returns.
// A fault inside the handler's own work does not come back here: the report goes to
// standard error and the process ends at once.
[[noreturn]] void ErrorHandler(int32_t number, const std::string& description, const std::string& source);

// The same for an error raised as a VLError. A failure to write whose cause lies with the disk
// or the file system (a full disk, a read-only or forbidden file or folder) is no program
// error: the report goes to the log, a plain message names the file and the cause, and the
// program ends in order. Every other error goes on as above.
[[noreturn]] void ErrorHandler(const VLError& error);

// For a failure to write that the disk or the file system caused, one sentence naming the file
// and the cause ("Can't write /a/VLPA.mdb: the disk is full."); empty for any other error.
std::string WriteFailureCause(const VLError& error);
// The plain message of ErrorHandler for such a failure: the cause and the end; empty for any
// other error.
std::string WriteFailureMessage(const VLError& error);

// Log, fatal-error dialog, gFatalErrorActive, orderly end. Never returns.
[[noreturn]] void FatalError(const std::string& report);

// Appends one entry (two empty lines, the date-time stamp line, the text and a line break)
// to the error log. When the log cannot be opened or written the log stays as it was (no part
// of the entry in it), the entry goes to standard error instead and the result is false; it
// never raises.
bool WriteErrorLog(const std::string& text);
// Why the last entry could not be written ("Can't write <log>: the disk is full."), or "".
std::string ErrorLogFailure();

// The report ErrorHandler writes, lines ended by CR LF.
std::string BuildErrorReport(int32_t number, const std::string& description, const std::string& source);

// Report sections: lines joined by CR LF, the last without one. Each starts from its
// default text and never fails.
std::string GetWindowsVersion();
std::string GetPrinterInfo();
std::string GetAlbumInfo();
std::string GetPageInfo();
std::string GetPageElementsInfo();

// Full path of the error log in the program folder.
std::string ErrorLogPath();

// The last maxLines lines of the error log, each followed by CR LF, and in length their
// number of characters. A missing or unreadable log gives "" and length 0.
std::string ReadErrorLogTail(int32_t maxLines, int32_t& length);

// True when VL_FORCE_FAILURE=1 asks a program to prove its fatal path: it fails right after
// its program folder has become current.
bool ForcedFailureRequested();
