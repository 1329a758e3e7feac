#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace marlek::gui
{
// An indicator lamp: a bezel and a lens that glows in its colour when lit.
// It is a passive picture; clicks pass through to whatever lies beneath.
class Led : public juce::Component
{
public:
    explicit Led (juce::Colour lampColour);

    // Repaints only when the state actually changes (called ~30 times a second).
    void setOn (bool shouldBeOn);
    bool isOn() const noexcept { return on; }

    void paint (juce::Graphics& g) override;

private:
    juce::Colour colour;
    bool on = false;
};
} // namespace marlek::gui
