/*
 * Keeps a window's drawing in an image that outlasts each paint event. Drawing calls first grow
 * the image where needed, then write to it through a device context or directly; painting the
 * widget only copies the exposed part. The context is dropped before the image is replaced,
 * painted on directly or shown.
 */
#include "controls/PaintHost.h"

#include <QPaintEvent>
#include <QPainter>

#include "output/modUtilities.h"

PaintHost::PaintHost(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface_ = QImage(1, 1, QImage::Format_RGB32);
    surface_.fill(Qt::white);
}

PaintHost::~PaintHost() = default;

gdi::DeviceContext& PaintHost::Get_hDC(const QRect& area)
{
    QSize needed = size().expandedTo(surface_.size());
    // For a 100 x 50 surface and host, a 20 x 60 area at 90, 10 needs 110 x 70.
    if (area.isValid())
        needed = needed.expandedTo(QSize(area.right() + 1, area.bottom() + 1));
    if (surface_.size() != needed) {
        EndDrawing();
        QImage grown(needed, QImage::Format_RGB32);
        grown.fill(Qt::white);
        QPainter(&grown).drawImage(0, 0, surface_);
        surface_ = std::move(grown);
    }
    if (!dc_)
        dc_ = std::make_unique<gdi::DeviceContext>(surface_);
    return *dc_;
}

void PaintHost::RefreshMe()
{
    EndDrawing();
    repaint();
}

const QImage& PaintHost::Surface()
{
    EndDrawing();
    return surface_;
}

void PaintHost::PaintPicture(const QImage& picture, int left, int top)
{
    // Called only to grow the surface; the context it opens is closed again before the painter
    // starts.
    Get_hDC(QRect(QPoint(left, top), picture.size()));
    EndDrawing();
    QPainter(&surface_).drawImage(left, top, picture);
}

void PaintHost::PaintProgramGraphic(const std::string& fileName, int left, int top)
{
    // Decoded straight onto the surface: no picture is made only to be copied and dropped.
    const bool painted = ReadProgramGraphicRows(fileName, [&](int32_t width, int32_t height) -> islib::ISRowTarget {
        // A negative offset would put the address below outside the picture's place on the
        // surface; the painter in PaintPicture clips instead.
        if (left < 0 || top < 0)
            return {};
        Get_hDC(QRect(left, top, width, height));
        EndDrawing();
        const qsizetype stride = surface_.bytesPerLine();
        return {surface_.bits() + qsizetype(top) * stride + qsizetype(left) * 4, stride};
    });
    if (!painted)
        PaintPicture(LoadProgramPicture(fileName)->image(), left, top);
}

void PaintHost::EndDrawing()
{
    dc_.reset();
}

void PaintHost::paintEvent(QPaintEvent* event)
{
    EndDrawing();
    QPainter p(this);
    p.drawImage(event->rect(), surface_, event->rect());
}

void PaintHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Get_hDC();
}
