#pragma once
// Sizing handles around one box on a host's canvas: an outline along the box, eight square
// grab shapes on its edges and corners, a transparent grab label over each shape that takes
// the mouse, and a drag surface spread over the canvas while a label is dragged. Two hosts
// use it: the picture window's page canvas (4, 2, 12, 32, aspect kept, the selection
// colour) and the picture panel's crop widget (2, 1, 8, 24, free, yellow).
//
// The handles own no window: the labels are the host's, and the shapes are drawn by the
// host's canvas over what it already shows (SizerShape::Paint in its paint event), so a
// drag repaints only the rectangles the shapes leave and enter.
//
// A left press on a grab label starts a drag; the press's mouse grab carries it, so every
// release ends it wherever the pointer is. Positions are held one pixel inside the canvas
// (the emulated cursor clip), the box follows at once, and at the release the labels go back
// over their shapes and ReSizeDone tells the new box. Lengths are canvas pixels.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <array>
#include <cstdint>

class QLabel;
class QPainter;
class QTimer;
class QWidget;

// A rectangle outline on a canvas, drawn by the canvas's paint event. Any change asks the
// canvas to repaint the rectangles it leaves and enters.
class SizerShape {
public:
    explicit SizerShape(QWidget* canvas) : canvas_(canvas) {}

    double Left() const { return left_; }
    double Top() const { return top_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t BorderWidth() const { return borderWidth_; }
    QColor BorderColor() const { return color_; }
    bool Visible() const { return visible_; }

    void Move(double left, double top);
    void Resize(int32_t width, int32_t height);
    void SetBorderWidth(int32_t width);
    void SetBorderColor(const QColor& color);
    void SetVisible(bool visible);

    // The pixels the shape may cover.
    QRect Bounds() const;
    // Draws the outline, its border inside the rectangle.
    void Paint(QPainter& painter) const;

private:
    void Changed(const QRect& before);
    QWidget* canvas_;
    double left_ = 0, top_ = 0;
    int32_t width_ = 0, height_ = 0, borderWidth_ = 1;
    QColor color_ = Qt::black;
    bool visible_ = false;
};

// What a host offers the handles: nine labels on its canvas and new shapes on demand.
class SizerHost {
public:
    virtual ~SizerHost() = default;
    virtual QLabel* lblDragSurface() = 0;
    virtual QLabel* lblGrabTop() = 0;
    virtual QLabel* lblGrabBottom() = 0;
    virtual QLabel* lblGrabLeft() = 0;
    virtual QLabel* lblGrabRight() = 0;
    virtual QLabel* lblGrabTopLeft() = 0;
    virtual QLabel* lblGrabTopRight() = 0;
    virtual QLabel* lblGrabBottomLeft() = 0;
    virtual QLabel* lblGrabBottomRight() = 0;
    // A new hidden shape on the canvas at every call; the host keeps it and paints it.
    virtual SizerShape* NextShape() = 0;
};

class clsVLSizer : public QObject {
    Q_OBJECT
public:
    clsVLSizer() = default;
    ~clsVLSizer() override;

    // Binds the handles to the host's labels, nine new shapes and the clip timer (50 ms,
    // stopped); everything hidden.
    void SetControls(SizerHost& host, QWidget* canvas, QTimer* timer);
    int32_t Color() const { return color_; }
    // A colour value (red + 256 x green + 65536 x blue) for the nine shapes' borders.
    void SetColor(int32_t value);
    void SetShapeParams(int32_t outlineWidth, int32_t grabBorderWidth, int32_t grabSize, int32_t minBoxSize,
                        bool keepAspect);
    void PlaceAllShapes(int32_t left, int32_t top, int32_t width, int32_t height);
    void DeActivate();
    void Activate();
    void PlaceAllGrabbers();

    int32_t Left() const { return left_; }
    int32_t Top() const { return top_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    double AspectRatio() const { return aspectRatio_; }
    int32_t GrabShapeSize() const { return grabShapeSize_; }
    int32_t GrabOffset() const { return grabOffset_; }
    bool Dragging() const { return dragged_ != nullptr; }
    // The handles are shown (after Activate, until DeActivate).
    bool Active() const { return shapes_[0] && shapes_[0]->Visible(); }

    // The shapes in their order: outline, top, bottom, left, right, top-left, top-right,
    // bottom-left, bottom-right; and the grab labels in theirs.
    SizerShape* Shape(int index) const { return shapes_.at(size_t(index)); }
    QLabel* GrabLabel(int index) const { return grabs_.at(size_t(index)); }

    // The drag's steps, also reached by tests: a drag-over (canvas pixels) by the label,
    // and the press's start values.
    void DragGrabTo(QLabel* dragged, int32_t x, int32_t y);
    void SetStartBox(int32_t left, int32_t top, int32_t width, int32_t height);

Q_SIGNALS:
    void ReSizeDone(int32_t left, int32_t top, int32_t width, int32_t height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Grab { GTop, GBottom, GLeft, GRight, GTopLeft, GTopRight, GBottomLeft, GBottomRight };
    void StartGrabDrag(QLabel* grab, QPoint at);
    void DropOnDragSurface(QPoint canvasPoint);
    void EndGrabDrag();
    void TimerTick();
    void ClipCursorToCanvas();
    void NudgeCursor();
    // The canvas point, held one pixel inside the canvas as the clipped cursor would be.
    QPoint ClampedToCanvas(QPoint canvasPoint) const;

    void ShiftLeftEdge(int32_t d, int32_t& left, int32_t& width) const;
    void ShiftTopEdge(int32_t d, int32_t& top, int32_t& height) const;
    void ShiftRightEdge(int32_t d, int32_t& width) const;
    void ShiftBottomEdge(int32_t d, int32_t& height) const;
    void DragTopEdge(int32_t y);
    void DragBottomEdge(int32_t y);
    void DragLeftEdge(int32_t x);
    void DragRightEdge(int32_t x);
    void DragCorner(int32_t x, int32_t y, bool topCorner, bool leftCorner);

    QPointer<QWidget> canvas_;
    QTimer* timerClipCursor_ = nullptr;
    QLabel* dragSurface_ = nullptr;
    std::array<QLabel*, 8> grabs_{};
    std::array<SizerShape*, 9> shapes_{};
    QLabel* dragged_ = nullptr;
    int32_t color_ = 0;
    int32_t outlineWidth_ = 0, grabBorderWidth_ = 0, grabSize_ = 0, grabShapeSize_ = 0, grabOffset_ = 0;
    int32_t minBoxSize_ = 0;
    bool keepAspect_ = false;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    double aspectRatio_ = 1.0;
    int32_t startLeft_ = 0, startTop_ = 0, startWidth_ = 0, startHeight_ = 0;
    int32_t clipAction_ = 0;
};
