#include "imaging/ImgX_Export.h"

#include "imaging/ImgX.h"
