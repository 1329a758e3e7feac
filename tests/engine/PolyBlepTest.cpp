#include "engine/PolyBlep.h"

#include <gtest/gtest.h>

TEST (PolyBlep, ResidualRunsFromMinusOneToPlusOneAroundTheWrap)
{
    struct Case { float t; float dt; float expected; };
    const Case cases[] = {
        { 0.0f, 0.1f, -1.0f },
        { 0.05f, 0.1f, -0.25f },      // halfway through the first sample
        { 0.95f, 0.1f, 0.25f },       // halfway through the last sample
        { 0.9999f, 0.1f, 0.998001f }, // tends to +1
        { 0.0f, 0.01f, -1.0f },
        { 0.1f, 0.1f, 0.0f },         // t = dt: outside the corrected region
        { 0.5f, 0.1f, 0.0f },
        { 1.0f - 0.1f, 0.1f, 0.0f },  // t = 1 - dt
        { 0.3f, 0.0f, 0.0f },         // a stopped oscillator needs no correction
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "t " << c.t << ", dt " << c.dt);
        EXPECT_NEAR (polyBlep (c.t, c.dt), c.expected, 1e-5f);
    }
}

TEST (PolyBlep, ResidualIsContinuousAcrossTheWrap)
{
    // Approaching 1 from below and 0 from above differ by exactly the step of 2.
    const float dt = 0.03f;
    EXPECT_NEAR (polyBlep (1.0f - 1e-6f, dt) - polyBlep (0.0f, dt), 2.0f, 1e-3f);
    EXPECT_NEAR (polyBlep (dt - 1e-6f, dt), 0.0f, 1e-3f);
    EXPECT_NEAR (polyBlep (1.0f - dt + 1e-6f, dt), 0.0f, 1e-3f);
}

TEST (CrossingFraction, GivesTheShareOfTheIntervalAfterTheCrossing)
{
    struct Case { float a; float b; float level; float expected; };
    const Case cases[] = {
        { -1.0f, 1.0f, 0.0f, 0.5f },
        { 0.0f, 1.0f, 0.0f, 1.0f },   // crossing at the previous sample
        { -1.0f, 0.0f, 0.0f, 0.0f },  // crossing at the current sample
        { 2.0f, 2.0f, 0.0f, 0.0f },   // equal samples: guarded, d = 1
        { -3.0f, 1.0f, 0.0f, 0.25f },
        { 1.0f, -3.0f, 0.0f, 0.75f }, // falling crossings work alike
        { 0.0f, 1.0f, 0.25f, 0.75f }, // other levels
        { 1.0f, 2.0f, 0.0f, 1.0f },   // level outside the interval clamps
        { -2.0f, -1.0f, 0.0f, 0.0f },
        { 0.0f, 1e-13f, 0.0f, 0.0f }, // below the 1e-12 guard
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.a << " -> " << c.b << " through " << c.level);
        EXPECT_NEAR (crossingFraction (c.a, c.b, c.level), c.expected, 1e-6f);
    }
}
