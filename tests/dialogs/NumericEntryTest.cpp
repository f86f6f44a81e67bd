// The number boxes' shared reading and key filter.

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dialogs/NumericEntry.h"

namespace {

// Both limits are spelled once here, since the tests below expect a number beyond a 32-bit integer
// to stop at the nearer end instead of wrapping or failing.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// One text with the two readings expected of it. `number` is what LeadingNumber gives and `whole`
// what LongFromText gives; both stand in the row because they can differ, as for "1,5.2", which
// reads as 1.5 and rounds to 2.
struct ReadCase {
    const char* name;
    const char* text;
    double number;
    int32_t whole;
};

class LeadingNumberRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LeadingNumberRead, NumberAndWhole)
{
    const ReadCase& c = GetParam();
    // The comparison allows a few units in the last place, so a decimal fraction such as 0.25 or
    // 1.2 and a value as large as 1e20 need not match bit for bit.
    EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromUtf8(c.text)), c.number);
    EXPECT_EQ(LongFromText(QString::fromUtf8(c.text)), c.whole);
}

// Reading stops at the first character that cannot continue the number, so "1.2.3" gives 1.2, and
// a text with no leading number gives 0. A comma counts as the decimal sign. Halves round to the
// even neighbour: 2.5 gives 2, but 3.5 gives 4.
const ReadCase kReads[] = {
    {"Empty", "", 0, 0},
    {"FullStopOnly", ".", 0, 0},
    {"TwoFullStops", "1.2.3", 1.2, 1},
    {"LeadingFullStop", ".5", 0.5, 0},
    {"DecimalComma", "0,25", 0.25, 0},
    {"DecimalCommaThenFullStop", "1,5.2", 1.5, 2},
    {"HalfUpToEven", "2.5", 2.5, 2},
    {"HalfToEvenAbove", "3.5", 3.5, 4},
    {"LeadingZeros", "007", 7, 7},
    {"BlanksBefore", "  42", 42, 42},
    {"TextAfter", "12abc", 12, 12},
    {"TextOnly", "abc", 0, 0},
    {"Minus", "-100", -100, -100},
    {"MinusAlone", "-", 0, 0},
    {"TrailingFullStop", "8.", 8, 8},
    {"LargestLong", "2147483647", 2147483647.0, kMax},
    {"TwentyDigitsSaturate", "99999999999999999999", 1e20, kMax},
    {"NegativeSaturates", "-99999999999999999999", -1e20, kMin},
};

// The name field becomes part of the test's name, so it must be unique in the table and hold just
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, LeadingNumberRead, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoundToLongSaturated, EndsOfTheRangeAndBeyond)
{
    EXPECT_EQ(RoundToLongSaturated(2147483647.4), kMax);
    // This value lies halfway between 2147483647 and 2147483648. The even neighbour is the second,
    // one past the range, so the result has to be held at the limit after rounding, not just
    // checked before it.
    EXPECT_EQ(RoundToLongSaturated(2147483647.5), kMax);
    // Here the even neighbour is -2147483648, which is the lower limit itself.
    EXPECT_EQ(RoundToLongSaturated(-2147483648.5), kMin);
    EXPECT_EQ(RoundToLongSaturated(std::numeric_limits<double>::infinity()), kMax);
    EXPECT_EQ(RoundToLongSaturated(-std::numeric_limits<double>::infinity()), kMin);
    // NaN compares false with both limits, so range checks alone would let it through to the
    // conversion; the expected answer is 0.
    EXPECT_EQ(RoundToLongSaturated(std::nan("")), 0);
    // Half to even applies below zero as well: rounding away from zero would give -3.
    EXPECT_EQ(RoundToLongSaturated(-2.5), -2);
    // Four hundred digits do not fit a double: still the largest Long, no error.
    EXPECT_EQ(LongFromText(QString(400, QLatin1Char('9'))), kMax);
}

struct KeyCase {
    const char* name;
    NumericKeys keys;
    const char* start;   // text before typing, caret at its end
    int caret;           // caret position, -1: end
    const char* typed;
    const char* result;
};

class KeyFilter : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyFilter, TypedCharacters)
{
    const KeyCase& c = GetParam();
    QLineEdit box;
    FilterNumericKeys(&box, c.keys);
    // Set after the filter is installed, yet setText sends no key events, so a start text such as
    // "-25" stands as written.
    box.setText(QString::fromUtf8(c.start));
    // Where the caret stands decides whether a minus passes. With "25" and the caret at 0 it goes
    // in front and gives "-25"; with the caret after "5" it is dropped.
    box.setCursorPosition(c.caret < 0 ? int(box.text().size()) : c.caret);
    // Characters arrive one key at a time, so a dropped one does not stop those after it: "1a2 b"
    // leaves "12".
    QTest::keyClicks(&box, QString::fromUtf8(c.typed));
    EXPECT_EQ(box.text().toStdString(), c.result);
}

using K = NumericKeys;
// The same keys are tried under different key sets. "1,5" becomes "15" with Digits, where the
// comma is dropped, and "1.5" with DigitsAndFullStop, where it is turned into a full stop.
const KeyCase kKeys[] = {
    {"DigitsPass", K::Digits, "", -1, "0123456789", "0123456789"},
    {"LettersDropped", K::Digits, "", -1, "1a2 b", "12"},
    {"MinusDroppedInDigits", K::Digits, "", -1, "-5", "5"},
    {"FullStopDroppedInDigits", K::Digits, "", -1, "1.5", "15"},
    {"CommaGoesInAsTheFullStop", K::DigitsAndFullStop, "", -1, "1,5", "1.5"},
    {"CommaDroppedInDigits", K::Digits, "", -1, "1,5", "15"},
    {"FullStopKept", K::DigitsAndFullStop, "", -1, "1.5", "1.5"},
    {"MinusInFront", K::DigitsAndLeadingMinus, "", -1, "-50", "-50"},
    {"SecondMinusDropped", K::DigitsAndLeadingMinus, "", -1, "--5", "-5"},
    {"MinusAfterDigitsDropped", K::DigitsAndLeadingMinus, "", -1, "5-", "5"},
    {"MinusTypedInFrontOfDigits", K::DigitsAndLeadingMinus, "25", 0, "-", "-25"},
    {"MinusBeforeAMinusDropped", K::DigitsAndLeadingMinus, "-25", 0, "-", "-25"},
    {"FullStopDroppedWithMinus", K::DigitsAndLeadingMinus, "", -1, "-1.5", "-15"},
};

INSTANTIATE_TEST_SUITE_P(Table, KeyFilter, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyFilterEditing, BackspaceAndPastePass)
{
    QLineEdit box;
    FilterNumericKeys(&box, NumericKeys::Digits);
    // The minus gets in because setText bypasses the key filter; typed under Digits it would be
    // dropped.
    box.setText("-12");
    // With the caret just after the minus, Backspace removes that one character and leaves "12".
    box.setCursorPosition(1);
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "12");
    box.clear();
    box.insert("9x9");  // as a paste puts it in: read by its leading number
    EXPECT_EQ(box.text(), "9x9");
    EXPECT_EQ(LongFromText(box.text()), 9);
}

} // namespace
