#include "imaging/ScreenTwips.h"

#include "imaging/Globals.h"
#include "platform/Rounding.h"
#include "platform/SystemInfo.h"

// 15 twips a pixel is a 96 DPI screen, the value until start-up records the real one.
int32_t gTwipsPerPixelX = 15;
int32_t gTwipsPerPixelY = 15;

void RecordScreenTwipsPerPixel()
{
    gTwipsPerPixelX = ScreenTwipsPerPixelX();
    gTwipsPerPixelY = ScreenTwipsPerPixelY();
}

static int32_t dotsPerInch(int32_t twips)
{
    return static_cast<int32_t>(RoundHalfEven(1440.0 / (twips > 0 ? twips : 15)));
}

int32_t DefaultDotsPerInchX() { return dotsPerInch(gTwipsPerPixelX); }
int32_t DefaultDotsPerInchY() { return dotsPerInch(gTwipsPerPixelY); }
