// Numbers as both programs show and read them, whatever the machine's locale.
#include <gtest/gtest.h>

#include <QString>

#include <cstdio>
#include <optional>

#include "common/LocaleCheck.h"
#include "platform/NumberText.h"

// Formats and parses numbers through tables of cases, first running the shared locale check so
// that a comma locale, where one is asked for, is really in force.
TEST(NumberText, FormatsWithAFullStopUnderAnyLocale)
{
    ExpectCommaLocaleWhereAsked();
    // The two counts bound the decimals: zeros are dropped down to the least, and digits past the
    // most are rounded. A value that rounds to zero loses its minus sign.
    const struct {
        double value;
        int least, most;
        const char* text;
    } cases[] = {
        {2, 1, 2, "2.0"},      {1.5, 1, 2, "1.5"},    {1.234, 1, 2, "1.23"}, {0.25, 2, 2, "0.25"},
        {3.456, 2, 2, "3.46"}, {12, 0, 2, "12"},      {-0.001, 2, 2, "0.00"}, {-0.001, 1, 2, "0.0"},
        {-1.5, 2, 2, "-1.50"}, {100000, 1, 2, "100000.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.value, c.least, c.most), c.text) << c.value << " " << c.least << " " << c.most;
    // The C library's own conversions, which Qt's start puts on the machine's locale, too.
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.2f", 0.25);
    EXPECT_STREQ(printed, "0.25");
    // The full text is 0.500000; its first three characters show the separator.
    EXPECT_EQ(std::to_string(0.5).substr(0, 3), "0.5");
}

TEST(NumberText, ReadsAFullStopOrACommaUnderAnyLocale)
{
    ExpectCommaLocaleWhereAsked();
    // One separator may lead or trail, but needs a digit beside it. Outer spaces are ignored;
    // inner spaces, exponents and a second separator give no value.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0.25", 0.25}, {"0,25", 0.25}, {" 12 ", 12.0},   {"-1,5", -1.5},       {"+3", 3.0},
        {",5", 0.5},    {"7.", 7.0},    {"", std::nullopt}, {"1.2.3", std::nullopt}, {"1,2.3", std::nullopt},
        {"12abc", std::nullopt}, {"1e3", std::nullopt}, {"1 000", std::nullopt}, {".", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNumber(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
}
