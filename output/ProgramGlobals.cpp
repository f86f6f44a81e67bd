/*
 * Defines the shared colour and screen values; PictureFileFilter builds and returns the filter
 * text without storing it in gPictureFileFilter.
 */
#include "output/ProgramGlobals.h"

#include "platform/imglib/codecs/ISFormats.h"

int32_t gColorWhite = kColorWhite;
int32_t gColorBlack = kColorBlack;
int32_t gColorGrey = kColorGrey;
int32_t gScreenWidthPixels = 0;
int32_t gScreenHeightPixels = 0;
std::string gPictureFileFilter;

std::string PictureFileFilter()
{
    return islib::ISFileFilter({.allPictures = true, .allFilesPattern = "*.*"});
}
