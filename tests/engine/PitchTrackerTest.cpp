#include "engine/PitchTracker.h"
#include "support/PluckedString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586;

double centsBetween (double a, double b) { return 1200.0 * std::log2 (a / b); }

struct SineSource
{
    double frequencyHz;
    double sampleRate;
    double phase = 0.0;

    float next()
    {
        const float s = (float) (0.5 * std::sin (twoPi * phase));
        phase += frequencyHz / sampleRate;
        phase -= std::floor (phase);
        return s;
    }
};

PitchTracker preparedTracker (double sampleRate)
{
    PitchTracker tracker;
    tracker.prepare (sampleRate);
    return tracker;
}
} // namespace

TEST (PitchTracker, PrepareDerivesDecimationLagsAndSizesFromTheRate)
{
    struct Case
    {
        double rate;
        int decimation;
        float decimatedRate;
        int minLag, maxLag, window, minAnalysisLength, ringSize;
    };
    const Case cases[] = {
        { 22050.0, 3, 7350.0f, 14, 263, 528, 58, 1024 },
        { 44100.0, 6, 7350.0f, 14, 263, 528, 58, 1024 },
        { 32000.0, 4, 8000.0f, 15, 286, 574, 64, 1024 },
        { 48000.0, 6, 8000.0f, 15, 286, 574, 64, 1024 },
        { 96000.0, 12, 8000.0f, 15, 286, 574, 64, 1024 },
        { 192000.0, 24, 8000.0f, 15, 286, 574, 64, 1024 },
        { 88200.0, 11, 8018.18f, 15, 287, 576, 64, 1024 },
        { 176400.0, 22, 8018.18f, 15, 287, 576, 64, 1024 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.rate);
        const PitchTracker t = preparedTracker (c.rate);
        EXPECT_EQ (t.decimation, c.decimation);
        EXPECT_NEAR (t.decimatedRate, c.decimatedRate, 0.01f);
        EXPECT_EQ (t.minLag, c.minLag);
        EXPECT_EQ (t.maxLag, c.maxLag);
        EXPECT_EQ (t.window, c.window);
        EXPECT_EQ (t.minAnalysisLength, c.minAnalysisLength);
        EXPECT_EQ ((int) t.ring.size(), c.ringSize);
        EXPECT_EQ (t.ringMask, c.ringSize - 1);
        EXPECT_EQ ((int) t.analysisBuffer.size(), c.window);
        EXPECT_EQ ((int) t.nsdf.size(), c.maxLag + 2);
        EXPECT_EQ (t.analysisLength, t.window);
        EXPECT_FALSE (t.hasPitch);
        EXPECT_EQ (t.pitchHz, 0.0f);
    }
}

TEST (PitchTracker, NoteIsFirstFoundAtTheAnalysisWhoseLagLimitPassesItsPeriod)
{
    struct Case
    {
        double frequencyHz;
        int firstFoundAtLength;
    };
    const Case cases[] = { { 110.0, 128 }, { 41.2, 304 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.frequencyHz);
        PitchTracker tracker = preparedTracker (44100.0);
        SineSource sine { c.frequencyHz, 44100.0 };
        for (int i = 0; i < 22050; ++i)
            tracker.pushSample (sine.next());

        tracker.restartAnalysis();
        int foundAt = -1;
        for (int i = 0; i < 44100 && foundAt < 0; ++i)
        {
            tracker.pushSample (sine.next());
            if (tracker.hasPitch)
                foundAt = tracker.analysisLength;
        }
        EXPECT_EQ (foundAt, c.firstFoundAtLength);
        EXPECT_NEAR (centsBetween (tracker.pitchHz, c.frequencyHz), 0.0, 5.0);
    }
}

TEST (PitchTracker, SilenceKeepsTheLastPitch)
{
    PitchTracker tracker = preparedTracker (48000.0);
    SineSource sine { 73.4, 48000.0 };
    tracker.restartAnalysis();
    for (int i = 0; i < 24000; ++i)
        tracker.pushSample (sine.next());
    ASSERT_TRUE (tracker.hasPitch);

    // The analyses that still overlap the end of the note may move the value;
    // once the window holds only silence nothing changes it any more.
    for (int i = 0; i < 9600; ++i)
        tracker.pushSample (0.0f);
    const float heldHz = tracker.pitchHz;
    EXPECT_NEAR (centsBetween (heldHz, 73.4), 0.0, 50.0);

    for (int i = 0; i < 48000; ++i)
        tracker.pushSample (0.0f);
    EXPECT_TRUE (tracker.hasPitch);
    EXPECT_EQ (tracker.pitchHz, heldHz);

    // A note onset into silence never accepts an estimate but keeps the value.
    tracker.restartAnalysis();
    for (int i = 0; i < 48000; ++i)
        tracker.pushSample (0.0f);
    EXPECT_FALSE (tracker.hasPitch);
    EXPECT_EQ (tracker.pitchHz, heldHz);
}

TEST (PitchTracker, RestartKeepsPitchButClearsHasPitchAndCandidate)
{
    PitchTracker tracker = preparedTracker (44100.0);
    tracker.updatePitch (110.0f);
    tracker.updatePitch (55.0f);
    ASSERT_EQ (tracker.candidateHz, 55.0f);
    const int writeIndexBefore = tracker.writeIndex;

    tracker.restartAnalysis();
    EXPECT_EQ (tracker.pitchHz, 110.0f);
    EXPECT_FALSE (tracker.hasPitch);
    EXPECT_EQ (tracker.candidateHz, 0.0f);
    EXPECT_EQ (tracker.analysisLength, 0);
    EXPECT_EQ (tracker.hopCounter, 0);
    EXPECT_EQ (tracker.writeIndex, writeIndexBefore);

    // The first estimate after a restart is taken whatever its distance.
    tracker.updatePitch (55.0f);
    EXPECT_EQ (tracker.pitchHz, 55.0f);
    EXPECT_TRUE (tracker.hasPitch);
}

TEST (PitchTracker, SingleOctaveJumpsWaitForASecondAgreeingEstimate)
{
    struct Case
    {
        const char* name;
        std::vector<float> estimates;
        float pitchHz;
        float candidateHz;
    };
    const Case cases[] = {
        { "one octave down is held", { 50.0f }, 100.0f, 50.0f },
        { "one octave up is held", { 200.0f }, 100.0f, 200.0f },
        { "a confirming second estimate is taken", { 50.0f, 50.5f }, 50.5f, 0.0f },
        { "a disagreeing octave becomes the new candidate", { 50.0f, 48.0f }, 100.0f, 48.0f },
        { "the other octave replaces the candidate", { 50.0f, 200.0f }, 100.0f, 200.0f },
        { "a non-octave move clears the candidate", { 50.0f, 104.0f }, 104.0f, 0.0f },
        { "two octaves are taken at once", { 25.0f }, 25.0f, 0.0f },
        { "a small move is taken at once", { 106.0f }, 106.0f, 0.0f },
        { "a fifth is taken at once", { 150.0f }, 150.0f, 0.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        PitchTracker tracker = preparedTracker (44100.0);
        tracker.updatePitch (100.0f);
        for (float f : c.estimates)
            tracker.updatePitch (f);
        EXPECT_FLOAT_EQ (tracker.pitchHz, c.pitchHz);
        EXPECT_FLOAT_EQ (tracker.candidateHz, c.candidateHz);
        EXPECT_TRUE (tracker.hasPitch);
    }
}

TEST (PitchTracker, NsdfMatchesTheDirectDefinition)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    PitchTracker tracker = preparedTracker (44100.0);

    // Lengths and lag limits that exercise the short-buffer path, the wide and
    // narrow lag blocks and lags whose overlap is only a few samples.
    const int lengths[] = { 7, 23, 63, 64, 97, 131, 300, 528 };
    for (int n : lengths)
        for (bool longestLags : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "n " << n << (longestLags ? ", longest lags" : ""));
            for (int j = 0; j < n; ++j)
                tracker.analysisBuffer[(size_t) j] = noise (random) + 0.4f * (float) std::sin (0.3 * j);
            const int largestLag = longestLags ? std::min (n - 1, tracker.maxLag)
                                               : std::min ((int) (0.6f * (float) n), tracker.maxLag);
            tracker.findNsdfPeak (n, largestLag);

            const std::vector<float>& x = tracker.analysisBuffer;
            for (int tau = 1; tau <= std::min (largestLag + 1, n - 1); ++tau)
            {
                double r = 0.0, m = 0.0;
                for (int j = 0; j + tau < n; ++j)
                {
                    r += (double) x[(size_t) j] * x[(size_t) (j + tau)];
                    m += (double) x[(size_t) j] * x[(size_t) j] + (double) x[(size_t) (j + tau)] * x[(size_t) (j + tau)];
                }
                EXPECT_NEAR (tracker.nsdf[(size_t) tau], 2.0 * r / m, 1.0e-4) << "lag " << tau;
            }
        }
}

TEST (PitchTracker, BlockedSearchAddsEachLagInThePlainOrderOnEveryVectorWidth)
{
    // The lag blocks are an optimisation: every lag's products must still be
    // added one by one in ascending order, in float, so the search (and every
    // pitch after it) is the same to the last bit as the plain loop, with or
    // without AVX.
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    PitchTracker tracker = preparedTracker (48000.0);
    const bool hasAvx = tracker.avxSearch;

    const int lengths[] = { 40, 64, 65, 97, 300, 573, 574 };
    for (int n : lengths)
    {
        SCOPED_TRACE (testing::Message() << "n " << n);
        for (int j = 0; j < n; ++j)
            tracker.analysisBuffer[(size_t) j] = noise (random) * (float) std::exp (-0.01 * j) + 0.3f * (float) std::sin (0.2 * j);
        const int largestLag = std::min (n - 1, tracker.maxLag);
        const int lastLag = std::min (largestLag + 1, n - 1);

        const std::vector<float>& x = tracker.analysisBuffer;
        std::vector<float> expected ((size_t) lastLag + 1, 1.0f);
        double m = 0.0;
        for (int j = 0; j < n; ++j)
            m += (double) x[(size_t) j] * x[(size_t) j];
        m *= 2.0;
        for (int tau = 1; tau <= lastLag; ++tau)
        {
            float r = 0.0f;
            for (int j = 0; j + tau < n; ++j)
                r += x[(size_t) (j + tau)] * x[(size_t) j];
            m -= (double) x[(size_t) tau - 1] * x[(size_t) tau - 1] + (double) x[(size_t) (n - tau)] * x[(size_t) (n - tau)];
            expected[(size_t) tau] = m > 1.0e-12 ? (float) (2.0 * r / m) : 0.0f;
        }

        for (bool avx : { false, true })
        {
            if (avx && ! hasAvx)
                continue;
            SCOPED_TRACE (avx ? "AVX" : "plain vectors");
            tracker.avxSearch = avx;
            std::fill (tracker.nsdf.begin(), tracker.nsdf.end(), -7.0f);
            tracker.findNsdfPeak (n, largestLag);
            EXPECT_EQ (0, std::memcmp (tracker.nsdf.data(), expected.data(), expected.size() * sizeof (float)));
        }
    }
}

TEST (PitchTracker, NsdfPositiveAtEveryLagFindsNoPeak)
{
    PitchTracker tracker = preparedTracker (44100.0);
    std::fill (tracker.analysisBuffer.begin(), tracker.analysisBuffer.end(), 1.0f);
    const NsdfPeak peak = tracker.findNsdfPeak (200, 120);
    EXPECT_EQ (peak.lag, 0.0f);
    EXPECT_EQ (peak.clarity, 0.0f);
}

TEST (PitchTracker, PeakSearchReachesTheLastLagWithAnOverlap)
{
    // Regression: direct searches were cut to lags below n - 2, so a period two
    // samples short of the buffer was missed although every value it needs
    // (up to lag n - 1, an overlap of one sample) is computed.
    PitchTracker tracker = preparedTracker (44100.0);
    const int n = 30;
    const double period = 28.0;
    for (int j = 0; j < n; ++j)
        tracker.analysisBuffer[(size_t) j] = (float) std::sin (twoPi * j / period + 0.3);
    const NsdfPeak peak = tracker.findNsdfPeak (n, n - 1);
    EXPECT_NEAR (peak.lag, period, 0.1);
    EXPECT_NEAR (peak.clarity, 1.0, 0.01);
}

TEST (PitchTracker, PluckedStringIsTrackedWithinCentsAndWithoutOctaveErrors)
{
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const double notesHz[] = { 30.87, 41.2, 55.0, 73.42, 98.0, 130.81, 196.0, 261.63, 392.0 };
    for (double rate : rates)
        for (double noteHz : notesHz)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, note " << noteHz);
            PitchTracker tracker = preparedTracker (rate);
            marlek::test::PluckedString string (noteHz, rate, 0.7f);
            tracker.restartAnalysis();

            const int settleSamples = (int) (0.15 * rate);
            const int totalSamples = (int) (0.5 * rate);
            double worstCents = 0.0;
            bool trackedWhenSettled = true;
            for (int i = 0; i < totalSamples; ++i)
            {
                tracker.pushSample (string.next());
                if (i == settleSamples)
                    trackedWhenSettled = tracker.hasPitch;
                if (i >= settleSamples && tracker.hasPitch)
                    worstCents = std::max (worstCents, std::fabs (centsBetween (tracker.pitchHz, noteHz)));
            }
            EXPECT_TRUE (trackedWhenSettled);
            EXPECT_LT (worstCents, 3.0);
        }
}

TEST (PitchTracker, RepluckedNoteStaysOnPitchThroughRestarts)
{
    const double rate = 48000.0;
    const double noteHz = 61.74; // B1
    PitchTracker tracker = preparedTracker (rate);
    marlek::test::PluckedString string (noteHz, rate, 0.6f, 0.25);
    const int pluckInterval = (int) std::lround (0.25 * rate);

    double worstCents = 0.0;
    int plucksTracked = 0;
    for (int i = 0; i < 8 * pluckInterval; ++i)
    {
        if (i % pluckInterval == 0)
            tracker.restartAnalysis();
        tracker.pushSample (string.next());
        if (i % pluckInterval == pluckInterval - 1 && tracker.hasPitch)
        {
            ++plucksTracked;
            worstCents = std::max (worstCents, std::fabs (centsBetween (tracker.pitchHz, noteHz)));
        }
    }
    EXPECT_EQ (plucksTracked, 8);
    EXPECT_LT (worstCents, 3.0);
}

TEST (PitchTracker, BadRatesAndInputsNeverBreakTheTracker)
{
    // Before prepare there is no ring: pushing must do nothing harmful.
    PitchTracker unprepared;
    for (int i = 0; i < 1000; ++i)
        unprepared.pushSample (0.5f);
    EXPECT_FALSE (unprepared.hasPitch);

    const double badRates[] = { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(), 1.0e300 };
    for (double rate : badRates)
    {
        SCOPED_TRACE (rate);
        PitchTracker tracker = preparedTracker (rate);
        EXPECT_GE (tracker.decimation, 1);
        EXPECT_LT (tracker.minLag, tracker.maxLag);
        EXPECT_LE (tracker.window, (int) tracker.ring.size());
        SineSource sine { 50.0, 8000.0 };
        for (int i = 0; i < 20000; ++i)
            tracker.pushSample (sine.next());
        EXPECT_TRUE (std::isfinite (tracker.pitchHz));
    }

    // A non-finite input must not stall the period search; the estimate stays.
    PitchTracker tracker = preparedTracker (44100.0);
    tracker.updatePitch (80.0f);
    tracker.restartAnalysis();
    for (int i = 0; i < 20000; ++i)
        tracker.pushSample (i % 100 == 0 ? std::numeric_limits<float>::quiet_NaN() : 0.3f);
    EXPECT_EQ (tracker.pitchHz, 80.0f);
    EXPECT_FALSE (tracker.hasPitch);

    // An infinite sample makes NaN NSDF values; the lobe scan must still end
    // (a NaN is neither <= 0 nor > 0).
    for (size_t j = 0; j < tracker.analysisBuffer.size(); ++j)
        tracker.analysisBuffer[j] = (float) std::sin (0.2 * (double) j);
    tracker.analysisBuffer[300] = std::numeric_limits<float>::infinity();
    EXPECT_EQ (tracker.findNsdfPeak (tracker.window, tracker.maxLag).lag, 0.0f);

    // Direct searches beyond the buffers are limited to what was computed.
    std::fill (tracker.nsdf.begin(), tracker.nsdf.end(), std::numeric_limits<float>::quiet_NaN());
    for (size_t j = 0; j < tracker.analysisBuffer.size(); ++j)
        tracker.analysisBuffer[j] = (float) std::sin (twoPi * (double) j / 40.0);
    const NsdfPeak peak = tracker.findNsdfPeak (1 << 20, 1 << 20);
    EXPECT_NEAR (peak.lag, 40.0f, 0.1f);
    EXPECT_EQ (tracker.findNsdfPeak (2, 5).lag, 0.0f);
    EXPECT_EQ (tracker.findNsdfPeak (-3, -3).lag, 0.0f);
}

namespace
{
// A steady sum of sines at the tracker's input, amplitudes and frequencies in
// pairs; at 48 kHz the decimated rate is 8000 Hz, so a frequency f has its
// period at the lag 8000 / f.
struct Partial
{
    double frequencyHz, amplitude, phase;
};

template <size_t count>
float partialsAt (const Partial (&partials)[count], int n, double sampleRate)
{
    double sum = 0.0;
    for (const Partial& p : partials)
        sum += p.amplitude * std::sin (twoPi * p.frequencyHz * n / sampleRate + p.phase);
    return (float) sum;
}

// The NSDF of steady partials at a lag, for a long window: each partial adds
// its energy times the cosine of its phase advance over the lag.
template <size_t count>
double idealNsdf (const Partial (&partials)[count], double lag, double decimatedRate)
{
    double weighted = 0.0, energy = 0.0;
    for (const Partial& p : partials)
    {
        weighted += p.amplitude * p.amplitude * std::cos (twoPi * p.frequencyHz * lag / decimatedRate);
        energy += p.amplitude * p.amplitude;
    }
    return weighted / energy;
}
} // namespace

TEST (PitchTracker, PicksTheShortestLagWithinNinetyPercentOfTheBestPeak)
{
    // Partials at 100, 200 and 400 Hz with 2.5 %, 13.75 % and 83.75 % of the
    // energy: the best NSDF peak is at lag 80 (100 Hz), lag 40 (200 Hz) scores
    // 0.95 of it and lag 20 (400 Hz) only 0.7. The rule takes lag 40.
    const double rate = 48000.0, decimatedRate = 8000.0;
    const Partial partials[] = { { 100.0, std::sqrt (0.025), 0.3 }, { 200.0, std::sqrt (0.1375), 1.1 },
                                 { 400.0, std::sqrt (0.8375), 2.0 } };
    ASSERT_NEAR (idealNsdf (partials, 80.0, decimatedRate), 1.0, 1e-9);
    ASSERT_NEAR (idealNsdf (partials, 40.0, decimatedRate), 0.95, 1e-9);
    ASSERT_NEAR (idealNsdf (partials, 20.0, decimatedRate), 0.7, 1e-9);

    PitchTracker tracker = preparedTracker (rate);
    int n = 0;
    for (; n < 4800; ++n)
        tracker.pushSample (0.3f * partialsAt (partials, n, rate));
    tracker.restartAnalysis();

    // From the first analysis that sees lag 40 to a full window and beyond.
    int analyses = 0;
    for (; n < 4800 + 24000; ++n)
    {
        tracker.pushSample (0.3f * partialsAt (partials, n, rate));
        if (tracker.hopCounter == 0 && tracker.analysisLength >= 80)
        {
            ++analyses;
            ASSERT_TRUE (tracker.hasPitch) << "analysis length " << tracker.analysisLength;
            ASSERT_NEAR (centsBetween (tracker.pitchHz, 200.0), 0.0, 20.0) << "analysis length " << tracker.analysisLength;
        }
    }
    EXPECT_GT (analyses, 100);
}

TEST (PitchTracker, WhileTheWindowFillsALongLagNeedsClarityPointNine)
{
    // Decimated samples written straight into the ring: a tone with its period
    // at lag 150 plus a partial that is inverted at that lag, which holds the
    // NSDF peak at 150 between 0.8 and 0.9. With 500 samples gathered the
    // largest lag searched is 286, so 150 counts as a long lag and is refused;
    // the same samples with the window full are accepted.
    PitchTracker tracker = preparedTracker (48000.0);
    const double period = 150.0;
    const int ringSize = (int) tracker.ring.size();
    for (int j = 0; j < ringSize; ++j)
        tracker.ring[(size_t) j] = (float) (std::sin (twoPi * j / period + 0.4) + 0.3 * std::sin (twoPi * 1.5 * j / period + 1.3));
    tracker.writeIndex = 0;

    struct Case { int length; bool accepted; };
    const Case cases[] = { { 500, false }, { 560, false }, { tracker.window, true } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.length << " samples gathered");
        tracker.restartAnalysis();
        tracker.analysisLength = c.length;
        tracker.analyse();
        EXPECT_EQ (tracker.hasPitch, c.accepted);
        if (c.accepted)
        {
            EXPECT_NEAR (centsBetween (tracker.pitchHz, tracker.decimatedRate / period), 0.0, 60.0);
        }

        // What the analysis saw: a long lag of clarity 0.8 to 0.9.
        const int largestLag = std::min ((int) (0.6f * (float) c.length), tracker.maxLag);
        const NsdfPeak peak = tracker.findNsdfPeak (c.length, largestLag);
        EXPECT_NEAR (peak.lag, period, 5.0); // pulled a little by the finite window
        EXPECT_GT (2.0f * peak.lag, (float) largestLag);
        EXPECT_GE (peak.clarity, 0.8f);
        EXPECT_LT (peak.clarity, 0.9f);
    }
}

TEST (PitchTracker, ANoteOnADcOffsetIsTrackedAsWithoutIt)
{
    struct Case { double noteHz; float offset; };
    const Case cases[] = { { 55.0, 0.5f }, { 55.0, -0.3f }, { 146.83, 0.4f } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.noteHz << " Hz on " << c.offset);
        const double rate = 48000.0;
        PitchTracker plain = preparedTracker (rate), offset = preparedTracker (rate);
        marlek::test::PluckedString string (c.noteHz, rate, 0.5f, 0.2);
        for (int i = 0; i < 4800; ++i)
        {
            const float x = string.next();
            plain.pushSample (x);
            offset.pushSample (x + c.offset);
        }
        plain.restartAnalysis();
        offset.restartAnalysis();

        int trackedSamples = 0;
        for (int i = 0; i < 24000; ++i)
        {
            const float x = string.next();
            plain.pushSample (x);
            offset.pushSample (x + c.offset);
            ASSERT_EQ (offset.hasPitch, plain.hasPitch) << "sample " << i;
            if (plain.hasPitch)
            {
                ++trackedSamples;
                ASSERT_NEAR (centsBetween (offset.pitchHz, plain.pitchHz), 0.0, 0.05) << "sample " << i;
            }
        }
        EXPECT_GT (trackedSamples, 20000);
        EXPECT_NEAR (centsBetween (plain.pitchHz, c.noteHz), 0.0, 5.0);
    }
}
