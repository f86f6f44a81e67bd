#pragma once
// Program-wide values the start-up sets once from the screen: its size in pixels, the
// standard colours and the picture-file filter of the open dialogs.

#include <cstdint>
#include <string>

// COLORREF values (0x00BBGGRR) of the standard colours.
inline constexpr int32_t kColorWhite = 0xFFFFFF;
inline constexpr int32_t kColorBlack = 0x000000;
inline constexpr int32_t kColorGrey = 0x7F7F7F;

extern int32_t gColorWhite;
extern int32_t gColorBlack;
extern int32_t gColorGrey;
extern int32_t gScreenWidthPixels;
extern int32_t gScreenHeightPixels;

// The file-dialog filter of the picture files: all pictures first, one entry per format,
// all files last (eleven entries, "description|patterns" pairs joined by "|").
extern std::string gPictureFileFilter;
std::string PictureFileFilter();
