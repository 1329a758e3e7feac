#pragma once

// A soft drop shadow under a path, pixel for pixel the same as
// juce::DropShadow::drawForPath: the path filled into a one-channel mask,
// blurred by 2 x radius passes of a three-tap box filter, drawn in the colour.
// JUCE runs the vertical passes column by column, which strides through memory
// and dominates the face rendering; here every pass runs along lines, and
// bands of rows (then of columns) are blurred on several threads at once.

#include <juce_graphics/juce_graphics.h>

namespace marlek::gui
{
void drawPathShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius, juce::Point<int> offset);

// The same in two steps, so one mask can be drawn into several contexts: the
// blurred mask and its place for a context whose clip bounds (in its own
// units) are clipBounds; then the mask drawn in the colour.
struct ShadowMask
{
    juce::Image mask; // invalid when nothing of the shadow is visible
    juce::Point<int> position;
};
ShadowMask makePathShadowMask (const juce::Path& path, int radius, juce::Point<int> offset, juce::Rectangle<int> clipBounds);
void drawShadowMask (juce::Graphics& g, const ShadowMask& shadow, juce::Colour colour);

// The blur alone, in place over a one-channel image (at least 3 x 3 pixels).
void blurShadowMask (juce::Image& mask, int repetitions);
} // namespace marlek::gui
