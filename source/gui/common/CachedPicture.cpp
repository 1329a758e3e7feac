#include "gui/common/CachedPicture.h"

#include <cmath>

namespace marlek::gui
{
void CachedPicture::paint (juce::Graphics& g, int width, int height, int key, const Drawer& draw)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto pixelArea = juce::Rectangle<float> ((float) width, (float) height)
                               .transformedBy (juce::AffineTransform::scale (scale))
                               .getSmallestIntegerContainer();

    if (! std::isfinite (scale) || scale <= 0.0f || width <= 0 || height <= 0
        || (double) pixelArea.getWidth() * (double) pixelArea.getHeight() > (double) largestImagePixels)
    {
        release();
        draw (g);
        return;
    }

    // The density is compared exactly: an image drawn for another density
    // would have to be resampled, which changes pixels.
    if (! image.isValid() || scale != pixelScale || width != imageWidth || height != imageHeight || key != imageKey)
    {
        image = {};
        juce::Image fresh (juce::Image::ARGB, pixelArea.getWidth(), pixelArea.getHeight(), true);
        {
            juce::Graphics imageGraphics (fresh);
            imageGraphics.addTransform (juce::AffineTransform::scale (scale));
            draw (imageGraphics);
        }
        image = fresh;
        pixelScale = scale;
        imageWidth = width;
        imageHeight = height;
        imageKey = key;
    }

    // Undoing the density maps the image's pixels onto the device's pixels;
    // JUCE then copies them. Only a context placed between pixels resamples.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
}

void CachedPicture::release()
{
    image = {};
    pixelScale = 0.0f;
    imageWidth = imageHeight = imageKey = 0;
}
} // namespace marlek::gui
