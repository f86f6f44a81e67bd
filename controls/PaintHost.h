#pragma once
// The paint host: a window with a persistent drawing surface in pixels. Windowless
// buttons draw on it through Get_hDC and make it show through RefreshMe; what is drawn
// stays until the host itself draws over it. Panels, the mark control and the skinned
// dialogs stand on it.

#include <QImage>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/gdi/DeviceContext.h"

class PaintHost : public QWidget {
public:
    explicit PaintHost(QWidget* parent = nullptr);
    ~PaintHost() override;

    // A device context on the surface, valid until the next RefreshMe or paint. The surface
    // covers the host, and the area when one is given (a button set up before its host takes
    // its final size draws there).
    gdi::DeviceContext& Get_hDC(const QRect& area = QRect());
    // Shows the surface on the screen.
    virtual void RefreshMe();

    // The surface itself: as large as the host and every area drawn on, never shrinking;
    // what is on it is kept.
    const QImage& Surface();
    // Paints a picture at its own size onto the surface.
    void PaintPicture(const QImage& picture, int left, int top);
    // Paints the program graphic fileName (with its extension) at its own size onto the
    // surface: the pixels PaintPicture paints of LoadProgramPicture's picture, a missing
    // graphic ending the program as there.
    void PaintProgramGraphic(const std::string& fileName, int left, int top);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void EndDrawing();
    QImage surface_;
    std::unique_ptr<gdi::DeviceContext> dc_;
};
