#pragma once
// The screen's twips per pixel, recorded once at start-up before any image is made, and the
// resolution an image takes when its file records none.

#include <cstdint>

extern int32_t gTwipsPerPixelX;
extern int32_t gTwipsPerPixelY;

// Records the primary screen's twips per pixel in gTwipsPerPixelX/Y.
void RecordScreenTwipsPerPixel();

// 1440 / twips per pixel, rounded, halves to even: the screen's dots per inch.
int32_t DefaultDotsPerInchX();
int32_t DefaultDotsPerInchY();
