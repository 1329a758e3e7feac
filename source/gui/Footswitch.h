#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace marlek::gui
{
// The round stomp button on a large hexagonal nut. Only the round part takes
// clicks; the corners of its square belong to the pedal beneath.
class Footswitch : public juce::Button
{
public:
    Footswitch();

    bool hitTest (int x, int y) override;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};
} // namespace marlek::gui
