#pragma once

#include <juce_graphics/juce_graphics.h>

namespace marlek::gui
{
// A strip of masking tape with torn ends and one line of condensed capitals,
// turned by `angle` radians (clockwise) about the centre of `area`. The
// graphics state is left as it was found.
void drawTapeStrip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                    float angle, float fontHeight, bool highlighted);
} // namespace marlek::gui
