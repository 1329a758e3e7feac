/*
 * Runs single oscillators at hand-set phases and increments and checks their output against
 * shapes, spectra and limits worked out here. The tests write the public phase and increment
 * directly, then step the oscillator with the wave value as the argument. A step returns the
 * sample for the current phase and then advances it, so a test that needs the phase of a sample
 * reads it before the step. Shapes are compared away from their edges; the smoothed edges have
 * their own checks for midpoint value and aliasing.
 */
#include "BlockProbes.h"

#include "engine/MorphOscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

using namespace blockprobes;

namespace
{
// 64 samples per period: every phase is exact in float.
constexpr float increment = 1.0f / 64.0f;

// Distance is measured around the circle, so phase 63/64 counts as 1/64 from an edge at 0. With an
// edge at 0.9, which is 57.6 samples into the period, samples 57, 58 and 59 are skipped and 56 is
// compared.
bool nearEdge (float p, std::initializer_list<float> edges)
{
    for (float edge : edges)
    {
        const float distance = std::fabs (p - edge);
        if (std::min (distance, 1.0f - distance) < 1.5f * increment)
            return true;
    }
    return false;
}

// The three shapes the control blends, in double and without band-limiting.
double additiveTone (double p)
{
    const double theta = 2.0 * pi * p;
    return (std::sin (theta) + 0.25 * std::sin (2.0 * theta) + 0.12 * std::sin (3.0 * theta)
            + 0.06 * std::sin (4.0 * theta) + 0.03 * std::sin (5.0 * theta))
           * 0.9616;
}

double fallingSaw (double p) { return 1.0 - 2.0 * p; }

// The difference of two saws width apart: 2 width until 1 - width, then 2 width - 2.
double pulse (double p, double width) { return p < 1.0 - width ? 2.0 * width : 2.0 * width - 2.0; }
} // namespace

TEST (MorphOscillator, ShapesAlongTheWaveControl)
{
    struct Case
    {
        const char* name;
        float wave;
        std::function<float (float)> expected;
        std::initializer_list<float> edges;
    };
    // The blend weights follow from the wave value: 0.25 gives (3 * 0.25)^2 = 0.5625 of the saw,
    // 0.4 gives 3 * 0.4 - 1 = 0.2 of the square, and 0.8 gives a width of 0.5 - 0.4 * (3 * 0.8 -
    // 2) = 0.34, with its second edge at 1 - 0.34 = 0.66.
    const Case cases[] = {
        { "saw", 1.0f / 3.0f, [] (float p) { return 1.0f - 2.0f * p; }, { 0.0f } },
        { "square", 2.0f / 3.0f, [] (float p) { return p < 0.5f ? 1.0f : -1.0f; }, { 0.0f, 0.5f } },
        { "pulse 0.1", 1.0f, [] (float p) { return p < 0.9f ? 0.2f : -1.8f; }, { 0.0f, 0.9f } },
        // Inside the sections: the tone goes to the saw with the square of 3 wave, the saw to
        // the square linearly, and the square narrows linearly to a pulse of width 0.1.
        { "tone a tenth of the way", 0.1f, [] (float p) { return (float) (additiveTone (p) + 0.09 * (fallingSaw (p) - additiveTone (p))); }, { 0.0f } },
        { "tone three quarters of the way", 0.25f, [] (float p) { return (float) (additiveTone (p) + 0.5625 * (fallingSaw (p) - additiveTone (p))); }, { 0.0f } },
        { "saw a fifth of the way", 0.4f, [] (float p) { return (float) (fallingSaw (p) + 0.2 * (pulse (p, 0.5) - fallingSaw (p))); }, { 0.0f, 0.5f } },
        { "saw half way", 0.5f, [] (float p) { return (float) (fallingSaw (p) + 0.5 * (pulse (p, 0.5) - fallingSaw (p))); }, { 0.0f, 0.5f } },
        { "pulse of width 0.34", 0.8f, [] (float p) { return (float) pulse (p, 0.34); }, { 0.0f, 0.66f } },
        { "pulse of width 0.1588", 0.951f, [] (float p) { return (float) pulse (p, 0.1588); }, { 0.0f, 0.8412f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MorphOscillator osc;
        osc.increment = increment;
        for (int n = 0; n < 256; ++n)
        {
            const float p = osc.phase;
            const float y = osc.process (c.wave);
            if (! nearEdge (p, c.edges))
            {
                ASSERT_NEAR (y, c.expected (p), 1e-4f) << "phase " << p;
            }
        }
    }
}

TEST (MorphOscillator, SawStepIsHalfwayOnTheWrapSample)
{
    MorphOscillator osc;
    osc.increment = increment;
    EXPECT_NEAR (osc.process (1.0f / 3.0f), 0.0f, 1e-6f); // phase 0: midway between -1 and +1
    // Overwrites the phase that the first step advanced, to land exactly on the edge.
    osc.phase = 0.5f;
    EXPECT_NEAR (osc.process (2.0f / 3.0f), 0.0f, 1e-5f); // the square's second edge
}

TEST (MorphOscillator, WaveZeroIsFiveSineHarmonics)
{
    MorphOscillator osc;
    osc.increment = increment;
    const int size = 64 * 8;
    std::vector<float> y;
    for (int n = 0; n < size; ++n)
        y.push_back (osc.process (0.0f));

    // The last two entries require harmonics 6 and 7 to be absent.
    const double expected[] = { 0.9616, 0.9616 * 0.25, 0.9616 * 0.12, 0.9616 * 0.06, 0.9616 * 0.03, 0.0, 0.0 };
    for (int harmonic = 1; harmonic <= 7; ++harmonic)
    {
        SCOPED_TRACE (testing::Message() << "harmonic " << harmonic);
        std::complex<double> sum;
        // The buffer holds 8 whole periods, so harmonic h falls exactly on bin 8h and nothing
        // leaks between bins.
        for (int n = 0; n < size; ++n)
            sum += (double) y[(size_t) n] * std::polar (1.0, -2.0 * pi * harmonic * 8 * n / size);
        // A sine of amplitude A gives -j A N / 2.
        EXPECT_NEAR (-sum.imag() * 2.0 / size, expected[harmonic - 1], 1e-5);
        // A cosine part would mean that a harmonic does not start at zero phase.
        EXPECT_NEAR (sum.real() * 2.0 / size, 0.0, 1e-5);
    }
}

TEST (MorphOscillator, MorphHasNoJumpWhereItsSectionsMeet)
{
    // Additive-to-saw meets saw-to-square at 1/3; the square starts narrowing at 2/3.
    for (const float joint : { 1.0f / 3.0f, 2.0f / 3.0f })
    {
        // These phases stay many increments of 0.001 away from the edges at 0 and 0.5, so only the
        // blend itself is compared.
        for (const float phase : { 0.1f, 0.3f, 0.45f, 0.7f, 0.95f })
        {
            SCOPED_TRACE (testing::Message() << "wave " << joint << ", phase " << phase);
            auto at = [&] (float wave)
            {
                // A fresh oscillator for each call, because a step moves the phase.
                MorphOscillator osc;
                osc.phase = phase;
                osc.increment = 0.001f;
                return osc.process (wave);
            };
            EXPECT_NEAR (at (joint - 1e-4f), at (joint + 1e-4f), 2e-3f);
        }
    }
}

TEST (MorphOscillator, PhaseWrapsIntoTheUnitInterval)
{
    for (const float dt : { 0.45f, 1.0f / 3.0f, 0.0123f, 1e-5f, 0.0f })
    {
        SCOPED_TRACE (testing::Message() << "increment " << dt);
        MorphOscillator osc;
        osc.increment = dt;
        // Starts just below 1, so even the increment 1e-5 wraps on the first step; with increment
        // 0 the phase has to stay in range without moving. A NaN phase would fail the first
        // assertion.
        osc.phase = 0.999999f;
        for (int n = 0; n < 10000; ++n)
        {
            osc.process (0.5f);
            ASSERT_GE (osc.phase, 0.0f);
            ASSERT_LT (osc.phase, 1.0f);
        }
    }
}

TEST (MorphOscillator, BandLimitedSawAliasesFarLessThanANaiveOne)
{
    // 37 periods in 4096 samples: aliases fall between the harmonic bins.
    const int size = 4096, cycles = 37;
    // 37 does not divide 4096, so folded harmonics miss the harmonic bins: harmonic 56 would be
    // bin 2072, folds to 2024, and 2024 is 54 * 37 + 26.
    MorphOscillator osc;
    osc.increment = (float) cycles / size;
    std::vector<double> limited, naive;
    for (int n = 0; n < size; ++n)
    {
        // Taken before the step so that both signals use the same phase.
        naive.push_back (1.0 - 2.0 * osc.phase);
        limited.push_back (osc.process (1.0f / 3.0f));
    }
    EXPECT_LT (offHarmonicEnergyShare (limited, cycles), 0.1 * offHarmonicEnergyShare (naive, cycles));
}
