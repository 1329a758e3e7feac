#include "presets/NumberText.h"

#include <limits>

namespace marlek
{
namespace
{
// Skips a run of digits and tells whether it was at most `longest` long.
bool skipDigitsUpTo (juce::String::CharPointerType& p, int longest)
{
    int count = 0;
    for (; p.isDigit(); ++p)
        if (++count > longest)
            return false;
    return true;
}
} // namespace

bool isSafeNumberText (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    if (*p == '-' || *p == '+')
        ++p;

    if (! skipDigitsUpTo (p, longestIntegerDigits))
        return false;

    if (*p == '.')
    {
        ++p;
        while (p.isDigit())
            ++p;
    }

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        return skipDigitsUpTo (p, longestExponentDigits);
    }
    return true;
}

std::optional<double> safeDoubleValue (const juce::String& text)
{
    if (! isSafeNumberText (text))
        return std::nullopt;
    return text.getDoubleValue();
}

int clampedIntValue (const juce::String& text)
{
    constexpr auto largest = (juce::int64) std::numeric_limits<int>::max();
    constexpr auto smallest = (juce::int64) std::numeric_limits<int>::min();

    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;

    // Past this the result is clamped anyway; stopping here keeps the sum inside 64 bits.
    juce::int64 magnitude = 0;
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        magnitude = juce::jmin (magnitude * 10 + (c - '0'), largest + 1);

    return (int) juce::jlimit (smallest, largest, negative ? -magnitude : magnitude);
}
} // namespace marlek
