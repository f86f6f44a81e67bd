#pragma once
// A picture element. What the frame table reads of it: the frame colour and width as the
// clip holds them in memory (loaded from its frame row or last set).

#include <cstdint>

class clsImageClip {
public:
    struct FrameValues {
        int32_t red = 128;
        int32_t green = 128;
        int32_t blue = 128;
        double thickness = 0.0;  // twips on each side; 0 = no frame
    };

    clsImageClip() = default;
    explicit clsImageClip(const FrameValues& frame) : frame_(frame) {}

    int32_t FrameBlue() const { return frame_.blue; }
    int32_t FrameGreen() const { return frame_.green; }
    int32_t FrameRed() const { return frame_.red; }
    double FrameThickness() const { return frame_.thickness; }

private:
    FrameValues frame_;
};
