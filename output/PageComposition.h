#pragma once
// One page composed on a device context. The canvas, the preview, the printer, the print
// bitmap and a page image all take a page the same way: the background, every element from
// the bottom up, and the album's annotation lines. The surface, made by MakePageSurface,
// says what differs (its kind, scale, the resolution its fonts are made for, whether the page
// is filled, whether the lines are drawn); each element draws itself on the device context
// and surface it is handed. What happens around each element (progress lines, pending
// events, the cancel flag, hit labels) the caller hands in.
//
// The surface's origin is the top-left corner of the page's printable area.

#include <cstdint>
#include <functional>
#include <string>

#include <QDate>

#include "platform/gdi/DeviceContext.h"

// The program's standard white and black.
inline constexpr gdi::COLORREF kVLWhite = 0xFFFFFF;
inline constexpr gdi::COLORREF kVLBlack = 0x000000;

// Where a page is drawn. An element draws the same on each; only the picture it starts from
// (the canvas's kept screen image, or the picture read for the output) and the font a
// caption is set in (the canvas's kept font, the printer's, or one fitted to the surface)
// follow the kind.
enum class SurfaceKind {
    Canvas,   // the picture window's page
    Preview,  // the preview window
    Printer,  // the printer's page, drawn on directly
    Bitmap,   // a bitmap: a page image file, or a page printed as one bitmap
};

struct PageSurface {
    SurfaceKind kind = SurfaceKind::Bitmap;
    double scaleX = 0;                 // pixels per twip, across
    double scaleY = 0;                 // pixels per twip, down
    double fontResolution = 0;         // pixels per inch the surface's fonts are made for
    double printHeight = 0;            // twips: the printable height of the page's orientation
    int32_t width = 0, height = 0;     // pixels the background covers
    bool fillWhite = false;            // a white page is filled too (the surface may hold anything)
    bool annotate = true;              // the canvas never shows annotation lines
};

// The one maker of surfaces. The fonts are made for scaleY x 1440 pixels per inch unless a
// fontResolution is given (a printer's own). A white page is filled on the canvas and on
// bitmaps (whatever they held shows otherwise), not on the preview or a printer, which start
// white; every surface but the canvas carries the annotation lines.
PageSurface MakePageSurface(SurfaceKind kind, double scaleX, double scaleY, int32_t width, int32_t height,
                            double printHeight, double fontResolution = 0);

// The element pass: count elements, drawn bottom (1) to top (count). before runs ahead of an
// element (a progress line), after behind it (pending events, hit label, the cancel flag):
// false from after stops the pass. finished runs once the last element is drawn, ahead of the
// annotation lines (a window shows the elements first).
struct ElementPass {
    int32_t count = 0;
    std::function<void(int32_t index)> before;
    std::function<void(int32_t index, gdi::DeviceContext& dc, const PageSurface& surface)> draw;
    std::function<bool(int32_t index)> after;
    std::function<void()> finished;
};

// The album's annotation lines of one page: each flag asks for its line.
struct PageAnnotation {
    bool pageOfPage = false;
    bool albumTitle = false;
    bool date = false;
    bool printerDetails = false;
    int32_t ordinal = 0;
    int32_t pageCount = 0;
    std::string albumName;
    std::string printerName;
    QDate today = QDate::currentDate();

    bool any() const { return pageOfPage || albumTitle || date || printerDetails; }
};

// Background, elements and (unless the pass was stopped) the annotation lines. Answers
// false when the pass was stopped.
bool ComposePage(gdi::DeviceContext& dc, const PageSurface& surface, gdi::COLORREF background,
                 const ElementPass& pass, const PageAnnotation& annotation);

// The annotation lines: 8-point Arial, black, 144 twips from the printable area's left edge,
// the first 1100 twips above its bottom edge, one below the other (page of pages, album
// name, date, printer name), each when its flag is set. Nothing, not even a font, when no
// flag is set.
void DrawAnnotationLines(gdi::DeviceContext& dc, double scaleX, double scaleY, double fontResolution,
                         double printHeight, const PageAnnotation& annotation);

// "mmm d, yyyy" with English month abbreviations whatever the locale: "Mar 5, 2026".
std::string AnnotationDate(const QDate& date);
