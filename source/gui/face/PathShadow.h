#pragma once

// A soft drop shadow under a path, pixel for pixel the same as
// juce::DropShadow::drawForPath: the path filled into a one-channel mask,
// blurred by 2 x radius passes of a three-tap box filter, drawn in the colour.
// JUCE runs the vertical passes column by column, which strides through memory
// and dominates the face rendering; here every pass runs along whole lines.

#include <juce_graphics/juce_graphics.h>

namespace marlek::gui
{
void drawPathShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius, juce::Point<int> offset);

// The blur alone, in place over a one-channel image (at least 3 x 3 pixels).
void blurShadowMask (juce::Image& mask, int repetitions);
} // namespace marlek::gui
