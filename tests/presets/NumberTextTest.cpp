/*
 * Table-driven checks of the number readers: which texts are refused before conversion to a
 * double, and how texts beyond the int range are clamped.
 */
#include "presets/NumberText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace marlek;

TEST (NumberText, onlyNumbersWithMoreDigitsThanJuceReadsSafelyAreRefused)
{
    // Digits count as written: 18 in the integer part pass and 19 fail, even when they are all
    // zeros, while 400 after the point pass. In an exponent four digits pass and five fail, so
    // 1.5e+00001 is refused although its value is just 15.
    const struct
    {
        std::string text;
        bool safe;
    } cases[] = {
        { "", true },
        { "abc", true },
        { "nan", true },
        { " -1234.5e-12 Hz", true },
        { std::string (18, '9'), true },
        { std::string (19, '9'), false },
        { "+" + std::string (19, '0'), false },
        { "0." + std::string (400, '3'), true },
        { "1e9999", true },
        { "1E-9999", true },
        { "1e99999", false },
        { "1.5e+00001", false },
        { "1e", true },
        { "12abc" + std::string (30, '1'), true }, // JUCE stops reading at the letter
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.substr (0, 40));
        EXPECT_EQ (isSafeNumberText (c.text), c.safe);
        EXPECT_EQ (safeDoubleValue (c.text).has_value(), c.safe);
    }
    EXPECT_EQ (safeDoubleValue (" -1234.5e-2"), -12.345);
}

TEST (NumberText, integersReadAsGetIntValueReadsThemClampedIntoTheIntRange)
{
    constexpr auto largest = std::numeric_limits<int>::max();
    constexpr auto smallest = std::numeric_limits<int>::min();
    // A plus sign is not read, so "+5" gives 0; 2147483648, one above the range, gives 2147483647.
    const struct
    {
        const char* text;
        int value;
    } cases[] = {
        { "", 0 },           { "abc", 0 },          { "  42x", 42 },        { "-17", -17 },        { "+5", 0 },
        { "2147483647", largest }, { "2147483648", largest }, { "-2147483648", smallest }, { "-2147483649", smallest },
        { "99999999999999999999999999", largest },   { "-99999999999999999999999999", smallest },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (clampedIntValue (c.text), c.value);
    }
}
