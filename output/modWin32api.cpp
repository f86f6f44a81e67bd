#include "output/modWin32api.h"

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
