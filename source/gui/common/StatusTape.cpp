/*
 * Keeps the label's text and draws it as slightly turned tape; releasing the mouse button runs the
 * callback if one is set.
 */
#include "gui/common/StatusTape.h"

#include "gui/common/TapeStrip.h"

namespace marlek::gui
{
void StatusTape::setText (const juce::String& newText)
{
    text = newText;
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    repaint();
}

void StatusTape::mouseUp (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void StatusTape::paint (juce::Graphics& g)
{
    // The clamp keeps the size at zero, not negative, when the component is under 4 units wide or
    // high.
    const juce::Rectangle<float> area { 2.0f, 2.0f, (float) juce::jmax (0, getWidth() - 4), (float) juce::jmax (0, getHeight() - 4) };
    drawTapeStrip (g, area, text, 0.02f, textHeight, isMouseOver (false));
}
} // namespace marlek::gui
