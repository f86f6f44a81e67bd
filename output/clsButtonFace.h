#pragma once
// A face set loaded once and shared by several button controls: the ready, depressed and
// grey images of name + "Ready.png", "Depressed.png", "Grey.png", each the shared image of
// its program graphic (the three files checked at the load, the last two read when first
// drawn).

#include <QImage>

#include <cstdint>
#include <string>

#include "output/modUtilities.h"

class clsButtonFace {
public:
    // Ready first (its size is the face size), then depressed, then grey; loading again
    // replaces the earlier images.
    void Load(const std::string& name);
    const QImage& ImageReady() const { return ready_; }
    // Read when first drawn.
    const QImage& ImageDepressed() const { return depressed_.Image(); }
    const QImage& ImageGrey() const { return grey_.Image(); }
    int32_t Width() const { return ready_.width(); }
    int32_t Height() const { return ready_.height(); }

private:
    QImage ready_;
    DeferredProgramGraphic depressed_;
    DeferredProgramGraphic grey_;
};
