/*
 * Paints one small drawing both directly and through a CachedPicture and expects the same pixels
 * at several densities. The other two tests count how often the cache calls its draw callback:
 * once when scale, size or key changes or after a release, not at all on a repeat, and on every
 * paint when no image can be kept. The paint goes through a Graphics whose transform carries the
 * scale, so the density is never passed to the cache directly.
 */
#include "GuiTestSupport.h"
#include "gui/face/SamePixels.h"

#include "gui/common/CachedPicture.h"

#include <gtest/gtest.h>

#include <cmath>

using marlek::gui::CachedPicture;

namespace
{
constexpr int pictureWidth = 300, pictureHeight = 200;

// Opaque, with anti-aliased edges everywhere: a tilted panel, a gradient, text.
void drawPicture (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff203040));
    // Undoes the rotation on return, so the caller's context keeps only the transform it came
    // with.
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::rotation (-0.03f, 150.0f, 100.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe0d0a0), 150.0f, 100.0f, juce::Colour (0xff806040), 0.0f, 0.0f, true));
    g.fillRoundedRectangle (20.5f, 15.25f, 260.0f, 170.0f, 9.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawEllipse (60.3f, 40.7f, 90.0f, 60.0f, 1.3f);
    g.setFont (17.0f);
    g.drawText ("FIG. 3", juce::Rectangle<float> (40.0f, 120.0f, 200.0f, 30.0f), juce::Justification::centred);
}

// Sizes the image by rounding up, so a fractional scale still has room for the last partial pixel:
// at 1.1111112, 300 x 200 becomes 334 x 223. An empty `clip` means no clipping; otherwise it is in
// picture units, because it is applied after the scale.
juce::Image paintAt (float scale, const std::function<void (juce::Graphics&)>& paint, juce::Rectangle<float> clip = {})
{
    const int w = (int) std::ceil ((float) pictureWidth * scale), h = (int) std::ceil ((float) pictureHeight * scale);
    return marlek::test::renderImage (w, h, [&] (juce::Graphics& g)
    {
        g.addTransform (juce::AffineTransform::scale (scale));
        if (! clip.isEmpty())
            g.reduceClipRegion (clip.getSmallestIntegerContainer());
        paint (g);
    });
}
} // namespace

TEST (CachedPicture, CopiesThePictureExactlyAsDrawnDirectlyAtAnyDensity)
{
    for (const float scale : { 0.6666667f, 0.8f, 1.0f, 1.1111112f, 1.5f, 2.0f, 3.0f })
    {
        SCOPED_TRACE (scale);
        CachedPicture cache;
        const auto direct = paintAt (scale, drawPicture);
        const auto cached = paintAt (scale, [&] (juce::Graphics& g) { cache.paint (g, pictureWidth, pictureHeight, 0, drawPicture); });
        EXPECT_TRUE (marlek::test::samePixels (cached, direct));

        // A repaint of part of it, from the kept image, is that part of the
        // whole picture. (Drawn directly under a clip, JUCE's edges that run
        // past the clip would darken its last column slightly.)
        const juce::Rectangle<float> strip (58.0f, 90.0f, 116.0f, 40.0f);
        // Uses the same cache as the unclipped paint above, which must come first so that the
        // whole picture is already kept.
        const auto cachedStrip = paintAt (scale, [&] (juce::Graphics& g) { cache.paint (g, pictureWidth, pictureHeight, 0, drawPicture); }, strip);
        // The strip in device pixels, grown outwards to whole ones: at 0.8 its x range of 58 to
        // 174 becomes 46.4 to 139.2, hence 46 to 140.
        const auto stripPixels = strip.getSmallestIntegerContainer().toFloat()
                                     .transformedBy (juce::AffineTransform::scale (scale)).getSmallestIntegerContainer();
        auto expected = juce::Image (juce::Image::ARGB, direct.getWidth(), direct.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (expected);
            g.drawImageAt (direct.getClippedImage (stripPixels), stripPixels.getX(), stripPixels.getY());
        }
        EXPECT_TRUE (marlek::test::samePixels (cachedStrip, expected));
    }
}

TEST (CachedPicture, DrawsAgainOnlyForAnotherDensitySizeOrKey)
{
    struct Step
    {
        const char* what;
        float scale;
        int width, key;
        bool releaseFirst;
        bool draws;
    };
    // All steps share one cache, so each expectation depends on the row before it and the order
    // matters. Going from 1.5 to 1.5000001 and back draws both times: only the latest image is
    // kept, and scales are compared exactly. That tiny change also makes the image 451 pixels wide
    // instead of 450.
    const Step steps[] {
        { "first paint", 0.8f, pictureWidth, 0, false, true },
        { "same again", 0.8f, pictureWidth, 0, false, false },
        { "larger window", 1.5f, pictureWidth, 0, false, true },
        { "a density a hair away would need resampling", 1.5000001f, pictureWidth, 0, false, true },
        { "back to the density before", 1.5f, pictureWidth, 0, false, true },
        { "another size", 1.5f, pictureWidth + 1, 0, false, true },
        { "another picture", 1.5f, pictureWidth + 1, 1, false, true },
        { "same again", 1.5f, pictureWidth + 1, 1, false, false },
        { "released", 1.5f, pictureWidth + 1, 1, true, true },
    };

    CachedPicture cache;
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        if (step.releaseFirst)
        {
            cache.release();
            // Checked before the paint below fills the cache again.
            EXPECT_FALSE (cache.getImage().isValid());
        }
        int draws = 0;
        paintAt (step.scale, [&] (juce::Graphics& g)
        {
            cache.paint (g, step.width, pictureHeight, step.key, [&] (juce::Graphics& pg) { ++draws; drawPicture (pg); });
        });
        EXPECT_EQ (draws, step.draws ? 1 : 0);
        EXPECT_EQ (cache.getPixelScale(), step.scale);
        EXPECT_EQ (cache.getImage().getWidth(), (int) std::ceil ((float) step.width * step.scale));
    }
}

TEST (CachedPicture, DrawsStraightIntoTheContextWhereNoImageFits)
{
    struct Case
    {
        const char* what;
        float scale;
    };
    // 300 x 200 at 70 would be 21000 x 14000 pixels.
    const Case cases[] { { "a context that scales to nothing", 0.0f }, { "an image too large to keep", 70.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CachedPicture cache;
        int draws = 0;
        // A fixed 20 x 20 target instead of paintAt, which would size the image itself by these
        // extreme scales.
        marlek::test::renderImage (20, 20, [&] (juce::Graphics& g)
        {
            g.addTransform (juce::AffineTransform::scale (c.scale));
            // Two paints with equal arguments tell the cases apart: a kept image would leave the
            // count at 1.
            for (int i = 0; i < 2; ++i)
                cache.paint (g, pictureWidth, pictureHeight, 0, [&] (juce::Graphics&) { ++draws; });
        });
        EXPECT_EQ (draws, 2);
        EXPECT_FALSE (cache.getImage().isValid());
    }
}
