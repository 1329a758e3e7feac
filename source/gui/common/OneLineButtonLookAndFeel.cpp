/*
 * Replaces the label drawing of JUCE's text buttons, fitting the text on one line inside the area
 * that textArea works out.
 */
#include "gui/common/OneLineButtonLookAndFeel.h"

namespace marlek::gui
{
juce::Rectangle<int> OneLineButtonLookAndFeel::textArea (const juce::TextButton& button, const juce::Font& font)
{
    // The same insets as JUCE's own button text, so short labels do not move.
    const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    // For a 100 by 30 button and a font 15 high, the corner size is 15 and the indent limit 9, so
    // each side is inset by 9 and the text gets 82 by 22 pixels. A side joined to another button
    // is inset by 2 + 15 / 4 = 5 instead.
    const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    return { leftIndent, yIndent, button.getWidth() - leftIndent - rightIndent, button.getHeight() - yIndent * 2 };
}

void OneLineButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                             : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const auto area = textArea (button, font);
    // On a very narrow button the insets can use up the whole width; then no text is drawn.
    if (area.getWidth() > 0)
        g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, minimumHorizontalScale);
}
} // namespace marlek::gui
