#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace marlek
{
// JUCE 7.0.5 reads numbers with signed integer arithmetic that overflows on long digit runs:
// readDoubleValue (behind getDoubleValue, getFloatValue and var's conversions) builds the
// exponent in an int, the JSON parser builds integers in 64 bits, and getIntValue negates its
// result as an int. Number text from a file, a state, the feed or the host is checked with
// these before JUCE reads it. Real numbers stay far inside the bounds: JUCE itself writes at
// most 17 significant digits and a three-digit exponent.
inline constexpr int longestIntegerDigits = 18;
inline constexpr int longestExponentDigits = 4;

// True when the number at the start of the text, as readDoubleValue reads it (white space, a
// sign, digits with at most one point, an exponent), has no more than longestIntegerDigits
// digits before its point and no more than longestExponentDigits in its exponent. Digits after
// the point are not limited: JUCE keeps the first few and skips the rest without counting.
// Text that is not a number at all passes; JUCE reads it as 0.
bool isSafeNumberText (const juce::String& text);

// getDoubleValue when the text passes isSafeNumberText, else nothing.
std::optional<double> safeDoubleValue (const juce::String& text);

// The text read as getIntValue reads it (white space, an optional minus, decimal digits up to
// the first other character, 0 without digits), but without its overflow: a value beyond the
// int range reads as the nearest int.
int clampedIntValue (const juce::String& text);
} // namespace marlek
