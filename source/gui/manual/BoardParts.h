#pragma once

// Drawers for the parts, stray objects and wear of the circuit board seen
// under the lid. Every function paints at the coordinates it is given, in the
// pedal view's design units, and keeps no state; the wear passes use fixed
// seeds, so the board looks the same at every paint.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace marlek::gui
{
// Board palette.
inline const juce::Colour silkColour { 0xffe9e6d6 };         // silkscreen texts and outlines
inline const juce::Colour copperColour { 0xffc98b52 };       // audio traces, vias, rings, selector marks
inline const juce::Colour controlTraceColour { 0xff9c6a3e }; // control traces
inline const juce::Colour boardGreen { 0xff2e4a2c };         // solder mask
inline const juce::Colour metalColour { 0xffc9c7c0 };        // pot bodies, pins, levers, jack barrels

// One line of silkscreen text in the panel font, never shortened.
void drawSilkLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                    float height, juce::Justification justification, bool bold);

void drawSolderPad (juce::Graphics& g, juce::Point<float> centre, float size);
void drawVia (juce::Graphics& g, juce::Point<float> centre);

// A potentiometer (or, for a selector, a rotary switch) seen from below;
// radius is the knob's scale times 23.76.
void drawPotFootprint (juce::Graphics& g, juce::Point<float> centre, float radius,
                       const juce::String& caption, bool isSelector);

// An integrated circuit from above; an empty label prints no silkscreen text.
void drawChip (juce::Graphics& g, juce::Point<float> centre, float width, float height,
               const juce::String& partNumber, const juce::String& label, juce::Point<float> labelOffset);

void drawResistor (juce::Graphics& g, juce::Point<float> centre, float angle,
                   const std::vector<juce::Colour>& bands, bool scorched);
void drawElectrolytic (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour);
void drawDiscCap (juce::Graphics& g, juce::Point<float> centre);
void drawToggleFootprint (juce::Graphics& g, juce::Point<float> centre, bool sideways);
void drawDiode (juce::Graphics& g, juce::Point<float> centre, float angle);
void drawJack (juce::Graphics& g, juce::Point<float> centre, bool isInput, const juce::String& label);
void drawWire (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float sag);
void drawGlueBlob (juce::Graphics& g, juce::Point<float> centre);
void drawBeetle (juce::Graphics& g, juce::Point<float> centre, float angle);
void drawCobweb (juce::Graphics& g, juce::Point<float> corner, float size);

// Wear passes.
void drawBoardWear (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> stainCentre);
void drawTraceTarnish (juce::Graphics& g, const juce::Path& outlines, juce::Rectangle<float> area);
void drawMaskBlotches (juce::Graphics& g, juce::Rectangle<float> area); // caller clips to the board
void drawFluxResidue (juce::Graphics& g, const std::vector<juce::Point<float>>& points);
void drawBoardDust (juce::Graphics& g, juce::Rectangle<float> area);
} // namespace marlek::gui
