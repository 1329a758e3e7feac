#include "gui/face/PathShadow.h"

#include "gui/face/ParallelJobs.h"

#include <cstring>
#include <vector>

namespace marlek::gui
{
namespace
{
inline juce::uint8 boxAverage (unsigned a, unsigned b, unsigned c) noexcept
{
    return (juce::uint8) ((a + b + c + 1u) / 3u);
}

// One pass along a line: each value becomes the rounded mean of itself and its
// neighbours, the end values of themselves and their one neighbour.
void blurLine (const juce::uint8* in, juce::uint8* out, int length) noexcept
{
    out[0] = boxAverage (in[0], in[1], 0);
    for (int i = 1; i < length - 1; ++i)
        out[i] = boxAverage (in[i - 1], in[i], in[i + 1]);
    out[length - 1] = boxAverage (in[length - 2], in[length - 1], 0);
}

// One pass down the columns of every row at once: row y from the original rows y - 1, y, y + 1.
void blurRows (juce::uint8* row, const juce::uint8* above, const juce::uint8* below, int width) noexcept
{
    if (above == nullptr)
        for (int x = 0; x < width; ++x)
            row[x] = boxAverage (row[x], below[x], 0);
    else if (below == nullptr)
        for (int x = 0; x < width; ++x)
            row[x] = boxAverage (above[x], row[x], 0);
    else
        for (int x = 0; x < width; ++x)
            row[x] = boxAverage (above[x], row[x], below[x]);
}
} // namespace

void blurShadowMask (juce::Image& mask, int repetitions)
{
    if (! mask.isValid() || mask.getFormat() != juce::Image::SingleChannel
        || mask.getWidth() <= 2 || mask.getHeight() <= 2 || repetitions <= 0)
        return;

    const juce::Image::BitmapData pixels (mask, juce::Image::BitmapData::readWrite);
    const int width = pixels.width, height = pixels.height;
    const int jobs = renderJobCount();

    // All horizontal passes first, then all vertical ones, as JUCE does. The
    // horizontal passes keep to their rows and the vertical ones to their
    // columns, so bands of rows, then of columns, are blurred at once.
    runInParallel (jobs, [&] (int job)
    {
        std::vector<juce::uint8> line ((size_t) width);
        for (int y = height * job / jobs; y < height * (job + 1) / jobs; ++y)
        {
            auto* row = pixels.getLinePointer (y);
            for (int pass = 0; pass < repetitions; ++pass)
            {
                blurLine (row, line.data(), width);
                std::memcpy (row, line.data(), (size_t) width);
            }
        }
    });

    runInParallel (jobs, [&] (int job)
    {
        const int left = width * job / jobs, bandWidth = width * (job + 1) / jobs - left;
        std::vector<juce::uint8> originalAbove ((size_t) bandWidth), originalHere ((size_t) bandWidth);
        for (int pass = 0; pass < repetitions; ++pass)
        {
            for (int y = 0; y < height; ++y)
            {
                auto* row = pixels.getLinePointer (y) + left;
                std::memcpy (originalHere.data(), row, (size_t) bandWidth);
                blurRows (row, y > 0 ? originalAbove.data() : nullptr,
                          y < height - 1 ? pixels.getLinePointer (y + 1) + left : nullptr, bandWidth);
                originalAbove.swap (originalHere);
            }
        }
    });
}

ShadowMask makePathShadowMask (const juce::Path& path, int radius, juce::Point<int> offset, juce::Rectangle<int> clipBounds)
{
    const auto area = (path.getBounds().getSmallestIntegerContainer() + offset)
                          .expanded (radius + 1)
                          .getIntersection (clipBounds.expanded (radius + 1));

    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return {};

    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics maskGraphics (mask);
        maskGraphics.setColour (juce::Colours::white);
        maskGraphics.fillPath (path, juce::AffineTransform::translation ((float) (offset.x - area.getX()),
                                                                         (float) (offset.y - area.getY())));
    }

    blurShadowMask (mask, 2 * radius);
    return { mask, area.getPosition() };
}

void drawShadowMask (juce::Graphics& g, const ShadowMask& shadow, juce::Colour colour)
{
    if (! shadow.mask.isValid())
        return;

    g.setColour (colour);
    g.drawImageAt (shadow.mask, shadow.position.x, shadow.position.y, true);
}

void drawPathShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius, juce::Point<int> offset)
{
    drawShadowMask (g, makePathShadowMask (path, radius, offset, g.getClipBounds()), colour);
}
} // namespace marlek::gui
