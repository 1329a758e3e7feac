/*
 * Draws and hit-tests a round latching button, with every part placed from the component's current
 * size. JUCE asks hitTest whether a point belongs to the button, and a click that passes flips the
 * toggle state held by juce::Button. paintButton layers nut, collar and cap from back to front but
 * does not show that state; PedalView's power lamp does.
 */
#include "gui/Footswitch.h"

namespace marlek::gui
{
Footswitch::Footswitch() : juce::Button ("On/Off")
{
    // PedalView's ButtonAttachment passes the toggle state on to the "enabled" parameter; without
    // this a click would leave both unchanged.
    setClickingTogglesState (true);
}

bool Footswitch::hitTest (int x, int y)
{
    // The radius follows the width alone, as the pedal gives the switch a square.
    const float radius = (float) getWidth() * 0.5f;
    // For a 90 x 90 switch the radius is 45: the corner (0, 0) gives 45² + 45² = 4050, not below
    // 2025, and is refused.
    const float dx = (float) x - radius;
    const float dy = (float) y - (float) getHeight() * 0.5f;
    return dx * dx + dy * dy < radius * radius;
}

void Footswitch::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float cx = (float) getWidth() * 0.5f;
    const float cy = (float) getHeight() * 0.5f;
    const float s = (float) juce::jmin (getWidth(), getHeight());
    // At s = 90 the nut reaches 37.8 from the centre, the collar 29.7 and the cap 24.3, so each
    // leaves a rim of the one below.
    const float nutRadius = 0.42f * s;

    juce::Path nut;
    nut.addPolygon ({ cx, cy }, 6, nutRadius, 0.25f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillPath (nut, juce::AffineTransform::translation (0.0f, 2.5f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd9d7d0), cx - nutRadius, cy - nutRadius,
                                             juce::Colour (0xff5e5c57), cx + nutRadius, cy + nutRadius, false));
    g.fillPath (nut);
    g.setColour (juce::Colour (0xff2e2d2a));
    g.strokePath (nut, juce::PathStrokeType (1.0f));

    const float collar = 0.66f * s;
    g.setColour (juce::Colour (0xff4a4945));
    g.fillEllipse (cx - collar * 0.5f, cy - collar * 0.5f, collar, collar);

    // The cap sinks a little while held.
    const float d = 0.54f * s;
    const float sink = down ? 1.5f : 0.0f;
    const juce::Rectangle<float> cap { cx - d * 0.5f, cy + sink - d * 0.5f, d, d };

    juce::ColourGradient shading (juce::Colours::white, cx - 0.18f * d, cy + sink - 0.22f * d,
                                  juce::Colour (0xff3c3c3c), cap.getRight(), cap.getBottom(), true);
    shading.addColour (0.35, juce::Colour (0xffc4c4c4));
    shading.addColour (0.7, juce::Colour (0xff808080));
    g.setGradientFill (shading);
    g.fillEllipse (cap);

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (cap, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.2f));
    g.drawEllipse (cap.reduced (0.18f * d), 0.8f);

    if (highlighted && ! down)
    {
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillEllipse (cap);
    }
}
} // namespace marlek::gui
