/*
 * Keeps one text and link pair, set together by setNews, and lets the link decide both the cursor
 * and whether a click opens anything.
 */
#include "gui/common/NewsTape.h"

#include "gui/common/SiteLink.h"
#include "gui/common/TapeStrip.h"

namespace marlek::gui
{
void NewsTape::setNews (const juce::String& newText, const juce::String& newUrl)
{
    text = newText;
    url = newUrl;
    setMouseCursor (url.isNotEmpty() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void NewsTape::mouseEnter (const juce::MouseEvent&) { repaint(); }

void NewsTape::mouseExit (const juce::MouseEvent&) { repaint(); }

void NewsTape::mouseUp (const juce::MouseEvent&)
{
    if (url.isNotEmpty())
        openLink (url);
}

void NewsTape::paint (juce::Graphics& g)
{
    if (text.isEmpty())
        return;
    // Clamping at zero keeps a strip under 4 pixels wide or 8 high from giving a negative size.
    const juce::Rectangle<float> area { 2.0f, 4.0f, (float) juce::jmax (0, getWidth() - 4), (float) juce::jmax (0, getHeight() - 8) };
    drawTapeStrip (g, area, text, -0.015f, 14.0f, isMouseOver (false));
}
} // namespace marlek::gui
