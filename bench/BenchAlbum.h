#pragma once
// Shared set-up of the benchmark programs that put out an album page: a program folder with
// its messages on stderr, the program started over a new album database, a page of test
// photographs in a grid, and the child process each case runs in (so that its peak resident
// memory is its own).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "frame/MessageBox.h"
#include "frame/modCommon.h"
#include "model/clsAlbum.h"
#include "model/clsImageClip.h"
#include "model/clsPage.h"
#include "model/clsPageElement.h"
#include "platform/imglib/codecs/ISCodecs.h"
#include "tests/common/ProgramObjects.h"

namespace bench {

inline double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The peak resident memory since the process began, or since ResetPeak: the kernel's
// high-water mark (the rusage maximum where it cannot be read).
inline double PeakMegabytes()
{
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kb = -1;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
                break;
        std::fclose(f);
        if (kb >= 0)
            return double(kb) / 1024.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Starts the high-water mark afresh from the resident memory now, so that a later
// PeakMegabytes says what one step took at its highest, not what came before it.
inline void ResetPeak()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// The resident memory now (not its peak).
inline double ResidentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The resident memory now in two parts, in MB: the process's own (anonymous: heap, stacks,
// mappings of its own) and the pages of files it runs or reads (its code and libraries' code,
// which the system shares and drops at will).
struct ResidentParts {
    double own = 0;
    double files = 0;
};
inline ResidentParts ResidentNow()
{
    ResidentParts parts;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kb = 0;
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1)
                parts.own = double(kb) / 1024.0;
            else if (std::sscanf(line, "RssFile: %ld kB", &kb) == 1)
                parts.files = double(kb) / 1024.0;
        }
        std::fclose(f);
    }
    return parts;
}

// A 4000 x 3000 test photograph written as a JPEG of quality 90; distinct seeds make distinct
// photographs.
inline void WriteTestJpeg(const std::string& path, uint32_t seed = 12345)
{
    TestImage image = MakeTestImage(4000, 3000, seed);
    auto dest = islib::ISOpenMemoryDest();
    islib::ISJPGWriteOptions options;
    options.quality = 90;
    islib::ISWriteJPG(*dest, image.rgb.data(), image.width, image.height, 24, islib::ISResolution{}, options);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(dest->bytes().data(), 1, dest->bytes().size(), f);
    std::fclose(f);
}

// The program folder the run works in; the program's messages go to stderr.
inline void UseProgramFolder(const std::string& folder)
{
    OverrideProgramFolder(folder);
    SetMessageSink([](const std::string&, const std::string& text) { std::fprintf(stderr, "message: %s\n", text.c_str()); });
}

// Album 1 loaded as the current album; its first page.
inline std::shared_ptr<clsPage> LoadFirstPage()
{
    gCurrentAlbum = std::make_shared<clsAlbum>();
    gCurrentAlbum->Load(kFirstAlbumID);
    return gCurrentAlbum->PageByOrdinal(1);
}

// The first `count` files as pictures in a grid of `side` columns filling the printable
// width, each drawn 0.9 of its cell wide.
inline void AddPictureGrid(clsPage& page, const std::vector<std::string>& files, int count, int side)
{
    const double cellTwips = gPrinterInfo->PrintWidth(true) / side;
    for (int i = 0; i < count; ++i)
        page.AddPageElement(1, float(gPrinterInfo->LeftMargin(true) + (i % side) * cellTwips),
                            float(gPrinterInfo->TopMargin(true) + (i / side) * cellTwips * 0.75), files[size_t(i)],
                            "");
    for (int z = 1; z <= count; ++z)
        page.PageElementByZOrder(z)->ImageClip()->RenderWidth(cellTwips * 0.9);
}

// The child's report: its line, written whole to the parent, and the child's end.
[[noreturn]] inline void ReportAndExit(int writePipe, const char* line)
{
    (void)!write(writePipe, line, std::strlen(line) + 1);
    std::_Exit(0);
}

// Runs child(writePipe) in a child process and answers the line it reported (empty when it
// reported none) and its exit status.
struct ChildReport {
    std::string line;
    int status = 0;
};
inline bool RunInChild(const std::function<void(int writePipe)>& child, ChildReport& report)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        child(fds[1]);
        std::_Exit(0);
    }
    close(fds[1]);
    char line[256] = {};
    (void)!read(fds[0], line, sizeof line - 1);
    close(fds[0]);
    waitpid(pid, &report.status, 0);
    report.line = line;
    return true;
}

}  // namespace bench
