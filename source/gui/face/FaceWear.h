#pragma once

// The wear marks of the pedal face that are placed one by one. Each pass takes
// the rendering's one generator and draws from it in a fixed order, so the
// marks land in the same places on every rendering.

#include <juce_graphics/juce_graphics.h>

namespace marlek::gui
{
// One soft blot of the paint mottling.
struct MottlingBlot
{
    juce::Point<float> centre;
    float radius;
    juce::Colour colour; // the centre colour; it fades to transparent at the radius
};

// Takes the five draws of one blot.
MottlingBlot nextMottlingBlot (juce::Random& rng);

// All passes draw in design units into a context already scaled to the image.
void drawPaintMottling (juce::Graphics& g, juce::Random& rng);
void drawFootswitchWear (juce::Graphics& g, juce::Random& rng);
void drawScratches (juce::Graphics& g, juce::Random& rng);
void drawEdgeChips (juce::Graphics& g, const juce::Path& outline, juce::Random& rng);
void drawEdgeGrime (juce::Graphics& g, juce::Random& rng);
} // namespace marlek::gui
