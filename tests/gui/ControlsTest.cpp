#include "GuiTestSupport.h"

#include "gui/Footswitch.h"
#include "gui/Led.h"
#include "gui/ToggleSwitch.h"

#include <gtest/gtest.h>

using marlek::gui::Footswitch;
using marlek::gui::Led;
using marlek::gui::ToggleSwitch;

namespace
{
juce::Image paintSwitch (ToggleSwitch& s, bool highlighted = false)
{
    return marlek::test::renderImage (s.getWidth(), s.getHeight(), [&] (juce::Graphics& g) { s.paintButton (g, highlighted, false); });
}

// Brightness of the lever ball, whose white-to-grey gradient is the lightest thing in the picture.
float brightnessAt (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getPerceivedBrightness(); }
} // namespace

TEST (Led, setOnRepaintsOnlyWhenTheStateChanges)
{
    Led led (juce::Colour (0xffff2a1a));
    led.setBounds (0, 0, 60, 60);
    int repaints = 0;
    marlek::test::countRepaints (led, repaints);

    led.setOn (false);
    EXPECT_EQ (repaints, 0) << "a dark lamp switched off again";
    led.setOn (true);
    EXPECT_EQ (repaints, 1);
    led.setOn (true);
    EXPECT_EQ (repaints, 1) << "a lit lamp switched on again";
    led.setOn (false);
    EXPECT_EQ (repaints, 2);
}

TEST (Led, glowsOnlyWhenLitAndLetsClicksThrough)
{
    Led led (juce::Colour (0xffffb020));
    led.setBounds (0, 0, 60, 60);
    bool self = true, children = true;
    led.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    const auto dark = marlek::test::renderComponent (led);
    led.setOn (true);
    const auto lit = marlek::test::renderComponent (led);

    // 15 px from the centre lies outside the 9 px bezel but inside the 23.4 px glow.
    EXPECT_EQ (dark.getPixelAt (45, 30).getAlpha(), 0);
    EXPECT_GT (lit.getPixelAt (45, 30).getAlpha(), 0);
    EXPECT_GT (lit.getPixelAt (45, 30).getRed(), lit.getPixelAt (45, 30).getBlue());

    // The bezel ring is the same in both states; the lens is darker when dark.
    EXPECT_EQ (dark.getPixelAt (30, 37), lit.getPixelAt (30, 37)) << "bezel at 7.5 px below the centre";
    EXPECT_LT (dark.getPixelAt (32, 32).getPerceivedBrightness(), lit.getPixelAt (32, 32).getPerceivedBrightness());
}

TEST (ToggleSwitch, leverPointsUpOrRightWhenOnAndDownOrLeftWhenOff)
{
    struct Case
    {
        bool sideways;
        bool on;
        int tipX, tipY;     // where the ball should be
        int otherX, otherY; // where it should not be
    };
    // Centre (20, 28) upright in 40 x 56; (28, 20) sideways in 56 x 40; the ball sits 22 px out.
    const Case cases[] {
        { false, true, 20, 6, 20, 50 },
        { false, false, 20, 50, 20, 6 },
        { true, true, 50, 20, 6, 20 },
        { true, false, 6, 20, 50, 20 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sideways ? "sideways " : "upright ") + (c.on ? "on" : "off"));
        ToggleSwitch s (c.sideways);
        s.setSize (c.sideways ? 56 : 40, c.sideways ? 40 : 56);
        s.setToggleState (c.on, juce::dontSendNotification);
        const auto image = paintSwitch (s);
        EXPECT_GT (image.getPixelAt (c.tipX, c.tipY).getAlpha(), 200);
        EXPECT_EQ (image.getPixelAt (c.otherX, c.otherY).getAlpha(), 0);
    }
}

TEST (ToggleSwitch, clickFlipsStateAndHoverOnlyBrightensTheBall)
{
    ToggleSwitch s (false);
    s.setSize (40, 56);
    EXPECT_EQ (s.getName(), "Toggle");
    EXPECT_TRUE (s.getClickingTogglesState());

    s.setToggleState (true, juce::dontSendNotification);
    const auto plain = paintSwitch (s, false);
    const auto hovered = paintSwitch (s, true);
    EXPECT_GT (brightnessAt (hovered, 20, 8), brightnessAt (plain, 20, 8)) << "ball brightened";
    EXPECT_EQ (hovered.getPixelAt (20, 28), plain.getPixelAt (20, 28)) << "bushing unchanged";
}

TEST (Footswitch, hitCircleFollowsTheWidth)
{
    struct Case
    {
        int width, height, x, y;
        bool hits;
    };
    const Case cases[] {
        { 90, 90, 45, 45, true },  // centre
        { 90, 90, 2, 2, false },   // corner of the square
        { 90, 90, 88, 88, false },
        { 90, 90, 1, 45, true },   // just inside the left edge
        { 90, 90, 45, 0, false },  // exactly on the circle: strictly less is required
        { 120, 60, 5, 30, true },  // wide: the radius is 60, so near the left end still hits
        { 120, 60, 0, 30, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " at " + juce::String (c.x) + "," + juce::String (c.y));
        Footswitch f;
        f.setSize (c.width, c.height);
        EXPECT_EQ (f.hitTest (c.x, c.y), c.hits);
    }
}

TEST (Footswitch, capSinksWhileHeldAndTheDrawingFollowsTheShorterSide)
{
    Footswitch f;
    EXPECT_EQ (f.getName(), "On/Off");
    EXPECT_TRUE (f.getClickingTogglesState());
    f.setSize (90, 90);

    const auto draw = [&f] (bool highlighted, bool down)
    {
        return marlek::test::renderImage (f.getWidth(), f.getHeight(), [&] (juce::Graphics& g) { f.paintButton (g, highlighted, down); });
    };
    const auto up = draw (false, false);
    const auto held = draw (true, true);
    EXPECT_FALSE (marlek::test::imagesEqual (up, held));
    EXPECT_TRUE (marlek::test::imagesEqual (held, draw (false, true))) << "no hover brightening while held";
    EXPECT_FALSE (marlek::test::imagesEqual (up, draw (true, false))) << "hover brightening when not held";

    // A 200 x 90 switch draws the same 90-pixel picture, centred.
    f.setSize (200, 90);
    const auto wide = draw (false, false);
    for (int y = 0; y < 90; y += 7)
        for (int x = 0; x < 90; x += 7)
            ASSERT_EQ (wide.getPixelAt (x + 55, y), up.getPixelAt (x, y)) << x << "," << y;
}
