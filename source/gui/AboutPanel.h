#pragma once

#include "gui/common/OneLineButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace marlek::gui
{
// The about card: a paper card over the dimmed pedal naming the product, its
// version and wrapper, with links to the maker's music pages and site. Covers
// the whole pedal while shown, takes every click, and closes on a click
// outside the card or on CLOSE.
class AboutPanel : public juce::Component
{
public:
    explicit AboutPanel (const juce::String& wrapperTypeName);

    void show();

    // The card, 580 x 470, centred in the panel's current size.
    juce::Rectangle<float> cardBounds() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::String wrapperTypeName;
    // Declared before the buttons so that it outlives them.
    OneLineButtonLookAndFeel buttonLook;
    juce::TextButton closeButton { "CLOSE" };
    juce::TextButton morePresetsButton { "MORE PRESETS" };
    juce::OwnedArray<juce::TextButton> linkButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
} // namespace marlek::gui
