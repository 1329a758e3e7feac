/*
 * Checks how a display scale is turned into the scale a face image is rendered at, and when an
 * already rendered image is kept. The caller owns both the image and the scale it was made for and
 * passes the two to every request, which updates them together.
 */
#include "gui/face/FaceCache.h"

#include <gtest/gtest.h>

#include <limits>

using namespace marlek::gui;

TEST (FaceCache, PixelScaleRoundsUpToAQuarterStep)
{
    struct Case { float physical, expected; };
    const Case cases[] = {
        { 1.0f, 1.0f }, { 0.8f, 1.0f }, { 1.01f, 1.25f }, { 1.2f, 1.25f }, { 1.25f, 1.25f },
        { 1.3f, 1.5f }, { 2.0f, 2.0f }, { 0.1f, 0.25f },
        // No usable scale from the context: draw at design size rather than fail.
        { 0.0f, 1.0f }, { -2.0f, 1.0f }, { std::numeric_limits<float>::quiet_NaN(), 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.physical);
        EXPECT_EQ (faceScaleFor (c.physical), c.expected);
    }
}

TEST (FaceCache, DensitiesWithinOneQuarterStepShareOneImage)
{
    juce::Image cache;
    float cacheScale = 0.0f;

    const auto& first = cachedPedalFace (cache, cacheScale, 1.01f);
    EXPECT_EQ (first.getWidth(), 1125);
    EXPECT_EQ (first.getHeight(), 1032); // 826 x 1.25 = 1032.5 rounds to the even 1032
    EXPECT_EQ (cacheScale, 1.25f);
    // The address of the pixel data serves as the image's identity: it stays the same only while
    // nothing is rendered anew.
    const auto* pixels = cache.getPixelData();

    cachedPedalFace (cache, cacheScale, 1.2f);
    EXPECT_EQ (cache.getPixelData(), pixels) << "1.2 should reuse the image rendered for 1.01";

    // 0.8 is 3.2 quarter steps, which rounds up to 4 and so to scale 1.0, not the cached 1.25.
    cachedPedalFace (cache, cacheScale, 0.8f);
    EXPECT_NE (cache.getPixelData(), pixels);
    EXPECT_EQ (cache.getWidth(), 900);
    EXPECT_EQ (cacheScale, 1.0f);
}
