/*
 * Rounds doubles to whole numbers and raises an overflow error instead of converting a value
 * outside the wanted range.
 */
#include "platform/Rounding.h"

#include <cmath>
#include <limits>

#include "platform/VLError.h"

double RoundHalfEven(double value)
{
    // The default floating-point rounding mode rounds ties to even.
    return std::nearbyint(value);
}

int64_t RoundInRange(double value, int64_t lo, int64_t hi, const std::string& source)
{
    // NaN compares false with both bounds, so the range test below would let it through.
    if (!std::isfinite(value))
        RaiseError(vlerr::Overflow, "Overflow", source);
    // The range applies to the rounded value: for 32 bits 2147483647.4 passes, 2147483647.5
    // overflows.
    const double rounded = RoundHalfEven(value);
    if (rounded < static_cast<double>(lo) || rounded > static_cast<double>(hi))
        RaiseError(vlerr::Overflow, "Overflow", source);
    return static_cast<int64_t>(rounded);
}

int32_t RoundToInt32(double value, const std::string& source)
{
    return static_cast<int32_t>(
        RoundInRange(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), source));
}
