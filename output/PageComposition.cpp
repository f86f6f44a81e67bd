/*
 * Draws a page in a fixed order: background, elements from the bottom up, then annotation lines.
 * MakePageSurface turns the kind of target into the flags that ComposePage follows, while the
 * caller's callbacks do the element drawing and may stop the pass. Lengths come in twips and are
 * scaled to pixels here.
 */
#include "output/PageComposition.h"

#include <QLocale>

#include "frame/modCommon.h"
#include "imaging/modShapes.h"
#include "output/clsVLFont.h"
#include "output/modUtilities.h"
#include "output/modWin32api.h"
#include "platform/VLError.h"

namespace {

constexpr double kAnnotationLeftTwips = 144;
constexpr double kAnnotationRiseTwips = 1100;
constexpr double kTwipsPerInch = 1440;

} // namespace

PageSurface MakePageSurface(SurfaceKind kind, double scaleX, double scaleY, int32_t width, int32_t height,
                            double printHeight, double fontResolution)
{
    PageSurface s;
    s.kind = kind;
    s.scaleX = scaleX;
    s.scaleY = scaleY;
    // At 96 pixels per inch scaleY is 1/15, and 1/15 x 1440 gives 96 again.
    s.fontResolution = fontResolution > 0 ? fontResolution : scaleY * kTwipsPerInch;
    s.printHeight = printHeight;
    s.width = width;
    s.height = height;
    s.fillWhite = kind == SurfaceKind::Canvas || kind == SurfaceKind::Bitmap;
    s.annotate = kind != SurfaceKind::Canvas;
    return s;
}

bool ComposePage(gdi::DeviceContext& dc, const PageSurface& surface, gdi::COLORREF background,
                 const ElementPass& pass, const PageAnnotation& annotation)
{
    // The fill is skipped only for a white page on a surface that does not ask for one; a coloured
    // page is filled on every kind.
    if (surface.fillWhite || background != kVLWhite)
        VLDrawShape(0, dc, 0, 0, surface.width, surface.height, int32_t(background), 1, true);
    for (int32_t i = 1; i <= pass.count; ++i) {
        if (pass.before)
            pass.before(i);
        if (pass.draw)
            pass.draw(i, dc, surface);
        // A stop leaves at once: the elements drawn so far remain, but finished is not called and
        // no annotation lines are drawn.
        if (pass.after && !pass.after(i))
            return false;
    }
    if (pass.finished)
        pass.finished();
    if (surface.annotate)
        DrawAnnotationLines(dc, surface.scaleX, surface.scaleY, surface.fontResolution, surface.printHeight,
                            annotation);
    return true;
}

void DrawAnnotationLines(gdi::DeviceContext& dc, double scaleX, double scaleY, double fontResolution,
                         double printHeight, const PageAnnotation& annotation)
{
    if (!annotation.any())
        return;
    clsVLFont font;
    font.Name("Arial");
    font.Size(8);
    font.Bold(false);
    font.Italic(false);
    // The previous font is kept so that it can be put back at the end.
    const gdi::Font oldFont = SelectFont(dc, CreateFontIndirect(dc, VLFontToLogFont(font, fontResolution)), "SelectObject1");
    dc.setBkMode(gdi::TRANSPARENT);
    dc.setTextColor(kVLBlack);

    const int32_t x = RoundToLong(kAnnotationLeftTwips * scaleX);
    // The first line's top is measured up from the bottom edge. With a height of 15000 twips and
    // scaleY 1/15, (15000 - 1100) / 15 rounds to 927.
    int32_t y = RoundToLong((printHeight - kAnnotationRiseTwips) * scaleY);
    auto line = [&](bool wanted, const std::string& text) {
        if (!wanted)
            return;
        // y moves on by the measured height only for a wanted line, so a line left out leaves no
        // gap.
        const gdi::Size size = dc.getTextExtent(text);
        DrawTextInRect(text, dc, x, y, size.cx, size.cy);
        y += size.cy;
    };
    line(annotation.pageOfPage,
         "Page " + std::to_string(annotation.ordinal) + " of " + std::to_string(annotation.pageCount));
    line(annotation.albumTitle, annotation.albumName);
    line(annotation.date, AnnotationDate(annotation.today));
    line(annotation.printerDetails, "Printer Name: " + annotation.printerName);
    dc.selectFont(oldFont);
}

std::string AnnotationDate(const QDate& date)
{
    // The locale is named explicitly, so the user's system language does not affect the month.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("MMM d, yyyy")).toStdString();
}
