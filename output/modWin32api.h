#pragma once
// Bitmaps for the drawing routines (a bitmap is a 32-bit image that a memory device context
// draws on), and text into a rectangle.

#include <QImage>
#include <cstdint>
#include <string>

#include "platform/gdi/DeviceContext.h"

// A new bitmap of width x height pixels, black, with the resolution of the reference context
// (the screen's without one). Raises -1 "Failed" (source "VLCreateDIBSection") when the size
// is not positive or the memory cannot be had.
QImage VLCreateDIBSection(const gdi::DeviceContext* reference, int32_t width, int32_t height);

// Draws the text left and top aligned in the rectangle left, top, width x height (pixels),
// unclipped, "&" taken as it stands, each line break starting a new line.
void DrawTextInRect(const std::string& text, gdi::DeviceContext& dc, int32_t left, int32_t top, int32_t width,
                    int32_t height);

// A font made from the record (CreateFontIndirect); a context that refuses it raises -1
// "Failed" (source "CreateFontIndirect").
gdi::Font CreateFontIndirect(gdi::DeviceContext& dc, const gdi::LogFont& lf);
// Selects the font into the context and answers the one it replaced; a refusal raises -1
// "Failed" with the source given.
gdi::Font SelectFont(gdi::DeviceContext& dc, const gdi::Font& font, const char* source);

// Changes the record's height one pixel at a time until the text drawn on the context is as
// wide as target pixels: grows while it fits, shrinks while it is too wide, and stops at the
// last height that fits. A height above -5 (4 pixels and less, or a cell height) is left as
// it is.
void FitFontToWidth(gdi::DeviceContext& dc, const std::string& text, int32_t target, gdi::LogFont& lf);
