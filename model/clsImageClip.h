#pragma once
// A picture element. What the frame table reads of it: the frame colour and width as the
// clip holds them in memory (loaded from its frame row or last set).

#include <cstdint>

#include "database/tblImageFrame.h"

class clsImageClip {
public:
    using FrameValues = ImageFrameValues;

    clsImageClip() = default;
    explicit clsImageClip(const FrameValues& frame) : frame_(frame) {}

    int32_t FrameBlue() const { return frame_.blue; }
    int32_t FrameGreen() const { return frame_.green; }
    int32_t FrameRed() const { return frame_.red; }
    double FrameThickness() const { return frame_.thickness; }
    const FrameValues& Frame() const { return frame_; }

private:
    FrameValues frame_;
};
