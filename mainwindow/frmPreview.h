#pragma once
// The print preview: the current page of the picture window as it will be printed, on a
// white sheet with the paper's proportions, as large as the screen allows and centred on it,
// over the tiled preview background; the printable area sits inside the sheet at the
// printer's margins and the page draws itself there. The window covers the whole screen;
// a click anywhere or any key but F12 closes (unloads) it.

#include <QImage>
#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "platform/gdi/DeviceContext.h"

// Where the sheet and the printable area lie on a screen, in pixels, and the scale.
struct PreviewLayout {
    double sheetLeft = 0;
    double sheetTop = 0;
    double sheetWidth = 0;
    double sheetHeight = 0;
    double pixPerTwipX = 0;  // screen pixels per printer twip across
    double pixPerTwipY = 0;  // and down
    double canvasLeft = 0;
    double canvasTop = 0;
    int32_t canvasWidth = 0;
    int32_t canvasHeight = 0;
};

// Fits a sheet of paperWidth x paperHeight twips to the screen: full height, centred across,
// unless that is wider than the screen, then full width, centred down. Margins and the
// printable size are in twips for the same orientation.
PreviewLayout LayoutPreview(int32_t screenWidth, int32_t screenHeight, double paperWidth, double paperHeight,
                            double leftMargin, double topMargin, double printWidth, double printHeight);

namespace preview_detail {
class Surface;
}

class frmPreview : public QWidget {
public:
    frmPreview();
    ~frmPreview() override;

    void Form_Load();
    // Lays the sheet out for the current page and shows the preview, or explains that the
    // page is blank.
    void DoIt();
    // Asks the current page to draw itself on the preview.
    void RenderPage();
    double PixPerPrnTwipX() const { return pixPerTwipX_; }
    double PixPerPrnTwipY() const { return pixPerTwipY_; }
    // Unloads the window when it is visible (every click and key but F12).
    void CloseRequest();

    // What tests look at.
    const QImage& CanvasImage() const;
    QWidget& Canvas();
    QLabel& Paper() { return *lblPaper; }
    QLabel& Filler() { return *lblFiller; }
    gdi::DeviceContext& CanvasDC();
    void RefreshCanvas();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QLabel* lblPaper = nullptr;
    QLabel* lblFiller = nullptr;
    preview_detail::Surface* picCanvas = nullptr;
    QImage background_;
    double pixPerTwipX_ = 0;
    double pixPerTwipY_ = 0;
};

// The loaded preview window, or null (not loaded, or closed since).
frmPreview* PreviewWindow();
// Unloads the window (the orderly end; tests).
void UnloadPreview();
// frmPreview.DoIt: loads the window as needed, then DoIt.
void PreviewDoIt();
// Registers the preview window's interface (doIt, the canvas, the scale).
void RegisterPreviewWindow();
