#pragma once

// A picture that does not change while it is shown, drawn once into an image
// at the pixel density of the context it is painted into. Later paints copy
// the image pixel for pixel (the image's pixels fall exactly on the device's
// pixels), so a partial repaint costs a copy of the repainted area only.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace marlek::gui
{
class CachedPicture
{
public:
    using Drawer = std::function<void (juce::Graphics&)>;

    // Paints the picture, which covers (0, 0, width, height) of the context:
    // from the image when it was drawn for this pixel density, size and key,
    // else `draw` draws it into a new image first. The key tells pictures of
    // the same size apart. Where no image fits (no usable density, or an
    // image too large to keep) `draw` draws straight into the context.
    void paint (juce::Graphics& g, int width, int height, int key, const Drawer& draw);

    // Frees the image; the next paint draws it again.
    void release();

    const juce::Image& getImage() const noexcept { return image; }
    float getPixelScale() const noexcept { return pixelScale; }

    // Above this many pixels the picture is not kept.
    static constexpr int largestImagePixels = 4096 * 4096;

private:
    juce::Image image;
    float pixelScale = 0.0f;
    int imageWidth = 0, imageHeight = 0, imageKey = 0;
};
} // namespace marlek::gui
