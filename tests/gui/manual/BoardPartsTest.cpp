/*
 * Draws the parts of a circuit board one at a time into blank images and probes the result for
 * pins, labels, rings, bands and burns by colour and alpha. Small details are rendered at four
 * pixels per design unit so that positions between whole units can be told apart. The last tests
 * cover what the drawers have in common: the marks of the random passes come out the same on each
 * call, and no drawer leaves a transform or clip behind for the next.
 */
#include "../GuiTestSupport.h"

#include "gui/manual/BoardParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace gui = marlek::gui;
using marlek::test::renderImage;

namespace
{
using Point = juce::Point<float>;

// Renders at `scale` pixels per design unit, so sub-unit positions can be probed.
juce::Image renderScaled (int width, int height, float scale, const std::function<void (juce::Graphics&)>& draw)
{
    // The size is cut to whole pixels; the draw function goes on working in design units because
    // the transform does the scaling.
    return renderImage ((int) ((float) width * scale), (int) ((float) height * scale), [&] (juce::Graphics& g)
    {
        g.addTransform (juce::AffineTransform::scale (scale));
        draw (g);
    });
}

juce::Colour pixelAt (const juce::Image& image, float scale, Point p)
{
    // Finds the pixel that contains a design point: at scale 4, y 102.076 becomes 408.304 and so
    // row 408.
    return image.getPixelAt ((int) std::floor (p.x * scale), (int) std::floor (p.y * scale));
}

// Number of separate opaque stretches met walking along a line of pixels.
int countRuns (const juce::Image& image, juce::Point<int> start, juce::Point<int> step, int length)
{
    // A run is counted where it begins, so opaque pixels at 3 to 5 and at 8 make two runs, and one
    // that reaches the end of the line still counts once.
    int runs = 0;
    bool inside = false;
    for (int i = 0; i < length; ++i)
    {
        const auto p = start + step * i;
        // The alpha limit leaves out faint ink such as soft shadows and thin edge pixels, which
        // would otherwise join neighbouring pins into one run.
        const bool opaque = image.getPixelAt (p.x, p.y).getAlpha() > 100;
        if (opaque && ! inside)
            ++runs;
        inside = opaque;
    }
    return runs;
}

bool isSilk (juce::Colour c)
{
    // Accepts light, nearly neutral print; the lower limit for blue allows a slightly warm white,
    // and the low alpha limit allows print that is partly transparent.
    return c.getAlpha() > 60 && c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() > 130;
}

juce::Rectangle<int> boundsOf (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate)
{
    // The rectangle stays empty when no pixel matches, so callers can tell missing ink by isEmpty.
    juce::Rectangle<int> bounds;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (predicate (image.getPixelAt (x, y)))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                bounds = any ? bounds.getUnion (pixel) : pixel;
                any = true;
            }
    return bounds;
}
} // namespace

TEST (BoardParts, chipsHaveOnePinPerTenUnitsOnTheirLongSidesOnly)
{
    struct Case { float w, h; int pins; };
    // The pin count follows the longer side: 50 by 80 gives 8 pins along the height, 70 by 26
    // gives 7 along the width.
    const Case cases[] = { { 50, 80, 8 }, { 50, 70, 7 }, { 50, 60, 6 }, { 70, 26, 7 }, { 80, 28, 8 }, { 60, 26, 6 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        const Point centre { 60.0f, 60.0f };
        const auto image = renderImage (120, 120, [&] (juce::Graphics& g)
        {
            gui::drawChip (g, centre, c.w, c.h, "", "", {});
        });

        // The longer side decides where the pins go: left and right on a tall chip, top and bottom
        // on a wide one.
        const bool tall = c.h > c.w;
        // Top left corner of the body: for 50 by 80 around (60, 60) this is (35, 20).
        const int left = (int) (centre.x - c.w / 2.0f), top = (int) (centre.y - c.h / 2.0f);
        // Pins reach 5 units past the body; probe 3 units out, clear of the shadow.
        if (tall)
        {
            // Walks down the full height of the body just left of it, where each pin is crossed
            // once; the walk along the top must meet none.
            EXPECT_EQ (countRuns (image, { left - 3, top }, { 0, 1 }, (int) c.h), c.pins);
            EXPECT_EQ (countRuns (image, { left, top - 3 }, { 1, 0 }, (int) c.w), 0);
        }
        else
        {
            EXPECT_EQ (countRuns (image, { left, top - 3 }, { 1, 0 }, (int) c.w), c.pins);
            EXPECT_EQ (countRuns (image, { left - 3, top }, { 0, 1 }, (int) c.h), 0);
        }
    }
}

TEST (BoardParts, aTallChipsPartNumberRunsAlongItsLength)
{
    auto textBounds = [] (float w, float h)
    {
        const auto image = renderImage (120, 120, [&] (juce::Graphics& g)
        {
            gui::drawChip (g, { 60.0f, 60.0f }, w, h, "TL072", "", {});
        });
        // The print is light grey on the near-black body; the pins lie outside it.
        const auto body = juce::Rectangle<float> (w, h).withCentre ({ 60.0f, 60.0f }).reduced (3.0f).toNearestInt();
        // The window of brightness and saturation picks out the grey print and rejects the dark
        // body as well as brighter or coloured marks; the body was already shrunk by 3 units to
        // keep its edges out.
        return boundsOf (image.getClippedImage (body), [] (juce::Colour c) { return c.getBrightness() > 0.35f && c.getBrightness() < 0.8f
                                                            && c.getSaturation() < 0.1f && c.getAlpha() == 255; });
    };

    const auto tall = textBounds (50.0f, 80.0f);
    const auto wide = textBounds (80.0f, 28.0f);
    // The text is much longer than it is high, so the shape of its bounds tells which way it runs.
    // On the tall chip it has to be turned.
    EXPECT_GT (tall.getHeight(), 2 * tall.getWidth());
    EXPECT_GT (wide.getWidth(), 2 * wide.getHeight());
}

TEST (BoardParts, aChipPrintsItsSilkscreenLabelOnlyWhenItHasOne)
{
    const Point offset { 0.0f, 60.0f };
    auto labelInk = [&] (const juce::String& label)
    {
        const auto image = renderImage (200, 160, [&] (juce::Graphics& g)
        {
            gui::drawChip (g, { 100.0f, 50.0f }, 50.0f, 60.0f, "CD4013", label, offset);
        });
        // The label is centred at y 50 + 60 = 110. The strip from 100 to 120 starts 20 units below
        // the body, whose lower edge is at 80, so only the label can put ink there.
        return marlek::test::countPixels (image.getClippedImage ({ 0, 100, 200, 20 }), isSilk);
    };

    EXPECT_EQ (labelInk (""), 0);
    EXPECT_GT (labelInk ("SUB OCTAVE"), 20);
}

TEST (BoardParts, silkscreenLabelsAreNeverShortenedToTheirBox)
{
    // The box is only 40 units wide, too narrow for this text at height 12, so a drawer that
    // squeezed or cut the line to fit would stay inside it.
    const juce::Rectangle<float> box { 80.0f, 20.0f, 40.0f, 14.0f };
    const auto image = renderImage (200, 50, [&] (juce::Graphics& g)
    {
        gui::drawSilkLabel (g, "FILTER ENVELOPE", box, 12.0f, juce::Justification::centred, true);
    });

    const auto ink = boundsOf (image, isSilk);
    // Centred and whole: the line spills past both ends of the box.
    EXPECT_LT (ink.getX(), (int) box.getX() - 10);
    // Ink past both ends shows that the line is centred on the box as well as whole; a line
    // starting at the left edge would spill to the right only.
    EXPECT_GT (ink.getRight(), (int) box.getRight() + 10);
}

TEST (BoardParts, aFullSizePotFootprintPlacesPinsRingAndCaption)
{
    const float scale = 4.0f;
    const Point c { 60.0f, 70.0f };
    const float r = 23.76f;
    const auto image = renderScaled (120, 120, scale, [&] (juce::Graphics& g)
    {
        gui::drawPotFootprint (g, c, r, "CUTOFF", false);
    });

    // The distances scale with the radius: pins stand 0.55 x 23.76 = 13.068 to either side and
    // 1.35 x 23.76 = 32.076 below the centre.
    for (const float dx : { -13.068f, 0.0f, 13.068f })
    {
        SCOPED_TRACE (dx);
        const auto solder = pixelAt (image, scale, { c.x + dx, c.y + 32.076f });
        EXPECT_GT (solder.getBrightness(), 0.6f);
        EXPECT_EQ (solder.getAlpha(), 255);
    }

    // The ring's line, 1.2 thick, lies on a circle of diameter 54.648.
    for (const Point dir : { Point (1, 0), Point (-1, 0), Point (0, -1) })
    {
        // The line runs from 26.724 to 27.924 units from the centre. The three probes hit its
        // middle, a point just outside it, which must be empty, and a point just inside it, which
        // must not be silkscreen.
        EXPECT_TRUE (isSilk (pixelAt (image, scale, c + dir * 27.324f)));
        EXPECT_EQ (pixelAt (image, scale, c + dir * 28.6f).getAlpha(), 0);
        EXPECT_FALSE (isSilk (pixelAt (image, scale, c + dir * 26.2f)));
    }

    // Everything above the ring is the caption, inside its 14-unit box.
    const auto captionRows = image.getClippedImage ({ 0, 0, image.getWidth(), (int) ((c.y - 28.76f) * scale) });
    // The crop ends 28.76 units above the centre, just clear of the ring, so silkscreen ink found
    // here belongs to the caption.
    const auto caption = boundsOf (captionRows, isSilk);
    EXPECT_FALSE (caption.isEmpty());
    // The caption box reaches 14 units further up, 28.76 + 14 = 42.76, and its text must not rise
    // above that.
    EXPECT_GE ((float) caption.getY(), (c.y - 42.76f) * scale);
}

TEST (BoardParts, aSelectorFootprintHasEightContactMarksFromStraightUp)
{
    const Point c { 60.0f, 60.0f };
    const float r = 23.76f;
    const auto image = renderScaled (120, 120, 4.0f, [&] (juce::Graphics& g)
    {
        gui::drawPotFootprint (g, c, r, "", true);
    });

    // Copper is told from grey metal by red standing well above blue, and by a hue on the red to
    // yellow side.
    auto isCopper = [] (juce::Colour p) { return p.getRed() > p.getBlue() + 50 && p.getHue() < 0.15f; };
    for (int j = 0; j < 8; ++j)
    {
        SCOPED_TRACE (j);
        // Marks are 45 degrees apart and counted clockwise from straight up, so j = 2 is directly
        // to the right of the centre.
        const double a = j * juce::MathConstants<double>::twoPi / 8.0;
        // The marks lie on a circle of 0.72 x 23.76, about 17.1 units.
        const Point mark { c.x + (float) std::sin (a) * 0.72f * r, c.y - (float) std::cos (a) * 0.72f * r };
        EXPECT_TRUE (isCopper (pixelAt (image, 4.0f, mark)));
        // Halfway between two marks there is only the metal body.
        const double between = a + juce::MathConstants<double>::pi / 8.0;
        EXPECT_FALSE (isCopper (pixelAt (image, 4.0f, { c.x + (float) std::sin (between) * 0.72f * r,
                                                         c.y - (float) std::cos (between) * 0.72f * r })));
    }
}

TEST (BoardParts, aScorchedResistorIsBurntOverItsBodyAndLeads)
{
    const Point c { 40.0f, 20.0f };
    auto draw = [&] (bool scorched)
    {
        return renderImage (80, 40, [&] (juce::Graphics& g)
        {
            // No colour bands are passed, so the probe on the body meets its plain colour in both
            // drawings.
            gui::drawResistor (g, c, 0.0f, {}, scorched);
        });
    };
    const auto clean = draw (false);
    const auto burnt = draw (true);

    // One pixel above the centre line of the body; the probe at x 22 further down is 18 units to
    // the left, out on the lead.
    const auto body = clean.getPixelAt (40, 19);
    EXPECT_GT (body.getBrightness(), 0.6f);
    // The burn has to take away more than 70 percent of the body's brightness; on the lead it only
    // needs to be darker than before.
    EXPECT_LT (burnt.getPixelAt (40, 19).getBrightness(), 0.3f * body.getBrightness());
    EXPECT_LT (burnt.getPixelAt (22, 20).getBrightness(), clean.getPixelAt (22, 20).getBrightness());
}

TEST (BoardParts, aDiodesCathodeBandFollowsItsAngle)
{
    struct Case { float angle; float bandSide; };
    // Turning the part by half a circle moves the band from the right end to the left, so bandSide
    // flips the sign of the probe's x offset.
    const Case cases[] = { { 0.0f, 1.0f }, { juce::MathConstants<float>::pi, -1.0f } };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.angle);
        const Point c { 30.0f, 20.0f };
        const auto image = renderScaled (60, 40, 4.0f, [&] (juce::Graphics& g) { gui::drawDiode (g, c, k.angle); });
        auto isBand = [] (juce::Colour p) { return p.getBrightness() < 0.15f && p.getAlpha() == 255; };
        // The band is sought 4.75 units from the centre, towards one end, and must be missing at
        // the same distance towards the other. Both checks are needed, since a wholly dark body
        // would pass the first.
        EXPECT_TRUE (isBand (pixelAt (image, 4.0f, { c.x + 4.75f * k.bandSide, c.y + 1.0f })));
        EXPECT_FALSE (isBand (pixelAt (image, 4.0f, { c.x - 4.75f * k.bandSide, c.y + 1.0f })));
    }
}

TEST (BoardParts, traceTarnishStaysOnTheTraces)
{
    juce::Path outlines;
    outlines.addRectangle (20.0f, 40.0f, 160.0f, 10.0f);
    const auto image = renderImage (200, 100, [&] (juce::Graphics& g)
    {
        // The area is far larger than the one trace in it, so tarnish that followed the area and
        // not the outlines would land on bare board.
        gui::drawTraceTarnish (g, outlines, { 0.0f, 0.0f, 200.0f, 100.0f });
    });

    const int total = marlek::test::countOpaqueishPixels (image);
    const int onTrace = marlek::test::countOpaqueishPixels (image.getClippedImage ({ 20, 40, 160, 10 }));
    // More than half of the trace's 1600 pixels must be covered; otherwise a drawer that did
    // nothing would satisfy the equality below.
    EXPECT_GT (onTrace, 160 * 10 / 2);
    // Equal counts mean that no mark spilled over the edge of the trace.
    EXPECT_EQ (total, onTrace);
}

TEST (BoardParts, dustGathersTowardsTheBoardEdges)
{
    const juce::Rectangle<float> area { 0.0f, 0.0f, 800.0f, 800.0f };
    const auto image = renderImage (800, 800, [&] (juce::Graphics& g) { gui::drawBoardDust (g, area); });

    auto specks = [&] (juce::Rectangle<int> r) { return marlek::test::countOpaqueishPixels (image.getClippedImage (r)); };
    // Both squares measure 200 by 200, so their counts can be compared directly as densities.
    const int middle = specks ({ 300, 300, 200, 200 });
    const int corner = specks ({ 0, 0, 200, 200 });
    // Some dust must reach the middle, or the comparison below would be met by a single speck in
    // the corner.
    EXPECT_GT (middle, 0);
    EXPECT_GT (corner, 2 * middle);
}

TEST (BoardParts, randomPassesDrawTheSameMarksEveryTime)
{
    const juce::Rectangle<float> area { 0.0f, 0.0f, 400.0f, 300.0f };
    juce::Path outlines;
    outlines.addRectangle (50.0f, 50.0f, 300.0f, 200.0f);

    // The lambdas refer to area and outlines by reference, so both must stay alive until the loop
    // below is done.
    const std::pair<const char*, std::function<void (juce::Graphics&)>> passes[] = {
        { "wear", [&] (juce::Graphics& g) { gui::drawBoardWear (g, area, { 200.0f, 150.0f }); } },
        { "tarnish", [&] (juce::Graphics& g) { gui::drawTraceTarnish (g, outlines, area); } },
        { "blotches", [&] (juce::Graphics& g) { gui::drawMaskBlotches (g, area); } },
        { "flux", [&] (juce::Graphics& g) { gui::drawFluxResidue (g, { { 100.0f, 100.0f }, { 300.0f, 200.0f } }); } },
        { "dust", [&] (juce::Graphics& g) { gui::drawBoardDust (g, area); } },
        { "cobweb", [&] (juce::Graphics& g) { gui::drawCobweb (g, { 0.0f, 300.0f }, 120.0f); } },
        { "pot", [&] (juce::Graphics& g) { gui::drawPotFootprint (g, { 200.0f, 150.0f }, 40.0f, "", false); } },
    };

    for (const auto& [name, draw] : passes)
    {
        SCOPED_TRACE (name);
        const auto first = renderImage (400, 300, draw);
        // Two blank images would also be equal, so each pass has to leave visible marks first.
        EXPECT_GT (marlek::test::countOpaqueishPixels (first), 0);
        // Each drawing starts on a new image in the same process, so a pass that carried a random
        // stream over from one call to the next would differ here.
        EXPECT_TRUE (marlek::test::imagesEqual (first, renderImage (400, 300, draw)));
    }
}

TEST (BoardParts, everyDrawerLeavesTheGraphicsStateAsItFoundIt)
{
    // Empty text, a chip of size zero, an empty path and an empty list of points are included on
    // purpose: a drawer that returns early must restore the state as well.
    const std::pair<const char*, std::function<void (juce::Graphics&)>> drawers[] = {
        { "silk", [] (juce::Graphics& g) { gui::drawSilkLabel (g, "", { 10, 10, 50, 12 }, 10.0f, juce::Justification::left, false); } },
        { "via", [] (juce::Graphics& g) { gui::drawVia (g, { 50, 50 }); } },
        { "pot", [] (juce::Graphics& g) { gui::drawPotFootprint (g, { 50, 50 }, 20.0f, "RATE", true); } },
        { "empty chip", [] (juce::Graphics& g) { gui::drawChip (g, { 50, 50 }, 0.0f, 0.0f, "", "", {}); } },
        { "chip", [] (juce::Graphics& g) { gui::drawChip (g, { 50, 50 }, 30.0f, 60.0f, "A VERY LONG PART NUMBER", "X", { 0, 40 }); } },
        { "resistor", [] (juce::Graphics& g) { gui::drawResistor (g, { 50, 50 }, 0.7f, { juce::Colours::red, juce::Colours::black }, true); } },
        { "electrolytic", [] (juce::Graphics& g) { gui::drawElectrolytic (g, { 50, 50 }, 15.0f, juce::Colours::navy); } },
        { "disc cap", [] (juce::Graphics& g) { gui::drawDiscCap (g, { 50, 50 }); } },
        { "toggle", [] (juce::Graphics& g) { gui::drawToggleFootprint (g, { 50, 50 }, false); } },
        { "sideways toggle", [] (juce::Graphics& g) { gui::drawToggleFootprint (g, { 50, 50 }, true); } },
        { "diode", [] (juce::Graphics& g) { gui::drawDiode (g, { 50, 50 }, 1.0f); } },
        { "jack", [] (juce::Graphics& g) { gui::drawJack (g, { 50, 50 }, true, "INPUT"); } },
        { "wire", [] (juce::Graphics& g) { gui::drawWire (g, { 20, 20 }, { 80, 60 }, 15.0f); } },
        { "glue", [] (juce::Graphics& g) { gui::drawGlueBlob (g, { 50, 50 }); } },
        { "beetle", [] (juce::Graphics& g) { gui::drawBeetle (g, { 50, 50 }, 2.0f); } },
        { "tarnish", [] (juce::Graphics& g) { gui::drawTraceTarnish (g, juce::Path(), { 0, 0, 100, 100 }); } },
        { "flux", [] (juce::Graphics& g) { gui::drawFluxResidue (g, {}); } },
    };

    for (const auto& [name, draw] : drawers)
    {
        SCOPED_TRACE (name);
        const auto image = renderImage (100, 100, [&] (juce::Graphics& g)
        {
            draw (g);
            // Lands exactly here only if no rotation or clip was left behind.
            g.setColour (juce::Colours::blue);
            // Two squares in opposite corners are used because a leftover clip or rotation might
            // spare one of them. The colour is set anew first, so drawers are free to change it.
            g.fillRect (0, 0, 3, 3);
            g.fillRect (97, 97, 3, 3);
        });
        // Each probe is the middle pixel of its 3 by 3 square, away from the edges, so the blue
        // has to match exactly.
        EXPECT_EQ (image.getPixelAt (1, 1), juce::Colours::blue);
        EXPECT_EQ (image.getPixelAt (98, 98), juce::Colours::blue);
    }
}
