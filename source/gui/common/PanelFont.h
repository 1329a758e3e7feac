#pragma once

#include <juce_graphics/juce_graphics.h>

namespace marlek::gui
{
// The pedal interface's one font: a condensed sans, bold or semi-bold, at the
// given height in JUCE font height units.
juce::Font makePanelFont (float height, bool bold);
} // namespace marlek::gui
