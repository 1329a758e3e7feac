#pragma once

// The rendered face is costly, so the view keeps one image at the display's
// pixel density and rebuilds it only when that density crosses a quarter step.

#include <juce_graphics/juce_graphics.h>

namespace marlek::gui
{
// Physical pixels per design unit rounded up to a quarter, so the cached image
// is never enlarged on screen; at least 0.25.
float faceScaleFor (float physicalPixelScale);

// The face for this pixel density: the cached image when its scale matches,
// else a fresh rendering that replaces it (and its scale).
const juce::Image& cachedPedalFace (juce::Image& cache, float& cacheScale, float physicalPixelScale);
} // namespace marlek::gui
