/*
 * Paints a small lamp from one colour and one on/off flag, centred in whatever size the component
 * has. setOn is the only way the flag changes, and it asks for the repaint that makes the change
 * visible.
 */
#include "gui/Led.h"

namespace marlek::gui
{
namespace
{
juce::Rectangle<float> circle (float cx, float cy, float radius)
{
    return { cx - radius, cy - radius, 2.0f * radius, 2.0f * radius };
}
} // namespace

Led::Led (juce::Colour lampColour) : colour (lampColour)
{
    setInterceptsMouseClicks (false, false);
}

void Led::setOn (bool shouldBeOn)
{
    if (shouldBeOn == on)
        return;
    on = shouldBeOn;
    repaint();
}

void Led::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() * 0.5f;
    const float cy = (float) getHeight() * 0.5f;

    if (on)
    {
        // The glow fades to nothing exactly at its edge. The radius is fixed, so a component under
        // 46.8 units wide or high would cut it off; PedalView gives its lamps 60 x 60.
        constexpr float glowRadius = 23.4f;
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.5f), cx, cy,
                                                 colour.withAlpha (0.0f), cx + glowRadius, cy, true));
        g.fillEllipse (circle (cx, cy, glowRadius));
    }

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffdedcd6), cx - 6.5f, cy - 6.5f,
                                             juce::Colour (0xff4e4d49), cx + 6.5f, cy + 6.5f, false));
    g.fillEllipse (circle (cx, cy, 9.0f));
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (circle (cx, cy, 9.0f), 0.8f);

    // An unlit lens keeps a dark, greyer shade of its own colour, so the lamp can still be told
    // apart when off.
    const auto base = on ? colour : colour.darker (2.2f).withMultipliedSaturation (0.6f);
    g.setGradientFill (juce::ColourGradient (on ? base.brighter (0.9f) : base.brighter (0.3f), cx - 2.0f, cy - 2.0f,
                                             base.darker (0.6f), cx + 6.5f, cy + 6.5f, true));
    g.fillEllipse (circle (cx, cy, 6.5f));

    g.setColour (juce::Colours::white.withAlpha (on ? 0.7f : 0.3f));
    g.fillEllipse (cx - 3.7f, cy - 3.7f, 3.0f, 2.2f);
}
} // namespace marlek::gui
