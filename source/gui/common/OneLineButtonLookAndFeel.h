#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace marlek::gui
{
// JUCE's stock text buttons, except that a label too wide for its button stays
// on one line: it is squeezed horizontally, down to minimumHorizontalScale,
// and only past that shortened with an ellipsis. The stock drawing would
// break it into two lines at any letter, even inside a word.
class OneLineButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Lets a label of about 24 capitals fit a 100-pixel button.
    static constexpr float minimumHorizontalScale = 0.35f;

    // Where the stock drawing places a button's text: inset from the rounded
    // ends and from the top and bottom edges.
    static juce::Rectangle<int> textArea (const juce::TextButton& button, const juce::Font& font);

    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
} // namespace marlek::gui
