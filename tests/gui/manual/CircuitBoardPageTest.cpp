/*
 * Checks the copper traces and the circuit board picture at three levels. Bare paths from
 * makeTracePath are compared vertex by vertex, single traces are drawn into small images and
 * sampled, and whole boards are rendered for pixel checks at chosen points. Where pixels are too
 * coarse to prove a position, the board is drawn through a renderer that records each fillPath
 * call, and the recorded outlines are searched by colour and place. The traceCollector pointer is
 * state shared between drawTrace calls, so a test that sets it must clear it again.
 */
#include "../GuiTestSupport.h"
#include "gui/PedalLayout.h"
#include "gui/manual/BoardParts.h"
#include "gui/manual/CircuitBoardPage.h"
#include "gui/manual/SignalFlowPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace marlek::gui
{
namespace
{
using Pt = juce::Point<float>;

// Returns only the start and straight-line points. A corner made with a curve would drop its end
// point here, so comparing the vertex count with the expected one also shows that corners are cut
// straight.
std::vector<Pt> pathVertices (const juce::Path& path)
{
    std::vector<Pt> vertices;
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            vertices.push_back ({ it.x1, it.y1 });
    return vertices;
}

juce::Image renderBoard()
{
    return test::renderImage (900, 826, [] (juce::Graphics& g) { SignalFlowPanel::drawBoard (g); });
}

// The software renderer, noting the outline and the colour of every filled
// shape (strokes and ellipses arrive as filled outlines).
class RecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    struct Fill
    {
        juce::Path outline;
        juce::Colour colour; // transparent black for gradients and images
    };
    std::vector<Fill> fills;

    // The colour is noted here because fillPath is not told it. A gradient or image resets it to
    // transparent black, so such a fill can't be mistaken for one in the last solid colour.
    void setFill (const juce::FillType& fill) override
    {
        colour = fill.isColour() ? fill.colour : juce::Colour();
        juce::LowLevelGraphicsSoftwareRenderer::setFill (fill);
    }
    // The base class brings back its own fill on restoreState without calling setFill, so the
    // noted colour needs a stack of its own. Otherwise shapes drawn after a restore would be
    // recorded in the colour set inside the saved section.
    void saveState() override
    {
        saved.push_back (colour);
        juce::LowLevelGraphicsSoftwareRenderer::saveState();
    }
    void restoreState() override
    {
        if (! saved.empty())
        {
            colour = saved.back();
            saved.pop_back();
        }
        juce::LowLevelGraphicsSoftwareRenderer::restoreState();
    }
    // Stores the outline with the transform given to this call already applied. A transform set on
    // the context itself stays in the base class and is not included, and rectangles filled
    // through fillRect do not come through here.
    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        fills.push_back ({ path, colour });
        fills.back().outline.applyTransform (transform);
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
    }

private:
    juce::Colour colour;
    std::vector<juce::Colour> saved;
};

// Red must be more than twice each other channel: (120, 40, 40) passes since 120 > 80. The floor
// of 0x50 keeps out near-black pixels such as (10, 2, 2), whose ratio alone would pass.
bool isReddish (juce::Colour c)
{
    return c.getRed() > 2 * c.getGreen() && c.getRed() > 2 * c.getBlue() && c.getRed() > 0x50;
}

// Accepts a channel spread below 24 with the brightest channel above 0x40. The ground colour
// 0xff121213 is just as neutral, but its brightest channel is 0x13, so it fails.
bool isMetalGrey (juce::Colour c)
{
    const int high = std::max ({ c.getRed(), c.getGreen(), c.getBlue() });
    const int low = std::min ({ c.getRed(), c.getGreen(), c.getBlue() });
    return high - low < 24 && high > 0x40;
}

TEST (TracePath, CornersAreCutStraightByAtMostHalfOfEitherLeg)
{
    struct Case
    {
        const char* name;
        std::vector<Pt> points;
        std::vector<Pt> expected;
    };
    // Each cut is the smallest of 10 and half the leg it lies on, worked out separately for the
    // two legs of a corner. On the diagonal, the leg from (844, 90) to (820, 72) is 30 long with
    // direction (-0.8, -0.6), so a cut of 10 lands on (836, 84).
    const Case cases[] = {
        { "right angle with long legs loses a 10 x 10 triangle",
          { { 0, 0 }, { 40, 0 }, { 40, 30 } },
          { { 0, 0 }, { 30, 0 }, { 40, 10 }, { 40, 30 } } },
        { "a 5 long last leg limits its cut to 2.5",
          { { 796, 258 }, { 796, 175 }, { 801, 175 } },
          { { 796, 258 }, { 796, 185 }, { 798.5f, 175 }, { 801, 175 } } },
        { "two points make one straight diagonal",
          { { 0, 0 }, { 30, 40 } },
          { { 0, 0 }, { 30, 40 } } },
        { "a diagonal leg is cut along its own direction",
          { { 844, 135 }, { 844, 90 }, { 820, 72 } },
          { { 844, 135 }, { 844, 100 }, { 836, 84 }, { 820, 72 } } },
        { "a trace that doubles back runs over itself",
          { { 801, 555 }, { 826, 555 }, { 560, 555 } },
          { { 801, 555 }, { 816, 555 }, { 816, 555 }, { 560, 555 } } },
        { "a 2 long middle leg limits both of its cuts to 1, a 14 long last leg its cut to 7",
          { { 239, 607 }, { 239, 580 }, { 237, 580 }, { 237, 566 } },
          { { 239, 607 }, { 239, 590 }, { 238, 580 }, { 238, 580 }, { 237, 573 }, { 237, 566 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto vertices = pathVertices (makeTracePath (c.points, 10.0f));
        ASSERT_EQ (vertices.size(), c.expected.size());
        for (size_t i = 0; i < vertices.size(); ++i)
        {
            EXPECT_NEAR (vertices[i].x, c.expected[i].x, 1.0e-3f) << "vertex " << i;
            EXPECT_NEAR (vertices[i].y, c.expected[i].y, 1.0e-3f) << "vertex " << i;
        }
    }
}

TEST (TracePath, DegeneratePointListsGiveFinitePaths)
{
    EXPECT_TRUE (makeTracePath ({}, 10.0f).isEmpty());

    // The first leg has zero length and thus no direction, and dividing by that length would give
    // NaN. Three vertices are expected, where a normal corner between two legs would give four.
    const auto repeated = pathVertices (makeTracePath ({ { 5, 5 }, { 5, 5 }, { 20, 5 } }, 10.0f));
    ASSERT_EQ (repeated.size(), 3u);
    for (const auto& p : repeated)
        EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));
}

TEST (Trace, AudioIsSixWideAndControlIsTwoPointTwoWideOverADarkEdge)
{
    struct Case
    {
        bool isAudio;
        juce::Colour copper;
        int darkEdgeRow; // a pixel row inside the dark edge but outside the copper
    };
    // The path runs along y = 20, so audio copper covers 17 to 23 and row 23 is the first outside
    // it. Control copper covers 18.9 to 21.1: rows 19 and 20 are full, while row 21 gets a tenth
    // of copper over the edge.
    const Case cases[] = { { true, copperColour, 23 }, { false, controlTraceColour, 21 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.isAudio ? "audio" : "control");
        const auto path = makeTracePath ({ { 10, 20 }, { 90, 20 } }, 10.0f);
        const auto image = test::renderImage (100, 40, [&] (juce::Graphics& g) { drawTrace (g, path, c.isAudio); });

        EXPECT_EQ (image.getPixelAt (50, 19), c.copper);
        EXPECT_EQ (image.getPixelAt (50, 20), c.copper);
        // Mostly the translucent black edge, at most a sliver of copper.
        const auto edge = image.getPixelAt (50, c.darkEdgeRow);
        EXPECT_GE (edge.getAlpha(), 0x50);
        EXPECT_LE (edge.getAlpha(), 0x80);
        EXPECT_LT (edge.getRed(), 0x40);
        EXPECT_EQ (image.getPixelAt (50, 30).getAlpha(), 0);
    }
}

TEST (Trace, OutlineIsCollectedOnlyWhileACollectorIsSet)
{
    const auto path = makeTracePath ({ { 10, 20 }, { 90, 20 } }, 10.0f);
    juce::Image image (juce::Image::ARGB, 100, 40, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    juce::Path collected;
    // The collector points at a local path, so it has to be reset before that path goes out of
    // scope.
    traceCollector = &collected;
    drawTrace (g, path, true);
    traceCollector = nullptr;

    // A 6 wide stroke with round caps reaches 3 beyond the ends and either side.
    const auto bounds = collected.getBounds();
    // The path runs from x = 10 to 90 at y = 20, which gives 7 to 93 and 17 to 23. The dark edge
    // is wider than that, so these bounds also show that only the copper's outline is collected.
    EXPECT_NEAR (bounds.getX(), 7.0f, 0.1f);
    EXPECT_NEAR (bounds.getRight(), 93.0f, 0.1f);
    EXPECT_NEAR (bounds.getY(), 17.0f, 0.1f);
    EXPECT_NEAR (bounds.getBottom(), 23.0f, 0.1f);

    drawTrace (g, path, false);
    EXPECT_EQ (collected.getBounds(), bounds);
}

TEST (CircuitBoardPage, PaintsTheSamePixelsEveryTimeAndReleasesTheCollector)
{
    const auto first = renderBoard();
    // A collector still set after drawing would make later drawTrace calls add to a path that is
    // no longer meant to receive them.
    EXPECT_EQ (traceCollector, nullptr);
    const auto second = renderBoard();
    EXPECT_TRUE (test::imagesEqual (first, second));

    if (const char* out = std::getenv ("MARLEK_BOARD_PNG"))
    {
        juce::FileOutputStream stream { juce::File (out) };
        // FileOutputStream opens an existing file at its end, so without the rewind and truncate
        // the new PNG would be appended to the old one.
        stream.setPosition (0);
        stream.truncate();
        juce::PNGImageFormat().writeImageToStream (first, stream);
    }
}

// The figures the board's geometry gives with the shipped control layout: the
// traces end at the knobs' footprints, padOffset (23.76) from their centres,
// and each footprint is as large as its knob.
TEST (CircuitBoardPage, TracesMeetTheKnobFootprintsWhereTheLayoutPutsThem)
{
    juce::Image image (juce::Image::ARGB, 900, 826, true, juce::SoftwareImageType());
    RecordingRenderer renderer (image);
    {
        juce::Graphics g (renderer);
        SignalFlowPanel::drawBoard (g);
    }

    // A stroke's outline, with its round caps, reaches half its width past the
    // end point along the leg's direction and no further.
    const struct
    {
        const char* name;
        juce::Colour colour;
        Pt end, outward; // the trace's end point and the direction it leaves the trace
        float halfWidth;
    } ends[] {
        { "A1 ends at the BASS footprint, (150, 231.76)", copperColour, { 150.0f, 231.76f }, { 0, -1 }, 3.0f },
        { "A5 ends at the SQUARE footprint, (300, 231.76)", copperColour, { 300.0f, 231.76f }, { 0, -1 }, 3.0f },
        { "A15 ends at the MIX footprint, (600, 645.76)", copperColour, { 600.0f, 645.76f }, { 0, -1 }, 3.0f },
        { "B4 starts at the MODE footprint, (225, 474.932)", controlTraceColour, { 225.0f, 474.932f }, { 0, 1 }, 1.1f },
        { "B5 starts at the CUTOFF footprint, (150, 460.24)", controlTraceColour, { 150.0f, 460.24f }, { 0, 1 }, 1.1f },
    };
    for (const auto& e : ends)
    {
        SCOPED_TRACE (e.name);
        // The two probes bracket the tip of the round cap. For A1 the cap ends at 231.76 - 3 =
        // 228.76, so the point at 228.81 must be covered and the one at 228.61 must not be, by any
        // fill of that colour.
        const auto inside = e.end + e.outward * (e.halfWidth - 0.05f);
        const auto beyond = e.end + e.outward * (e.halfWidth + 0.15f);
        bool reached = false, overshot = false;
        for (const auto& fill : renderer.fills)
            if (fill.colour == e.colour)
            {
                reached = reached || fill.outline.contains (inside, 0.01f);
                overshot = overshot || fill.outline.contains (beyond, 0.01f);
            }
        EXPECT_TRUE (reached);
        EXPECT_FALSE (overshot);
    }

    // The dark ring drawn round each footprint's body has the body's radius:
    // 23.76 x the knob's scale (14.256 for GATE, 13.068 for MODE), 1 wide.
    const struct
    {
        const char* name;
        Pt centre;
        float radius;
    } footprints[] { { "GATE", { 738.0f, 64.0f }, 14.256f }, { "MODE", { 225.0f, 488.0f }, 13.068f }, { "BASS", { 150.0f, 208.0f }, 23.76f } };
    for (const auto& f : footprints)
    {
        SCOPED_TRACE (f.name);
        int rings = 0;
        for (const auto& fill : renderer.fills)
        {
            const auto bounds = fill.outline.getBounds();
            // Rings are found by exact colour and by a centre within 0.01, so another shape in
            // this colour on the same centre would be counted too and fail the check for one ring.
            if (fill.colour == juce::Colour (0x99000000) && bounds.getCentre().getDistanceFrom (f.centre) < 0.01f)
            {
                ++rings;
                EXPECT_NEAR (bounds.getWidth(), 2.0f * f.radius + 1.0f, 0.02f);
                EXPECT_NEAR (bounds.getHeight(), 2.0f * f.radius + 1.0f, 0.02f);
            }
        }
        EXPECT_EQ (rings, 1);
    }
}

TEST (CircuitBoardPage, OutsideTheEnclosureIsTheDarkGroundAndTheRimIsGrey)
{
    const auto image = renderBoard();
    for (const auto& p : { juce::Point<int> { 3, 3 }, { 896, 3 }, { 3, 822 }, { 896, 822 }, { 450, 812 } })
    {
        SCOPED_TRACE (p.toString());
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), 0xff121213u);
    }
    // One point each on the left, top and right rim; the left and right ones both lie 28 in from
    // the picture's side.
    for (const auto& p : { juce::Point<int> { 28, 413 }, { 450, 24 }, { 872, 300 } })
    {
        SCOPED_TRACE (p.toString());
        EXPECT_TRUE (isMetalGrey (image.getPixelAt (p.x, p.y))) << image.getPixelAt (p.x, p.y).toString();
    }
}

TEST (CircuitBoardPage, EveryPrintedKnobHasAFootprintWithItsShaftAtTheKnobCentre)
{
    const auto image = renderBoard();
    for (const auto& row : controlLayout())
    {
        if (! row.showLegend)
            continue;
        SCOPED_TRACE (row.paramId);
        // Just below the shaft's slot, which runs across the centre.
        EXPECT_TRUE (isMetalGrey (image.getPixelAt ((int) row.x, (int) row.y + 2)))
            << image.getPixelAt ((int) row.x, (int) row.y + 2).toString();
    }
}

TEST (CircuitBoardPage, LampFootprintsSitUnderThePowerGateAndSectionLamps)
{
    // The first two lamps have fixed places, the others follow from the sections that have a
    // toggle. The count of three therefore also pins down that exactly one section has one.
    std::vector<juce::Point<int>> lamps { { 450, 700 }, { 812, 64 } };
    for (const auto& section : panelSections())
        if (section.toggleParamId != nullptr)
            lamps.push_back ({ (int) (section.x1 - 11.0f), (int) (section.y - 66.0f) });
    ASSERT_EQ (lamps.size(), 3u);

    const auto image = renderBoard();
    for (const auto& p : lamps)
    {
        SCOPED_TRACE (p.toString());
        EXPECT_TRUE (isReddish (image.getPixelAt (p.x, p.y))) << image.getPixelAt (p.x, p.y).toString();
        // A point 14 to the right must already be off the lamp, so a large red area can't pass for
        // a footprint.
        EXPECT_FALSE (isReddish (image.getPixelAt (p.x + 14, p.y)));
    }
}
} // namespace
} // namespace marlek::gui
