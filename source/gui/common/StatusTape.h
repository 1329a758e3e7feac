#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace marlek::gui
{
// A tape label that does something when clicked (the pedal's "MANUAL" tape).
class StatusTape : public juce::Component
{
public:
    std::function<void()> onClick;

    // A status tape is always meant to be clicked, so it always shows the pointing hand.
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    juce::String text;
    float textHeight = 12.0f;
};
} // namespace marlek::gui
