/*
 * Draws knobs and a value bubble through the pedal's look and feel into images, then judges them
 * by sampling single pixels. drawKnob renders one knob at a fixed angle, and pixelAlong turns a
 * distance and a rotary angle into the pixel to sample. The tests pin the selector property, the
 * pointer's direction, the scaling of body and shadow, and the bubble's font, place and box.
 */
#include "GuiTestSupport.h"

#include "gui/PedalLookAndFeel.h"
#include "gui/common/PanelFont.h"

#include <gtest/gtest.h>

#include <cmath>

using marlek::gui::PedalLookAndFeel;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

juce::Image drawKnob (PedalLookAndFeel& lnf, juce::Slider& slider, int size, float angle)
{
    // Start and end angles equal, so the drawn angle is exactly `angle`.
    return marlek::test::renderImage (size, size, [&] (juce::Graphics& g)
    {
        lnf.drawRotarySlider (g, 0, 0, size, size, 0.0f, angle, angle, slider);
    });
}

// The pixel at a distance from the centre along a rotary angle (0 up, clockwise).
juce::Colour pixelAlong (const juce::Image& image, float distance, float angle)
{
    // Half the width serves as the centre on both axes, so the image must be square. Image y grows
    // downwards, hence the minus before the cosine: at 0.5π the sample lies straight to the right
    // of the centre.
    const float c = (float) image.getWidth() * 0.5f;
    return image.getPixelAt ((int) std::floor (c + distance * std::sin (angle)), (int) std::floor (c - distance * std::cos (angle)));
}

bool isCream (juce::Colour c) { return c.getPerceivedBrightness() > 0.6f; }
} // namespace

TEST (PedalLookAndFeel, sliderWithoutTheSelectorPropertyDrawsAPlainKnob)
{
    PedalLookAndFeel lnf;
    juce::Slider plain, marked, selector;
    marked.getProperties().set ("selector", false);
    selector.getProperties().set ("selector", true);
    const float angle = 2.0f * pi;
    EXPECT_TRUE (marlek::test::imagesEqual (drawKnob (lnf, plain, 92, angle), drawKnob (lnf, marked, 92, angle)));
    EXPECT_FALSE (marlek::test::imagesEqual (drawKnob (lnf, plain, 92, angle), drawKnob (lnf, selector, 92, angle)));
}

TEST (PedalLookAndFeel, pointerFollowsTheRotaryAngle)
{
    PedalLookAndFeel lnf;
    juce::Slider plain, selector;
    selector.getProperties().set ("selector", true);

    // r = 33 for a 92-pixel knob. 5π/4 points down-left (7:30), 11π/4 down-right (4:30).
    for (float angle : { 1.25f * pi, 2.0f * pi, 2.75f * pi })
    {
        SCOPED_TRACE (angle);
        const auto knob = drawKnob (lnf, plain, 92, angle);
        EXPECT_TRUE (isCream (pixelAlong (knob, 0.6f * 33.0f, angle)));
        // The same distance on the opposite side must not be cream, or a bar drawn right through
        // the centre would pass too.
        EXPECT_FALSE (isCream (pixelAlong (knob, 0.6f * 33.0f, angle + pi)));

        // The chicken-head's tip reaches past its disc; its tail is rounded on the far side.
        const auto head = drawKnob (lnf, selector, 92, angle);
        EXPECT_TRUE (isCream (pixelAlong (head, 0.95f * 33.0f, angle)));
        EXPECT_FALSE (isCream (pixelAlong (head, 0.95f * 33.0f, angle + pi)));
    }
}

TEST (PedalLookAndFeel, knobScalesWithItsBoxWhileTheShadowSpreadStaysFourPixels)
{
    PedalLookAndFeel lnf;
    juce::Slider plain;
    // A 55-pixel box (the GATE knob) gives r = 55 / 2 x 66 / 92 = 19.73.
    const auto knob = drawKnob (lnf, plain, 55, 2.0f * pi);
    const float r = 55.0f * 0.5f * 66.0f / 92.0f;
    // From the centre at 27.5 the body ends at x 47.23 and the spread at 51.23. The samples fall
    // on pixel 46 in the body, 49 in the shadow and 52 beyond it, still inside the 55-pixel image.
    EXPECT_EQ (pixelAlong (knob, r - 1.0f, 0.5f * pi).getAlpha(), 255) << "body edge";
    const auto shadow = pixelAlong (knob, r + 2.0f, 0.5f * pi);
    EXPECT_GT (shadow.getAlpha(), 0);
    EXPECT_LT (shadow.getAlpha(), 160);
    EXPECT_EQ (pixelAlong (knob, r + 5.0f, 0.5f * pi).getAlpha(), 0) << "beyond the 4-pixel spread";
}

TEST (PedalLookAndFeel, valueBubbleSitsAboveInThePanelFontWithASquareShadowedBox)
{
    PedalLookAndFeel lnf;
    juce::Slider slider;
    EXPECT_EQ (lnf.getSliderPopupPlacement (slider), juce::BubbleComponent::above);
    EXPECT_EQ (lnf.getSliderPopupFont (slider), marlek::gui::makePanelFont (16.0f, true));
    EXPECT_EQ (lnf.findColour (juce::TooltipWindow::textColourId), juce::Colour (0xff2a1a17));

    // Both overrides are pure virtual in JUCE, so even this bare bubble needs them. The box to
    // draw comes from the drawBubble call below, not from this size.
    struct Bubble : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = h = 10; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    const auto image = marlek::test::renderImage (60, 40, [&] (juce::Graphics& g)
    {
        lnf.drawBubble (g, bubble, { 30.0f, 39.0f }, { 10.0f, 10.0f, 40.0f, 20.0f });
    });
    // The box covers x 10 to 49 and y 10 to 29. Pixel (12, 12) is close to its corner, and (30,
    // 36) lies between the box and the tip at y 39, where an arrow would be.
    EXPECT_EQ (image.getPixelAt (12, 12).getAlpha(), 255);
    EXPECT_GT (image.getPixelAt (12, 12).getPerceivedBrightness(), 0.8f);
    const auto shadow = image.getPixelAt (50, 31); // right of and below the box: only the shadow
    EXPECT_GT (shadow.getAlpha(), 0);
    EXPECT_LT (shadow.getPerceivedBrightness(), 0.1f);
    EXPECT_EQ (image.getPixelAt (30, 36).getAlpha(), 0) << "no arrow towards the tip";
}
