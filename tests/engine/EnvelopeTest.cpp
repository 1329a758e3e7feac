/*
 * Drives the envelope follower and the smoother with steps and compares their state with the
 * exponential curve of a one-pole. envelopeCoefficients turns times and a sample rate into the two
 * coefficients, process moves env with one of them, and the tests read env or overwrite it to
 * choose a starting point. The smoother is driven the same way through its coef, target and
 * current fields.
 */
#include "engine/EnvelopeFollower.h"
#include "engine/Smoother.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (EnvelopeFollower, CoefficientsGiveTheirTimeConstants)
{
    // After one time constant a step has covered 1 - 1/e of the way.
    struct Case { float attackMs; float releaseMs; float sampleRate; };
    const Case cases[] = { { 0.5f, 15.0f, 44100.0f }, { 25.0f, 150.0f, 48000.0f }, { 1.0f, 3000.0f, 96000.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.attackMs << " / " << c.releaseMs << " ms at " << c.sampleRate);
        EnvelopeFollower follower;
        envelopeCoefficients (follower, c.attackMs, c.releaseMs, c.sampleRate);

        // The time constant in whole samples: 0.5 ms at 44100 Hz is 22.05, rounded to 22. The
        // tolerance of 2e-3 below absorbs this rounding.
        const int attackSamples = (int) std::lround (c.attackMs * 0.001f * c.sampleRate);
        for (int n = 0; n < attackSamples; ++n)
            follower.process (1.0f);
        EXPECT_NEAR (follower.env, 1.0 - std::exp (-1.0), 2e-3);

        // Hold the input long enough for env to come very close to 1, because the release check
        // assumes a fall from full height.
        for (int n = 0; n < 20 * attackSamples + 100000; ++n)
            follower.process (1.0f);
        const int releaseSamples = (int) std::lround (c.releaseMs * 0.001f * c.sampleRate);
        for (int n = 0; n < releaseSamples; ++n)
            follower.process (0.0f);
        EXPECT_NEAR (follower.env, std::exp (-1.0), 2e-3);
    }
}

TEST (EnvelopeFollower, ZeroOrNegativeTimeJumpsToTheInput)
{
    struct Case { float attackMs; float releaseMs; float expectedAttack; float expectedRelease; };
    // 10 ms at 44100 Hz is 441 samples, hence exp(-1/441), about 0.9977. Zero and negative times
    // must both give coefficient 0.
    const Case cases[] = {
        { 0.0f, 10.0f, 0.0f, std::exp (-1.0f / 441.0f) },
        { 10.0f, 0.0f, std::exp (-1.0f / 441.0f), 0.0f },
        { -3.0f, -1.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.attackMs << " / " << c.releaseMs << " ms");
        EnvelopeFollower follower;
        envelopeCoefficients (follower, c.attackMs, c.releaseMs, 44100.0f);
        EXPECT_FLOAT_EQ (follower.attackCoef, c.expectedAttack);
        EXPECT_FLOAT_EQ (follower.releaseCoef, c.expectedRelease);

        // From rest, a coefficient of 0.9977 covers about 0.0023 of the step, so env reaches
        // roughly 0.0018, while coefficient 0 must land on the input exactly.
        const float up = follower.process (0.8f);
        if (c.expectedAttack == 0.0f)
            EXPECT_EQ (up, 0.8f);
        else
            EXPECT_LT (up, 0.01f);
        // Set env by hand so that the release starts from 0.8 whatever the attack did. The slow
        // case then gives 0.1 + 0.7 * 0.9977, about 0.798.
        follower.env = 0.8f;
        const float down = follower.process (0.1f);
        if (c.expectedRelease == 0.0f)
            EXPECT_EQ (down, 0.1f);
        else
            EXPECT_GT (down, 0.79f);
    }
}

TEST (Smoother, ApproachesItsTargetWithItsTimeConstantAndSnaps)
{
    Smoother smoother;
    // 20 ms at 48000 Hz is 960 samples, the length of the loop below, so current should reach
    // about 1.264 of 2.
    smoother.coef = std::exp (-1.0f / (0.020f * 48000.0f));
    smoother.target = 2.0f;
    for (int n = 0; n < 960; ++n)
        smoother.next();
    EXPECT_NEAR (smoother.current, 2.0 * (1.0 - std::exp (-1.0)), 2e-3);

    // After snap no distance to the target is left, so the following next must return the same
    // value, bit for bit.
    smoother.target = -1.0f;
    smoother.snap();
    EXPECT_EQ (smoother.current, -1.0f);
    EXPECT_EQ (smoother.next(), -1.0f);

    Smoother instant; // coefficient 0 follows at once
    instant.target = 0.3f;
    EXPECT_EQ (instant.next(), 0.3f);
}
