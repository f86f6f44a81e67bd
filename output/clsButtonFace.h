#pragma once
// A face set loaded once and shared by several button controls: the ready, depressed and
// grey images of name + "Ready.png", "Depressed.png", "Grey.png", held as byte arrays.
// Every image asked for is a new one, which the caller owns.

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/clsByteArrayImage.h"

class ImgX;

class clsButtonFace {
public:
    // Ready first (its size is the face size), then depressed, then grey; loading again
    // replaces the earlier images.
    void Load(const std::string& name);
    std::unique_ptr<ImgX> ImageReady() const;
    std::unique_ptr<ImgX> ImageDepressed() const;
    std::unique_ptr<ImgX> ImageGrey() const;
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

private:
    clsByteArrayImage ready_;
    clsByteArrayImage depressed_;
    clsByteArrayImage grey_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};
