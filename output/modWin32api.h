#pragma once
// Bitmaps for the drawing routines (a bitmap is a 32-bit image that a memory device context
// draws on), and text into a rectangle.

#include <QImage>
#include <cstdint>
#include <string>

namespace gdi { class DeviceContext; }

// A new bitmap of width x height pixels, black, with the resolution of the reference context
// (the screen's without one). Raises -1 "Failed" (source "VLCreateDIBSection") when the size
// is not positive or the memory cannot be had.
QImage VLCreateDIBSection(const gdi::DeviceContext* reference, int32_t width, int32_t height);

// Draws the text left and top aligned in the rectangle left, top, width x height (pixels),
// unclipped, "&" taken as it stands, each line break starting a new line.
void DrawTextInRect(const std::string& text, gdi::DeviceContext& dc, int32_t left, int32_t top, int32_t width,
                    int32_t height);
