#include "output/clsButtonFace.h"

#include "imaging/ImgX.h"

void clsButtonFace::Load(const std::string& name)
{
    clsByteArrayImage ready, depressed, grey;
    ready.Load(name + "Ready.png");
    width_ = ready.Width();
    height_ = ready.Height();
    depressed.Load(name + "Depressed.png");
    grey.Load(name + "Grey.png");
    ready_ = std::move(ready);
    depressed_ = std::move(depressed);
    grey_ = std::move(grey);
}

std::unique_ptr<ImgX> clsButtonFace::ImageReady() const
{
    return ready_.Image();
}

std::unique_ptr<ImgX> clsButtonFace::ImageDepressed() const
{
    return depressed_.Image();
}

std::unique_ptr<ImgX> clsButtonFace::ImageGrey() const
{
    return grey_.Image();
}
