/*
 * Turns the paper size and the current unit into picture size limits, then uses them to pick a new
 * picture's first width. SetImageDimensions must run first, with gCurrentUnit and gPrinterInfo in
 * place, and again when either changes, because FirstRenderWidth reads only the stored results.
 */
#include "model/clsImageSizer.h"

#include <cmath>

#include "frame/modCallStack.h"
#include "model/clsUnit.h"
#include "output/clsPrinterInfo.h"

std::shared_ptr<clsImageSizer> gImageSizer = std::make_shared<clsImageSizer>();

namespace {
// The smallest picture width before it is rounded to the unit.
constexpr double kMinWidthTwips = 500.0;
}

void clsImageSizer::SetImageDimensions()
{
    const double tpu = gCurrentUnit->TwipsPerThis();
    const double height = gPrinterInfo->PaperHeight(true) / tpu;
    const double width = gPrinterInfo->PaperWidth(true) / tpu;
    // With 1440 twips to the unit and paper of 8.5 by 11 units, the largest side is 11 + 1 = 12
    // units (17280 twips) and the first longer side is 4.25 cut to 4 units (5760 twips).
    maxDimensionUnits_ = std::trunc(height) + 1;
    maxDimensionTwips_ = tpu * maxDimensionUnits_;
    initialMajorUnits_ = std::trunc(width / 2);
    initialMajorTwips_ = tpu * initialMajorUnits_;
    // One decimal, an exact half to the even digit.
    minWidthUnits_ = std::nearbyint(kMinWidthTwips / tpu * 10.0) / 10.0;
    // Taken from the rounded unit value, so it can fall below 500: at 1440 twips to the unit,
    // 0.347 becomes 0.3, which is 432 twips.
    minWidthTwips_ = tpu * minWidthUnits_;
}

double FirstRenderWidth(int32_t heightPixels, int32_t widthPixels)
{
    return Traced("modUtilities.FirstRenderWidth", [&] {
        double width = gImageSizer->InitialMajorTwips();
        // An upright or square picture is limited by its height: 2000 wide by 3000 high with a
        // first size of 5760 gives 3840 twips of width.
        if (widthPixels <= heightPixels)
            width = double(widthPixels) / double(heightPixels) * gImageSizer->InitialMajorTwips();
        return width < gImageSizer->MinWidthTwips() ? gImageSizer->MinWidthTwips() : width;
    });
}
