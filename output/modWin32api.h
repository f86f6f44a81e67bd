#pragma once
// Bitmaps for the drawing routines: a bitmap is a 32-bit image that a memory device context
// draws on.

#include <QImage>
#include <cstdint>

namespace gdi { class DeviceContext; }

// A new bitmap of width x height pixels, black, with the resolution of the reference context
// (the screen's without one). Raises -1 "Failed" (source "VLCreateDIBSection") when the size
// is not positive or the memory cannot be had.
QImage VLCreateDIBSection(const gdi::DeviceContext* reference, int32_t width, int32_t height);
