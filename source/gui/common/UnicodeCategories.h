#pragma once

#include <juce_core/juce_core.h>

namespace marlek::gui
{
// True for the characters that Unicode files under control (Cc), format (Cf) or separator
// (Zs, Zl, Zp): the ones that are invisible, break a line or reorder the text around them,
// so that a link holding one can read differently from what it opens. Surrogate code points
// are not characters and are not covered here.
bool isControlFormatOrSeparator (juce::juce_wchar c);

// The two halves of a UTF-16 surrogate pair, as code points.
inline bool isHighSurrogate (juce::juce_wchar c) { return c >= 0xd800 && c <= 0xdbff; }
inline bool isLowSurrogate (juce::juce_wchar c) { return c >= 0xdc00 && c <= 0xdfff; }
} // namespace marlek::gui
