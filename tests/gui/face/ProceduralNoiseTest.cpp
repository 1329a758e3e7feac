/*
 * Pins the noise and random helpers to fixed values, because a drawing built on them only repeats
 * if they give the same numbers every time. The lattice hash is the base: value noise blends the
 * hashes of neighbouring lattice points, and the image grain is derived from the hash of each
 * pixel. The random helpers are checked with two generators of equal seed, which must stay in step
 * after each call.
 */
#include "gui/face/ProceduralNoise.h"

#include <gtest/gtest.h>

using namespace marlek::gui;

TEST (ProceduralNoise, LatticeHashGivesTheReferenceValues)
{
    struct Case { int x, y, seed; float expected; };
    // Changing x, y or the seed alone gives an unrelated value, so mixing up the arguments would
    // show.
    const Case cases[] = {
        { 0, 0, 99, 0.45731226f },
        { 1, 0, 99, 0.48177722f },
        { 0, 1, 99, 0.92651516f },
        { 0, 0, 7, 0.90802562f },
        { 0, 0, 3, 0.38878611f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.x << ", " << c.y << " seed " << c.seed);
        EXPECT_FLOAT_EQ (latticeHash (c.x, c.y, c.seed), c.expected);
    }
}

TEST (ProceduralNoise, LatticeHashWrapsAroundForLargeAndNegativeInput)
{
    // The arithmetic is modulo 2^32, so huge coordinates are as valid as small ones.
    for (const auto& point : { std::pair { -1, -1 }, { 2000000000, -2000000000 }, { -77, 12345 } })
    {
        const float value = latticeHash (point.first, point.second, 99);
        EXPECT_GE (value, 0.0f);
        EXPECT_LE (value, 1.0f);
    }
}

TEST (ProceduralNoise, ValueNoiseMatchesTheReferenceValues)
{
    // On a lattice point the neighbours have no weight, so the result must equal the hash exactly
    // and not just nearly.
    EXPECT_EQ (valueNoise (0.0f, 0.0f, 7), latticeHash (0, 0, 7));
    EXPECT_FLOAT_EQ (valueNoise (0.0f, 0.0f, 7), 0.90802562f);
    // In the middle of a cell the eased weight is one half both ways, so this is the mean of the
    // four corner hashes.
    EXPECT_FLOAT_EQ (valueNoise (0.5f, 0.5f, 7), 0.46518785f);
}

TEST (ProceduralNoise, ValueNoiseFloorsNegativeCoordinatesTowardMinusInfinity)
{
    EXPECT_EQ (valueNoise (-1.0f, -3.0f, 7), latticeHash (-1, -3, 7));

    // Halfway between lattice points -1 and 0 the eased weight is exactly one half.
    const float midway = (latticeHash (0, 0, 7) - latticeHash (-1, 0, 7)) * 0.5f + latticeHash (-1, 0, 7);
    // Cutting -0.5 off towards zero would choose the cell that starts at 0 instead of the one that
    // starts at -1, and the noise would break at the axis.
    EXPECT_FLOAT_EQ (valueNoise (-0.5f, 0.0f, 7), midway);
}

TEST (ProceduralNoise, FractalNoiseMatchesTheReferenceValues)
{
    struct Case { float x, y, expected; };
    const Case cases[] = {
        { 0.0f, 0.0f, 0.69627118f },
        { 0.5f, 0.25f, 0.54537207f },
        { 3.7f, 1.2f, 0.58831495f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.x << ", " << c.y);
        EXPECT_FLOAT_EQ (fractalNoise (c.x, c.y), c.expected);
    }
}

TEST (ProceduralNoise, SmoothStepIsExactlyZeroAndOneOutsideItsEdges)
{
    EXPECT_EQ (smoothStep (0.2f, 0.42f, 0.1f), 0.0f);
    // The edges themselves already give exactly 0 and 1, without rounding remainders.
    EXPECT_EQ (smoothStep (0.2f, 0.42f, 0.2f), 0.0f);
    EXPECT_EQ (smoothStep (0.2f, 0.42f, 0.42f), 1.0f);
    EXPECT_EQ (smoothStep (0.2f, 0.42f, 5.0f), 1.0f);
    EXPECT_FLOAT_EQ (smoothStep (0.0f, 1.0f, 0.5f), 0.5f);
    // The curve is t x t x (3 - 2t): 0.0625 x 2.5 = 0.15625, where a straight ramp would give
    // 0.25.
    EXPECT_FLOAT_EQ (smoothStep (0.0f, 1.0f, 0.25f), 0.15625f);
}

TEST (ProceduralNoise, SeededGeneratorGivesTheReferenceSequence)
{
    // Passes that take their numbers from a seeded juce::Random depend on this sequence; a
    // generator that behaved differently would move their marks.
    juce::Random rng (24301);
    const float expected[] = { 0.17691600f, 0.24906665f, 0.94325709f, 0.77722281f, 0.56696284f };

    for (float value : expected)
        EXPECT_FLOAT_EQ (rng.nextFloat(), value);
}

TEST (ProceduralNoise, RandomBetweenScalesOneDrawByTheSpanOfItsBounds)
{
    juce::Random rng (24301), reference (24301);

    const float first = randomBetween (rng, 0.04f, 0.1f);
    // The comparison is exact, so the expected value is worked out as span times draw plus lower
    // bound; another order of operations could differ in the last bit.
    EXPECT_EQ (first, (0.1f - 0.04f) * reference.nextFloat() + 0.04f);

    const float second = randomBetween (rng, 18.0f, 808.0f);
    EXPECT_EQ (second, 790.0f * reference.nextFloat() + 18.0f);

    // Exactly one draw each: the streams stay in step.
    EXPECT_EQ (rng.nextInt(), reference.nextInt());
}

TEST (ProceduralNoise, RandomGaussianUsesFourDrawsAndStaysWithinItsBounds)
{
    juce::Random rng (24301), reference (24301);

    const float first = randomGaussian (rng);
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i)
        sum += reference.nextFloat();
    // Four uniform draws add up to 2 on average; subtracting that centres the result on zero.
    EXPECT_FLOAT_EQ (first, (sum - 2.0f) * 1.732f);
    EXPECT_EQ (rng.nextInt(), reference.nextInt());

    double mean = 0.0, square = 0.0;
    const int count = 20000;
    for (int i = 0; i < count; ++i)
    {
        const double value = randomGaussian (rng);
        // The sum lies between 0 and 4, so the result cannot pass 2 x 1.732 = 3.464 on either
        // side.
        ASSERT_LE (std::abs (value), 3.4641);
        mean += value;
        square += value * value;
    }
    mean /= count;
    // Sum of four uniforms: variance 4/12, scaled by 1.732^2 gives about 1.
    EXPECT_NEAR (mean, 0.0, 0.03);
    // The spread is the root of the mean square less the squared mean. With 20000 values the mean
    // strays by about 0.007, so 0.03 leaves ample room; the fixed seed makes the outcome the same
    // on every run.
    EXPECT_NEAR (std::sqrt (square / count - mean * mean), 1.0, 0.03);
}

TEST (ProceduralNoise, ImageGrainIsGreyClampedAndOpaque)
{
    // At level 253 the offset of +4 would give 257, which is clamped to 255, so only +2 remains.
    struct Case { juce::uint8 alpha, level; int offsetAtRow1; };
    // Row 0 column 0 hashes to 0.457 (offset 0), row 1 column 0 to 0.927 (offset +4).
    // The grain overwrites alpha whatever it was: translucent and empty pixels come out opaque.
    const Case cases[] = { { 255, 128, 4 }, { 255, 253, 2 }, { 255, 0, 4 }, { 128, 100, 4 }, { 0, 0, 4 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "alpha " << (int) c.alpha << " level " << (int) c.level);
        juce::Image image (juce::Image::ARGB, 64, 48, true);
        {
            // The stored bytes, as the grain sees them (premultiplied).
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            // The bytes are written directly, since setting a colour would premultiply it and
            // change the stored level when alpha is 128 or 0.
            for (int y = 0; y < pixels.height; ++y)
                for (int x = 0; x < pixels.width; ++x)
                {
                    auto* p = pixels.getPixelPointer (x, y);
                    p[juce::PixelARGB::indexA] = c.alpha;
                    p[juce::PixelARGB::indexR] = p[juce::PixelARGB::indexG] = p[juce::PixelARGB::indexB] = c.level;
                }
        }

        addImageNoise (image);

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        // The first two rows are checked against fixed numbers, so the formula repeated in the
        // loop below is not the only yardstick.
        EXPECT_EQ (pixels.getPixelPointer (0, 0)[juce::PixelARGB::indexR], c.level);
        EXPECT_EQ (pixels.getPixelPointer (0, 1)[juce::PixelARGB::indexR], c.level + c.offsetAtRow1);

        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
            {
                const auto* p = pixels.getPixelPointer (x, y);
                // The cast drops the fraction towards zero: 0.927 gives 4.27 and so 4, and 0.457
                // gives -0.43 and so 0. Offsets therefore run from -5 to 5.
                const int offset = (int) ((latticeHash (x, y, 99) - 0.5f) * 10.0f);
                const int expected = juce::jlimit (0, 255, c.level + offset);
                ASSERT_EQ (p[juce::PixelARGB::indexA], 255) << x << ", " << y;
                ASSERT_EQ (p[juce::PixelARGB::indexR], expected) << x << ", " << y;
                ASSERT_EQ (p[juce::PixelARGB::indexG], expected) << x << ", " << y;
                ASSERT_EQ (p[juce::PixelARGB::indexB], expected) << x << ", " << y;
            }
    }
}
