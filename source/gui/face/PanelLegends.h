#pragma once

// Everything that looks printed on the pedal's face: names, badge, section
// frames, knob captions and dial scales, lamp and switch labels, the model line,
// the site name and the jack labels. All drawing is in design units of the
// 900 x 826 face; the caller's graphics context carries the scale to pixels.

#include "gui/PedalLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace marlek::gui
{
// Warm cream print; the badge's dark red is the paint shade.
inline const juce::Colour inkColour { 0xffeadfc6 };
inline const juce::Colour badgeInk { 0xff561c1a };

// Every legend of the face, in its drawing order.
void drawPanelLegends (juce::Graphics& g);

// A section's rounded frame, broken behind its title (and behind its switch, if it has one).
void drawSectionFrame (juce::Graphics& g, const PanelSection& section);

// A knob's caption and scale, with WAVE's glyphs, SWEEP's signs or a selector's position labels.
void drawKnobLegend (juce::Graphics& g, const ControlLayoutEntry& control);

// Shape 0 sine, 1 saw, 2 square, 3 pulse: 12 wide, 7 high, centred on the point.
void drawWaveGlyph (juce::Graphics& g, int shape, juce::Point<float> centre);

// A jack label turned by the angle about its centre, with an arrow pointing to the text.
void drawJackLabel (juce::Graphics& g, const juce::String& text, juce::Point<float> centre, float angle);

// Width of a line of text laid out in the font, trailing and inner spaces included.
float measureLineWidth (const juce::Font& font, const juce::String& text);

} // namespace marlek::gui
