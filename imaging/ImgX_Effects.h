#pragma once
// The effects of an image: every operation works on the image's buffer and hands the result back through f_SetBuffer.

#include "imaging/ImgXService.h"

class ImgX_Effects : public ImgXService {
public:
    explicit ImgX_Effects(ImgX& owner) : ImgXService(owner) {}
};
