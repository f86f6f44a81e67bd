#include "output/ProgramGlobals.h"

int32_t gColorWhite = kColorWhite;
int32_t gColorBlack = kColorBlack;
int32_t gColorGrey = kColorGrey;
int32_t gScreenWidthPixels = 0;
int32_t gScreenHeightPixels = 0;
std::string gPictureFileFilter;

std::string PictureFileFilter()
{
    return std::string("All Pictures (.jpg .bmp .png .psd .tif .pcx .tga .wmf .emf)") +
           "|*.jpg;*.bmp;*.png;*.psd;*.tif;*.pcx;*.tga;*.wmf;*.emf|" + "Joint Photographic Experts Group (.jpg) |*.jpg|" +
           "Windows Bitmap (.bmp) |*.bmp|" + "Portable Network Graphics (.png) |*.png|" + "Photoshop (.psd) |*.psd|" +
           "Tagged Image File (.tif) |*.tif|" + "ZSoft PaintBrush (.pcx) |*.pcx|" + "Truevision Targa (.tga) |*.tga|" +
           "Windows Meta File (.wmf) |*.wmf|" + "Windows Enhanced Meta File (.emf) |*.emf|" + "All Files |*.*";
}
