#pragma once
// The sizing handles on the selected picture, in their least form: an outline around the
// picture's box, shown and hidden with the selection. The grabbers and their drags build on
// this; ReSizeDone is raised by them when a drag ends.

#include <QWidget>
#include <cstdint>
#include <functional>

class QTimer;

class clsVLSizer {
public:
    // Binds the handles to the host window: shapes come from nextShape (nine calls), the
    // timer clips the cursor while a handle is dragged.
    void SetControls(QWidget* host, QWidget* canvas, QTimer* timer, const std::function<QWidget*()>& nextShape);
    void SetShapeParams(int32_t outline, int32_t outlineGap, int32_t grabberSize, int32_t grabberSpan, bool inside);
    void Color(uint32_t rgb);
    void Activate();
    void DeActivate();
    void PlaceAllShapes(int32_t left, int32_t top, int32_t width, int32_t height);
    void PlaceAllGrabbers() {}
    bool Active() const { return active_; }
    QRect Box() const { return box_; }

    std::function<void(int32_t left, int32_t top, int32_t width, int32_t height)> ReSizeDone;

private:
    QWidget* outline_ = nullptr;
    QRect box_;
    bool active_ = false;
    uint32_t rgb_ = 0;
    int32_t outlineWidth_ = 4;
};
