/*
 * Rounds the pixel density to a scale and renders the face again when the caller's cached image is
 * missing or was made at another scale.
 */
#include "gui/face/FaceCache.h"

#include "gui/face/PedalFace.h"

#include <cmath>

namespace marlek::gui
{
float faceScaleFor (float physicalPixelScale)
{
    if (! std::isfinite (physicalPixelScale) || physicalPixelScale <= 0.0f)
        return 1.0f;

    // For 1.3: 5.2 rounds up to 6, giving 1.5.
    return juce::jmax (std::ceil (physicalPixelScale * 4.0f) * 0.25f, 0.25f);
}

const juce::Image& cachedPedalFace (juce::Image& cache, float& cacheScale, float physicalPixelScale)
{
    const float scale = faceScaleFor (physicalPixelScale);

    if (! cache.isValid() || ! juce::approximatelyEqual (scale, cacheScale))
    {
        cache = renderPedalBackground (scale);
        cacheScale = scale;
    }

    return cache;
}
} // namespace marlek::gui
