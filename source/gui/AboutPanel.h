#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace marlek::gui
{
// The about card overlay. Covers the whole pedal while shown, takes every
// click and closes on a click.
class AboutPanel : public juce::Component
{
public:
    explicit AboutPanel (const juce::String& wrapperType);

    void show();

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    juce::String wrapperTypeName;
};
} // namespace marlek::gui
