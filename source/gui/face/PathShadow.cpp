#include "gui/face/PathShadow.h"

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

    // All horizontal passes first, then all vertical ones, as JUCE does.
    std::vector<juce::uint8> line ((size_t) width);
    for (int y = 0; y < height; ++y)
    {
        auto* row = pixels.getLinePointer (y);
        for (int pass = 0; pass < repetitions; ++pass)
        {
            blurLine (row, line.data(), width);
            std::memcpy (row, line.data(), (size_t) width);
        }
    }

    std::vector<juce::uint8> originalAbove ((size_t) width), originalHere ((size_t) width);
    for (int pass = 0; pass < repetitions; ++pass)
    {
        for (int y = 0; y < height; ++y)
        {
            auto* row = pixels.getLinePointer (y);
            std::memcpy (originalHere.data(), row, (size_t) width);
            blurRows (row, y > 0 ? originalAbove.data() : nullptr,
                      y < height - 1 ? pixels.getLinePointer (y + 1) : nullptr, width);
            originalAbove.swap (originalHere);
        }
    }
}

void drawPathShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius, juce::Point<int> offset)
{
    const auto area = (path.getBounds().getSmallestIntegerContainer() + offset)
                          .expanded (radius + 1)
                          .getIntersection (g.getClipBounds().expanded (radius + 1));

    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;

    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics maskGraphics (mask);
        maskGraphics.setColour (juce::Colours::white);
        maskGraphics.fillPath (path, juce::AffineTransform::translation ((float) (offset.x - area.getX()),
                                                                         (float) (offset.y - area.getY())));
    }

    blurShadowMask (mask, 2 * radius);

    g.setColour (colour);
    g.drawImageAt (mask, area.getX(), area.getY(), true);
}
} // namespace marlek::gui
