/*
 * Compares the shadow drawing with JUCE's own drop shadow and compares its two routes with each
 * other: drawing directly, or making a mask first and drawing that. Each pair is drawn on equal
 * images under the same transform and compared byte by byte, so even a rounding difference of one
 * level fails.
 */
#include "gui/face/PathShadow.h"
#include "gui/face/PedalFace.h"
#include "gui/face/SamePixels.h"

#include <gtest/gtest.h>

using namespace marlek::gui;

using marlek::test::samePixels;

TEST (PathShadow, MatchesJuceDropShadowPixelForPixel)
{
    juce::Path star;
    star.addStar ({ 120.0f, 90.0f }, 7, 20.0f, 70.0f, 0.3f);

    struct Case { const char* name; juce::Path path; float scale; int radius; juce::Point<int> offset; };
    const Case cases[] = {
        { "enclosure at 1", enclosurePath (0.0f), 1.0f, 26, { 0, 10 } },
        { "enclosure at 1.25", enclosurePath (0.0f), 1.25f, 26, { 0, 10 } },
        { "star cut by the image edge", star, 2.0f, 5, { -3, 4 } },
        { "thin sliver", juce::Path ([] { juce::Path p; p.addRectangle (10.0f, 10.0f, 0.5f, 40.0f); return p; }()), 1.0f, 1, { 1, 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The image shows 300 by 260 design units. The enclosure reaches to 878 by 808, so its
        // shadow is cut by the clip in both of its cases.
        const int width = juce::roundToInt (300.0f * c.scale), height = juce::roundToInt (260.0f * c.scale);
        juce::Image expected (juce::Image::ARGB, width, height, true), actual (juce::Image::ARGB, width, height, true);
        // Both images start from the same opaque colour, so the comparison also covers how the
        // translucent shadow blends with what lies beneath it.
        expected.clear (expected.getBounds(), juce::Colour (0xff7c2b27));
        actual.clear (actual.getBounds(), juce::Colour (0xff7c2b27));

        {
            juce::Graphics g (expected);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            juce::DropShadow (juce::Colour (0xbf000000), c.radius, c.offset).drawForPath (g, c.path);
        }
        {
            juce::Graphics g (actual);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            // Path, radius and offset are given in design units; the scale comes only from the
            // transform of the Graphics.
            drawPathShadow (g, c.path, juce::Colour (0xbf000000), c.radius, c.offset);
        }

        EXPECT_TRUE (samePixels (expected, actual));
    }
}

TEST (PathShadow, AMaskMadeForTheWholeClipDrawsLikeTheShadowDrawnDirectly)
{
    // The face makes the mask once and draws it into every band of the face.
    const auto outline = enclosurePath (0.0f);
    juce::Image direct (juce::Image::ARGB, 720, 661, true), fromMask (juce::Image::ARGB, 720, 661, true);
    juce::Rectangle<int> clipBounds;
    {
        juce::Graphics g (direct);
        g.addTransform (juce::AffineTransform::scale (0.8f));
        // The clip must be read after the transform is added, because it is then in design units:
        // 720 / 0.8 = 900 across. The mask below is made from the same clip.
        clipBounds = g.getClipBounds();
        drawPathShadow (g, outline, juce::Colour (0xbf000000), 26, { 0, 10 });
    }
    const auto shadow = makePathShadowMask (outline, 26, { 0, 10 }, clipBounds);
    {
        juce::Graphics g (fromMask);
        g.addTransform (juce::AffineTransform::scale (0.8f));
        drawShadowMask (g, shadow, juce::Colour (0xbf000000));
    }
    EXPECT_TRUE (samePixels (direct, fromMask));

    // The outline ends at 878 by 808, so a blur of 26 and an offset of 10 come nowhere near a clip
    // that starts at 2000.
    const auto nothing = makePathShadowMask (outline, 26, { 0, 10 }, { 2000, 2000, 10, 10 });
    EXPECT_FALSE (nothing.mask.isValid()) << "a shadow wholly outside the clip needs no mask";
}
