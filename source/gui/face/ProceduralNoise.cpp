/*
 * Turns generator draws into scaled or bell-shaped values and lays hash-based grain over an image.
 * The two draw functions advance the caller's generator by one and four steps, so the number and
 * order of calls shape whatever is drawn after them. The grain uses no generator, so bands of rows
 * can be processed separately and in any order.
 */
#include "gui/face/ProceduralNoise.h"

namespace marlek::gui
{
float randomBetween (juce::Random& rng, float low, float high) noexcept
{
    const float span = high - low;
    return span * rng.nextFloat() + low;
}

float randomGaussian (juce::Random& rng) noexcept
{
    // Four uniform draws sum to mean 2 and variance 4/12; subtracting 2 and multiplying by 1.732,
    // the root of 3, gives deviation 1.
    const float u1 = rng.nextFloat();
    const float u2 = rng.nextFloat();
    const float u3 = rng.nextFloat();
    const float u4 = rng.nextFloat();
    return (((u1 + u2) + u3) + u4 - 2.0f) * 1.732f;
}

namespace
{
inline juce::uint8 addClamped (juce::uint8 value, int offset) noexcept
{
    const int sum = (int) value + offset;
    return (juce::uint8) (sum < 0 ? 0 : (sum > 255 ? 255 : sum));
}
} // namespace

void addImageNoise (juce::Image& image)
{
    addImageNoise (image, { 0, image.getHeight() });
}

void addImageNoise (juce::Image& image, juce::Range<int> rows)
{
    if (! image.isValid())
        return;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    const bool hasAlpha = pixels.pixelFormat == juce::Image::ARGB;
    const int width = pixels.width;
    rows = rows.getIntersectionWith ({ 0, pixels.height });

    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
    {
        auto* pixel = pixels.getLinePointer (y);
        // Walking along a row only adds the x multiplier to the unmixed hash sum.
        auto sum = detail::latticeSum (0, y, 99);

        for (int x = 0; x < width; ++x, pixel += pixels.pixelStride, sum += 374761393u)
        {
            const float u = detail::mixLatticeSum (sum);
            // The cast truncates towards zero: u = 0.93 gives 4.3 and so 4, while u between about
            // 0.4 and 0.6 gives 0.
            const int offset = (int) ((u - 0.5f) * 10.0f);

            // One offset for all three channels keeps the grain grey. A single-channel image
            // matches neither branch and stays unchanged.
            if (hasAlpha)
            {
                pixel[juce::PixelARGB::indexB] = addClamped (pixel[juce::PixelARGB::indexB], offset);
                pixel[juce::PixelARGB::indexG] = addClamped (pixel[juce::PixelARGB::indexG], offset);
                pixel[juce::PixelARGB::indexR] = addClamped (pixel[juce::PixelARGB::indexR], offset);
                pixel[juce::PixelARGB::indexA] = 255;
            }
            else if (pixels.pixelFormat == juce::Image::RGB)
            {
                pixel[juce::PixelRGB::indexB] = addClamped (pixel[juce::PixelRGB::indexB], offset);
                pixel[juce::PixelRGB::indexG] = addClamped (pixel[juce::PixelRGB::indexG], offset);
                pixel[juce::PixelRGB::indexR] = addClamped (pixel[juce::PixelRGB::indexR], offset);
            }
        }
    }
}

} // namespace marlek::gui
