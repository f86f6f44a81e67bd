#pragma once
// The picture size limits, from the current unit and the current printer's paper (always
// taken in portrait): the largest picture side, the first size of a new picture's longer
// side and the smallest picture width, each in the unit (whole, or one decimal for the
// smallest width) and in twips (the unit value times the unit's twips). All 0 until
// SetImageDimensions runs.

#include <cstdint>
#include <memory>

class clsImageSizer {
public:
    // Recomputes the six values from gCurrentUnit and gPrinterInfo.
    void SetImageDimensions();

    double InitialMajorUnits() const { return initialMajorUnits_; }
    double InitialMajorTwips() const { return initialMajorTwips_; }
    double MaxDimensionUnits() const { return maxDimensionUnits_; }
    double MaxDimensionTwips() const { return maxDimensionTwips_; }
    double MinWidthUnits() const { return minWidthUnits_; }
    double MinWidthTwips() const { return minWidthTwips_; }

private:
    double initialMajorTwips_ = 0, initialMajorUnits_ = 0;
    double maxDimensionTwips_ = 0, maxDimensionUnits_ = 0;
    double minWidthTwips_ = 0, minWidthUnits_ = 0;
};

// The program-wide limits; recomputed when the printer, its settings or the unit change.
extern std::shared_ptr<clsImageSizer> gImageSizer;

// The first printed width, in twips, of a picture of that size in pixels: its longer side
// gets the first size of gImageSizer (an upright picture by its height), but never narrower
// than the smallest width.
double FirstRenderWidth(int32_t heightPixels, int32_t widthPixels);
