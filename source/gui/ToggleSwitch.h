#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace marlek::gui
{
// A miniature bat-lever toggle on a hexagonal nut. Upright, the lever points
// up when on; sideways (a quarter turn clockwise) it points right when on.
// The state is the button's toggle state, kept in step by an attachment.
class ToggleSwitch : public juce::Button
{
public:
    explicit ToggleSwitch (bool drawSideways);

    bool isSideways() const noexcept { return sideways; }

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    bool sideways;
};
} // namespace marlek::gui
