/*
 * Checks AdaaTanh, whose output is the mean of tanh between the previous input and the current
 * one. The expected values come from tanh itself, from numerical integration and from the direct
 * log cosh formula. Some tests set the public previous member to choose where a step starts, so
 * they rely on process reading it on each call.
 */
#include "engine/AdaaTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST (AdaaTanh, ConstantInputGivesItsTanh)
{
    for (const double z : { 0.0, 0.3, -1.7, 4.0, -25.0, 700.0 })
    {
        SCOPED_TRACE (testing::Message() << "z " << z);
        AdaaTanh saturator;
        // This call steps from the initial state to z, so its result is a mean over that step and
        // is not checked. From the next call on, both ends of the step are z.
        saturator.process (z);
        for (int n = 0; n < 4; ++n)
            EXPECT_NEAR (saturator.process (z), std::tanh (z), 1e-6);
    }
}

TEST (AdaaTanh, StepGivesTheMeanOfTanhOverIt)
{
    // (F(b) - F(a)) / (b - a) is the mean of tanh on [a, b]; compare with
    // Simpson's rule on tanh itself.
    struct Case { double a; double b; };
    // The step from 0.1 to 0.10002 is 2e-5 long, small enough to lose precision in the quotient
    // but above the 1e-5 limit for the midpoint formula. The step from 3 to -3 runs downwards and
    // has mean 0.
    const Case cases[] = { { 0.0, 1.0 }, { -0.5, 0.2 }, { 3.0, -3.0 }, { 0.1, 0.10002 }, { -40.0, 60.0 }, { 2.0, 30.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.a << " -> " << c.b);
        const int steps = 20000;
        const double h = (c.b - c.a) / steps;
        double integral = std::tanh (c.a) + std::tanh (c.b);
        for (int i = 1; i < steps; ++i)
            integral += (i % 2 ? 4.0 : 2.0) * std::tanh (c.a + i * h);
        const double mean = integral * h / 3.0 / (c.b - c.a);

        AdaaTanh saturator;
        saturator.previous = c.a;
        EXPECT_NEAR (saturator.process (c.b), mean, 1e-6);
        EXPECT_EQ (saturator.previous, c.b);
    }
}

TEST (AdaaTanh, NearlyEqualInputsUseTheMidpointTanh)
{
    AdaaTanh saturator;
    saturator.previous = 0.7;
    // The step of 4e-6 is under the 1e-5 limit, so the expected value is tanh halfway along it.
    EXPECT_NEAR (saturator.process (0.7 + 4e-6), std::tanh (0.7 + 2e-6), 1e-7);
}

TEST (AdaaTanh, HugeInputsStayFinite)
{
    // log cosh must not go through cosh, which overflows near 710.
    AdaaTanh saturator;
    // One saturator takes all the values in turn, so each step also starts from the huge input
    // before it.
    for (const double z : { 1e3, -1e4, 1e6, 0.0, -1e300 })
    {
        SCOPED_TRACE (testing::Message() << "z " << z);
        const float y = saturator.process (z);
        EXPECT_TRUE (std::isfinite (y));
        EXPECT_LE (std::fabs (y), 1.0f);
    }
}

TEST (AdaaTanh, KeptLogCoshGivesTheSameBitsAsComputingBothEverySample)
{
    // Steps, near-equal inputs (the midpoint branch), repeats and a previous
    // set from outside between calls.
    const double inputs[] = { 0.0, 0.5, 0.5, 0.500001, 2.0, -3.0, -3.0 + 1e-7, -3.0, 40.0, 800.0, -0.0, 0.0, 1e-9, 7.0 };
    AdaaTanh saturator;
    double previous = 0.0;
    int index = 0;
    for (const double z : inputs)
    {
        SCOPED_TRACE (testing::Message() << "input " << index << ": " << z);
        // Input 9 then steps from -1.25 to 800 instead of from 40. A log cosh kept for 40 would
        // give a wrong result here.
        if (index == 9)
            saturator.previous = previous = -1.25;
        const double difference = z - previous;
        // The limit and both formulas must match those of process exactly, since the results are
        // compared bit for bit.
        const double direct = std::fabs (difference) < 1e-5 ? std::tanh ((z + previous) * 0.5)
                                                            : (AdaaTanh::logCosh (z) - AdaaTanh::logCosh (previous)) / difference;
        const float expected = (float) direct;
        const float y = saturator.process (z);
        // Comparing bytes also tells -0.0 from 0.0, which a floating-point comparison treats as
        // equal.
        EXPECT_EQ (0, std::memcmp (&y, &expected, sizeof (y)));
        previous = z;
        ++index;
    }
}
