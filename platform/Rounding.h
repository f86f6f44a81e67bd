#pragma once
// Rounding to whole numbers as every layer does it: to the nearest, halves to the even
// neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).

#include <cstdint>
#include <string>

// The nearest whole number, as a double.
double RoundHalfEven(double value);

// The nearest whole number in [lo, hi]; error 6 "Overflow" with the given source when the
// value is not finite or its whole number falls outside.
int64_t RoundInRange(double value, int64_t lo, int64_t hi, const std::string& source);

// The same into 32 bits.
int32_t RoundToInt32(double value, const std::string& source);
