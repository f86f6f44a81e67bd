#pragma once
// Text drawn onto an image or into a device context.

#include "imaging/ImgXService.h"

class ImgX_Text : public ImgXService {
public:
    explicit ImgX_Text(ImgX& owner) : ImgXService(owner) {}
};
