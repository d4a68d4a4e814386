/*
 * Checks the numeric helpers at their edges: rounding to even, narrowing to integers, division
 * with remainder, and reading a number from the start of a text. Results that do not fit an
 * integer type come back as nullopt, while Val answers 0 where it finds no number.
 */
#include "platform/runtime/Numbers.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace plat;

TEST(Rounding, TiesGoToTheEvenNeighbour)
{
    const struct { double in, out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-0.5, -0.0}, {3.5, 4},
        {2.4999, 2}, {2.5001, 3}, {-1.5, -2}, {7, 7}, {1e300, 1e300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
    // NaN is unequal even to itself, so the table's EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(roundHalfEven(std::nan(""))));
}

TEST(Rounding, ConversionsReportOverflowInsteadOfWrapping)
{
    // The range applies to the rounded value: 32767.4 becomes 32767 and fits.
    EXPECT_EQ(roundToInt16(32767.4), 32767);
    EXPECT_EQ(roundToInt16(32767.5), std::nullopt); // rounds to 32768
    EXPECT_EQ(roundToInt16(-32768.5), -32768);      // tie to even stays in range
    EXPECT_EQ(roundToInt16(-32769), std::nullopt);
    EXPECT_EQ(roundToInt32(2147483647.0), 2147483647);
    // This tie goes to the even 2147483648, one past the largest int32.
    EXPECT_EQ(roundToInt32(2147483647.5), std::nullopt);
    EXPECT_EQ(roundToInt32(-2147483648.0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(roundToInt64(9.3e18), std::nullopt);
    EXPECT_EQ(roundToInt64(-9.2e18), static_cast<int64_t>(-9.2e18));
    EXPECT_EQ(roundToInt32(std::nan("")), std::nullopt);
    EXPECT_EQ(roundToInt16(std::numeric_limits<double>::infinity()), std::nullopt);
}

TEST(IntegerDivision, TruncatesTowardZeroAndModKeepsTheDividendSign)
{
    EXPECT_EQ(intDiv(7, 2), 3);
    EXPECT_EQ(intDiv(-7, 2), -3);
    EXPECT_EQ(intDiv(7, -2), -3);
    EXPECT_EQ(intDiv(1, 0), std::nullopt);
    // The quotient would be 2^63, one more than int64 holds; the remainder, checked below, is
    // still 0.
    EXPECT_EQ(intDiv(std::numeric_limits<int64_t>::min(), -1), std::nullopt);
    EXPECT_EQ(intMod(-7, 3), -1);
    EXPECT_EQ(intMod(7, -3), 1);
    EXPECT_EQ(intMod(5, 0), std::nullopt);
    EXPECT_EQ(intMod(std::numeric_limits<int64_t>::min(), -1), 0);
}

TEST(Val, ReadsTheLeadingNumber)
{
    // Hexadecimal and octal values that fit 16 bits are read as signed 16-bit numbers, so &HFFFF
    // is -1 while &H10000 is 65536. Blanks between digits are skipped, "D" marks an exponent as
    // "E" does, and an exponent without digits is ignored.
    const struct { const char16_t* in; double out; } cases[] = {
        {u"  12abc", 12},
        {u"&HFFFF", -1},
        {u"&H8000", -32768},
        {u"&H7FFF", 32767},
        {u"&H10000", 65536},
        {u"&HFFFFFFFF", -1},
        {u"&H0000FFFF", -1}, // leading zeros do not widen
        {u"&hff", 255},
        {u"&O177777", -1},
        {u"&O17", 15},
        {u"&H", 0},
        {u"&X12", 0},
        {u"1e3", 1000},
        {u"1D2", 100},
        {u"2.5E-1x", 0.25},
        {u"1e", 1},
        {u"-", 0},
        {u"", 0},
        {u"abc", 0},
        {u"-12.5", -12.5},
        {u"+.5", 0.5},
        {u"1 2 3", 123},
        {u" \t1615 198th Street", 1615198},
        {u"1,5", 1}, // the decimal point is always "."
        {u"3.14.15", 3.14},
        {u"1e999", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf16(c.in)), c.out) << QString::fromUtf16(c.in).toStdString();
}
