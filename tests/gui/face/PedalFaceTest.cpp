/*
 * Renders the whole pedal background and checks its size, its opacity, that it repeats exactly,
 * and that drawing it in bands changes no pixel. The wear passes share one random stream, so the
 * place of each mark depends on how many numbers the passes before it took. The later tests
 * therefore run single passes and count their draws against a second generator with the same seed.
 */
#include "gui/face/FaceWear.h"
#include "gui/face/PedalFace.h"
#include "gui/face/SamePixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace marlek::gui;

using marlek::test::samePixels;

TEST (PedalFace, ImageSizeRoundsTheScaledDesignSize)
{
    // The design size is 900 by 826, so 1.5 gives 1350 by 1239 with nothing to round.
    struct Case { float scale; int width, height; };
    // 1.25 (1125 x 1032, from 826 x 1.25 = 1032.5 rounded to even) is checked with the cache.
    const Case cases[] = { { 1.5f, 1350, 1239 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        const auto face = renderPedalBackground (c.scale);
        EXPECT_EQ (face.getWidth(), c.width);
        EXPECT_EQ (face.getHeight(), c.height);
        EXPECT_EQ (face.getFormat(), juce::Image::ARGB);
    }
}

TEST (PedalFace, TwoRenderingsGiveIdenticalOpaquePixels)
{
    const auto first = renderPedalBackground (1.0f);
    const auto second = renderPedalBackground (1.0f);
    ASSERT_EQ (first.getWidth(), 900);
    ASSERT_EQ (first.getHeight(), 826);
    EXPECT_TRUE (samePixels (first, second));

    const juce::Image::BitmapData pixels (first, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            ASSERT_EQ (pixels.getPixelColour (x, y).getAlpha(), 255) << x << ", " << y;

    // Paint red inside the enclosure, dark backdrop outside it.
    const auto paint = first.getPixelAt (450, 300);
    EXPECT_GT (paint.getRed(), paint.getGreen() + 40);
    const auto backdrop = first.getPixelAt (5, 5);
    EXPECT_LT (backdrop.getRed(), 40);
    EXPECT_LT (std::abs (backdrop.getRed() - backdrop.getBlue()), 8);
}

TEST (PedalFace, DrawingInBandsAtOnceGivesThePixelsOfOneWholeDrawing)
{
    struct Case { float scale; int bands; };
    // The usual four bands, and seven of uneven heights, more than a machine
    // is given threads for; band edges cross curves, gradients and the print.
    const Case cases[] = { { 0.75f, 4 }, { 1.0f, 7 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + " in " + juce::String (c.bands) + " bands");
        // One band is the yardstick: it has no inner edges where clipping, blending or the random
        // marks could differ.
        const auto whole = renderPedalBackground (c.scale, 1);
        EXPECT_TRUE (samePixels (renderPedalBackground (c.scale, c.bands), whole));
    }
}

TEST (PedalFace, NoWearMarkReachesPastTheEnclosureEdge)
{
    // Chips and deep scratches are bright metal; outside the enclosure only the
    // dark backdrop, its shadow and the grain may show.
    const auto face = renderPedalBackground (1.0f);
    // A negative inset widens the outline by 1.5 units on each side, which leaves the softened
    // edge pixels out of the check.
    const auto beyondEdge = enclosurePath (-1.5f);

    int checked = 0;
    for (int y = 0; y < face.getHeight(); ++y)
        for (int x = 0; x < face.getWidth(); ++x)
        {
            // The half-unit shift tests the centre of the pixel rather than its top left corner.
            if (beyondEdge.contains ((float) x + 0.5f, (float) y + 0.5f))
                continue;
            const auto pixel = face.getPixelAt (x, y);
            ASSERT_LT ((int) std::max ({ pixel.getRed(), pixel.getGreen(), pixel.getBlue() }), 64) << x << ", " << y;
            ++checked;
        }
    // The widened outline is 859 by 793, so at least the pixels outside an 860 by 794 rectangle,
    // 60560 of them, must have been looked at. Without this the loop could pass by checking
    // nothing.
    EXPECT_GT (checked, 900 * 826 - 860 * 794);
}

TEST (PedalFace, FirstMottlingBlotOfTheSeededStream)
{
    juce::Random rng (faceRandomSeed);
    const auto blot = nextMottlingBlot (rng);

    // These values depend on the order in which a blot takes its numbers from the stream; swapping
    // two of the draws changes them even though the count stays the same.
    EXPECT_EQ (blot.colour.getARGB(), 0x11000000u);
    EXPECT_NEAR (blot.centre.x, 235.20f, 0.005f);
    EXPECT_NEAR (blot.centre.y, 157.76f, 0.005f);
    EXPECT_NEAR (blot.radius, 162.06f, 0.005f);
}

TEST (PedalFace, EnclosureOutlineIsTheBodyWithRoundedCorners)
{
    const auto outline = enclosurePath (0.0f);
    EXPECT_EQ (outline.getBounds(), juce::Rectangle<float> (22.0f, 18.0f, 856.0f, 790.0f));
    EXPECT_TRUE (outline.contains (23.0f, 400.0f));
    EXPECT_TRUE (outline.contains (450.0f, 807.0f));
    // This point is 2 units in from the left and top sides, inside the bounds but beyond the
    // curve; the one below does the same at the opposite corner.
    EXPECT_FALSE (outline.contains (24.0f, 20.0f)); // cut off by the corner
    EXPECT_FALSE (outline.contains (876.0f, 806.0f));

    // The inset moves every side inwards: 22 + 2.5 = 24.5, and 856 - 2 x 2.5 = 851.
    EXPECT_EQ (enclosurePath (2.5f).getBounds(), juce::Rectangle<float> (24.5f, 20.5f, 851.0f, 785.0f));
    // An inset larger than half of either side, 428 and 395, must give an empty path and not one
    // turned inside out.
    EXPECT_TRUE (enclosurePath (500.0f).getBounds().isEmpty());
}

TEST (PedalFace, WearPassesTakeTheirFixedNumberOfDraws)
{
    // Every pass must leave the shared stream where the next pass expects it.
    struct Case { const char* name; std::function<void (juce::Graphics&, juce::Random&)> pass; int draws; };
    const Case cases[] = {
        { "mottling, 90 blots of 5", [] (juce::Graphics& g, juce::Random& r) { drawPaintMottling (g, r); }, 450 },
        { "footswitch, 160 scuffs of 13", [] (juce::Graphics& g, juce::Random& r) { drawFootswitchWear (g, r); }, 2080 },
        { "grime, 50 smudges of 5", [] (juce::Graphics& g, juce::Random& r) { drawEdgeGrime (g, r); }, 250 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The number of draws must not depend on the image: a 16 by 16 clip has to use up the
        // stream just as a full-sized face does.
        juce::Image image (juce::Image::ARGB, 16, 16, true);
        juce::Graphics g (image);
        juce::Random rng (faceRandomSeed), reference (faceRandomSeed);

        c.pass (g, rng);
        for (int i = 0; i < c.draws; ++i)
            reference.nextFloat();

        // The next numbers agree only if both generators stand at the same place, so one draw too
        // many or too few shows here.
        EXPECT_EQ (rng.nextInt(), reference.nextInt());
    }
}

TEST (PedalFace, ScratchesTakeTenDrawsAndElevenWhenLong)
{
    juce::Image image (juce::Image::ARGB, 16, 16, true);
    juce::Graphics g (image);
    juce::Random rng (faceRandomSeed), reference (faceRandomSeed);
    drawScratches (g, rng);
    const auto after = rng.nextInt();

    // About 5 % of the 300 scratches are long; find where the stream ended.
    int draws = 0;
    // If the pass took n draws, its next number is number n + 1 of the stream. The reference
    // passes n others first, so draws ends at n. The limit of 3400 ends the search when nothing
    // matches, and lies above the most that 300 scratches of 11 draws can take, 3300.
    while (draws < 3400 && reference.nextInt() != after)
        ++draws;
    // 300 scratches of 10 draws make 3000, and each long one adds one more, so the excess is the
    // number of long scratches.
    EXPECT_GE (draws, 3000 + 1);
    EXPECT_LE (draws, 3000 + 40);
}
