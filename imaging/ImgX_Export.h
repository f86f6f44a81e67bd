#pragma once
// Writing an image out: picture objects, icons, byte arrays, image files.

#include "imaging/ImgXService.h"

class ImgX_Export : public ImgXService {
public:
    explicit ImgX_Export(ImgX& owner) : ImgXService(owner) {}
};
