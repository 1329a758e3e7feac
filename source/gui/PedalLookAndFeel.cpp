/*
 * Paints rotary sliders and their value bubble purely from the arguments passed in, keeping no
 * state between calls. drawRotarySlider turns the slider position into an angle and hands centre,
 * radius and angle to one of two painters, which share the shadow and the polar helper. Angles run
 * clockwise from straight up, as in JUCE's rotary parameters. Gradients are laid out in screen
 * coordinates, so the light seems to come from the upper left however far a knob is turned.
 */
#include "gui/PedalLookAndFeel.h"

#include "gui/common/PanelFont.h"

namespace marlek::gui
{
namespace
{
juce::Rectangle<float> circle (juce::Point<float> c, float radius)
{
    return { c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius };
}

juce::ColourGradient linear (juce::Colour from, float x1, float y1, juce::Colour to, float x2, float y2)
{
    return juce::ColourGradient (from, x1, y1, to, x2, y2, false);
}
} // namespace

PedalLookAndFeel::PedalLookAndFeel()
{
    // JUCE writes the slider popup's text in the tooltip text colour, so this is what makes it
    // dark on the pale bubble.
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xff2a1a17));
}

juce::Font PedalLookAndFeel::getSliderPopupFont (juce::Slider&) { return makePanelFont (16.0f, true); }

int PedalLookAndFeel::getSliderPopupPlacement (juce::Slider&) { return juce::BubbleComponent::above; }

// The bubble is a plain rectangle without an arrow, so the tip position is not used.
void PedalLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>&,
                                   const juce::Rectangle<float>& body)
{
    g.setColour (juce::Colour (0x59000000));
    g.fillRect (body.translated (1.0f, 2.0f));
    g.setGradientFill (linear (juce::Colour (0xfff1e8d0), body.getX(), body.getY(),
                               juce::Colour (0xffdcd0b2), body.getRight(), body.getBottom()));
    g.fillRect (body);
    g.setColour (juce::Colour (0xffb9aa88));
    g.drawRect (body, 0.8f);
}

void PedalLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // A 92-pixel knob has a body radius of 33; the rest is room for the shadow.
    const float radius = (float) juce::jmin (width, height) * 0.5f * 66.0f / 92.0f;
    const juce::Point<float> centre { (float) x + (float) width * 0.5f, (float) y + (float) height * 0.5f };
    // With PedalView's continuous range of 1.25π to 2.75π, a position of 0.5 gives 1.25π + 0.5 ·
    // 1.5π = 2π, which is straight up.
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    // PedalView sets this property on each knob; a slider without it falls back to the plain knob.
    if ((bool) slider.getProperties().getWithDefault ("selector", false))
        drawSelectorKnob (g, centre, radius, angle);
    else
        drawPlainKnob (g, centre, radius, angle);
}

juce::Point<float> PedalLookAndFeel::pointOnCircle (juce::Point<float> centre, float distance, float angle)
{
    // Screen y grows downwards, hence the minus before the cosine: angle 0 lands above the centre
    // and π/2 to its right. A negative distance gives the point on the opposite side, which the
    // selector knob uses for its tail.
    return { centre.x + distance * std::sin (angle), centre.y - distance * std::cos (angle) };
}

void PedalLookAndFeel::drawKnobShadow (juce::Graphics& g, juce::Point<float> c, float radius, float drop)
{
    g.setColour (juce::Colour (0x21000000));
    // Four translucent discs overlap, so the shadow is darkest in the middle and softens outwards.
    // For a radius of 33 they measure 37, 35.7, 34.4 and 33.1; these steps are in fixed units and
    // do not shrink with the knob.
    for (int i = 0; i < 4; ++i)
        g.fillEllipse (circle ({ c.x, c.y + drop }, radius + 4.0f - 1.3f * (float) i));
}

void PedalLookAndFeel::drawPlainKnob (juce::Graphics& g, juce::Point<float> c, float r, float angle)
{
    drawKnobShadow (g, c, r, 0.1f * r);

    g.setGradientFill (linear (juce::Colour (0xff343434), c.x - 0.5f * r, c.y - 0.6f * r,
                               juce::Colour (0xff0b0b0b), c.x + 0.6f * r, c.y + 0.8f * r));
    g.fillEllipse (circle (c, r));

    // The ridges turn with the knob; the light/dark split stays fixed on screen.
    const auto darkRidge = juce::Colours::black.withAlpha (0.55f);
    const auto lightRidge = juce::Colours::white.withAlpha (0.1f);
    for (int i = 0; i < 44; ++i)
    {
        const float a = (float) i * juce::MathConstants<float>::twoPi / 44.0f + angle;
        // The sine is positive for half a turn starting at 0.8 radians, about 46° clockwise from
        // the top, so ridges on the lower right are dark and those on the upper left are light.
        g.setColour (std::sin (a - 0.8f) >= 0.0f ? darkRidge : lightRidge);
        g.drawLine (juce::Line<float> (pointOnCircle (c, 0.8f * r, a), pointOnCircle (c, 0.98f * r, a)), 0.05f * r);
    }

    g.setGradientFill (linear (juce::Colour (0xff404040), c.x - 0.5f * r, c.y - 0.5f * r,
                               juce::Colour (0xff121212), c.x + 0.5f * r, c.y + 0.5f * r));
    // The top disc stops at 0.78 r, just inside the ridges that start at 0.8 r, so it leaves them
    // in view.
    g.fillEllipse (circle (c, 0.78f * r));

    g.setGradientFill (linear (juce::Colour (0xff2e2e2e), c.x, c.y - 0.4f * r,
                               juce::Colour (0xff171717), c.x, c.y + 0.6f * r));
    g.fillEllipse (circle (c, 0.66f * r));

    g.setGradientFill (linear (juce::Colours::white.withAlpha (0.13f), c.x - 0.25f * r, c.y - 0.35f * r,
                               juce::Colour (0x00ffffff), c.x + 0.25f * r, c.y + 0.2f * r));
    g.fillEllipse (circle ({ c.x - 0.04f * r, c.y - 0.05f * r }, 0.6f * r));

    juce::Path reflection;
    // The arc runs from the lower left over the top to just right of it, the side facing the
    // light, and ignores the knob's angle.
    reflection.addCentredArc (c.x, c.y, 0.98f * r, 0.98f * r, 0.0f, -2.2f, 0.4f, true);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.strokePath (reflection, juce::PathStrokeType (1.0f));

    const juce::Line<float> pointer (pointOnCircle (c, 0.18f * r, angle), pointOnCircle (c, 0.96f * r, angle));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The wider dark line goes first, leaving an edge of 0.025 r on either side of the cream one.
    g.drawLine (pointer, 0.13f * r);
    g.setColour (juce::Colour (0xffece3cd).withAlpha (0.92f));
    g.drawLine (pointer, 0.08f * r);
}

void PedalLookAndFeel::drawSelectorKnob (juce::Graphics& g, juce::Point<float> c, float r, float angle)
{
    drawKnobShadow (g, c, 0.7f * r, 0.08f * r);

    g.setGradientFill (linear (juce::Colour (0xff383838), c.x - 0.65f * r, c.y - 0.65f * r,
                               juce::Colour (0xff0e0e0e), c.x + 0.65f * r, c.y + 0.65f * r));
    g.fillEllipse (circle (c, 0.65f * r));

    // Chicken-head pointer in knob coordinates, tip up, tail rounded.
    juce::Path pointer;
    // The tip at 1.02 r reaches past the 0.65 r disc, so the pointer and not the disc sets the
    // knob's outer size.
    pointer.startNewSubPath (-0.1f * r, -1.02f * r);
    pointer.lineTo (0.1f * r, -1.02f * r);
    pointer.lineTo (0.34f * r, 0.2f * r);
    pointer.quadraticTo (0.36f * r, 0.78f * r, 0.0f, 0.8f * r);
    pointer.quadraticTo (-0.36f * r, 0.78f * r, -0.34f * r, 0.2f * r);
    pointer.closeSubPath();

    // The shape is built around the origin, so it must be rotated before it is moved; the other
    // order would swing it around the component's corner.
    const auto placement = juce::AffineTransform::rotation (angle).translated (c.x, c.y);

    g.setColour (juce::Colour (0x73000000));
    // The offset is added after the rotation, so the shadow falls downwards on screen at every
    // angle.
    g.fillPath (pointer, placement.translated (0.0f, 0.08f * r));

    // The gradient is in screen space, so the light stays put as the pointer turns.
    g.setGradientFill (linear (juce::Colour (0xfff1e9d4), c.x - 0.4f * r, c.y - 0.6f * r,
                               juce::Colour (0xffb3a585), c.x + 0.5f * r, c.y + 0.7f * r));
    g.fillPath (pointer, placement);
    g.setColour (juce::Colour (0xcc6d6250));
    g.strokePath (pointer, juce::PathStrokeType (0.8f), placement);

    g.setColour (juce::Colour (0xb28a7d62));
    // The line runs through the centre, from near the tip to 0.55 r on the tail side.
    g.drawLine (juce::Line<float> (pointOnCircle (c, 0.85f * r, angle), pointOnCircle (c, -0.55f * r, angle)), 0.05f * r);

    g.setColour (juce::Colour (0x2e5a4a30));
    g.fillEllipse (circle (pointOnCircle (c, -0.45f * r, angle), 0.25f * r));
}
} // namespace marlek::gui
