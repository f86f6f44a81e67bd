#pragma once
// A face set loaded once and shared by several button controls: the ready, depressed and
// grey images of name + "Ready.png", "Depressed.png", "Grey.png", each the shared image of
// its program graphic.

#include <QImage>

#include <cstdint>
#include <string>

class clsButtonFace {
public:
    // Ready first (its size is the face size), then depressed, then grey; loading again
    // replaces the earlier images.
    void Load(const std::string& name);
    const QImage& ImageReady() const { return ready_; }
    const QImage& ImageDepressed() const { return depressed_; }
    const QImage& ImageGrey() const { return grey_; }
    int32_t Width() const { return ready_.width(); }
    int32_t Height() const { return ready_.height(); }

private:
    QImage ready_;
    QImage depressed_;
    QImage grey_;
};
