/*
 * Measures the low-pass blocks with steady sines and compares the complex gain with closed
 * formulas, then checks their design functions through coefficients and state. steadySineGain
 * supplies the measured gain, and warpedRatio supplies the frequency variable for the first- and
 * second-order formulas. Both of those response tests run over the same table of cases. A filter
 * has to be designed before it is measured, and a later design must leave its running state alone.
 */
#include "BlockProbes.h"

#include "engine/Butterworth4.h"
#include "engine/OnePole.h"
#include "engine/SvfLowpass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace blockprobes;

namespace
{
// Bilinear transform with prewarping at the cutoff: the digital response at f
// equals the analog prototype at this normalised frequency.
double warpedRatio (double frequencyHz, double cutoffHz, double sampleRate)
{
    // Equals 1 at the cutoff whatever the rate. Higher up the warping shows: 9000 Hz against 1000
    // Hz at 48000 gives about 10.2, not 9.
    return std::tan (pi * frequencyHz / sampleRate) / std::tan (pi * cutoffHz / sampleRate);
}

struct ResponseCase
{
    // A whole number, because steadySineGain projects over exactly one second and needs complete
    // cycles there.
    int frequencyHz;
    float cutoffHz;
    int sampleRate;
};

// Points below, at and above the cutoff. Every frequency stays under half its sample rate, where
// the tangent in warpedRatio has its pole.
const ResponseCase responseCases[] = {
    { 50, 200.0f, 44100 },   { 200, 200.0f, 44100 },    { 1000, 200.0f, 44100 },
    { 997, 1000.0f, 48000 }, { 9000, 1000.0f, 48000 },  { 3000, 12000.0f, 96000 },
    { 30000, 12000.0f, 96000 },
};
} // namespace

TEST (OnePole, MatchesTheAnalyticFirstOrderResponse)
{
    for (const auto& c : responseCases)
    {
        SCOPED_TRACE (testing::Message() << c.frequencyHz << " Hz through " << c.cutoffHz << " Hz at " << c.sampleRate);
        OnePole filter;
        filter.setCutoff (c.cutoffHz, (float) c.sampleRate);
        const auto measured = steadySineGain ([&] (float x) { return filter.process (x); }, c.frequencyHz, c.sampleRate);

        // At r = 1 the expected gain is 1 / (1 + j): magnitude 0.707 and phase -45 degrees.
        const double r = warpedRatio (c.frequencyHz, c.cutoffHz, c.sampleRate);
        const std::complex<double> expected = 1.0 / std::complex<double> (1.0, r);
        EXPECT_NEAR (std::abs (measured), std::abs (expected), 1e-3);
        EXPECT_NEAR (std::arg (measured), std::arg (expected), 2e-3);
    }
}

TEST (OnePole, HighPassIsInputMinusLowPass)
{
    // The high-pass output used by the DC blocker: 1 - H, 3 dB down at cutoff.
    OnePole filter;
    filter.setCutoff (25.0f, 44100.0f);
    // With H = 1 / (1 + j) at the cutoff, 1 - H is j / (1 + j), whose magnitude is also 0.707, or
    // -3.01 dB.
    const auto measured = steadySineGain ([&] (float x) { return x - filter.process (x); }, 25, 44100);
    EXPECT_NEAR (toDb (std::abs (measured)), -3.0103, 0.02);

    // A constant input must vanish from the high-pass. One second is far longer than the time
    // constant of a 25 Hz pole, about 6.4 ms, and out starts at 1 so that the loop has to bring it
    // down.
    OnePole dc;
    dc.setCutoff (25.0f, 44100.0f);
    float out = 1.0f;
    for (int n = 0; n < 44100; ++n)
        out = 1.0f - dc.process (1.0f);
    EXPECT_NEAR (out, 0.0f, 1e-4f);
}

TEST (SvfLowpass, MatchesTheAnalyticSecondOrderResponse)
{
    // Damping is the inverse of the gain at the cutoff: 0.5 gives a resonant peak of 2, while
    // 1.414 gives 0.707 without a peak. 1.8477458 is also the damping expected of the first
    // Butterworth4 stage below.
    for (const float damping : { 1.4144272f, 0.5f, 1.8477458f })
    {
        for (const auto& c : responseCases)
        {
            SCOPED_TRACE (testing::Message() << c.frequencyHz << " Hz through " << c.cutoffHz << " Hz at "
                                             << c.sampleRate << ", damping " << damping);
            SvfLowpass stage;
            stage.design (c.cutoffHz, damping, (float) c.sampleRate);
            const auto measured = steadySineGain ([&] (float x) { return stage.process (x); }, c.frequencyHz, c.sampleRate);

            const double r = warpedRatio (c.frequencyHz, c.cutoffHz, c.sampleRate);
            const std::complex<double> expected = 1.0 / std::complex<double> (1.0 - r * r, damping * r);
            // The tolerance grows with gains above 1, so the peak of 2 is allowed 4e-3, and stays
            // absolute for small gains.
            EXPECT_NEAR (std::abs (measured), std::abs (expected), 2e-3 * std::max (1.0, std::abs (expected)));
            // Phases can be compared directly: the imaginary part of the denominator is positive,
            // so the expected phase stays between 0 and -pi and doesn't wrap.
            EXPECT_NEAR (std::arg (measured), std::arg (expected), 3e-3);
        }
    }
}

TEST (SvfLowpass, RedesignKeepsTheRunningState)
{
    SvfLowpass stage;
    stage.design (300.0f, 1.4f, 44100.0f);
    // Charge both integrators first, otherwise a design that cleared them could go unnoticed.
    // Clearing them would make the output jump when the cutoff moves during a sound.
    for (int n = 0; n < 100; ++n)
        stage.process (1.0f);
    const float ic1 = stage.ic1eq, ic2 = stage.ic2eq;
    stage.design (900.0f, 1.4f, 44100.0f);
    EXPECT_EQ (stage.ic1eq, ic1);
    EXPECT_EQ (stage.ic2eq, ic2);
}

TEST (Butterworth4, IsThreeDbDownAtItsCutoff)
{
    struct Case { float cutoffHz; int sampleRate; };
    for (const auto c : { Case { 1000.0f, 44100 }, Case { 250.0f, 48000 }, Case { 61.0f, 96000 }, Case { 7000.0f, 44100 } })
    {
        SCOPED_TRACE (testing::Message() << c.cutoffHz << " Hz at " << c.sampleRate);
        Butterworth4 filter;
        designButterworth4 (filter, c.cutoffHz, (float) c.sampleRate);
        const auto measured = steadySineGain ([&] (float x) { return filter.process (x); }, (int) c.cutoffHz, c.sampleRate);
        // The stages have gains 1 / 1.8477 and 1 / 0.7653 at the cutoff, about 0.541 and 1.307.
        // Their product is 0.707, which is -3.01 dB.
        EXPECT_NEAR (toDb (std::abs (measured)), -3.0103, 0.03);
    }
}

TEST (Butterworth4, FallsTwentyFourDbPerOctaveAboveCutoff)
{
    Butterworth4 filter;
    designButterworth4 (filter, 200.0f, 48000.0f);
    auto gainDb = [&] (int hz)
    {
        // One filter serves all four measurements, so its state is reset before each. It is
        // designed just once, which means reset must keep the coefficients.
        filter.reset();
        return toDb (std::abs (steadySineGain ([&] (float x) { return filter.process (x); }, hz, 48000)));
    };
    const double at800 = gainDb (800);
    const double at1600 = gainDb (1600);
    const double at3200 = gainDb (3200);
    // Analog Butterworth: 1 / sqrt(1 + (f/fc)^8), i.e. -48.2 dB at four times the cutoff.
    EXPECT_NEAR (at800, -48.17, 0.3);
    EXPECT_NEAR (at1600 - at800, -24.0, 0.5);
    // Warping steepens the slope towards half the rate: this octave falls by about 24.5 dB,
    // against 24.2 for the one before, hence the wider tolerance.
    EXPECT_NEAR (at3200 - at1600, -24.0, 0.6);
    // The passband is flat.
    EXPECT_NEAR (gainDb (50), 0.0, 0.01);
}

TEST (Butterworth4, DesignClampsTheCutoffToFiveHzAndPoint45TimesTheRate)
{
    struct Case { float requestedHz; float sampleRate; double designedHz; };
    // The upper limits are 0.45 * 44100 = 19845 and 0.45 * 8000 = 3600. Requests of 2 and -50 both
    // end at 5 Hz.
    const Case cases[] = {
        { 30000.0f, 44100.0f, 19845.0 }, { 2.0f, 44100.0f, 5.0 },     { -50.0f, 48000.0f, 5.0 },
        { 1000.0f, 44100.0f, 1000.0 },   { 5000.0f, 8000.0f, 3600.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.requestedHz << " Hz at " << c.sampleRate);
        Butterworth4 filter;
        filter.stage1.ic1eq = 0.25f; // designs must leave states alone
        designButterworth4 (filter, c.requestedHz, c.sampleRate);
        EXPECT_EQ (filter.stage1.ic1eq, 0.25f);

        // Recover frequency and damping from the coefficients: a2 / a1 = G, 1 / a1 = 1 + G (G + k).
        for (const auto& [stage, damping] : { std::pair { filter.stage1, 1.8477458 }, std::pair { filter.stage2, 0.76534516 } })
        {
            // G is tan(pi f / fs), so the arctangent gives back the designed frequency. Solving
            // the a1 formula for k gives the damping, and a3 must be a further factor G below a2.
            const double bigG = (double) stage.a2 / stage.a1;
            EXPECT_NEAR (std::atan (bigG) * c.sampleRate / pi, c.designedHz, c.designedHz * 1e-5);
            EXPECT_NEAR (((1.0 / stage.a1) - 1.0) / bigG - bigG, damping, 1e-3);
            EXPECT_NEAR (stage.a3, stage.a2 * bigG, 1e-6);
        }
    }
}
