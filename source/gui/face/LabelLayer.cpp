/*
 * Renders the legends into a transparent image of their own, then lowers the alpha of the printed
 * pixels with smooth noise and small flaked blocks.
 */
#include "gui/face/LabelLayer.h"

#include "gui/face/PanelLegends.h"
#include "gui/face/ProceduralNoise.h"

namespace marlek::gui
{
int flakeBlockPixels (float scale)
{
    // Scale 1 gives 1 pixel, scale 2 gives 3 (2.6 rounded).
    return juce::jmax (juce::roundToInt (scale * 1.3f), 1);
}

void wearLabelLayer (juce::Image& layer, float scale)
{
    // The loop below reads pixels as PixelARGB, so other formats are left alone; a zero, negative
    // or NaN scale would spoil the cell size.
    if (! layer.isValid() || layer.getFormat() != juce::Image::ARGB || ! (scale > 0.0f))
        return;

    // Noise cells of 20 design units whatever the pixel scale.
    const float cellStep = 1.0f / (scale * 20.0f);
    const int block = flakeBlockPixels (scale);

    const juce::Image::BitmapData pixels (layer, juce::Image::BitmapData::readWrite);

    for (int i = 0; i < pixels.height; ++i)
    {
        auto* line = pixels.getLinePointer (i);

        for (int j = 0; j < pixels.width; ++j)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (line + j * pixels.pixelStride);
            if (pixel->getAlpha() == 0)
                continue;

            const float v = fractalNoise ((float) j * cellStep, (float) i * cellStep);
            const float s = smoothStep (0.2f, 0.42f, v);
            // Patches keep between 0.7 and 1 of the print. A flake takes 0.7 of that and the last
            // factor is 0.95, so alpha falls to about 0.47 at the lowest.
            float keep = 1.0f - (1.0f - s) * 0.3f;

            if (latticeHash (j / block, i / block, 3) < 0.02f)
                keep = keep * 0.7f;

            pixel->multiplyAlpha (keep * 0.95f);
        }
    }
}

juce::Image renderLabelLayer (float scale, int width, int height)
{
    juce::Image layer (juce::Image::ARGB, juce::jmax (width, 1), juce::jmax (height, 1), true);

    {
        // The block ends the drawing context before the pixels are edited directly.
        juce::Graphics g (layer);
        g.addTransform (juce::AffineTransform::scale (scale));
        drawPanelLegends (g);
    }

    wearLabelLayer (layer, scale);
    return layer;
}
} // namespace marlek::gui
