#pragma once

#include <juce_core/juce_core.h>

namespace marlek
{
// True when the dotted version `candidate` is higher than `current`. Components compare
// as signed integers (so 10.0 beats 9.9); a missing component reads as 0, and so does
// one without leading digits ("v2" or "beta"). An empty candidate is never newer.
bool isNewerVersion (const juce::String& candidate, const juce::String& current);
} // namespace marlek
