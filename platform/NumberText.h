#pragma once
// Numbers as both programs show and read them: digits, a full stop before the decimals and
// no grouping, whatever the machine's locale ("0,25 in." never stands beside "0.10"). A comma
// typed or pasted before the decimals reads as the full stop.

#include <optional>
#include <string>

class QString;

// The value with at least minDecimals and at most maxDecimals decimals, trailing zeros
// beyond the least dropped: (1.5, 1, 2) "1.5", (2, 1, 2) "2.0", (1.234, 1, 2) "1.23",
// (0.25, 2, 2) "0.25"; never "-0.00".
std::string NumberText(double value, int minDecimals, int maxDecimals);

// The whole text (blanks around it allowed) as a number: an optional sign, digits and one
// full stop or comma before the decimals. No number: empty ("", "1.2.3", "12abc", "1e3").
std::optional<double> ParseNumber(const QString& text);

// Start-up of a program, once its application object is made: the C library's conversions
// (which that object puts on the machine's locale) and Qt's default locale, which every
// widget shows and reads numbers with, use the full stop and no grouping.
void UseOneNumberFormat();
