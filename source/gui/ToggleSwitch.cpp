/*
 * Draws the toggle from plain shapes around the button's centre, back to front: nut, socket,
 * lever, then the ball at the lever's tip. JUCE's button flips the state on a click, and
 * paintButton reads it to choose the lever's direction. All geometry is for the upright form; the
 * sideways form turns the whole drawing.
 */
#include "gui/ToggleSwitch.h"

namespace marlek::gui
{
ToggleSwitch::ToggleSwitch (bool drawSideways) : juce::Button ("Toggle"), sideways (drawSideways)
{
    setClickingTogglesState (true);
}

void ToggleSwitch::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const bool switchedOn = getToggleState();
    const float cx = (float) getWidth() * 0.5f;
    const float cy = (float) getHeight() * 0.5f;

    // Must come before any drawing, since a transform affects only what is drawn after it. The
    // quarter turn carries a tip 22 pixels above the centre to 22 pixels right of it.
    if (sideways)
        g.addTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, cx, cy));

    juce::Path nut;
    nut.addPolygon ({ cx, cy }, 6, 10.0f, 0.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillPath (nut, juce::AffineTransform::translation (0.0f, 1.5f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffdcdad3), cx - 10.0f, cy - 10.0f,
                                             juce::Colour (0xff5b5954), cx + 10.0f, cy + 10.0f, false));
    g.fillPath (nut);
    g.setColour (juce::Colour (0xff2e2d2a));
    g.strokePath (nut, juce::PathStrokeType (0.8f));

    g.setColour (juce::Colour (0xff3a3936));
    g.fillEllipse (cx - 4.5f, cy - 4.5f, 9.0f, 9.0f);

    // y grows downwards, so -1 points up. The ball reaches 22 + 4.5 = 26.5 pixels from the centre,
    // so both positions need at least 53 pixels along the lever's travel.
    const float direction = switchedOn ? -1.0f : 1.0f;
    const float tx = cx;
    const float ty = cy + 22.0f * direction;

    juce::Path lever;
    // The lever widens from 4.4 pixels at the nut to 7.2 at the tip, where the ball covers its
    // square end.
    lever.startNewSubPath (cx - 2.2f, cy);
    lever.lineTo (cx + 2.2f, cy);
    lever.lineTo (tx + 3.6f, ty);
    lever.lineTo (tx - 3.6f, ty);
    lever.closeSubPath();
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillPath (lever, juce::AffineTransform::translation (1.2f, 2.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f4f2), cx - 3.0f, cy,
                                             juce::Colour (0xff6a6a68), cx + 3.0f, cy, false));
    g.fillPath (lever);

    const juce::Rectangle<float> ball { tx - 4.5f, ty - 4.5f, 9.0f, 9.0f };
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, tx - 2.5f, ty - 2.5f,
                                             juce::Colour (0xff6d6d6b), tx + 4.5f, ty + 4.5f, true));
    g.fillEllipse (ball);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (ball, 0.7f);

    if (highlighted)
    {
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.fillEllipse (ball);
    }
}
} // namespace marlek::gui
