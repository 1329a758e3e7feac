#pragma once

// Fonts asked for by family name. The pedal names Windows typefaces
// ("Bahnschrift", "Segoe Print", "Courier New"); where the system lacks the
// named family, JUCE on Linux would quietly draw some other face with
// different metrics, so a bundled open-licence face of the same kind stands in.

#include <juce_graphics/juce_graphics.h>

namespace marlek::gui
{
// True when the system offers a typeface family of exactly this name.
bool isTypefaceInstalled (const juce::String& familyName);

// The named family in the given style and height when it is installed, else
// the bundled stand-in for that family and style; an unknown family with no
// stand-in is left to JUCE's own font fallback.
juce::Font makePlatformFont (const juce::String& familyName, const juce::String& style, float height);
} // namespace marlek::gui
