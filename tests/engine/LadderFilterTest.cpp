/*
 * Checks the ladder from its tuned numbers up to its behaviour in self-oscillation. The tests set
 * mode and sampleRate before calling tune, since k, inputGain and g are read back straight after
 * it. With little or no resonance the filter is compared with separate poles or closed formulas;
 * at full resonance just finiteness and a bound on the peak are required. Responses come from
 * steadySineGain, with inputs small enough to keep the tanh nearly linear.
 */
#include "BlockProbes.h"

#include "engine/LadderFilter.h"
#include "engine/OnePole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace blockprobes;

TEST (LadderFilter, TuneSetsFeedbackAndInputGainByModeFamily)
{
    struct Case { int mode; float resonance; float k; float inputGain; };
    // Resonance is limited to 0..1 and k is 4.1 times it, so 2 gives 4.1 and -1 gives 0. The input
    // gain is 1 + 0.7 k for mode 0, for example 1 + 0.7 * 2.05 = 2.435, and 1 + 0.25 k for modes 1
    // and 2, for example 2.025 at k = 4.1.
    const Case cases[] = {
        { 0, 0.0f, 0.0f, 1.0f },   { 0, 2.0f, 4.1f, 3.87f },  { 0, 0.5f, 2.05f, 2.435f },
        { 1, 0.0f, 0.0f, 1.0f },   { 1, 2.0f, 4.1f, 2.025f }, { 2, 0.0f, 0.0f, 1.0f },
        { 2, 2.0f, 4.1f, 2.025f }, { 2, -1.0f, 0.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << ", resonance " << c.resonance);
        LadderFilter ladder;
        ladder.mode = c.mode;
        ladder.tune (1000.0f, c.resonance);
        EXPECT_FLOAT_EQ (ladder.k, c.k);
        EXPECT_FLOAT_EQ (ladder.inputGain, c.inputGain);
    }
}

TEST (LadderFilter, TuneClampsTheCutoffToTwentyHzAndPoint42TimesTheRate)
{
    struct Case { float sampleRate; float requestedHz; double tunedHz; };
    // The upper limits are 0.42 * 44100 = 18522 and 0.42 * 96000 = 40320. Staying below half the
    // rate matters because the tangent in G grows without bound there.
    const Case cases[] = {
        { 44100.0f, 1000.0f, 1000.0 }, { 44100.0f, 30000.0f, 18522.0 }, { 96000.0f, 50000.0f, 40320.0 },
        { 48000.0f, 5.0f, 20.0 },      { 48000.0f, -100.0f, 20.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.requestedHz << " Hz at " << c.sampleRate);
        LadderFilter ladder;
        ladder.sampleRate = c.sampleRate;
        // Inverts g = G / (G + 1), so that the arctangent can recover the cutoff that tune really
        // used.
        ladder.tune (c.requestedHz, 0.3f);
        // g = G / (G + 1) with G = tan(pi fc / fs)
        const double bigG = ladder.g / (1.0 - ladder.g);
        EXPECT_NEAR (std::atan (bigG) * c.sampleRate / pi, c.tunedHz, c.tunedHz * 1e-5);
    }
}

TEST (LadderFilter, WithoutResonanceIsFourOnePolesAfterTheTanhStage)
{
    LadderFilter ladder;
    ladder.sampleRate = 48000.0f;
    // Zero resonance makes k 0 and the input gain 1, which leaves the tanh and the four poles with
    // nothing fed back.
    ladder.tune (800.0f, 0.0f);
    OnePole poles[4];
    for (auto& pole : poles)
        pole.setCutoff (800.0f, 48000.0f);

    for (int n = 0; n < 2000; ++n)
    {
        // Loud enough to bend the tanh: an input of 1.5 comes out as tanh(1.2) / 0.8, about 1.04.
        // The extra pulse every 97 samples also excites the high frequencies.
        const float x = 1.5f * std::sin (0.013f * n) + (n % 97 == 0 ? 1.0f : 0.0f);
        float reference = std::tanh (0.8f * x) / 0.8f;
        for (auto& pole : poles)
            reference = pole.process (reference);
        ASSERT_NEAR (ladder.process (x), reference, 1e-5f) << "sample " << n;
    }
}

TEST (LadderFilter, SmallSignalResponsesMatchTheirAnalyticForms)
{
    // With a small input the tanh is linear. With the prewarped ratio r and
    // the one-pole H = 1 / (1 + jr), the loop gives u = gain * x / (1 + k H^4)
    // and the outputs are H^4 u (low-pass), 4 H^2 (1 - H)^2 u (band-pass) and
    // (1 - H)^2 u (high-pass).
    struct Case { int mode; float resonance; int frequencyHz; };
    const Case cases[] = {
        { 0, 0.0f, 100 },  { 0, 0.0f, 1000 }, { 0, 0.0f, 4000 }, { 1, 0.0f, 250 },  { 1, 0.0f, 1000 },
        { 1, 0.0f, 4000 }, { 2, 0.0f, 250 },  { 2, 0.0f, 1000 }, { 2, 0.0f, 8000 }, { 0, 0.5f, 300 },
        { 0, 0.5f, 1000 }, { 0, 0.8f, 1000 }, { 0, 0.8f, 2000 }, { 1, 0.8f, 1000 }, { 1, 0.5f, 700 },
        { 2, 0.8f, 1000 }, { 2, 0.5f, 5000 },
    };
    const float cutoffHz = 1000.0f;
    const int sampleRate = 48000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << ", resonance " << c.resonance << " at " << c.frequencyHz << " Hz");
        LadderFilter ladder;
        ladder.sampleRate = (float) sampleRate;
        ladder.mode = c.mode;
        ladder.tune (cutoffHz, c.resonance);
        const double amplitude = 1e-4;
        // Resonance rings longer, so the settling time is a full second instead of the default
        // half.
        const auto measured = steadySineGain ([&] (float x) { return ladder.process (x); }, c.frequencyHz, sampleRate, amplitude, 1.0);

        const double k = 4.1 * c.resonance;
        // Feedback lowers the bass, and the input gain gives part of it back. At resonance 0.5 in
        // mode 0, where H is 1 at low frequencies, the gain is 2.435 / 3.05, about 0.8.
        const double inputGain = c.mode == 0 ? 1.0 + 0.7 * k : 1.0 + 0.25 * k;
        const double r = std::tan (pi * c.frequencyHz / sampleRate) / std::tan (pi * cutoffHz / sampleRate);
        const std::complex<double> h = 1.0 / std::complex<double> (1.0, r);
        // At the cutoff H^4 is 1 / (1 + j)^4 = -0.25. Resonance 0.8 has k = 3.28, so the
        // denominator shrinks to 1 - 0.82 = 0.18 and the response peaks.
        const std::complex<double> u = inputGain / (1.0 + k * std::pow (h, 4));
        const std::complex<double> expected = c.mode == 0 ? std::pow (h, 4) * u
                                            : c.mode == 1 ? 4.0 * h * h * (1.0 - h) * (1.0 - h) * u
                                                          : (1.0 - h) * (1.0 - h) * u;
        EXPECT_NEAR (toDb (std::abs (measured)), toDb (std::abs (expected)), 0.05);
        // Take the phase of the quotient, not the difference of two phases: the low-pass is near
        // -180 degrees at the cutoff, where arg can jump between pi and -pi.
        EXPECT_NEAR (std::arg (measured / expected), 0.0, 5e-3);
    }
}

TEST (LadderFilter, ResonancePeaksNearTheCutoffAndStaysBounded)
{
    for (const int mode : { 0, 1, 2 })
    {
        SCOPED_TRACE (testing::Message() << "mode " << mode);
        // Builds a new ladder for each measurement, so no ringing carries over. The comparison
        // below divides two gains of equal resonance, which cancels the input gain that tune
        // applies.
        auto gainAt = [&] (float resonance, int hz)
        {
            LadderFilter ladder;
            ladder.mode = mode;
            ladder.tune (1000.0f, resonance);
            return std::abs (steadySineGain ([&] (float x) { return ladder.process (x); }, hz, 44100, 1e-3));
        };
        // Feedback raises the response at the cutoff relative to an octave below.
        EXPECT_GT (gainAt (0.8f, 1000) / gainAt (0.8f, 500), 1.5 * gainAt (0.0f, 1000) / gainAt (0.0f, 500));

        // Beyond self-oscillation (k 4.1) the tanh keeps the loop bounded.
        LadderFilter ladder;
        ladder.mode = mode;
        // Full resonance gives k = 4.1 and a loop gain of 4.1 / 4 = 1.025 at the cutoff, just
        // above the 1 needed to sustain an oscillation.
        ladder.tune (1000.0f, 1.0f);
        float peak = 0.0f;
        for (int n = 0; n < 44100; ++n)
        {
            // A tenth of a second of loud sine starts the loop, then silence leaves it to ring by
            // itself.
            const float y = ladder.process (n < 4410 ? 2.0f * std::sin (0.05f * n) : 0.0f);
            // Must come before the peak is updated: std::max (peak, NaN) returns peak, so a NaN
            // would otherwise disappear.
            ASSERT_TRUE (std::isfinite (y));
            peak = std::max (peak, std::fabs (y));
        }
        EXPECT_LT (peak, 20.0f);
    }
}
