/*
 * Drives the overlay panel through show, synthetic clicks and paint, and checks its state and its
 * pixels. Clicks go straight to mouseUp and most renders straight to paint, so no window or
 * message loop is involved. Painted alone, the panel leaves its shade translucent over an empty
 * image, which lets the tests recognise it by alpha; the comparison with a pedal underneath goes
 * through the component tree instead. Because show returns to the manual page, a test that wants
 * the board must pick it after calling show, by a click or by setting tab.
 */
#include "gui/GuiTestSupport.h"

#include "gui/common/TapeStrip.h"
#include "gui/face/SamePixels.h"
#include "gui/manual/SignalFlowPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

using marlek::gui::SignalFlowPanel;

namespace
{
constexpr int pedalWidth = 900, pedalHeight = 826;

// Only the release is sent, with no press before it, so these tests rely on the panel acting in
// mouseUp alone.
void click (SignalFlowPanel& panel, juce::Point<float> at)
{
    panel.mouseUp (marlek::test::mouseEventAt (panel, at));
}

juce::Image renderPanel (SignalFlowPanel& panel)
{
    return marlek::test::renderImage (panel.getWidth(), panel.getHeight(), [&] (juce::Graphics& g) { panel.paint (g); });
}

// Paper must be opaque, bright and warm. Plain white fails because red has to exceed blue by more
// than 25, and the translucent shade fails on alpha.
bool isPaper (juce::Colour c)
{
    return c.getAlpha() == 255 && c.getRed() > 200 && c.getGreen() > 180 && c.getBlue() > 130 && c.getRed() > c.getBlue() + 25;
}

// The shade is black at 60 percent, and 0.6 x 255 = 153. This holds only when the panel is painted
// onto an empty image; over a real pedal the alpha would be 255.
bool isDimmedPedal (juce::Colour c)
{
    return std::abs (c.getAlpha() - 153) <= 1 && c.getPerceivedBrightness() < 0.05f;
}

// Compared premultiplied, as the renderer stores them: faint pixels carry
// little colour information once unpremultiplied.
bool closeTo (juce::Colour a, juce::Colour b, int tolerance)
{
    const auto pa = a.getPixelARGB(), pb = b.getPixelARGB();
    return std::abs (pa.getAlpha() - pb.getAlpha()) <= tolerance && std::abs (pa.getRed() - pb.getRed()) <= tolerance
        && std::abs (pa.getGreen() - pb.getGreen()) <= tolerance && std::abs (pa.getBlue() - pb.getBlue()) <= tolerance;
}
} // namespace

TEST (SignalFlowPanel, opensOnTheManualPageInFrontEvenAfterTheBoardWasShown)
{
    juce::Component pedal;
    pedal.setBounds (0, 0, pedalWidth, pedalHeight);
    SignalFlowPanel panel;
    panel.setBounds (pedal.getLocalBounds());
    pedal.addChildComponent (panel);
    // This sibling is added after the panel and so lies in front of it. It is raised again before
    // the second show, because the first one has already moved the panel to the front.
    juce::Component laterChild;
    pedal.addAndMakeVisible (laterChild);

    EXPECT_EQ (panel.tab, 0);
    EXPECT_EQ (panel.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    panel.show();
    click (panel, { 545.0f, 28.0f });
    ASSERT_TRUE (panel.isVisible());
    ASSERT_EQ (panel.tab, 1);
    click (panel, { 450.0f, 430.0f });
    ASSERT_FALSE (panel.isVisible());
    EXPECT_EQ (panel.tab, 1) << "hiding keeps the page";

    pedal.toFront (false);
    laterChild.toFront (false);
    panel.show();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.tab, 0);
    // The last child index is the frontmost one.
    EXPECT_EQ (pedal.getIndexOfChildComponent (&panel), pedal.getNumChildComponents() - 1);
}

TEST (SignalFlowPanel, tabsSwitchPagesAndEveryOtherClickCloses)
{
    struct Case
    {
        const char* what;
        float x, y;
        bool staysOpen;
        int tabAfter; // from tab 1, so that a click on MANUAL is seen to switch
    };
    // The hit areas include their left and top edges and exclude the right and bottom ones: MANUAL
    // takes x from 270 up to but not including 440, and y from 11 up to 45. Hence 439.9 hits while
    // 269.9 misses, and 630.0 already lies outside the second tab.
    const Case cases[] {
        { "MANUAL, top-left corner", 270.0f, 11.0f, true, 0 },
        { "MANUAL, just inside bottom-right", 439.9f, 44.9f, true, 0 },
        { "UNDER THE LID, top-left corner", 460.0f, 11.0f, true, 1 },
        { "UNDER THE LID, just inside right", 629.9f, 30.0f, true, 1 },
        { "left of MANUAL", 269.9f, 30.0f, false, 1 },
        { "gap between the tabs", 450.0f, 30.0f, false, 1 },
        { "right of UNDER THE LID", 630.0f, 30.0f, false, 1 },
        { "above the tabs", 300.0f, 10.9f, false, 1 },
        { "below the tabs' bottom edge", 300.0f, 45.0f, false, 1 },
        { "on the page", 450.0f, 430.0f, false, 1 },
        { "on the dimmed pedal", 20.0f, 800.0f, false, 1 },
    };

    // The hit areas are fixed panel coordinates, whatever the panel's size.
    for (const auto size : { juce::Point<int> (pedalWidth, pedalHeight), juce::Point<int> (1400, 1100) })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + " at size " + size.toString());
            SignalFlowPanel panel;
            panel.setSize (size.x, size.y);
            panel.show();
            // Set after show, which would put it back to 0. The repaint counter is attached later
            // still, so that neither step is counted as an effect of the click.
            panel.tab = 1;
            int repaints = 0;
            marlek::test::countRepaints (panel, repaints);

            click (panel, { c.x, c.y });

            EXPECT_EQ (panel.isVisible(), c.staysOpen);
            EXPECT_EQ (panel.tab, c.tabAfter);
            // This includes clicks on the tab that is already selected, which are expected to
            // repaint as well.
            if (c.staysOpen)
            {
                EXPECT_GE (repaints, 1);
            }
        }
    }
}

TEST (SignalFlowPanel, manualPageIsATiltedSheetCentredOnTheDimmedPedal)
{
    struct Case
    {
        int width, height;
    };
    for (const auto& c : { Case { pedalWidth, pedalHeight }, Case { 1300, 1000 } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        SignalFlowPanel panel;
        panel.setSize (c.width, c.height);
        panel.show();
        const auto image = renderPanel (panel);

        // The sheet's left edge at its middle height: the tilt turns about that
        // height, so the edge sits at width / 2 - 320 there.
        const float left = (float) c.width / 2.0f - 320.0f;
        const int midY = c.height / 2 + 18;
        EXPECT_TRUE (isDimmedPedal (image.getPixelAt ((int) left - 4, midY)));
        EXPECT_TRUE (isPaper (image.getPixelAt ((int) left + 3, midY + 8))) << image.getPixelAt ((int) left + 3, midY + 8).toString();
        EXPECT_TRUE (isDimmedPedal (image.getPixelAt (3, c.height - 3)));

        // Anticlockwise: the top edge rises to the right, 0.012 rad over 640 px.
        const int topY = c.height / 2 + 18 - 380;
        // Finds the first paper row from above. The edge moves by less than 4 px at the sheet's
        // corners (0.012 x 320), well within the 15 px searched either way. If no paper is found
        // in one or both columns, the -1000 gives a rise far from the expected one, or zero, and
        // the check fails.
        const auto edgeRow = [&] (int x)
        {
            for (int y = topY - 15; y < topY + 15; ++y)
                if (isPaper (image.getPixelAt (x, y)))
                    return y;
            return -1000;
        };
        const int risePx = edgeRow ((int) left + 20) - edgeRow ((int) left + 620);
        // The columns are 600 px apart, so the expected rise is 7.2 px; the tolerance of 2 allows
        // for whole rows and the soft edge.
        EXPECT_NEAR (risePx, 0.012 * 600.0, 2.0);
    }
}

TEST (SignalFlowPanel, manualPageIsTheSameOnEveryPaint)
{
    SignalFlowPanel first, second;
    for (auto* panel : { &first, &second })
    {
        panel->setSize (pedalWidth, pedalHeight);
        panel->show();
    }
    const auto a = renderPanel (first);
    // The first panel's second paint may reuse its kept page, whereas the second panel has to draw
    // its own. Comparing both shows that nothing in the picture varies between panels.
    EXPECT_TRUE (marlek::test::imagesEqual (a, renderPanel (first)));
    EXPECT_TRUE (marlek::test::imagesEqual (a, renderPanel (second)));

}

TEST (SignalFlowPanel, selectedTabIsOpaqueOnBrightPaperTheOtherAtSixtyPercent)
{
    SignalFlowPanel panel;
    panel.setSize (pedalWidth, pedalHeight);
    panel.show();
    const auto image = renderPanel (panel);

    // Draws a single tape strip on an empty image, with the same bounds, text and tilt as the
    // panel's tab. The expected pixel can then be built by laying this strip over the shade.
    const auto tapeAlone = [&] (int index, bool highlighted)
    {
        return marlek::test::renderImage (pedalWidth, pedalHeight, [&] (juce::Graphics& g)
        {
            marlek::gui::drawTapeStrip (g, SignalFlowPanel::tabBounds (index), index == 0 ? "MANUAL" : "UNDER THE LID",
                                        index == 0 ? -0.02f : 0.02f, 14.0f, highlighted);
        });
    };
    const auto selected = tapeAlone (0, true);
    const auto faded = tapeAlone (1, false);
    const auto dim = juce::Colours::black.withAlpha (0.6f);

    int checked = 0;
    // The sheet's top edge is at 51 in the middle and about 47 at its right end, so rows up to 46
    // stay clear of it. The columns reach 8 px beyond each tab's bounds to take in what the tilt
    // pushes outside.
    for (int y = 4; y < 47; ++y) // above the sheet, which rises to the right
    {
        for (int x = 262; x < 448; ++x)
        {
            const auto expected = dim.overlaidWith (selected.getPixelAt (x, y));
            ASSERT_TRUE (closeTo (image.getPixelAt (x, y), expected, 4)) << x << ", " << y;
        }
        for (int x = 452; x < 638; ++x)
        {
            const auto tape = faded.getPixelAt (x, y);
            const auto expected = dim.overlaidWith (tape.withMultipliedAlpha (0.6f));
            ASSERT_TRUE (closeTo (image.getPixelAt (x, y), expected, 4)) << x << ", " << y;
            // Pixels without tape match the bare shade, so the loop would also pass if no strip
            // were drawn on either side. Counting the opaque tape pixels rules that out: the tab
            // is 170 x 34 = 5780 px, of which more than 4000 must be solid.
            checked += tape.getAlpha() == 255 ? 1 : 0;
        }
    }
    EXPECT_GT (checked, 4000) << "the faded tab was there to compare";
    EXPECT_GT (selected.getPixelAt (300, 20).getPerceivedBrightness(), faded.getPixelAt (490, 20).getPerceivedBrightness());
}

TEST (SignalFlowPanel, underTheLidTabShowsTheBoardWithTheTabsOnTop)
{
    SignalFlowPanel panel;
    panel.setSize (pedalWidth, pedalHeight);
    panel.show();
    click (panel, { 545.0f, 28.0f });
    const auto image = renderPanel (panel);

    const auto board = marlek::test::renderImage (pedalWidth, pedalHeight, [] (juce::Graphics& g) { SignalFlowPanel::drawBoard (g); });
    // These points lie away from the tabs, where the page has to equal the board exactly, with no
    // shade mixed in.
    for (const auto p : { juce::Point<int> (5, 5), juce::Point<int> (450, 413), juce::Point<int> (120, 700) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y), board.getPixelAt (p.x, p.y)) << p.toString();

    // The selected tape is opaque over the board.
    EXPECT_TRUE (isPaper (image.getPixelAt (490, 22))) << image.getPixelAt (490, 22).toString();
    EXPECT_NE (image.getPixelAt (490, 22), board.getPixelAt (490, 22));
}

namespace
{
// A busy pedal stand-in under the overlay, so that blending shows.
struct BusyPedal : public juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff7c2b27), 0.0f, 0.0f, juce::Colour (0xff2a6a9c), 900.0f, 826.0f, false));
        g.fillAll();
        // The fixed seed, started afresh on each paint, gives the same ellipses every time.
        // Without it the direct and the shown frame would differ before the panel added anything.
        juce::Random random (7);
        for (int i = 0; i < 12; ++i)
        {
            g.setColour (juce::Colour (random.nextInt()).withAlpha (0.5f + 0.5f * random.nextFloat()));
            g.fillEllipse (random.nextFloat() * 900.0f, random.nextFloat() * 826.0f, 160.0f, 100.0f);
        }
    }
};

struct PixelDifference
{
    // The largest difference in any one channel, and the number of pixels that differ at all.
    int largest = 0;
    int pixels = 0;
};

// Per-channel difference of the premultiplied pixels below the tabs.
PixelDifference differenceBelowTheTabs (const juce::Image& a, const juce::Image& b, float scale)
{
    PixelDifference result;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    // Starts below the tabs since the directly drawn page has none: at scale 0.8 the first row is
    // 40. A scale of 0 compares every row, which suits an image already cropped. The second image
    // must be at least as large as the first and have the same four-byte pixels.
    for (int y = (int) std::ceil (50.0f * scale); y < da.height; ++y)
    {
        const auto* pa = da.getLinePointer (y);
        const auto* pb = db.getLinePointer (y);
        for (int x = 0; x < da.width; ++x, pa += da.pixelStride, pb += db.pixelStride)
        {
            int d = 0;
            for (int channel = 0; channel < 4; ++channel)
                d = std::max (d, std::abs ((int) pa[channel] - (int) pb[channel]));
            result.largest = std::max (result.largest, d);
            result.pixels += d > 0 ? 1 : 0;
        }
    }
    return result;
}
} // namespace

TEST (SignalFlowPanel, pagesFromTheImageMatchThePagesDrawnDirectlyOverThePedal)
{
    struct Case
    {
        int tab;
        float scale;
        int largestDifference, differingPixels;
    };
    // The board covers the pedal and is copied exactly. The manual sheet is
    // blended onto its live shade instead of straight onto the pedal; that
    // rounds differently only where the fold crease meets the sheet's
    // anti-aliased side edges.
    // (The copy itself is checked at many densities with CachedPicture.)
    const Case cases[] { { 1, 0.8f, 0, 0 }, { 0, 1.1111112f, 1, 8 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.tab == 0 ? "manual page" : "board") + " at " + juce::String (c.scale));
        BusyPedal pedal;
        pedal.setBounds (0, 0, pedalWidth, pedalHeight);
        SignalFlowPanel panel;
        panel.setBounds (pedal.getLocalBounds());
        pedal.addChildComponent (panel);
        panel.show();
        panel.tab = c.tab;

        const int w = (int) std::ceil ((float) pedalWidth * c.scale), h = (int) std::ceil ((float) pedalHeight * c.scale);
        const auto paintScaled = [&] (juce::Rectangle<int> clip, const std::function<void (juce::Graphics&)>& paint)
        {
            return marlek::test::renderImage (w, h, [&] (juce::Graphics& g)
            {
                g.addTransform (juce::AffineTransform::scale (c.scale));
                if (! clip.isEmpty())
                    g.reduceClipRegion (clip);
                paint (g);
            });
        };
        // Calls the pedal's own paint, which leaves out its children, and then draws the page on
        // top. The other frame goes through the whole component tree, so there the panel paints
        // itself from its image.
        const auto direct = paintScaled ({}, [&] (juce::Graphics& g) { pedal.paint (g); panel.drawSelectedPage (g); });
        const auto shown = paintScaled ({}, [&] (juce::Graphics& g) { pedal.paintEntireComponent (g, false); });

        const auto whole = differenceBelowTheTabs (shown, direct, c.scale);
        EXPECT_LE (whole.largest, c.largestDifference);
        EXPECT_LE (whole.pixels, c.differingPixels);

        // The editor's timer repaints the preset strip's area under the
        // overlay: from the image, that area comes out as in the whole frame.
        const juce::Rectangle<int> presetStrip (58, 690, 316, 40);
        // Rounded outwards, so partly covered pixels at the border are compared too: at scale 0.8
        // the strip's x range of 46.4 to 299.2 becomes 46 to 300.
        const auto stripPixels = presetStrip.toFloat().transformedBy (juce::AffineTransform::scale (c.scale)).getSmallestIntegerContainer();
        // Paints over a copy of the finished frame, as a partial repaint does on screen. Any seam
        // or shift at the clip's border would then show up against the untouched original.
        auto repainted = shown.createCopy();
        {
            juce::Graphics g (repainted);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            g.reduceClipRegion (presetStrip);
            pedal.paintEntireComponent (g, false);
        }
        EXPECT_TRUE (marlek::test::samePixels (repainted, shown));
        // The crop starts far below the tabs, hence the scale of 0.
        EXPECT_LE (differenceBelowTheTabs (repainted.getClippedImage (stripPixels), direct.getClippedImage (stripPixels), 0.0f).largest,
                   c.largestDifference);
    }
}

TEST (SignalFlowPanel, theShownPageIsDrawnOnceAndLetGoWhenTheOverlayCloses)
{
    SignalFlowPanel panel;
    panel.setSize (pedalWidth, pedalHeight);
    panel.show();

    const auto paintAtScale = [&] (float scale)
    {
        marlek::test::renderImage ((int) std::ceil ((float) pedalWidth * scale), (int) std::ceil ((float) pedalHeight * scale), [&] (juce::Graphics& g)
        {
            g.addTransform (juce::AffineTransform::scale (scale));
            panel.paint (g);
        });
        // The address of the pixel data stands for the identity of the image: the same address
        // after another paint means that the kept page was used again.
        return panel.cachedPageImage().getPixelData();
    };

    const auto* manual = paintAtScale (0.8f);
    ASSERT_NE (manual, nullptr);
    EXPECT_EQ (panel.cachedPageImage().getWidth(), 720);
    EXPECT_EQ (paintAtScale (0.8f), manual) << "a repaint at the same density draws nothing anew";

    paintAtScale (1.5f);
    // A new density needs a new image, here 900 x 1.5 = 1350 wide; the 720 px one would have to be
    // stretched.
    EXPECT_EQ (panel.cachedPageImage().getWidth(), 1350);

    // Counted in pixels of the 1.5 density image, so it lies at about (160, 301) on the panel, 30
    // px inside the sheet's left edge at 130.
    const juce::Point<int> pageCentre (240, 451); // plain paper in the margin, left of the notes
    const auto manualCentre = panel.cachedPageImage().getPixelAt (pageCentre.x, pageCentre.y);
    EXPECT_TRUE (isPaper (manualCentre)) << manualCentre.toString();

    click (panel, { 545.0f, 28.0f });
    const auto* board = paintAtScale (1.5f);
    const auto boardCentre = panel.cachedPageImage().getPixelAt (pageCentre.x, pageCentre.y);
    EXPECT_FALSE (isPaper (boardCentre)) << "the board replaces the manual page: " << boardCentre.toString();
    EXPECT_EQ (paintAtScale (1.5f), board);

    click (panel, { 450.0f, 430.0f });
    ASSERT_FALSE (panel.isVisible());
    // Closing has to drop the image as well as hide the panel, so that a closed overlay holds no
    // page-sized bitmap.
    EXPECT_FALSE (panel.cachedPageImage().isValid());
}
