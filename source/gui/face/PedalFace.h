#pragma once

// The painted pedal face: backdrop, enclosure, paint wear, printed legends,
// scratches, chips, grime, rims, screws and grain, rendered into one image.
// The picture depends on nothing but the scale: fixed geometry, a fixed
// palette, one seeded generator and hash noise.

#include <juce_graphics/juce_graphics.h>

namespace marlek::gui
{
// The whole face as an opaque ARGB image of roundToInt(900 s) x roundToInt(826 s) pixels.
juce::Image renderPedalBackground (float scale);

// The same, drawn in this many horizontal bands at once (1: all on the calling
// thread); the pixels do not depend on the number of bands.
juce::Image renderPedalBackground (float scale, int bandCount);

// The enclosure outline: the body rectangle shrunk by the inset, corners rounded by 28 - inset.
juce::Path enclosurePath (float inset);

// The seed of the one generator that every rendering passes through its wear passes.
constexpr juce::int64 faceRandomSeed = 24301;
} // namespace marlek::gui
