#include "frame/modError.h"

#include <QDateTime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <algorithm>
#include <fstream>
#include <vector>

#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "platform/WholeFile.h"
#include "platform/VLError.h"
#include "platform/db/DbErrors.h"
#include "platform/print/VLPrint.h"

bool gFatalErrorActive = false;
std::string gVersionText;
std::string gNoticeText;
std::string gJetVersion = "Not Found";
std::string gErrorExtraInfo;

namespace {

const char* const CRLF = "\r\n";

// True while the handler builds, writes or shows a report. A fault in that work must not
// start the handler again; it ends the process at once.
bool gHandlingError = false;

class HandlingScope {
public:
    HandlingScope() { gHandlingError = true; }
    ~HandlingScope() { gHandlingError = false; }
    HandlingScope(const HandlingScope&) = delete;
    HandlingScope& operator=(const HandlingScope&) = delete;
};

// The first three lines of a report.
std::string ErrorLines(int32_t number, const std::string& description, const std::string& source)
{
    return "Err.Number = " + std::to_string(number) + CRLF + "Err.Description = " + description + CRLF +
           "Err.Source = " + source + CRLF;
}

[[noreturn]] void EndAfterNestedFault(int32_t number, const std::string& description, const std::string& source)
{
    const std::string text = "Error while handling an earlier error:\r\n" + ErrorLines(number, description, source);
    std::fputs(text.c_str(), stderr);
    EndProcessAtOnce(1);
}

std::string OsPrettyName()
{
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("PRETTY_NAME=", 0) != 0)
                continue;
            std::string value = line.substr(12);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    return "Not Recognized";
}

// label + the number the service gives, or the default when it gives none or fails.
std::string NumberLineOr(const std::string& defaultText, const std::string& label,
                         const std::function<std::optional<int32_t>()>& service)
{
    try {
        if (service)
            if (const std::optional<int32_t> number = service())
                return label + std::to_string(*number);
    } catch (const std::exception&) {
    }
    return defaultText;
}

} // namespace

std::string GetWindowsVersion()
{
    std::string text = "Not Found";
    try {
        utsname names{};
        if (uname(&names) != 0)
            return text;
        text = std::string("Kernel = ") + names.sysname + " " + names.release + CRLF + OsPrettyName();
    } catch (const std::exception&) {
    }
    return text;
}

std::string GetPrinterInfo()
{
    std::string text = "Not Found";
    try {
        const vlprint::InstalledPrinter printer = vlprint::CurrentSystemPrinter();
        if (printer.deviceName.empty())
            return text;
        text = "Name = '" + printer.deviceName + "'" + CRLF + "Driver = '" + printer.driverName + "'";
    } catch (const std::exception&) {
    }
    return text;
}

std::string GetAlbumInfo()
{
    return NumberLineOr("GetAlbumInfo=failed", "Album ID=", GetFrameServices().currentAlbumID);
}

std::string GetPageInfo()
{
    return NumberLineOr("GetPageInfo=failed", "Page=", GetFrameServices().currentPageOrdinal);
}

std::string GetPageElementsInfo()
{
    std::string text = "GetPageElementsInfo=failed";
    try {
        const FrameServices& services = GetFrameServices();
        if (!services.currentAlbumID || !services.currentPageOrdinal || !services.currentPageCounts)
            return text;
        if (!services.currentAlbumID() || !services.currentPageOrdinal())
            return text;
        const PageElementCounts counts = services.currentPageCounts();
        text = "PageElementCount=" + std::to_string(counts.pageElementCount) + CRLF +
               "MissingImageCount=" + std::to_string(counts.missingImageCount) + CRLF +
               "CountCaptions=" + std::to_string(counts.countCaptions) + CRLF +
               "CountPictures=" + std::to_string(counts.countPictures) + CRLF +
               "CountShapes=" + std::to_string(counts.countShapes) + CRLF +
               "IsPortrait=" + (counts.isPortrait ? "True" : "False");
    } catch (const std::exception&) {
    }
    return text;
}

std::string BuildErrorReport(int32_t number, const std::string& description, const std::string& source)
{
    std::string report = ErrorLines(number, description, source);
    report += DumpCallStack();
    report += "VLVersion = " + gVersionText + CRLF;
    report += std::string("Windows:") + CRLF;
    report += GetWindowsVersion() + CRLF;
    report += std::string("Printer:") + CRLF;
    report += GetPrinterInfo() + CRLF;
    const bool albumLines = GetFrameServices().reportAlbumLines;
    report += "DAO = " + (albumLines ? gJetVersion : std::string()) + CRLF;
    report += "App.Path = " + ProgramFolder() + CRLF;
    report += "App.EXEName = " + ExeName() + CRLF;
    if (!albumLines)
        return report;
    report += GetAlbumInfo() + CRLF;
    report += GetPageInfo() + CRLF;
    report += GetPageElementsInfo() + CRLF;
    const auto first = gErrorExtraInfo.find_first_not_of(' ');
    if (first != std::string::npos)
        report += gErrorExtraInfo + CRLF;
    return report;
}

namespace {

// The report of the error (its first lines alone when the rest cannot be made), with the
// progress window hidden. Runs inside a HandlingScope.
std::string ReportHidingProgress(int32_t number, const std::string& description, const std::string& source)
{
    std::string report;
    try {
        report = BuildErrorReport(number, description, source);
    } catch (const std::exception&) {
        report = ErrorLines(number, description, source);
    }
    try {
        const FrameServices& services = GetFrameServices();
        if (services.progressVisible && services.hideProgress && services.progressVisible())
            services.hideProgress();
    } catch (const std::exception&) {
    }
    return report;
}

// The orderly end, or the end at once where there is none. Never returns.
[[noreturn]] void EndAfterError()
{
    // A second error during the orderly end is reported like the first; the end routine,
    // called again, then ends the process at once.
    if (const auto& endProgram = GetFrameServices().endProgram)
        endProgram();
    EndProcessAtOnce(1);
}

}  // namespace

void ErrorHandler(int32_t number, const std::string& description, const std::string& source)
{
    if (gHandlingError)
        EndAfterNestedFault(number, description, source);
    std::string report;
    {
        HandlingScope scope;
        report = ReportHidingProgress(number, description, source);
    }
    FatalError(report);
}

std::string WriteFailureCause(const VLError& error)
{
    // The file errors name the file and the cause already.
    if (error.number == vlerr::DiskFull || error.number == vlerr::PermissionDenied)
        return error.description;
    // Only the engine's errors of a file it could not write name the file; the same numbers
    // without one are the program's own faults (a write to a recordset opened read-only).
    if (error.file.empty())
        return {};
    std::string cause;
    switch (error.number) {
    case vldb::kErrDiskFull: cause = FileErrorCause(ENOSPC); break;
    case vldb::kErrReadOnly:
    case vldb::kErrNoPermission: cause = WhyNotWritable(error.file); break;
    default: return {};
    }
    return "Can't write " + error.file + ": " + (cause.empty() ? "it cannot be written" : cause) + ".";
}

std::string WriteFailureMessage(const VLError& error)
{
    const std::string cause = WriteFailureCause(error);
    if (cause.empty())
        return {};
    return cause + CRLF + gThisProgramName + " can not go on and will now close. What was stored before is kept.";
}

void ErrorHandler(const VLError& error)
{
    const std::string message = WriteFailureMessage(error);
    if (message.empty() || gHandlingError)
        ErrorHandler(error.number, error.description, error.source);
    // The end may meet the same cause again (the windows store their state as they unload):
    // that is logged, the user is told once, and the second end is at once.
    {
        HandlingScope scope;
        // The log names the cause the user is told: the engine's general text for the number
        // ("opened exclusively by another user, or you need permission") would contradict it.
        const bool logged =
            WriteErrorLog(ReportHidingProgress(error.number, WriteFailureCause(error), error.source));
        try {
            if (!gFatalErrorActive)
                ShowMessageBox("", logged ? message : message + CRLF + ErrorLogFailure());
        } catch (const std::exception&) {
        }
        gFatalErrorActive = true;
    }
    EndAfterError();
}

void FatalError(const std::string& report)
{
    {
        HandlingScope scope;
        const bool logged = WriteErrorLog(report);
        try {
            const FrameServices& services = GetFrameServices();
            if (services.showFatalErrorDialog)
                services.showFatalErrorDialog();
            else if (services.showFatalErrorReport)
                services.showFatalErrorReport(logged ? report : report + CRLF + ErrorLogFailure());
            else
                ShowMessageBox("Fatal Error", FatalErrorMessageText());
        } catch (const std::exception&) {
        }
        gFatalErrorActive = true;
    }
    EndAfterError();
}

std::string ErrorLogPath()
{
    return ProgramFolder() + "/VLError.Log";
}

namespace {

std::string& ErrorLogFailureText()
{
    static std::string text;
    return text;
}

// Appends the entry to the log whole, or leaves the log as it was: a write that found the disk
// full takes back what part of the entry got in. errno of the failure, or 0.
int AppendWhole(const std::string& path, const std::string& entry)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    struct stat before {};
    int error = ::fstat(fd, &before) == 0 ? 0 : errno;
    for (size_t done = 0; error == 0 && done < entry.size();) {
        const ssize_t put = ::write(fd, entry.data() + done, entry.size() - done);
        if (put < 0 && errno != EINTR)
            error = errno;
        else if (put > 0)
            done += size_t(put);
    }
    if (error != 0 && ::ftruncate(fd, before.st_size) == 0 && before.st_size == 0)
        ::unlink(path.c_str());
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

}  // namespace

bool WriteErrorLog(const std::string& text)
{
    std::string entry;
    try {
        entry = std::string(CRLF) + CRLF + DateTimeStamp(QDateTime::currentDateTime()) + CRLF + text + CRLF;
    } catch (const std::exception&) {
        entry = text;
    }
    const std::string path = ErrorLogPath();
    const int error = AppendWhole(path, entry);
    if (error == 0) {
        ErrorLogFailureText().clear();
        return true;
    }
    try {
        ErrorLogFailureText() = "Can't write " + path + ": " + FileErrorCause(error) + ".";
    } catch (const std::exception&) {
    }
    std::fputs(entry.c_str(), stderr);
    std::fputs((ErrorLogFailureText() + "\n").c_str(), stderr);
    std::fflush(stderr);
    return false;
}

std::string ErrorLogFailure()
{
    return ErrorLogFailureText();
}

std::string ReadErrorLogTail(int32_t maxLines, int32_t& length)
{
    length = 0;
    std::string text;
    if (!FileExists(ErrorLogPath()))
        return text;
    std::ifstream log(ErrorLogPath(), std::ios::binary);
    if (!log)
        return text;
    // Lines end at LF; a CR before it belongs to the line break.
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(log, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    if (log.bad())
        return text;
    const size_t skip = lines.size() > static_cast<size_t>(std::max(maxLines, 0))
                            ? lines.size() - static_cast<size_t>(std::max(maxLines, 0))
                            : 0;
    for (size_t i = skip; i < lines.size(); ++i)
        text += lines[i] + CRLF;
    length = static_cast<int32_t>(QString::fromStdString(text).size());
    return text;
}

bool ForcedFailureRequested()
{
    return qgetenv("VL_FORCE_FAILURE") == "1";
}
