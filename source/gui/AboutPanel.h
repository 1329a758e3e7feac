#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace marlek::gui
{
// The about card overlay. Covers the whole pedal while shown, takes every
// click and closes on a click.
class AboutPanel : public juce::Component
{
public:
    explicit AboutPanel (const juce::String& wrapperTypeName);

    void show();
    const juce::String& getWrapperTypeName() const noexcept { return wrapperType; }

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    juce::String wrapperType;
};
} // namespace marlek::gui
