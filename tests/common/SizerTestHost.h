#pragma once
// A small host of the sizing handles for tests: a canvas widget that carries the nine
// labels, hands out shapes, paints them over a plain page and records what it repaints.

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

#include "controls/clsVLSizer.h"

class SizerTestHost : public QWidget, public SizerHost {
public:
    explicit SizerTestHost(int width = 400, int height = 300)
    {
        resize(width, height);
        for (QLabel*& l : labels_)
            l = new QLabel(this);
    }

    QLabel* lblDragSurface() override { return labels_[0]; }
    QLabel* lblGrabTop() override { return labels_[1]; }
    QLabel* lblGrabBottom() override { return labels_[2]; }
    QLabel* lblGrabLeft() override { return labels_[3]; }
    QLabel* lblGrabRight() override { return labels_[4]; }
    QLabel* lblGrabTopLeft() override { return labels_[5]; }
    QLabel* lblGrabTopRight() override { return labels_[6]; }
    QLabel* lblGrabBottomLeft() override { return labels_[7]; }
    QLabel* lblGrabBottomRight() override { return labels_[8]; }
    SizerShape* NextShape() override
    {
        shapes_.push_back(std::make_unique<SizerShape>(this));
        ++nextShapeCalls;
        return shapes_.back().get();
    }

    QTimer timerSizer;
    int nextShapeCalls = 0;
    // Every repainted rectangle, in order.
    std::vector<QRect> painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        painted.push_back(event->rect());
        QPainter p(this);
        p.fillRect(event->rect(), QColor(250, 250, 240));
        for (const auto& s : shapes_)
            s->Paint(p);
    }

private:
    QLabel* labels_[9];
    std::vector<std::unique_ptr<SizerShape>> shapes_;
};
