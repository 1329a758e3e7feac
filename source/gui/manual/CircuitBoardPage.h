#pragma once

// The "UNDER THE LID" page of the owner's manual: the pedal's main board,
// painted by SignalFlowPanel::drawBoard in design units of the pedal view.
// Knob footprints and the traces that meet them are placed from the pedal's
// control table, so the board follows the face.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace marlek::gui
{
// Distance from a knob's centre to the end of a trace that meets its
// footprint: the body radius of a full-size knob's footprint.
constexpr float padOffset = 23.76f;

// The path of one trace through `points` with every interior corner cut back
// straight by up to `chamfer` (never more than half of either leg).
juce::Path makeTracePath (const std::vector<juce::Point<float>>& points, float chamfer);

// Strokes one trace in copper (6 wide for audio, 2.2 for control) over a dark
// edge, and while the board's trace pass runs adds its outline to the path
// that traceCollector points to, so the copper can be tarnished afterwards.
void drawTrace (juce::Graphics& g, const juce::Path& path, bool isAudio);

// Null except during the board's trace pass; message thread only.
extern juce::Path* traceCollector;
} // namespace marlek::gui
