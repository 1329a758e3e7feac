/*
 * Paints the view at a given pixel density and compares it byte by byte with a face image rendered
 * separately and drawn scaled into the same area.
 */
#include "gui/PedalView.h"
#include "gui/face/PedalFace.h"

#include "../PedalViewTestSupport.h"

#include "gui/face/SamePixels.h"

#include <gtest/gtest.h>

using marlek::test::samePixels;

namespace
{
juce::Image paintAt (float scale, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (900.0f * scale), juce::roundToInt (826.0f * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}
} // namespace

TEST (PedalViewPaint, DrawsTheFaceRenderedForTheQuarterStepAboveTheDensity)
{
    // Declared before the processor and the view, so it is destroyed after both of them.
    marlek::test::QuietFeed quietFeed;
    MarlekAudioProcessor processor;
    PedalView view (processor);

    struct Case { float density, faceScale; };
    const Case cases[] = { { 1.0f, 1.0f }, { 1.2f, 1.25f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.density);
        const auto face = marlek::gui::renderPedalBackground (c.faceScale);
        const auto expected = paintAt (c.density, [&] (juce::Graphics& g)
        {
            // The resampling quality has to match the view's, or the bytes differ wherever the
            // image is scaled: at 1.2, a 1125 pixel wide face is drawn 1080 wide.
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (face, { 0.0f, 0.0f, 900.0f, 826.0f });
        });

        const auto first = paintAt (c.density, [&] (juce::Graphics& g) { view.paint (g); });
        // The same view paints twice at each density and then moves on to the next one, so a face
        // it keeps must be reused unchanged but replaced when the step changes.
        const auto second = paintAt (c.density, [&] (juce::Graphics& g) { view.paint (g); });

        EXPECT_TRUE (samePixels (first, expected));
        EXPECT_TRUE (samePixels (second, first));
    }
}
