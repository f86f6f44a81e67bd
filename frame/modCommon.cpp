#include "frame/modCommon.h"

#include <QDateTime>
#include <QLockFile>
#include <QString>

#include <cmath>
#include <filesystem>
#include <system_error>

#include "frame/FrameServices.h"
#include "frame/HelpWindow.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "platform/Rounding.h"

namespace fs = std::filesystem;

std::string gThisProgramName;
std::string gOtherProgramName;

namespace {

std::string gProgramFolderOverride;
// Held for the life of the process; the system drops it with the process, so a crashed
// instance leaves a lock that the next start recognises as stale.
std::unique_ptr<QLockFile> gInstanceLock;
std::string gHelpFile;

fs::path ExecutablePath()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

bool OpenHelpPage(const std::string& path)
{
    if (FileExists(path)) {
        OpenHelpPageFile(path);
        return true;
    }
    ShowMessageBox("Velmora Explanation", "Help File '" + path + "' not found.");
    return false;
}

} // namespace

std::string ProgramFolder()
{
    if (!gProgramFolderOverride.empty())
        return gProgramFolderOverride;
    static const std::string folder = ExecutablePath().parent_path().string();
    return folder;
}

std::string ExeName()
{
    static const std::string name = ExecutablePath().stem().string();
    return name;
}

void OverrideProgramFolder(const std::string& folder)
{
    gProgramFolderOverride = folder;
    while (gProgramFolderOverride.size() > 1 && gProgramFolderOverride.back() == '/')
        gProgramFolderOverride.pop_back();
}

ProgramNames ProgramNamesFor(const std::string& exeName)
{
    if (exeName.find("VLPA") != std::string::npos)
        return {"Velmora", "Velmora Utilities"};
    return {"Velmora Utilities", "Velmora"};
}

std::string ProgramTitle()
{
    return ProgramNamesFor(ExeName()).thisProgram;
}

void SetProgramNames()
{
    ProgramNames names = ProgramNamesFor(ExeName());
    gThisProgramName = std::move(names.thisProgram);
    gOtherProgramName = std::move(names.otherProgram);
}

void SetHelpFile()
{
    gHelpFile = ProgramFolder() + "/Help/index.html";
}

std::string HelpFile()
{
    return gHelpFile.empty() ? ProgramFolder() + "/Help/index.html" : gHelpFile;
}

std::string HelpPagePath(int32_t contextId)
{
    return fs::path(HelpFile()).parent_path().string() + "/" + std::to_string(contextId) + ".html";
}

bool ShowHelp()
{
    return OpenHelpPage(HelpFile());
}

bool ShowHelpContext(int32_t contextId)
{
    return OpenHelpPage(HelpPagePath(contextId));
}

std::string DirSafe(const std::string& path)
{
    try {
        if (path.empty())
            return {};
        const fs::path p(path);
        std::error_code ec;
        if (!fs::is_regular_file(fs::status(p, ec)) || ec)
            return {};
        std::string name = p.filename().string();
        if (name.empty() || name.front() == '.')
            return {};
        return name;
    } catch (const std::exception&) {
        return {};
    }
}

bool FileExists(const std::string& path)
{
    return Traced("modCommon.FileExists", [&] { return !DirSafe(path).empty(); });
}

std::string InstanceLockPath()
{
    return ProgramFolder() + "/" + ExeName() + ".lock";
}

void CheckPrevInstance()
{
    gInstanceLock = std::make_unique<QLockFile>(QString::fromStdString(InstanceLockPath()));
    gInstanceLock->setStaleLockTime(0);
    if (gInstanceLock->tryLock(0))
        return;
    if (gInstanceLock->error() == QLockFile::LockFailedError) {
        ShowMessageBox("Velmora Explanation",
                       "A previous instance of this software is running. The program can not be started.");
        EndProcessAtOnce(1);
    }
    // The lock could not be made at all (a read-only program folder): no instance can hold
    // it either, so there is nothing to refuse.
    gInstanceLock.reset();
}

void ReleaseInstanceLock()
{
    gInstanceLock.reset();
}

void ChangeToProgramFolder()
{
    std::error_code ec;
    fs::current_path(ProgramFolder(), ec);
    if (ec)
        RaiseError(76, "Path not found", "modCommon.ChangeToProgramFolder");
}

int32_t RoundToLong(double value)
{
    return RoundToInt32(value, "modCommon.RoundToLong");
}

std::string PadTwo(int16_t number)
{
    const std::string digits = std::to_string(number);
    if (digits.size() < 2)
        return "0" + digits;
    return digits.substr(digits.size() - 2);
}

std::string PadFour(int16_t number)
{
    const std::string digits = std::to_string(number);
    if (digits.size() < 4)
        return std::string(4 - digits.size(), '0') + digits;
    return digits.substr(digits.size() - 4);
}

std::string MonthAbbrev(int16_t month)
{
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12)
        return {};
    return names[month - 1];
}

std::string DateTimeStamp(const QDateTime& when)
{
    const QDate date = when.date();
    const QTime time = when.time();
    return PadTwo(static_cast<int16_t>(date.day())) + "-" + MonthAbbrev(static_cast<int16_t>(date.month())) + "-" +
           PadFour(static_cast<int16_t>(date.year())) + " " + PadTwo(static_cast<int16_t>(time.hour())) + ":" +
           PadTwo(static_cast<int16_t>(time.minute())) + ":" + PadTwo(static_cast<int16_t>(time.second()));
}

std::string DeletedNameAt(const std::string& albumName, const QDateTime& when)
{
    // Names made within the same second are told apart by a running number.
    static std::string lastStamp;
    static int sameSecondCount = 0;

    const QDate date = when.date();
    const QTime time = when.time();
    const std::string stamp = MonthAbbrev(static_cast<int16_t>(date.month())) + " " + std::to_string(date.day()) +
                              "/" + PadTwo(static_cast<int16_t>(date.year() % 100)) + " " +
                              PadTwo(static_cast<int16_t>(time.hour())) + ":" +
                              PadTwo(static_cast<int16_t>(time.minute())) + ":" +
                              PadTwo(static_cast<int16_t>(time.second()));
    std::string suffix;
    if (stamp == lastStamp) {
        suffix = " #" + std::to_string(++sameSecondCount);
    } else {
        lastStamp = stamp;
        sameSecondCount = 1;
    }
    const QString text = QString::fromStdString("Deleted " + stamp + suffix + ": " + albumName);
    return text.left(128).toStdString();
}

std::string DeletedName(const std::string& albumName)
{
    return DeletedNameAt(albumName, QDateTime::currentDateTime());
}
