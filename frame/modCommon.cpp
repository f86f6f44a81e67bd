#include "frame/modCommon.h"

#include <QDateTime>
#include <QString>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
// The instance lock: an exclusive lock on the open lock file, held for the life of the
// process. The system drops it with the process, however the process ends, so a crashed
// instance leaves no lock; taking it flushes nothing to disk, so a start does not wait for one.
class InstanceLock {
public:
    enum class Outcome { Held, HeldElsewhere, Unavailable };

    Outcome Take(const std::string& path)
    {
        if (fd_ >= 0 && path_ == path)
            return Outcome::Held;
        Release();
        for (;;) {
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0)
                return Outcome::Unavailable;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int error = errno;
                ::close(fd);
                return error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
            }
            // An instance that was ending may have removed the file this one opened: the lock
            // counts only on the file that is at the path now.
            struct stat held {}, atPath {};
            if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &atPath) == 0 && held.st_dev == atPath.st_dev &&
                held.st_ino == atPath.st_ino) {
                fd_ = fd;
                path_ = path;
                // The holder's process number, for a person who looks; unflushed, as the lock
                // is the lock on the file whatever the file says.
                const std::string pid = std::to_string(::getpid()) + "\n";
                [[maybe_unused]] const bool written =
                    ::ftruncate(fd, 0) == 0 && ::write(fd, pid.data(), pid.size()) == ssize_t(pid.size());
                return Outcome::Held;
            }
            ::close(fd);
        }
    }

    // The file goes before the lock, so no one locks a file that is no longer at the path.
    void Release()
    {
        if (fd_ < 0)
            return;
        ::unlink(path_.c_str());
        ::close(fd_);
        fd_ = -1;
    }

    ~InstanceLock() { Release(); }

private:
    int fd_ = -1;
    std::string path_;
};

InstanceLock gInstanceLock;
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
    // A lock that cannot be made at all (a read-only program folder) no instance can hold
    // either: there is nothing to refuse.
    if (gInstanceLock.Take(InstanceLockPath()) == InstanceLock::Outcome::HeldElsewhere) {
        ShowMessageBox("Velmora Explanation",
                       "A previous instance of this software is running. The program can not be started.");
        EndProcessAtOnce(1);
    }
}

bool TakeInstanceLockAhead()
{
    return gInstanceLock.Take(InstanceLockPath()) == InstanceLock::Outcome::Held;
}

void ReleaseInstanceLock()
{
    gInstanceLock.Release();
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
