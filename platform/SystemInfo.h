#pragma once
// Facts about the screen and the machine's memory, as the Windows system metrics and
// memory status gave them: from the Qt screen and from /proc.

#include <cstdint>

// The screen's resolution in dots per inch (96 where no screen is known).
int32_t ScreenDpiX();
int32_t ScreenDpiY();
// The screen's colour depth in bits per pixel (32 where no screen is known).
int32_t ScreenBitsPerPixel();
// Twips (1/1440 inch) per screen pixel, whole numbers as the screen reports them (15 at 96 dpi).
int32_t ScreenTwipsPerPixelX();
int32_t ScreenTwipsPerPixelY();
// The system's icon and cursor sizes in pixels.
int32_t SystemIconWidth();
int32_t SystemIconHeight();
int32_t SystemCursorWidth();
int32_t SystemCursorHeight();

// Memory of the machine and of this process's address space, in bytes.
struct SystemMemoryStatus {
    int32_t memoryLoad = 0;          // per cent of physical memory in use
    uint64_t totalPhysical = 0;
    uint64_t availablePhysical = 0;
    uint64_t totalSwap = 0;
    uint64_t availableSwap = 0;
    uint64_t totalVirtual = 0;       // the user address space
    uint64_t availableVirtual = 0;   // less what this process has mapped
};
// Reads /proc/meminfo and /proc/self/status; figures that cannot be read stay 0.
SystemMemoryStatus ReadSystemMemoryStatus();
// The same parse over given texts (for tests).
SystemMemoryStatus ParseSystemMemoryStatus(const char* meminfo, const char* selfStatus);

// Hands the memory this process has freed back to the system. The allocator otherwise keeps
// freed blocks for its next requests, in one pool per thread that allocated them, so the
// pictures a page read on several threads would go on holding the machine's memory after the
// page let them go.
void ReturnFreedMemory();

// Blocks below 8 MB (program graphics, window surfaces, pictures read at screen scale) are taken
// from the heap, where memory freed by the blocks before them is used again, and up to 16 MB freed
// at its top is kept for the next; larger blocks (photos at full size, page bitmaps) are mapped
// apart and go back whole when freed. Left to itself the allocator maps every block from 128 KB
// on apart until a large block is freed, and each page of a fresh mapping costs a fault at its
// first touch.
// Every thread allocates from the one heap. Left to itself the allocator gives each thread that
// reads pictures a heap of its own, whose freed top (up to those 16 MB each) ReturnFreedMemory
// cannot hand back: after a page of photos read on every core, tens of MB would stay with the
// threads for good. The threads that read take a few large blocks a picture, so sharing one heap
// costs them no time. Called once, first thing, before any thread is started.
void SetHeapThresholds();
