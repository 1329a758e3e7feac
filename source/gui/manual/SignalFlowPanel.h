#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace marlek::gui
{
// The owner's-manual overlay. Covers the whole pedal while shown, takes every
// click and closes on a click.
class SignalFlowPanel : public juce::Component
{
public:
    SignalFlowPanel();

    void show();

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent&) override;
};
} // namespace marlek::gui
