#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace marlek::gui
{
// The news strip: one line of news on a tape, opening its link when clicked.
// Without text it draws nothing; without a link it ignores clicks.
class NewsTape : public juce::Component
{
public:
    void setNews (const juce::String& newText, const juce::String& newUrl);
    const juce::String& getText() const noexcept { return text; }
    const juce::String& getUrl() const noexcept { return url; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    juce::String text;
    juce::String url;
};
} // namespace marlek::gui
