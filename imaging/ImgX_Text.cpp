#include "imaging/ImgX_Text.h"

#include "imaging/ImgX.h"
