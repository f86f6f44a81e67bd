/*
 * Makes black bitmaps at a device's resolution, draws text at pixel coordinates, and creates,
 * selects and fits fonts on a device context. Failures found here leave through RaiseError, so a
 * caller that gets a bitmap or font back needs no result code. FitFontToWidth makes a new font
 * through CreateFontIndirect for each height it measures and changes nothing but the height in the
 * caller's record.
 */
#include "output/modWin32api.h"

#include "output/modUtilities.h"
#include "platform/VLError.h"
#include "platform/SystemInfo.h"
#include "platform/gdi/DeviceContext.h"

QImage VLCreateDIBSection(const gdi::DeviceContext* reference, int32_t width, int32_t height)
{
    QImage bitmap;
    if (width > 0 && height > 0)
        bitmap = QImage(width, height, QImage::Format_RGB32);
    if (bitmap.isNull())
        RaiseError(-1, "Failed", "VLCreateDIBSection");
    bitmap.fill(Qt::black);
    const int32_t dpiX = reference ? reference->dpiX() : ScreenDpiX();
    const int32_t dpiY = reference ? reference->dpiY() : ScreenDpiY();
    // Qt keeps dots per metre: 96 dpi gives 96 / 0.0254 + 0.5 = 3780.03, cut to 3780.
    bitmap.setDotsPerMeterX(int(dpiX / 0.0254 + 0.5));
    bitmap.setDotsPerMeterY(int(dpiY / 0.0254 + 0.5));
    return bitmap;
}

void DrawTextInRect(const std::string& text, gdi::DeviceContext& dc, int32_t left, int32_t top, int32_t width,
                    int32_t height)
{
    const int32_t oldMode = dc.setMapMode(gdi::MM_TEXT);
    gdi::Rect rect{left, top, left + width, top + height};
    dc.drawText(text, rect, gdi::DT_LEFT | gdi::DT_NOCLIP | gdi::DT_NOPREFIX);
    dc.setMapMode(oldMode);
}

gdi::Font CreateFontIndirect(gdi::DeviceContext& dc, const gdi::LogFont& lf)
{
    if (dc.failsNow("CreateFontIndirect"))
        RaiseError(-1, "Failed", "CreateFontIndirect");
    return gdi::Font::fromLogFont(lf);
}

gdi::Font SelectFont(gdi::DeviceContext& dc, const gdi::Font& font, const char* source)
{
    if (dc.failsNow("SelectObject"))
        RaiseError(-1, "Failed", source);
    return dc.selectFont(font);
}

void FitFontToWidth(gdi::DeviceContext& dc, const std::string& text, int32_t target, gdi::LogFont& lf)
{
    // Positive when the text is wider than target, negative when there is room left.
    auto excess = [&] { return APIStrSize(dc, CreateFontIndirect(dc, lf), text).cx - target; };
    int32_t d = excess();
    // A text without width cannot be fitted: its font is left as it is.
    if (d == -target)
        return;
    // The heights tried are negative, so subtracting 1 enlarges the font (-12 to -13) and
    // subtracting -1 shrinks it.
    const int32_t step = d <= 0 ? 1 : -1;
    bool measuredBefore = false;
    int32_t previous = 0;
    // Bounded, so a face whose width does not follow its height cannot hold the loop.
    for (int32_t pass = 0; d != 0 && pass < 4096; ++pass) {
        if (lf.height > -5)
            break;
        // While shrinking, the first height that fits is the answer.
        if (measuredBefore && previous > 0 && d < 0)
            break;
        // Growing went one step too far, so that step is taken back: with target 100, widths 98 at
        // -12 and 103 at -13 end at -12.
        if (measuredBefore && previous < 0 && d > 0) {
            lf.height += step;
            break;
        }
        lf.height -= step;
        previous = d;
        measuredBefore = true;
        d = excess();
    }
}
