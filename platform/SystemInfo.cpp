/*
 * Answers screen metrics from the running Qt application, with fixed values where there is none,
 * and memory figures from texts in the /proc format. ReadSystemMemoryStatus fetches the two texts
 * and ParseSystemMemoryStatus does the arithmetic, so the parsing can run on any given text. The
 * last two functions tune the C library's allocator for the whole process.
 */
#include "platform/SystemInfo.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <cmath>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>

namespace {

int32_t twipsPerPixel(int32_t dpi)
{
    // 96 dpi gives 15 and 144 dpi gives 10. Above 2880 dpi the quotient rounds to 0, and the lower
    // limit of 1 keeps callers from dividing by it.
    return std::max<int32_t>(1, static_cast<int32_t>(std::lround(1440.0 / dpi)));
}

int32_t largeIconSize()
{
    // Styles belong to QApplication; under a plain core or GUI application the cast gives null and
    // the fixed size is used.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        if (QStyle* style = app->style())
            return style->pixelMetric(QStyle::PM_LargeIconSize);
    return 32;
}

// The value in kB of "Name:" in a /proc status text, in bytes; 0 when absent.
uint64_t procField(const char* text, const char* name)
{
    if (text == nullptr)
        return 0;
    // The line break in the key ties the name to the start of a line, and the one put before the
    // text lets the first line match too.
    const std::string key = std::string("\n") + name + ":";
    const std::string all = std::string("\n") + text;
    const size_t at = all.find(key);
    if (at == std::string::npos)
        return 0;
    // strtoull skips the blanks after the colon and stops at the unit: "16384 kB" gives 16384 *
    // 1024 = 16777216.
    return std::strtoull(all.c_str() + at + key.size(), nullptr, 10) * 1024;
}

std::string readFile(const char* path)
{
    // A file that cannot be opened gives an empty text, in which procField finds nothing.
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The user address space of a 64-bit Linux process (47 bits).
constexpr uint64_t kUserAddressSpace = uint64_t(1) << 47;

} // namespace

int32_t ScreenDpiX()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen())
            return int32_t(std::lround(s->logicalDotsPerInchX()));
    return 96;
}

int32_t ScreenDpiY()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen())
            return int32_t(std::lround(s->logicalDotsPerInchY()));
    return 96;
}

int32_t ScreenBitsPerPixel()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* s = app->primaryScreen())
            return s->depth();
    return 32;
}

int32_t ScreenTwipsPerPixelX() { return twipsPerPixel(ScreenDpiX()); }
int32_t ScreenTwipsPerPixelY() { return twipsPerPixel(ScreenDpiY()); }
int32_t SystemIconWidth() { return largeIconSize(); }
int32_t SystemIconHeight() { return largeIconSize(); }
int32_t SystemCursorWidth() { return 32; }
int32_t SystemCursorHeight() { return 32; }

SystemMemoryStatus ParseSystemMemoryStatus(const char* meminfo, const char* selfStatus)
{
    SystemMemoryStatus status;
    status.totalPhysical = procField(meminfo, "MemTotal");
    status.availablePhysical = procField(meminfo, "MemAvailable");
    // Older kernels do not report MemAvailable; free memory is the nearest figure, though it
    // leaves out cache that could be reclaimed.
    if (status.availablePhysical == 0)
        status.availablePhysical = procField(meminfo, "MemFree");
    status.totalSwap = procField(meminfo, "SwapTotal");
    status.availableSwap = procField(meminfo, "SwapFree");
    status.totalVirtual = kUserAddressSpace;
    const uint64_t mapped = procField(selfStatus, "VmSize");
    // The values are unsigned, so a larger mapped size would wrap round to a huge number.
    status.availableVirtual = mapped < kUserAddressSpace ? kUserAddressSpace - mapped : 0;
    // Guards the division by zero and the unsigned subtraction. With 16000 in total and 4000
    // available the load is 12000 * 100 / 16000 = 75.
    if (status.totalPhysical > 0 && status.availablePhysical <= status.totalPhysical)
        status.memoryLoad = static_cast<int32_t>(
            (status.totalPhysical - status.availablePhysical) * 100 / status.totalPhysical);
    return status;
}

SystemMemoryStatus ReadSystemMemoryStatus()
{
    const std::string meminfo = readFile("/proc/meminfo");
    const std::string self = readFile("/proc/self/status");
    return ParseSystemMemoryStatus(meminfo.c_str(), self.c_str());
}

void ReturnFreedMemory()
{
    // The argument is the number of bytes to leave unused at the top of the heap.
    malloc_trim(0);
}

void SetHeapThresholds()
{
    mallopt(M_ARENA_MAX, 1);
    // Setting a threshold by hand also switches off glibc's own adjustment of it, so the limit
    // stays at 8 MB.
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
}
