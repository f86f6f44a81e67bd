#include "imaging/ImgX_Effects.h"

#include "imaging/ImgX.h"
