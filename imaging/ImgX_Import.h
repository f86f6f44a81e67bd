#pragma once
// Reading pictures into an image: files, memory, picture objects, device contexts, other images.

#include "imaging/ImgXService.h"

class ImgX_Import : public ImgXService {
public:
    explicit ImgX_Import(ImgX& owner) : ImgXService(owner) {}
};
