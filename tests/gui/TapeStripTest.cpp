/*
 * Draws tape strips and the two components based on them into images, then judges the result by
 * single pixels, pixel counts or whole-image comparison. The helpers below render one strip with a
 * small margin and count its dark text pixels. The component tests also change text, link and
 * click handler on one object in sequence, so each check depends on the state left by the steps
 * before it.
 */
#include "GuiTestSupport.h"

#include "gui/common/NewsTape.h"
#include "gui/common/StatusTape.h"
#include "gui/common/TapeStrip.h"

#include <gtest/gtest.h>

using marlek::gui::drawTapeStrip;
using marlek::gui::NewsTape;
using marlek::gui::StatusTape;

namespace
{
// The strip starts at (2, 2) in an image 10 pixels larger each way, so tests add 2 to a position
// within the strip: its right edge at width 200 is x = 202.
juce::Image tape (int w, int h, const juce::String& text, bool highlighted = false, float angle = 0.0f)
{
    return marlek::test::renderImage (w + 10, h + 10, [&] (juce::Graphics& g)
    {
        drawTapeStrip (g, { 2.0f, 2.0f, (float) w, (float) h }, text, angle, 14.0f, highlighted);
    });
}

// The alpha test matters because an empty pixel is transparent black, which would otherwise count
// as ink.
int darkInk (const juce::Image& image)
{
    return marlek::test::countPixels (image, [] (juce::Colour c) { return c.getAlpha() > 200 && c.getPerceivedBrightness() < 0.4f; });
}
} // namespace

TEST (TapeStrip, drawsPaperWithTextAndLeavesTheGraphicsStateAlone)
{
    const auto image = marlek::test::renderImage (220, 60, [] (juce::Graphics& g)
    {
        drawTapeStrip (g, { 10.0f, 10.0f, 200.0f, 36.0f }, "PRESETS", 0.1f, 14.0f, false);
        // Drawn after the tape: must land unrotated and opaque where asked.
        g.setColour (juce::Colours::blue);
        g.fillRect (0, 0, 4, 4);
    });
    // The square covers x 0 to 3, so (1, 1) is inside it and (5, 1) just outside. A rotation left
    // over from the 0.1 angle would move it, and a leftover opacity would change the blue.
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (5, 1).getAlpha(), 0);

    const auto paper = image.getPixelAt (30, 35);
    EXPECT_EQ (paper.getAlpha(), 255);
    EXPECT_GT (paper.getPerceivedBrightness(), 0.75f);
    EXPECT_GT (darkInk (image), 40) << "the text is written";
}

TEST (TapeStrip, highlightLightensThePaper)
{
    // Neither strip has text, so the sampled point compares paper with paper.
    const auto plain = tape (200, 36, {});
    const auto lit = tape (200, 36, {}, true);
    EXPECT_GT (lit.getPixelAt (40, 25).getPerceivedBrightness(), plain.getPixelAt (40, 25).getPerceivedBrightness());
}

TEST (TapeStrip, tornEndsAreNotchedAtDifferentHeights)
{
    // h = 50, step 10: the right end is notched 3 px deep at y 5, 25, 45, the
    // left end at y 15 and 35 (relative to the strip's top).
    const auto image = tape (200, 50, {});
    const auto alphaAt = [&] (float x, float y) { return image.getPixelAt (juce::roundToInt (x), juce::roundToInt (y)).getAlpha(); };
    const float left = 2.0f, right = 202.0f, top = 2.0f;
    // Below 255 rather than exactly 0, since a smoothed notch edge may cover part of the pixel.
    // The left probe, 2.0 + 0.6, rounds to column 3, just inside the paper. At y 5 the right end
    // has a notch while the left has a tooth, which shows the two ends differ.
    EXPECT_LT (alphaAt (right - 1.5f, top + 5.0f), 255) << "right notch";
    EXPECT_EQ (alphaAt (right - 1.5f, top + 10.0f), 255) << "right tooth";
    EXPECT_LT (alphaAt (left + 0.6f, top + 15.0f), 255) << "left notch";
    EXPECT_EQ (alphaAt (left + 0.6f, top + 5.0f), 255) << "left tooth";
}

TEST (TapeStrip, textNeverWrapsAndAStripUnder20PixelsShowsNone)
{
    // Equality with a textless strip of the same size means no glyph was drawn. The 60 pixel pair
    // shows that this comparison does notice text when there is room.
    EXPECT_TRUE (marlek::test::imagesEqual (tape (18, 30, "WWWWWWWW"), tape (18, 30, {})));
    EXPECT_FALSE (marlek::test::imagesEqual (tape (60, 30, "WW"), tape (60, 30, {})));

    // A long text stays on one line: no ink in the lower band of a tall strip.
    const auto tall = tape (120, 80, "A VERY LONG PRESET NAME THAT CANNOT FIT");
    // The strip spans y 2 to 81, so this scans its bottom 18 rows, leaving out 12 pixels at each
    // torn end.
    int lowInk = 0;
    for (int y = 64; y < 82; ++y)
        for (int x = 14; x < 110; ++x)
            if (tall.getPixelAt (x, y).getPerceivedBrightness() < 0.4f && tall.getPixelAt (x, y).getAlpha() > 200)
                ++lowInk;
    EXPECT_EQ (lowInk, 0);
}

TEST (NewsTape, emptyTextDrawsNothingAndALinkSetsTheHandCursor)
{
    NewsTape news;
    news.setBounds (0, 0, 316, 40);
    EXPECT_EQ (marlek::test::countOpaqueishPixels (marlek::test::renderComponent (news)), 0);

    news.setNews ("New presets >", {});
    EXPECT_GT (marlek::test::countOpaqueishPixels (marlek::test::renderComponent (news)), 1000);
    EXPECT_EQ (news.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    news.setNews ("New presets >", "https://example.org/");
    EXPECT_EQ (news.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    // Clearing after a drawn text checks that the paper goes away again, not just that a new
    // component starts blank.
    news.setNews ("", "");
    EXPECT_EQ (marlek::test::countOpaqueishPixels (marlek::test::renderComponent (news)), 0);
}

TEST (StatusTape, drawsPaperWithoutTextAndClicksCallOnClick)
{
    StatusTape status;
    status.setBounds (0, 0, 112, 26);
    EXPECT_GT (marlek::test::countOpaqueishPixels (marlek::test::renderComponent (status)), 1000) << "paper without text";

    status.mouseUp (marlek::test::mouseEventAt (status, { 5.0f, 5.0f })); // no handler yet: nothing happens

    int clicks = 0;
    status.onClick = [&clicks] { ++clicks; };
    status.setText ("MANUAL");
    EXPECT_EQ (status.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    // The point is far outside the 112 by 26 bounds and still counts. The total of 1 also shows
    // that the release before the handler was set is not delivered later.
    status.mouseUp (marlek::test::mouseEventAt (status, { 500.0f, -40.0f })); // wherever it was released
    EXPECT_EQ (clicks, 1);
}
