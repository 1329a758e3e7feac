#pragma once

// The pedal's fixed geometry in design units of the 900 x 826 pedal view. The
// view places its controls from these tables, and the face drawing and the
// circuit-board page read the same tables, so printed legends and board parts
// line up with the knobs and switches.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace marlek::gui
{
// One knob of the pedal.
struct ControlLayoutEntry
{
    const char* paramId;
    const char* caption;
    float x; // knob centre, design pixels
    float y;
    std::vector<const char*> choices; // position labels of a selector knob; empty when continuous
    float scale;                      // knob size factor; 1 means 92 design pixels
    bool showLegend;                  // false where a second knob shares the place
};

// One printed panel section; its panel spans x0 - 67 .. x1 + 67, its top edge at y - 66.
struct PanelSection
{
    const char* title;
    float x0; // centre x of the leftmost knob column
    float x1; // centre x of the rightmost knob column
    float y;  // centre y of the knob row
    const char* toggleParamId; // the section's on/off parameter, or nullptr
};

// Knob diameter at scale 1, in design pixels.
constexpr float knobDiameter = 92.0f;

const std::vector<ControlLayoutEntry>& controlLayout();
const std::vector<PanelSection>& panelSections();

// The enclosure's body in design units.
inline const juce::Rectangle<float> bodyArea { 22.0f, 18.0f, 856.0f, 790.0f };
} // namespace marlek::gui
