#pragma once

// The printed legends as a separate transparent layer, worn before the face
// drawing composites it onto the paint.

#include <juce_graphics/juce_graphics.h>

namespace marlek::gui
{
// The worn legend layer: a premultiplied ARGB image of the given pixel size,
// transparent where nothing is printed. The scale maps design units to pixels.
juce::Image renderLabelLayer (float scale, int width, int height);

// Fades the print in noise patches of 20 design units and flakes about 2 % of
// the print blocks; unprinted (alpha 0) pixels are left untouched.
void wearLabelLayer (juce::Image& layer, float scale);

// Edge of the square pixel blocks that flake as one at this scale.
int flakeBlockPixels (float scale);
} // namespace marlek::gui
