#pragma once
// What the picture panel's crop widget (ctlPictureToolCrop.cpp) and its crop commands
// (PictureCropCommands.cpp) share: the thumbnail box and the crop's state. The crop is held
// in source pixels of the turned picture, both ends inclusive (cropRowTop_ .. cropRowBottom_,
// cropColLeft_ .. cropColRight_); every change is written to the picture at once
// (ApplyCropRect) and the page redrawn.

#include <QImage>
#include <QLabel>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/clsPushButton.h"
#include "controls/clsVLSizer.h"
#include "imaging/modShapes.h"
#include "model/clsImageClip.h"
#include "model/clsSourceImage.h"
#include "platform/gdi/DeviceContext.h"
#include "tools/ctlPictureTool.h"

// A side of the crop rectangle.
enum class Side { Left, Right, Top, Bottom };

// The box the thumbnail is fitted into, in panel pixels.
inline constexpr int32_t kBoxLeft = 16;
inline constexpr int32_t kBoxTop = 186;
inline constexpr int32_t kBoxWidth = 368;
inline constexpr int32_t kBoxHeight = 284;
// The smallest crop, in source pixels, across and down.
inline constexpr int32_t kMinCrop = 24;

// The box edges of a crop rectangle: a negative start becomes 0, a start too near the end
// is pushed back so that the crop ends on the last pixel, and a crop shorter than the
// minimum is lengthened.
inline void LimitCropSpan(int32_t& first, int32_t& last, int32_t size)
{
    if (first < 0)
        first = 0;
    if (first > size - kMinCrop) {
        first = size - kMinCrop;
        last = size - 1;
    }
    if (last < first + kMinCrop - 1)
        last = first + kMinCrop - 1;
}

// The thumbnail box (pbxImage): the thumbnail, the drawing layer of outlines over it, the
// rubber band and the sizing frame's shapes; its mouse events go to the panel.
class CropThumbnailBox : public QWidget {
public:
    explicit CropThumbnailBox(ctlPictureTool& owner) : QWidget(&owner), owner_(owner)
    {
        setObjectName("pbxImage");
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The panel's handlers of a press, a move and a release (X and Y in thumbnail pixels).
    std::function<void(Qt::MouseButton, QPointF)> mouseDown, mouseUp;
    std::function<void(QPointF)> mouseMove;

    QImage picture;
    // The persistent drawing layer: transparent but for the outlines drawn on it.
    QImage layer;
    std::unique_ptr<SizerShape> shpCropper;

    void ClearLayer()
    {
        if (layer.size() != size())
            layer = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ctlPictureTool& owner_;
};

struct ctlPictureTool::Crop {
    explicit Crop(ctlPictureTool& panel) : p(panel) {}

    ctlPictureTool& p;
    CropThumbnailBox* box = nullptr;
    // DragSurface, GrabTop, GrabBottom, GrabLeft, GrabRight, GrabTopLeft, GrabTopRight,
    // GrabBottomLeft, GrabBottomRight.
    std::array<QLabel*, 9> sizerLabels{};
    QLabel* lblDragRect = nullptr;
    QTimer timerDragRect;
    QTimer timerSizer;
    std::unique_ptr<clsVLSizer> objCropSizer;

    double widgetScale = 1.0;
    int32_t widgetWidth = 0, widgetHeight = 0;
    int32_t bandAnchorX = 0, bandAnchorY = 0, bandX = 0, bandY = 0;
    bool bandDrawing = false;
    int32_t grabX = 0, grabY = 0;
    // The frame's box when the move started (lblDragRect's place before it follows the pointer).
    QRect dragFrom;
    bool rectDragging = false;
    int32_t outlineColor = 0;
    double boxAspect = double(kBoxWidth) / kBoxHeight;
    int32_t cropStep = 6;

    std::unique_ptr<clsPushButtonText> pbutJump;
    // The step's arrows, the edge buttons, zoom, uncrop and the trim, in the order made.
    std::vector<std::unique_ptr<clsPushButton>> buttons;

    clsImageClip* Clip() const { return p.ImageClip(); }
    bool Usable() const { return p.ImageClip() && p.BoundSourceImage(); }
    int32_t W() const { return p.BoundSourceImage()->PixelsWide(); }
    int32_t H() const { return p.BoundSourceImage()->PixelsHigh(); }

    // Draws the cut-out outline into the box on the drawing layer.
    void DrawOutline(int32_t left, int32_t top, int32_t width, int32_t height)
    {
        gdi::DeviceContext dc(box->layer);
        VLDrawShape(Clip()->ShapeNumber(), dc, left, top, width, height, outlineColor, 2, false);
    }
    void DrawOutlineOverThumbnail() { DrawOutline(0, 0, box->width(), box->height()); }

    void SyncCutoutToCropperWidget();
    void SetCropFromBox(int32_t left, int32_t top, int32_t width, int32_t height);
    void ReSizeDone(int32_t left, int32_t top, int32_t width, int32_t height);
    void MouseDown(Qt::MouseButton button, QPointF at);
    void MouseMove(QPointF at);
    void MouseUp(Qt::MouseButton button, QPointF at);
    void StartRectDrag(QPointF at);
    void MoveDragRect(QPoint at);
    void ClipCursorToImage();
    // The pointer held where the clipped cursor would be: inside the thumbnail.
    QPoint HeldInside(QPoint at) const;
    void DropCropRect(int32_t x, int32_t y);
    void ZoomIn();
    void ZoomOut();
    void ShowCropStep();
    void StoreCropStep(int32_t step);
    // An edge button: moves one side out (not past the picture) or in (not below the
    // smallest crop; at the smallest crop it does nothing at all) by the step, and applies.
    void MoveSide(Side side, bool outward);
    void UnCrop();
};
