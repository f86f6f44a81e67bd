#pragma once
// Places standard controls of the plain dialogs by the twip positions they were laid out in,
// through the screen's twips per pixel.

#include <QRect>
#include <cstdint>

class QWidget;

// The twip rectangle as pixels (left and width by gTwipsPerPixelX, top and height by
// gTwipsPerPixelY, halves to even). A width or height of 0 stays 0.
QRect TwipsToPixels(int32_t left, int32_t top, int32_t width = 0, int32_t height = 0);

// Moves the control to the twip position; with a width and height it also takes that size,
// else its own size hint (a label fits its text). The font is Arial 9 pt.
void PlaceInTwips(QWidget* control, int32_t left, int32_t top, int32_t width = 0, int32_t height = 0);

// Puts the window in the middle of the primary screen's work area.
void CenterOnPrimaryScreen(QWidget* window);
