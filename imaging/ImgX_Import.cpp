#include "imaging/ImgX_Import.h"

#include "imaging/ImgX.h"
