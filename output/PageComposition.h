#pragma once
// One page composed on a device context. The canvas, the preview, the printer, the print
// bitmap and a page image all take a page the same way: the background, every element from
// the bottom up, and the album's annotation lines. Only the surface's parameters differ (its
// scale, the resolution its fonts are made for, whether a white page is filled) and what
// happens around each element (progress lines, pending events, the cancel flag, hit labels),
// which the caller hands in.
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

struct PageSurface {
    double scaleX = 0;                 // pixels per twip, across
    double scaleY = 0;                 // pixels per twip, down
    double fontResolution = 0;         // pixels per inch the surface's fonts are made for
    double printHeight = 0;            // twips: the printable height of the page's orientation
    int32_t width = 0, height = 0;     // pixels the background covers
    bool fillWhite = false;            // a white page is filled too (bitmaps start undefined)
    bool annotate = true;              // the canvas never shows annotation lines
};

// The element pass: count elements, drawn bottom (1) to top (count). before runs ahead of an
// element (a progress line), after behind it (pending events, hit label, the cancel flag):
// false from after stops the pass.
struct ElementPass {
    int32_t count = 0;
    std::function<void(int32_t index)> before;
    std::function<void(int32_t index, gdi::DeviceContext& dc, const PageSurface& surface)> draw;
    std::function<bool(int32_t index)> after;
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
