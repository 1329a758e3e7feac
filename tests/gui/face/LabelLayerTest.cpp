#include "gui/face/LabelLayer.h"

#include <gtest/gtest.h>

using namespace marlek::gui;

namespace
{
// The weakest unflaked print (noise low: 0.665 x 255) and the strongest flaked
// print (noise high, flaked: 0.95 x 0.7) both give alpha 169; below it a pixel
// can only be flaked.
constexpr int weakestUnflakedAlpha = 169;

juce::Image opaquePrint (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::white);
    return image;
}

int alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}
} // namespace

TEST (LabelLayer, WearLeavesBlankPixelsBlankAndCapsOpaqueInkAt242)
{
    juce::Image layer (juce::Image::ARGB, 200, 200, true);
    layer.clear ({ 0, 0, 200, 100 }, juce::Colours::white);

    wearLabelLayer (layer, 1.0f);

    const juce::Image::BitmapData pixels (layer, juce::Image::BitmapData::readOnly);
    int highest = 0, lowest = 255;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const auto argb = pixels.getPixelColour (x, y).getARGB();
            const int alpha = (int) (argb >> 24);
            if (y >= 100)
            {
                ASSERT_EQ (argb, 0u) << x << ", " << y;
                continue;
            }
            highest = std::max (highest, alpha);
            lowest = std::min (lowest, alpha);
        }

    // (255 x 243) >> 8 where the print is kept best; 0.665 x 0.7 of it where it is flaked and faded.
    EXPECT_EQ (highest, 242);
    EXPECT_GE (lowest, 118);
    EXPECT_LT (lowest, weakestUnflakedAlpha);
}

TEST (LabelLayer, FlakesCoverWholeBlocksThatGrowWithTheScale)
{
    struct Case { float scale; int block; };
    const Case cases[] = { { 1.0f, 1 }, { 2.0f, 3 }, { 0.25f, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        EXPECT_EQ (flakeBlockPixels (c.scale), c.block);

        const int size = 300;
        auto layer = opaquePrint (size, size);
        wearLabelLayer (layer, c.scale);

        const int b = c.block;
        int flakedBlocks = 0, isolatedBlocks = 0;
        for (int by = 0; by + b <= size; by += b)
            for (int bx = 0; bx + b <= size; bx += b)
            {
                bool anyFlaked = false, allLow = true;
                for (int y = by; y < by + b; ++y)
                    for (int x = bx; x < bx + b; ++x)
                    {
                        anyFlaked = anyFlaked || alphaAt (layer, x, y) < weakestUnflakedAlpha;
                        allLow = allLow && alphaAt (layer, x, y) <= weakestUnflakedAlpha;
                    }

                if (! anyFlaked)
                    continue;

                ASSERT_TRUE (allLow) << "flake block at " << bx << ", " << by << " is only partly flaked";
                ++flakedBlocks;

                // A flake that ends at its block edge shows the block is no bigger than b.
                if (bx > 0 && bx + b < size && alphaAt (layer, bx - 1, by) > weakestUnflakedAlpha
                    && alphaAt (layer, bx + b, by) > weakestUnflakedAlpha)
                    ++isolatedBlocks;
            }

        const int blocks = (size / b) * (size / b);
        EXPECT_GT (flakedBlocks, blocks / 1000);
        EXPECT_LT (flakedBlocks, blocks / 25);
        EXPECT_GT (isolatedBlocks, 0);
    }
}

TEST (LabelLayer, LayerHasTheFaceSizeAndTheModelAndSiteLinesSitOnTheirMargins)
{
    const auto layer = renderLabelLayer (1.0f, 900, 826);
    ASSERT_EQ (layer.getWidth(), 900);
    ASSERT_EQ (layer.getHeight(), 826);

    // Print in the band of the bottom line: left-aligned from x 80, right-aligned up to x 820.
    int leftmost = 900, rightmost = -1;
    for (int y = 766; y < 780; ++y)
        for (int x = 0; x < 900; ++x)
            if (alphaAt (layer, x, y) > 0)
            {
                leftmost = std::min (leftmost, x);
                rightmost = std::max (rightmost, x);
            }

    EXPECT_GE (leftmost, 80);
    EXPECT_LE (leftmost, 83);
    EXPECT_LE (rightmost, 820);
    EXPECT_GE (rightmost, 816);

    // Nothing is printed where the knobs sit, only round them.
    EXPECT_EQ (layer.getPixelAt (150, 208).getARGB(), 0u);
}
