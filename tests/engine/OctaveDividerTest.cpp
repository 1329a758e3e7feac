#include "BlockProbes.h"

#include "engine/OctaveDivider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
float selectorFor (int subMode, float down1, float down2)
{
    if (subMode == 1)
        return down2;
    if (subMode == 2)
        return (down1 + down2) * 0.5f;
    return down1;
}

struct Edges
{
    int rises = 0;
    int falls = 0;
};

// Counts sign changes of a signal that sits at +1 or -1 between steps.
struct EdgeCounter
{
    float last = -1.0f;
    Edges edges;

    bool update (float value)
    {
        if (std::fabs (value) < 0.999f)
            return false; // inside a band-limited step
        const bool changed = value != last;
        if (changed)
            ++(value > 0.0f ? edges.rises : edges.falls);
        last = value;
        return changed && value > 0.0f;
    }
};
} // namespace

TEST (OctaveDivider, WithTheGateClosedNothingSwitches)
{
    for (const int subMode : { 0, 1, 2, 7 })
    {
        SCOPED_TRACE (testing::Message() << "sub mode " << subMode);
        OctaveDivider divider;
        // Open the gate long enough to leave the flip-flops in some state.
        const float period = 37.3f;
        int n = 0;
        for (; n < 500; ++n)
            divider.process (std::sin (2.0f * 3.14159265f * n / period), 0.15f, true, 10, subMode);
        for (int settle = 0; settle < 2; ++settle, ++n)
            divider.process (0.0f, 0.15f, false, 10, subMode);

        const OctaveDivider held = divider;
        const float selector = selectorFor (subMode, held.down1, held.down2);
        float previous = 0.0f;
        for (int i = 0; i < 2000; ++i, ++n)
        {
            const float x = 0.9f * std::sin (2.0f * 3.14159265f * n / period);
            const auto out = divider.process (x, 0.15f, false, 10, subMode);
            ASSERT_EQ (out.squareOut, held.squareState);
            ASSERT_EQ (out.down1Out, held.down1);
            ASSERT_EQ (out.down2Out, held.down2);
            ASSERT_FLOAT_EQ (out.subOut, selector * previous) << "sample " << i;
            previous = x;
        }
    }
}

TEST (OctaveDivider, SineGivesOneRiseAndFallPerPeriodAndHalvesAndQuartersIt)
{
    for (const int subMode : { 0, 1, 2 })
    {
        SCOPED_TRACE (testing::Message() << "sub mode " << subMode);
        OctaveDivider divider;
        const double period = 91.7; // samples; not a whole number
        const int periods = 64;
        EdgeCounter square, down1, down2;
        float previousX = 0.0f;
        for (int n = 0; n < (int) (periods * period); ++n)
        {
            const float x = (float) std::sin (2.0 * blockprobes::pi * n / period);
            const auto out = divider.process (x, 0.15f, true, (int) (0.6 * period), subMode);
            square.update (out.squareOut);
            const bool down1Rose = down1.update (out.down1Out);
            const float down2Before = down2.last;
            down2.update (out.down2Out);
            if (down2.last != down2Before)
            {
                EXPECT_TRUE (down1Rose) << "down2 flips only when down1 turns positive, sample " << n;
            }

            // Away from steps the sub is the input times the selected flip-flop.
            if (std::fabs (out.down1Out) == 1.0f && std::fabs (out.down2Out) == 1.0f)
            {
                ASSERT_NEAR (out.subOut, selectorFor (subMode, out.down1Out, out.down2Out) * previousX, 1e-5f);
            }
            previousX = x;
        }
        // The first rise comes a period in, after the negative half-wave arms it.
        EXPECT_EQ (square.edges.rises, periods - 1);
        EXPECT_NEAR (square.edges.falls, periods - 1, 1);
        EXPECT_EQ (down1.edges.rises, periods / 2);
        EXPECT_NEAR (down1.edges.falls, periods / 2 - 1, 1);
        EXPECT_EQ (down2.edges.rises, periods / 4);
    }
}

TEST (OctaveDivider, StepsAreBandLimitedAroundTheExactCrossing)
{
    // The two-point polyBLEP of a step from -1 to +1 with a share f of the
    // sample interval after the crossing: -1 + f^2 before, 1 - (1 - f)^2 after.
    struct Case { float before; float after; float expectedBefore; float expectedAfter; };
    const Case cases[] = {
        { -0.5f, 0.5f, -0.75f, 0.75f }, // crossing halfway
        { 0.0f, 1.0f, 0.0f, 1.0f },     // crossing on the previous sample
        { -1.0f, 1e-6f, -1.0f, 0.0f },  // crossing on the current sample
        { -0.25f, 0.75f, -0.4375f, 0.9375f }, // f = 0.75
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.before << " -> " << c.after);
        OctaveDivider divider;
        divider.process (-1.0f, 0.15f, true, 5, 0); // arms
        const auto beforeOut = divider.process (c.before, 0.15f, true, 5, 0);
        const auto stepOut = divider.process (c.after, 0.15f, true, 5, 0);
        const auto afterOut = divider.process (c.after, 0.15f, true, 5, 0);
        EXPECT_EQ (beforeOut.squareOut, -1.0f);
        EXPECT_NEAR (stepOut.squareOut, c.expectedBefore, 1e-5f);
        EXPECT_NEAR (afterOut.squareOut, c.expectedAfter, 1e-5f);
        // down1 takes the same step.
        EXPECT_NEAR (stepOut.down1Out, c.expectedBefore, 1e-5f);
        EXPECT_NEAR (afterOut.down1Out, c.expectedAfter, 1e-5f);
    }
}

TEST (OctaveDivider, RisesNeedArmingAndTheMinimumInterval)
{
    OctaveDivider divider;
    // A wiggle inside the hysteresis never arms the switch.
    for (int n = 0; n < 200; ++n)
        divider.process (0.1f * std::sin (0.3f * n), 0.15f, true, 5, 0);
    EXPECT_EQ (divider.squareState, -1.0f);

    // The first rise is never blocked, even by a huge interval.
    divider.process (-0.5f, 0.15f, true, 1000000, 0);
    divider.process (0.5f, 0.15f, true, 1000000, 0);
    EXPECT_EQ (divider.squareState, 1.0f);

    // A fall is not rate-limited, but a second rise within the interval is held back.
    divider.process (0.5f, 0.15f, true, 20, 0);
    divider.process (-0.5f, 0.15f, true, 20, 0);
    EXPECT_EQ (divider.squareState, -1.0f);
    divider.process (0.5f, 0.15f, true, 20, 0);
    EXPECT_EQ (divider.squareState, -1.0f);
    for (int n = 0; n < 20; ++n)
        divider.process (-0.5f, 0.15f, true, 20, 0);
    divider.process (0.5f, 0.15f, true, 20, 0);
    EXPECT_EQ (divider.squareState, 1.0f);
}

TEST (OctaveDivider, RiseAfterAVeryLongSilenceIsNotBlocked)
{
    // Regression: the rise counter used to wrap negative after 2^31 samples.
    OctaveDivider divider;
    divider.samplesSinceRise = std::numeric_limits<int>::max() - 1;
    for (int n = 0; n < 10; ++n)
        divider.process (-0.5f, 0.15f, true, 100, 0);
    EXPECT_EQ (divider.samplesSinceRise, std::numeric_limits<int>::max());
    divider.process (0.5f, 0.15f, true, 100, 0);
    EXPECT_EQ (divider.squareState, 1.0f);
}

TEST (OctaveDivider, BandLimitedSquareAliasesFarLessThanANaiveOne)
{
    // A sine with exactly 37 periods in the buffer: harmonics fall on multiples
    // of bin 37, aliases between them.
    const int size = 4096, cycles = 37;
    OctaveDivider divider;
    std::vector<double> limited, naive;
    // The first buffer only brings the divider into its steady switching; the
    // second is compared (one sample late, as the divider's output is).
    for (int n = 0; n <= 2 * size; ++n)
    {
        const double phase = 2.0 * blockprobes::pi * cycles * n / size;
        const auto out = divider.process ((float) std::sin (phase), 0.15f, true, 1, 0);
        if (n > size)
            limited.push_back (out.squareOut);
        if (n >= size && n < 2 * size)
            naive.push_back (std::sin (phase) > 0.0 ? 1.0 : -1.0);
    }
    const double limitedShare = blockprobes::offHarmonicEnergyShare (limited, cycles);
    const double naiveShare = blockprobes::offHarmonicEnergyShare (naive, cycles);
    EXPECT_LT (limitedShare, naiveShare * 0.1);
}

TEST (OctaveDivider, ResetRestoresTheStartingState)
{
    OctaveDivider divider;
    for (int n = 0; n < 300; ++n)
        divider.process (std::sin (0.2f * n), 0.15f, true, 3, 2);
    divider.reset();
    const OctaveDivider fresh;
    EXPECT_EQ (divider.squareState, fresh.squareState);
    EXPECT_EQ (divider.down1, fresh.down1);
    EXPECT_EQ (divider.down2, fresh.down2);
    EXPECT_EQ (divider.previousInput, fresh.previousInput);
    EXPECT_EQ (divider.armed, fresh.armed);
    EXPECT_EQ (divider.samplesSinceRise, fresh.samplesSinceRise);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (divider.pending[i], 0.0f);
}
