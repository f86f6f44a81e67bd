#pragma once
// The search of Diagnostics: every local disk file system is walked for the program's files,
// and every folder that holds one is listed with all its files, sizes and dates. The walk
// stays on the file system it started on and never follows a symbolic link; a folder that
// cannot be read is skipped.

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class frmDiagnostics;

// The names the search looks for: the program's own files.
QStringList ProgramFilePatterns();

// The mount points of the local disk file systems, in the order /proc/self/mounts lists them;
// pseudo, network and removable file systems are left out.
std::vector<std::string> LocalDiskRoots();

// The roots SearchDrives walks; tests give their own. Returns the previous source (empty:
// LocalDiskRoots).
using RootsSource = std::function<std::vector<std::string>()>;
RootsSource SetSearchRoots(RootsSource source);

// Every root: its heading lines, then SearchFolder of it.
void SearchDrives(frmDiagnostics& frm, const QStringList& patterns);
void SearchDrive(frmDiagnostics& frm, const std::string& root, const QStringList& patterns);
void SearchFolder(frmDiagnostics& frm, const std::string& folder, const QStringList& patterns);

// "5-Mar-12 14:07:09".
std::string DiagnosticsTime(const QDateTime& moment);
