/*
 * Runs a bass synthesizer engine on synthetic tones and plucked strings and compares its output
 * and internal state with numbers worked out separately. A typical test fills a settings object,
 * gets a prepared engine from a helper, feeds it a whole buffer or single samples, and then reads
 * the sound or fields such as smoother targets, gate state and tracked pitch. Expected values come
 * from formulas evaluated in double or from filter objects designed directly at the wanted cutoff.
 * The engine keeps its state between calls, so successive buffers form one continuous performance,
 * and tests skip a settling stretch before they measure.
 */
#include "engine/SynthEngine.h"
#include "support/PluckedString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr float rate = 44100.0f;

// Parameters go in before prepare, so that preparation can start the smoothers at the requested
// values instead of gliding to them. Swapping the two calls would leave fades at the start of the
// sound and break the tests that expect a settled engine.
std::unique_ptr<SynthEngine> preparedEngine (const EngineSettings& settings, double sampleRate = rate)
{
    auto engine = std::make_unique<SynthEngine>();
    engine->setParameters (settings);
    engine->prepare (sampleRate);
    return engine;
}

// Only the clean bass, straight to the output: no filter, no drive.
EngineSettings cleanBassSettings()
{
    EngineSettings s;
    s.bass = 1.0f;
    s.square = 0.0f;
    s.sub = 0.0f;
    s.synth = 0.0f;
    s.filterOn = false;
    s.drive = 0.0f;
    s.mix = 1.0f;
    // Level is in decibels, so 0 here is unity gain and not silence, while mix at 1 leaves just
    // the wet path.
    s.level = 0.0f;
    return s;
}

// The phase starts at zero on each call. Two calls played one after the other join without a jump
// only if the first holds a whole number of periods.
std::vector<float> sine (double frequencyHz, float amplitude, int count, double sampleRate = rate)
{
    std::vector<float> v ((size_t) count);
    for (int n = 0; n < count; ++n)
        v[(size_t) n] = amplitude * (float) std::sin (2.0 * pi * frequencyHz * n / sampleRate);
    return v;
}

// The whole input goes through as a single block, so state that is updated at block ends changes
// once per call. Use short inputs when such state matters.
std::vector<float> run (SynthEngine& engine, const std::vector<float>& input)
{
    std::vector<float> out (input.size());
    engine.processBlock (input.data(), out.data(), (int) input.size());
    return out;
}

// The start index skips the settling stretch. It must be below the vector's size: at the size
// itself the division is 0 / 0, and beyond it the unsigned difference wraps around.
double rms (const std::vector<float>& v, size_t from = 0)
{
    double sum = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        sum += (double) v[i] * v[i];
    return std::sqrt (sum / (double) (v.size() - from));
}

// Amplitude decibels, 20 per factor of ten: -24 dB gives 0.0631 and +6 dB gives 1.995.
double dbToGain (double db) { return std::pow (10.0, db / 20.0); }
// Share of the remaining distance that a one-pole smoother keeps per sample, so that 1/e is left
// after the given time. For 1 ms at 44100 Hz it is exp (-1 / 44.1), about 0.9776.
double timeConstantCoef (double seconds, double sampleRate) { return std::exp (-1.0 / (seconds * sampleRate)); }
} // namespace

TEST (SynthEngine, PreparationLimitsTheFixedFiltersBelowNyquist)
{
    struct Case { double sampleRate; float dcHz, highpassHz, envelopeHz; };
    // At a rate of 50 Hz the Nyquist frequency is 25 Hz, so the 25 and 40 Hz cutoffs are expected
    // at 22.5 Hz, which is 0.45 of the rate. The 15 Hz high-pass already fits and stays where it
    // is.
    const Case cases[] = { { 44100.0, 25.0f, 15.0f, 40.0f }, { 96000.0, 25.0f, 15.0f, 40.0f }, { 50.0, 22.5f, 15.0f, 22.5f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        auto engine = preparedEngine (EngineSettings {}, c.sampleRate);
        const float fs = (float) c.sampleRate;

        // The reference filters are the engine's own types, tuned directly. The comparison
        // therefore tests which cutoff the preparation chose, not the filter mathematics.
        OnePole dc, hp;
        dc.setCutoff (c.dcHz, fs);
        hp.setCutoff (c.highpassHz, fs);
        EXPECT_FLOAT_EQ (engine->dcBlocker.g, dc.g);
        EXPECT_FLOAT_EQ (engine->mainHighpass.g, hp.g);
        EXPECT_FLOAT_EQ (engine->subHighpass.g, hp.g);

        SvfLowpass envelope;
        envelope.design (c.envelopeHz, 1.4144272f, fs);
        EXPECT_FLOAT_EQ (engine->ampLowpass.a1, envelope.a1);
        EXPECT_FLOAT_EQ (engine->ampLowpass.a2, envelope.a2);

        EXPECT_EQ (engine->ladder.sampleRate, fs);
        // The four smoothers have time constants of 1, 4, 8 and 20 ms. At 50 Hz the shortest is
        // far below one sample, and exp (-20) is about 2e-9, so the gate gain practically jumps;
        // the 20 ms one still keeps exp (-1), about 0.37.
        EXPECT_NEAR (engine->gateGain.coef, timeConstantCoef (0.001, c.sampleRate), 1e-6);
        EXPECT_NEAR (engine->synthGate.coef, timeConstantCoef (0.004, c.sampleRate), 1e-6);
        EXPECT_NEAR (engine->fallbackBlend.coef, timeConstantCoef (0.008, c.sampleRate), 1e-6);
        EXPECT_NEAR (engine->levelSmoother.coef, timeConstantCoef (0.020, c.sampleRate), 1e-6);

        // Even at an absurd rate the chain stays finite on a loud note.
        marlek::test::PluckedString string (5.0, c.sampleRate, 0.9f);
        // The loop walks the vector that run returns by value, which stays alive for the whole
        // loop. The rendered string is a temporary that is gone by then, so run must not hand back
        // a reference into its input.
        for (float y : run (*engine, string.render (2000)))
            ASSERT_TRUE (std::isfinite (y));
    }
}

TEST (SynthEngine, PreparationStartsSettledAtTheDefaultNote)
{
    EngineSettings s;
    s.level = -24.0f;
    s.cutoff = 400.0f;
    auto engine = preparedEngine (s);

    // Exact equality is meant: the current value has to be set to the target, since a smoother
    // that merely approaches it would differ in the last digits.
    for (const Smoother* smoother : { &engine->bassSmoother, &engine->mixSmoother, &engine->squareSmoother,
                                      &engine->subSmoother, &engine->synthSmoother, &engine->waveSmoother,
                                      &engine->cutoffSmoother, &engine->resonanceSmoother, &engine->sweepSmoother,
                                      &engine->driveSmoother, &engine->levelSmoother, &engine->enabledSmoother,
                                      &engine->detuneSmoother, &engine->lfoDepthSmoother, &engine->filterOnSmoother })
        EXPECT_EQ (smoother->current, smoother->target);
    EXPECT_NEAR (engine->levelSmoother.current, 0.0631, 1e-4);
    // The cutoff smoother works on log2 of the frequency, so 400 Hz is held as about 8.64 and has
    // to be raised back with exp2.
    EXPECT_NEAR (std::exp2 (engine->cutoffSmoother.current), 400.0, 1e-2);

    // The gates and the fallback blend start at 0 even though the parameter smoothers start at
    // their targets. With no note played yet, the voices must begin silent.
    for (const Smoother* gate : { &engine->gateGain, &engine->synthGate, &engine->fallbackBlend })
        EXPECT_EQ (gate->current, 0.0f);

    EXPECT_NEAR (std::exp2 (engine->logPitch), 110.0, 1e-3);
    EXPECT_TRUE (engine->awaitingPitch);
    EXPECT_FALSE (engine->gateOpen);

    // The reset's retune already took one 30 % step from 300 Hz towards 250 Hz.
    EXPECT_NEAR (engine->prefilterCutoff, 285.0f, 1e-3f);
    // The step is 300 + 0.3 * (250 - 300) = 285. The filter must be designed from this stepped
    // value and not from the 250 Hz goal, whereas the sub's low-pass is expected at its no-pitch
    // 200 Hz straight away.
    Butterworth4 prefilter;
    designButterworth4 (prefilter, 285.0f, rate);
    EXPECT_FLOAT_EQ (engine->dividerPrefilter.stage1.a1, prefilter.stage1.a1);
    EXPECT_FLOAT_EQ (engine->dividerPrefilter.stage2.a1, prefilter.stage2.a1);
    SvfLowpass sub;
    sub.design (200.0f, 1.4144272f, rate);
    EXPECT_FLOAT_EQ (engine->subLowpass.a1, sub.a1);
    EXPECT_FLOAT_EQ (engine->subLowpass.a3, sub.a3);
}

TEST (SynthEngine, ParametersMapToGainsThresholdsAndTimeConstants)
{
    struct Case
    {
        const char* what;
        // Plain function pointers suffice because the lambdas capture nothing. Each case changes
        // one field of otherwise default settings and reads one resulting number as a float.
        void (*apply) (EngineSettings&);
        float (*read) (const SynthEngine&);
        double expected;
        double tolerance;
    };
    // Half a millisecond is the floor that both glide and attack share, about 0.9557 at this rate.
    // Glide 0 and attack 0.2 ms must both land on it.
    const double halfMsCoef = timeConstantCoef (0.0005, rate);
    // These cases sit at the ends of the travel or outside it, so they pin the limits as well as
    // the conversion: drive 1 gives 10^(30/20) = 31.6228, and phase 2.25 keeps its fraction 0.25.
    // A tolerance of 0.0 demands an exact result.
    const Case cases[] = {
        { "drive 0 is unity gain", [] (EngineSettings& s) { s.drive = 0.0f; }, [] (const SynthEngine& e) { return e.driveSmoother.target; }, 1.0, 1e-6 },
        { "drive 1 is +30 dB", [] (EngineSettings& s) { s.drive = 1.0f; }, [] (const SynthEngine& e) { return e.driveSmoother.target; }, 31.6228, 1e-3 },
        { "level -24 dB", [] (EngineSettings& s) { s.level = -24.0f; }, [] (const SynthEngine& e) { return e.levelSmoother.target; }, dbToGain (-24.0), 1e-5 },
        { "level +12 dB", [] (EngineSettings& s) { s.level = 12.0f; }, [] (const SynthEngine& e) { return e.levelSmoother.target; }, 3.98107, 1e-4 },
        { "gate -60 dB", [] (EngineSettings& s) { s.gate = -60.0f; }, [] (const SynthEngine& e) { return e.gateThreshold; }, 0.001, 1e-8 },
        { "gate -80 dB", [] (EngineSettings& s) { s.gate = -80.0f; }, [] (const SynthEngine& e) { return e.gateThreshold; }, 0.0001, 1e-9 },
        { "gate -30 dB", [] (EngineSettings& s) { s.gate = -30.0f; }, [] (const SynthEngine& e) { return e.gateThreshold; }, 0.0316228, 1e-6 },
        { "glide 0 still smooths over 0.5 ms", [] (EngineSettings& s) { s.glide = 0.0f; }, [] (const SynthEngine& e) { return e.glideCoef; }, halfMsCoef, 1e-6 },
        { "glide 100 ms", [] (EngineSettings& s) { s.glide = 100.0f; }, [] (const SynthEngine& e) { return e.glideCoef; }, timeConstantCoef (0.1, rate), 1e-6 },
        { "attack 0.2 ms is raised to 0.5 ms", [] (EngineSettings& s) { s.attack = 0.2f; }, [] (const SynthEngine& e) { return e.sweepFollower.attackCoef; }, halfMsCoef, 1e-6 },
        { "decay 0 releases at once", [] (EngineSettings& s) { s.decay = 0.0f; }, [] (const SynthEngine& e) { return e.sweepFollower.releaseCoef; }, 0.0, 0.0 },
        { "LFO rate above 50 Hz is 50 Hz", [] (EngineSettings& s) { s.lfoRate = 80.0f; }, [] (const SynthEngine& e) { return e.lfoIncrement * e.sampleRate; }, 50.0, 1e-3 },
        { "negative LFO rate stops the LFO", [] (EngineSettings& s) { s.lfoRate = -3.0f; }, [] (const SynthEngine& e) { return e.lfoIncrement; }, 0.0, 0.0 },
        { "LFO phase 2.25 is 0.25", [] (EngineSettings& s) { s.lfoPhase = 2.25f; }, [] (const SynthEngine& e) { return e.lfoPosition; }, 0.25, 1e-6 },
        { "filter mode 5 plays as high-pass", [] (EngineSettings& s) { s.filterMode = 5; }, [] (const SynthEngine& e) { return (float) e.ladder.mode; }, 2.0, 0.0 },
        { "mix above 1 is 1", [] (EngineSettings& s) { s.mix = 1.7f; }, [] (const SynthEngine& e) { return e.mixSmoother.target; }, 1.0, 0.0 },
        { "cutoff below 20 Hz is 20 Hz", [] (EngineSettings& s) { s.cutoff = 3.0f; }, [] (const SynthEngine& e) { return std::exp2 (e.cutoffSmoother.target); }, 20.0, 1e-3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto engine = preparedEngine (EngineSettings {});
        // The position is moved away from both the reset value 0 and the expected 0.25, so the
        // phase case can pass only if setParameters itself writes it.
        engine->lfoPosition = 0.6f;
        EngineSettings s;
        c.apply (s);
        // This is a second call on an engine that is already prepared. The smoothers may still be
        // on their way, which is why the cases read targets rather than current values.
        engine->setParameters (s);
        EXPECT_NEAR (c.read (*engine), c.expected, c.tolerance);
    }
}

TEST (SynthEngine, EveryParameterLawHoldsInsideItsTravelNotOnlyAtTheEnds)
{
    // At 0 and 1 a square law, a linear law and many others give the same
    // numbers; the factory presets sit in between. Each law is computed here
    // in double from its formula and checked at points inside the travel.
    struct Law
    {
        const char* what;
        void (*set) (EngineSettings&, float);
        // The engine is not const here because some laws can't be read from a field: the detune
        // law processes one sample first so that the oscillator increments are set, and the wave
        // law calls inputWave.
        double (*read) (SynthEngine&);
        double (*expected) (double value, double sampleRate);
        std::vector<float> points;
        // The tolerance is multiplied by the size of the expected value, so a point whose result
        // is 0 would demand an exact match. None of the points below gives 0; keep that in mind
        // when adding one.
        double relativeTolerance = 1e-5;
    };
    // The inner points separate laws that agree at the ends. Bass at 0.5 must give 0.25 where a
    // linear law would give 0.5, and with the scale factors square gives 0.1125, sub 0.375 and
    // synth 0.2125.
    const Law laws[] = {
        { "bass gain is bass squared", [] (EngineSettings& s, float v) { s.bass = v; },
          [] (SynthEngine& e) { return (double) e.bassSmoother.target; }, [] (double v, double) { return v * v; }, { 0.25f, 0.5f, 0.8f } },
        { "square gain is 0.45 square squared", [] (EngineSettings& s, float v) { s.square = v; },
          [] (SynthEngine& e) { return (double) e.squareSmoother.target; }, [] (double v, double) { return 0.45 * v * v; }, { 0.25f, 0.5f, 0.8f } },
        { "sub gain is 1.5 sub squared", [] (EngineSettings& s, float v) { s.sub = v; },
          [] (SynthEngine& e) { return (double) e.subSmoother.target; }, [] (double v, double) { return 1.5 * v * v; }, { 0.25f, 0.5f, 0.8f } },
        { "synth gain is 0.85 synth squared", [] (EngineSettings& s, float v) { s.synth = v; },
          [] (SynthEngine& e) { return (double) e.synthSmoother.target; }, [] (double v, double) { return 0.85 * v * v; }, { 0.25f, 0.5f, 0.8f } },
        { "mix is its own share", [] (EngineSettings& s, float v) { s.mix = v; },
          [] (SynthEngine& e) { return (double) e.mixSmoother.target; }, [] (double v, double) { return v; }, { 0.25f, 0.5f, 0.8f } },
        { "wave is taken as it is", [] (EngineSettings& s, float v) { s.wave = v; },
          [] (SynthEngine& e) { return (double) e.waveSmoother.target; }, [] (double v, double) { return v; }, { 0.25f, 0.5f, 0.8f } },
        { "resonance is taken as it is", [] (EngineSettings& s, float v) { s.resonance = v; },
          [] (SynthEngine& e) { return (double) e.resonanceSmoother.target; }, [] (double v, double) { return v; }, { 0.25f, 0.5f, 0.8f } },
        { "sweep is taken as it is", [] (EngineSettings& s, float v) { s.sweep = v; },
          [] (SynthEngine& e) { return (double) e.sweepSmoother.target; }, [] (double v, double) { return v; }, { -0.6f, 0.25f, 0.8f } },
        { "detune is taken as it is", [] (EngineSettings& s, float v) { s.detune = v; },
          [] (SynthEngine& e) { return (double) e.detuneSmoother.target; }, [] (double v, double) { return v; }, { 0.25f, 0.5f, 0.8f } },
        { "detune sets the oscillators 40 cents times detune apart", [] (EngineSettings& s, float v) { s.detune = v; },
          [] (SynthEngine& e) { e.processSample (0.0f); return 1200.0 * std::log2 ((double) e.oscUp.increment / e.oscDown.increment); },
          [] (double v, double) { return 40.0 * v; }, { 0.25f, 0.5f, 0.8f }, 1e-3 },
        { "the string-derived wave turns to its hard form with the square of 3 wave", [] (EngineSettings& s, float v) { s.wave = v; },
          [] (SynthEngine& e)
          {
              DividerOutputs voices;
              voices.squareOut = 1.0f;
              return (double) e.inputWave (0.3f, 0.6f, e.waveSmoother.target, voices);
          },
          [] (double v, double)
          {
              // With a sample of 0.3 on an envelope of 0.6, the soft form is about 0.5 and the
              // hard form is 1. Wave 0.25 gives shape 0.75^2 = 0.5625 and so 0.5 + 0.5625 * 0.5 =
              // 0.78. From wave 1/3 upwards the shape is capped at 1, so 0.8 gives the hard form.
              const double soft = 0.3 / (0.6 + 1e-6), shape = std::pow (std::min (1.0, 3.0 * v), 2.0);
              return soft + shape * (1.0 - soft);
          },
          { 0.1f, 0.25f, 0.8f } },
        { "LFO depth is taken as it is", [] (EngineSettings& s, float v) { s.lfoDepth = v; },
          [] (SynthEngine& e) { return (double) e.lfoDepthSmoother.target; }, [] (double v, double) { return v; }, { 0.25f, 0.5f, 0.8f } },
        { "drive is 0 to 30 dB of gain", [] (EngineSettings& s, float v) { s.drive = v; },
          [] (SynthEngine& e) { return (double) e.driveSmoother.target; }, [] (double v, double) { return std::pow (10.0, 30.0 * v / 20.0); }, { 0.25f, 0.5f, 0.8f } },
        { "level is decibels", [] (EngineSettings& s, float v) { s.level = v; },
          [] (SynthEngine& e) { return (double) e.levelSmoother.target; }, [] (double v, double) { return dbToGain (v); }, { -12.0f, -3.7f, 6.0f } },
        { "gate threshold is decibels", [] (EngineSettings& s, float v) { s.gate = v; },
          [] (SynthEngine& e) { return (double) e.gateThreshold; }, [] (double v, double) { return dbToGain (v); }, { -70.0f, -55.0f, -40.0f } },
        { "cutoff is followed in octaves", [] (EngineSettings& s, float v) { s.cutoff = v; },
          [] (SynthEngine& e) { return (double) e.cutoffSmoother.target; }, [] (double v, double) { return std::log2 (v); }, { 160.0f, 600.0f, 2500.0f } },
        { "LFO rate is cycles per sample", [] (EngineSettings& s, float v) { s.lfoRate = v; },
          [] (SynthEngine& e) { return (double) e.lfoIncrement; }, [] (double v, double fs) { return v / fs; }, { 0.3f, 4.0f, 15.0f } },
        { "LFO phase is imposed modulo 1", [] (EngineSettings& s, float v) { s.lfoPhase = v; },
          [] (SynthEngine& e) { return (double) e.lfoPosition; }, [] (double v, double) { return v - std::floor (v); }, { 0.25f, 0.5f, 0.8f, 1.75f } },
        { "attack is the sweep envelope's rise time", [] (EngineSettings& s, float v) { s.attack = v; },
          [] (SynthEngine& e) { return (double) e.sweepFollower.attackCoef; },
          [] (double v, double fs) { return std::exp (-1.0 / (v * 0.001 * fs)); }, { 1.5f, 20.0f, 90.0f } },
        { "decay is the sweep envelope's fall time", [] (EngineSettings& s, float v) { s.decay = v; },
          [] (SynthEngine& e) { return (double) e.sweepFollower.releaseCoef; },
          [] (double v, double fs) { return std::exp (-1.0 / (v * 0.001 * fs)); }, { 60.0f, 250.0f, 900.0f } },
        { "glide is the note's time constant", [] (EngineSettings& s, float v) { s.glide = v; },
          [] (SynthEngine& e) { return (double) e.glideCoef; },
          [] (double v, double fs) { return std::exp (-1.0 / (v * 0.001 * fs)); }, { 5.3f, 45.0f, 300.0f } },
        { "band-pass is the ladder's middle mode", [] (EngineSettings& s, float v) { s.filterMode = (int) v; },
          [] (SynthEngine& e) { return (double) e.ladder.mode; }, [] (double v, double) { return v; }, { 1.0f } },
    };

    for (const auto& law : laws)
    {
        for (const float point : law.points)
        {
            SCOPED_TRACE (testing::Message() << law.what << ", at " << point);
            // Fresh settings and a fresh engine for each point keep one law's value from leaking
            // into the next reading.
            EngineSettings s;
            law.set (s, point);
            auto engine = preparedEngine (s);
            engine->setParameters (s); // the reset of the preparation moved the LFO back to 0
            const double expected = law.expected (point, rate);
            EXPECT_NEAR (law.read (*engine), expected, law.relativeTolerance * std::fabs (expected));
        }
    }
}

TEST (SynthEngine, FreeRunningLfoKeepsItsPosition)
{
    auto engine = preparedEngine (EngineSettings {});
    engine->lfoPosition = 0.6f;
    EngineSettings s;
    // A negative phase means that the LFO runs freely. Wrapping -0.5 modulo 1 would move the
    // position to 0.5, so the unchanged 0.6 shows that the value was not imposed.
    s.lfoPhase = -0.5f;
    engine->setParameters (s);
    EXPECT_EQ (engine->lfoPosition, 0.6f);
}

TEST (SynthEngine, TrackingFiltersSettleAroundTheTrackedNote)
{
    struct Case { bool hasPitch; float pitchHz; float prefilterHz; float subHz; };
    // Without a pitch the cutoffs rest at 250 and 200 Hz. With one they follow it at 1.5 and 0.9
    // times: 41.2 Hz gives 61.8 and 37.08. At 600 Hz those products would be 900 and 540, so the
    // last case shows the upper limits of 700 and 500.
    const Case cases[] = { { false, 0.0f, 250.0f, 200.0f }, { true, 41.2f, 61.8f, 37.08f }, { true, 600.0f, 700.0f, 500.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pitchHz);
        auto engine = preparedEngine (EngineSettings {});
        // The tracker's result is written by hand, so the retuning can be tested without audio and
        // without waiting for an estimate.
        engine->tracker.hasPitch = c.hasPitch;
        engine->tracker.pitchHz = c.pitchHz;

        engine->retuneTrackingFilters();
        // Preparation leaves the cutoff at 285 Hz, and one call covers 30 % of the remaining
        // distance. For the 61.8 Hz goal the first step is 0.3 * (61.8 - 285) = -66.96 Hz.
        const float firstStep = engine->prefilterCutoff - 285.0f;
        EXPECT_NEAR (firstStep, 0.3f * (c.prefilterHz - 285.0f), 1e-3f);

        // After 200 further steps 0.7^200 of the distance is left, about 1e-31, so nothing but
        // float rounding separates the cutoff from its goal.
        for (int i = 0; i < 200; ++i)
            engine->retuneTrackingFilters();
        EXPECT_NEAR (engine->prefilterCutoff, c.prefilterHz, 1e-3f);

        Butterworth4 prefilter;
        designButterworth4 (prefilter, c.prefilterHz, rate);
        EXPECT_NEAR (engine->dividerPrefilter.stage1.a2, prefilter.stage1.a2, 1e-6f);
        SvfLowpass sub;
        sub.design (c.subHz, 1.4144272f, rate);
        EXPECT_NEAR (engine->subLowpass.a2, sub.a2, 1e-6f);
    }
}

TEST (SynthEngine, SwitchedOffItPassesTheInputUnchanged)
{
    EngineSettings s;
    // These settings would make any leftover of the wet path obvious: full square and sub, +30 dB
    // into the drive, +12 dB of level, and a mix that also scales the dry signal.
    s.square = 1.0f;
    s.sub = 1.0f;
    s.drive = 1.0f;
    s.level = 12.0f;
    s.mix = 0.5f;
    auto engine = preparedEngine (s);

    marlek::test::PluckedString string (82.4, rate, 0.6f, 0.4);
    // A tenth of a second is played with the engine on, so that a note is sounding when the switch
    // goes off. The gate checks at the end rely on this.
    run (*engine, string.render (4410));
    s.enabled = false;
    engine->setParameters (s);

    // The 20 ms crossfade has long died out after a second.
    run (*engine, string.render (44100));
    const auto input = string.render (4096);
    const auto output = run (*engine, input);
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (output[i], input[i], 1e-9f) << "sample " << i;

    // The engine kept running while off, so switching on needs no new onset.
    EXPECT_TRUE (engine->gateOpen);
    EXPECT_FALSE (engine->awaitingPitch);
}

TEST (SynthEngine, MixIsAnEqualPowerCrossfadeWithTheLevelOnBoth)
{
    // A quiet 440 Hz tone under a -30 dB gate: only the clean bass sounds, so
    // the wet signal is nearly the input.
    const auto input = sine (440.0, 0.01f, 8820);
    // About 1.995, clearly different from 1, so a level applied to just one side of the crossfade
    // would show up.
    const double level = dbToGain (6.0);
    std::vector<float> outputs[3];
    const float mixes[3] = { 0.0f, 0.5f, 1.0f };
    for (int i = 0; i < 3; ++i)
    {
        auto s = cleanBassSettings();
        // The threshold is 0.0316 and the tone peaks at 0.01, so the gate can't open.
        s.gate = -30.0f;
        s.level = 6.0f;
        s.mix = mixes[i];
        auto engine = preparedEngine (s);
        outputs[i] = run (*engine, input);
    }

    for (size_t n = 0; n < input.size(); ++n)
    {
        ASSERT_NEAR (outputs[0][n], level * input[n], 1e-7) << "dry only, sample " << n;
        // At half mix both sides are scaled by sqrt (0.5) = 0.7071, whose squares add up to 1. The
        // three engines saw the same input from the same start, so the half-mix output can be
        // rebuilt sample by sample from the other two.
        ASSERT_NEAR (outputs[1][n], std::sqrt (0.5) * (outputs[0][n] + outputs[2][n]), 1e-6) << "half, sample " << n;
    }
    // The wet path runs through high-pass filters that shift the phase, so it is compared by
    // loudness and not by sample. The first 4410 samples, 0.1 s, are left out for settling.
    EXPECT_NEAR (rms (outputs[2], 4410) / rms (input, 4410), level, 0.03 * level);
}

TEST (SynthEngine, ClosedGateSilencesTheVoicesButNotTheCleanBass)
{
    struct Case { const char* what; float bass; float voices; double expectedRatio; double tolerance; };
    const Case cases[] = {
        { "clean bass alone", 1.0f, 0.0f, 1.0, 0.03 },
        { "voices alone stay silent", 0.0f, 1.0f, 0.0, 1e-3 },
        { "clean bass with every voice up", 1.0f, 1.0f, 1.0, 0.03 },
    };
    const auto input = sine (440.0, 0.01f, 22050);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto s = cleanBassSettings();
        s.gate = -30.0f;
        s.bass = c.bass;
        s.square = s.sub = s.synth = c.voices;
        auto engine = preparedEngine (s);

        std::vector<float> output;
        // Short blocks allow the gate and the lamp to be checked all along the tone and not just
        // at its end. 22050 samples make 344 blocks of 64 and a last one of 34, which the min
        // below cuts to size.
        for (size_t start = 0; start < input.size(); start += 64)
        {
            const size_t end = std::min (start + 64, input.size());
            std::vector<float> block (input.begin() + (long) start, input.begin() + (long) end);
            const auto out = run (*engine, block);
            output.insert (output.end(), out.begin(), out.end());
            ASSERT_FALSE (engine->gateOpen);
            ASSERT_FALSE (engine->gateLedOn.load());
        }
        EXPECT_NEAR (rms (output, 4410) / rms (input, 4410), c.expectedRatio, c.tolerance);
    }
}

TEST (SynthEngine, PluckOpensTheGateAndTheFallbackHandsOverToTheTrackedNote)
{
    EngineSettings s;
    s.glide = 400.0f; // a glide into the first note would be plain to see
    auto engine = preparedEngine (s);
    const auto silence = std::vector<float> (500, 0.0f);
    run (*engine, silence);

    marlek::test::PluckedString string (110.0, rate, 0.5f);
    int onsetSample = -1, trackedSample = -1;
    // The search lasts 0.2 s at most and stops on the first tracked sample. If no pitch is found,
    // trackedSample stays -1 and the assertion after the loop fails.
    for (int n = 0; n < 8820 && trackedSample < 0; ++n)
    {
        // The follower is read before the sample is processed, so the checks below can show that
        // the gate opened on the very sample that carried the envelope over the threshold.
        const float followerBefore = engine->gateFollower.env;
        engine->processSample (string.next());
        if (onsetSample < 0 && engine->gateOpen)
        {
            onsetSample = n;
            EXPECT_LE (followerBefore, engine->gateThreshold);
            EXPECT_GT (engine->gateFollower.env, engine->gateThreshold);
        }
        // The check starts on the onset sample itself. A blend fading in with its 8 ms constant
        // would be near 0 there, so the exact 1 requires the fallback to be switched in at once.
        if (onsetSample >= 0 && ! engine->tracker.hasPitch)
        {
            // Until the first estimate the synth voice is the input-derived wave.
            ASSERT_EQ (engine->fallbackBlend.current, 1.0f) << "sample " << n;
            ASSERT_TRUE (engine->awaitingPitch);
        }
        if (engine->tracker.hasPitch)
        {
            trackedSample = n;
            EXPECT_FALSE (engine->awaitingPitch);
            // With a 400 ms glide one smoothed step covers about 1/17640 of the distance. Exact
            // equality therefore asks for the pitch to be taken over directly on the first
            // estimate.
            EXPECT_EQ (engine->logPitch, std::log2 (engine->tracker.pitchHz)) << "no glide into a new note";
            EXPECT_NEAR (engine->tracker.pitchHz, 110.0f, 2.0f);
            EXPECT_LT (engine->fallbackBlend.current, 1.0f);
        }
    }
    ASSERT_GE (onsetSample, 0);
    ASSERT_GT (trackedSample, onsetSample);
    EXPECT_LT (onsetSample, (int) (0.002 * rate)) << "the gate opens within the pluck's attack";

    // Five 8 ms time constants later the oscillators have taken over.
    for (int n = 0; n < (int) (0.040 * rate); ++n)
        engine->processSample (string.next());
    // Five time constants leave exp (-5) = 0.0067 of the blend, just under the limit.
    EXPECT_LT (engine->fallbackBlend.current, 0.01f);
}

TEST (SynthEngine, ReattackRetracksWithoutTheFallbackAndGlidesToTheNewNote)
{
    EngineSettings s;
    s.glide = 60.0f;
    auto engine = preparedEngine (s);
    marlek::test::PluckedString string (110.0, rate, 0.5f);
    for (int n = 0; n < (int) (0.5 * rate); ++n)
        engine->processSample (string.next());
    ASSERT_TRUE (engine->tracker.hasPitch);
    ASSERT_NEAR (std::exp2 (engine->logPitch), 110.0, 2.0);

    // Pluck D3 over the ringing A2.
    const double newNoteHz = 146.83;
    // The frequency has to be changed before the pluck, so that the new attack already belongs to
    // the new note.
    string.frequencyHz = newNoteHz;
    string.pluck();
    // The expected order is that the tracker drops its pitch and later reports a new one. Two
    // flags keep the old estimate, still valid just after the pluck, from being taken for the new
    // one.
    bool restarted = false, retracked = false;
    for (int n = 0; n < (int) (0.3 * rate) && ! retracked; ++n)
    {
        engine->processSample (string.next());
        ASSERT_TRUE (engine->gateOpen) << "a re-attack is no new onset";
        ASSERT_FALSE (engine->awaitingPitch);
        ASSERT_LT (engine->fallbackBlend.current, 1e-3f) << "the fallback wave stays away";
        if (! engine->tracker.hasPitch)
        {
            if (! restarted)
            {
                // Just the first sample without a pitch is held to the 10 ms limit, 441 samples;
                // the later ones are part of the same search.
                EXPECT_LT (n, (int) (0.010 * rate)) << "the restart follows the pluck";
            }
            restarted = true;
            ASSERT_NEAR (std::exp2 (engine->logPitch), 110.0, 2.0) << "the old note holds until the new estimate";
        }
        else if (restarted)
        {
            retracked = true;
            EXPECT_NEAR (engine->tracker.pitchHz, newNoteHz, 3.0);
            // From 110 to 146.83 Hz is 0.417 octaves. One step of a 60 ms glide covers about
            // 1/2646 of that, so more than 0.3 must still be ahead when the new estimate arrives.
            EXPECT_GT (std::log2 (newNoteHz) - engine->logPitch, 0.3) << "no jump: it glides";
        }
    }
    ASSERT_TRUE (restarted);
    ASSERT_TRUE (retracked);

    for (int n = 0; n < (int) (0.4 * rate); ++n)
        engine->processSample (string.next());
    // After 0.4 s, nearly seven time constants, about 0.0005 octaves of the glide remain. The rest
    // of the tolerance is for the tracker's own error.
    EXPECT_NEAR (engine->logPitch, std::log2 (newNoteHz), 0.02);
}

TEST (SynthEngine, NoteLampFollowsTheSynthGateAtBlockEnds)
{
    constexpr int blockSize = 32;
    auto s = EngineSettings {};
    // Two engines with equal settings get the same input, one in blocks and one sample by sample.
    // The test relies on both ways of processing giving the same state.
    auto blockwise = preparedEngine (s);
    auto reference = preparedEngine (s);

    marlek::test::PluckedString string (110.0, rate, 0.5f);
    std::vector<float> input (1000, 0.0f);
    const auto note = string.render ((int) (0.3 * rate));
    input.insert (input.end(), note.begin(), note.end());
    input.resize (input.size() + (size_t) (0.3 * rate), 0.0f);
    // Trimming to whole blocks lets the block loop below reach the last sample without a partial
    // block.
    input.resize (input.size() / blockSize * blockSize);

    // The same engine sample by sample shows where the gate and the synth gate switch.
    int onset = -1, halfOpen = -1, close = -1;
    for (int n = 0; n < (int) input.size(); ++n)
    {
        reference->processSample (input[(size_t) n]);
        if (onset < 0 && reference->gateOpen)
            onset = n;
        if (halfOpen < 0 && reference->synthGate.current > 0.5f)
            halfOpen = n;
        // The first closed sample after the onset is taken; the silence before the note has a
        // closed gate too and must not count.
        if (onset >= 0 && close < 0 && ! reference->gateOpen)
            close = n;
    }
    ASSERT_GE (onset, 0);
    ASSERT_GT (close, halfOpen);
    // A 4 ms one-pole passes half way after 4 ms * ln 2.
    EXPECT_NEAR ((halfOpen - onset) / rate, 0.004 * std::log (2.0), 0.0001);

    for (int b = 0; b < (int) input.size() / blockSize; ++b)
    {
        std::vector<float> out (blockSize);
        blockwise->processBlock (input.data() + b * blockSize, out.data(), blockSize);
        const int lastSample = b * blockSize + blockSize - 1;
        // The lamp shows the state at the block's last sample. It lights once the synth gate has
        // passed one half, about 2.8 ms or 122 samples after the onset, but goes out with the gate
        // itself and does not wait for the synth gate to fade.
        const bool expectedOn = lastSample >= halfOpen && lastSample < close;
        ASSERT_EQ (blockwise->gateLedOn.load(), expectedOn) << "block " << b;
    }
}

TEST (SynthEngine, SubJoinsAfterTheFilterInBandAndHighPass)
{
    struct Case { const char* what; bool filterOn; int mode; float cutoffHz; };
    // The first case is the reference for the ratios below, so the order matters. The 8 kHz
    // high-pass and band-pass lie far above an 82.4 Hz note and would nearly remove the sub if it
    // went through them.
    const Case cases[] = {
        { "filter off", false, 0, 1000.0f },
        { "high-pass at 8 kHz", true, 2, 8000.0f },
        { "band-pass at 8 kHz", true, 1, 8000.0f },
        { "low-pass at 20 Hz", true, 0, 20.0f },
    };
    const auto input = sine (82.4, 0.3f, (int) (1.5 * rate));

    double results[4] {};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (cases[i].what);
        EngineSettings s;
        s.bass = s.square = s.synth = 0.0f;
        s.sub = 1.0f;
        s.sweep = 0.0f;
        s.resonance = 0.0f;
        s.drive = 0.0f;
        s.mix = 1.0f;
        s.filterOn = cases[i].filterOn;
        s.filterMode = cases[i].mode;
        s.cutoff = cases[i].cutoffHz;
        auto engine = preparedEngine (s);
        // The first second is skipped and the last half second measured, which leaves time for the
        // pitch to be tracked and the filters to follow it.
        results[i] = rms (run (*engine, input), (size_t) rate);
    }
    // An absolute floor on the reference keeps the ratios from being formed against silence.
    ASSERT_GT (results[0], 0.05) << "the sub sounds";
    EXPECT_GT (results[1] / results[0], 0.8);
    EXPECT_GT (results[2] / results[0], 0.8);
    EXPECT_LT (results[3] / results[0], 0.2) << "the low-pass runs the sub through the ladder";
}

TEST (SynthEngine, FullDetuneSetsTheOscillatorsFortyCentsApartAndKeepsTheLoudness)
{
    const auto input = sine (110.0, 0.3f, (int) (1.5 * rate));
    double loudness[2] {};
    for (int i = 0; i < 2; ++i)
    {
        EngineSettings s;
        s.bass = s.square = s.sub = 0.0f;
        s.synth = 1.0f;
        s.wave = 1.0f / 3.0f;
        s.detune = (float) i;
        s.filterOn = false;
        s.drive = 0.0f;
        s.mix = 1.0f;
        auto engine = preparedEngine (s);
        // At full detune the two oscillators beat at about 2.5 Hz, so a full second is measured to
        // average over more than two beats.
        loudness[i] = rms (run (*engine, input), (size_t) (0.5 * rate));

        const double cents = 1200.0 * std::log2 (engine->oscUp.increment / engine->oscDown.increment);
        EXPECT_NEAR (cents, 40.0 * i, 0.05);
        // The detune is symmetrical in cents, so the centre is the geometric mean. Twenty cents
        // either way from 110 Hz gives about 111.28 and 108.74 Hz, whose product has 110 as its
        // root.
        const double centreHz = std::sqrt ((double) engine->oscUp.increment * engine->oscDown.increment) * rate;
        EXPECT_NEAR (centreHz, 110.0, 2.0);
    }
    // Two beating saws at 0.7 each carry about the power of one full saw;
    // a plain half-sum would lose 3 dB.
    EXPECT_NEAR (loudness[1] / loudness[0], std::sqrt (2.0) * 0.7, 0.06);
}

TEST (SynthEngine, FallbackWaveFollowsTheOctaveSetting)
{
    struct Case { int octave; float wave; int expectedRisesPerSecond; };
    // Each octave doubles or halves the 100 rises per second, so -2 leaves 25. The cases include
    // small and full wave values, because both the soft and the hard form have to follow the
    // setting.
    const Case cases[] = { { 0, 0.0f, 100 }, { 0, 1.0f, 100 }, { 1, 0.0f, 200 }, { 1, 1.0f, 200 },
                           { -1, 1.0f, 50 }, { -1, 0.1f, 50 }, { -2, 1.0f, 25 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "octave " << c.octave << " wave " << c.wave);
        EngineSettings s;
        s.octave = c.octave;
        auto engine = preparedEngine (s);

        // A 100 Hz string signal at unit envelope, with its own divider.
        OctaveDivider divider;
        // The extra sample closes the last interval, so that the count spans one full second.
        const auto pre = sine (100.0, 1.0f, (int) rate + 1);
        int rises = 0;
        float previous = 0.0f;
        for (size_t n = 0; n < pre.size(); ++n)
        {
            const auto voices = divider.process (pre[n], 0.15f, true, 0, 0);
            // The engine never processes audio in this test. It supplies the octave setting, while
            // the divider's voices and the envelope of 1 come from outside.
            const float y = engine->inputWave (pre[n], 1.0f, c.wave, voices);
            // A rise is a step from zero or below to above zero. The first sample is left out
            // because there is no earlier output to compare it with.
            if (n > 0 && previous <= 0.0f && y > 0.0f)
                ++rises;
            previous = y;
        }
        EXPECT_NEAR (rises, c.expectedRisesPerSecond, 1);
    }
}

namespace
{
// The gain must be above 0; at 0 the result is minus infinity.
double toDb (double gain) { return 20.0 * std::log10 (gain); }

// The cutoff the ladder was last tuned to, from its one-pole coefficient
// g = G / (1 + G) with G = tan (pi fc / fs).
double ladderCutoffHz (const SynthEngine& engine)
{
    // Solving for G gives g / (1 - g), and the arctangent then undoes the tan. At 44100 Hz a
    // cutoff of 1000 Hz has G = 0.07136 and g = 0.0666, and 0.0666 / 0.9334 leads back to G. The
    // coefficient must be below 1.
    const double g = engine.ladder.g;
    return std::atan (g / (1.0 - g)) * engine.sampleRate / pi;
}

// RMS of tanh (drive * amplitude * sin) / sqrt (drive) over one period, by
// direct summation in double: the drive stage's law for a steady sine.
double drivenSineRms (double amplitude, double driveGain)
{
    constexpr int steps = 100000;
    double sum = 0.0;
    for (int i = 0; i < steps; ++i)
    {
        // The half step samples the middle of each slice. For small signals tanh is nearly linear
        // and the result grows with sqrt (driveGain); for large ones it can't exceed 1 / sqrt
        // (driveGain), which is 0.178 at full drive.
        const double y = std::tanh (driveGain * amplitude * std::sin (2.0 * pi * (i + 0.5) / steps)) / std::sqrt (driveGain);
        sum += y * y;
    }
    return std::sqrt (sum / steps);
}
} // namespace

TEST (SynthEngine, DriveLiftsQuietPlayingByHalfItsDecibelsAndHoldsLoudPlayingDown)
{
    // 0..30 dB into the tanh, half of it taken off after: quiet playing comes
    // out louder by drive * 15 dB, loud playing is limited and comes out quieter.
    struct Case { float drive; float amplitude; double tolerance; };
    const Case cases[] = { { 0.0f, 0.002f, 0.01 }, { 0.5f, 0.002f, 0.01 }, { 1.0f, 0.002f, 0.01 },
                           { 0.0f, 0.8f, 0.01 }, { 0.5f, 0.8f, 0.02 }, { 1.0f, 0.8f, 0.02 } };
    const double frequencyHz = 980.0; // far above the 25 Hz and 15 Hz high-passes

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "drive " << c.drive << ", amplitude " << c.amplitude);
        auto s = cleanBassSettings();
        s.drive = c.drive;
        auto engine = preparedEngine (s);
        const auto input = sine (frequencyHz, c.amplitude, (int) (0.6 * rate));
        const auto output = run (*engine, input);

        // A 980 Hz period is exactly 45 samples, so the skipped 4410 samples are 98 periods and
        // the measured half second is 490. No partial period biases the RMS.
        const size_t settled = (size_t) (0.1 * rate);
        const double driveGain = std::pow (10.0, c.drive * 1.5);
        const double expected = drivenSineRms (c.amplitude, driveGain);
        const double actual = rms (output, settled);
        EXPECT_NEAR (actual / expected, 1.0, c.tolerance);
        if (c.amplitude < 0.01f)
        {
            // This compares the output with the input and not with the formula, so it tests the
            // decibel claim by itself: drive 0.5 puts 15 dB in and takes 7.5 dB off, which leaves
            // +7.5 dB.
            EXPECT_NEAR (toDb (actual / rms (input, settled)), c.drive * 15.0, 0.1);
        }
    }
}

TEST (SynthEngine, SweepOpensTheCutoffWithPlayingStrength)
{
    // A loud held note sets the sweep's peak; playing on at a fraction r of
    // that strength moves the cutoff by sweep * 5 octaves * e^1.5, where e is
    // the envelope over the peak. The peak follower forgets with 3 s, so after
    // the quiet phase it has fallen by exp (-0.6 / 3) towards the quiet level.
    struct Case { float sweep; double strength; };
    // At full strength the sweep is 4.5 octaves, taking 500 Hz to about 11.3 kHz or, when
    // negative, down to about 22 Hz.
    const Case cases[] = { { 0.9f, 1.0 }, { 0.9f, 0.5 }, { 0.9f, 0.25 }, { -0.9f, 1.0 }, { -0.9f, 0.5 }, { -0.9f, 0.25 } };
    const double cutoffHz = 500.0, loudAmplitude = 0.3, quietSeconds = 0.6;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "sweep " << c.sweep << ", strength " << c.strength);
        EngineSettings s;
        s.cutoff = (float) cutoffHz;
        s.sweep = c.sweep;
        s.resonance = 0.0f;
        s.lfoDepth = 0.0f;
        s.attack = 0.5f;
        // The quiet phase lasts six of these decays, so the sweep envelope has come down to the
        // new level when the cutoff is read.
        s.decay = 100.0f;
        auto engine = preparedEngine (s);

        run (*engine, sine (980.0, (float) loudAmplitude, (int) (0.4 * rate)));
        // The loud tone ends after 392 whole periods, so this one, starting at phase zero,
        // continues it without a click that could disturb the envelope.
        run (*engine, sine (980.0, (float) (c.strength * loudAmplitude), (int) (quietSeconds * rate)));

        const double peakShare = std::exp (-quietSeconds / 3.0);
        // The loud amplitude cancels out. For strength 0.5 the peak share is 0.8187, so e = 0.5 /
        // (0.5 + 0.5 * 0.8187) = 0.55 and e^1.5 = 0.408; with sweep 0.9 that makes 1.83 octaves,
        // about 1784 Hz.
        const double e = c.strength / (c.strength + (1.0 - c.strength) * peakShare);
        const double expectedOctaves = c.sweep * 5.0 * std::pow (e, 1.5);
        EXPECT_NEAR (std::log2 (ladderCutoffHz (*engine) / cutoffHz), expectedOctaves, 0.06);
    }
}

TEST (SynthEngine, LfoMovesTheCutoffUpToThreeOctavesEitherWayAtItsRate)
{
    struct Case { float depth; float rateHz; };
    const Case cases[] = { { 1.0f, 4.0f }, { 0.5f, 7.5f }, { 1.0f, 0.7f } };
    const double cutoffHz = 1000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "depth " << c.depth << ", rate " << c.rateHz);
        EngineSettings s;
        s.cutoff = (float) cutoffHz;
        s.sweep = 0.0f;
        s.lfoDepth = c.depth;
        s.lfoRate = c.rateHz;
        auto engine = preparedEngine (s);

        // Retuned every 8 samples: allow for 8 samples of the LFO's movement.
        const double tolerance = 0.004 + 8.0 * 3.0 * c.depth * 2.0 * pi * c.rateHz / rate;
        double worst = 0.0;
        for (int n = 0; n < (int) rate; ++n)
        {
            engine->processSample (0.0f);
            // Preparation puts the LFO at position 0, so sample n has a known phase. With silent
            // input and no sweep the LFO is the sole thing moving the cutoff.
            const double expected = 3.0 * c.depth * std::sin (2.0 * pi * c.rateHz * n / rate);
            worst = std::max (worst, std::fabs (std::log2 (ladderCutoffHz (*engine) / cutoffHz) - expected));
        }
        EXPECT_LT (worst, tolerance);
    }
}

TEST (SynthEngine, GateOpensAtItsThresholdAndClosesAtHalfOfIt)
{
    // A 500 Hz tone swelling at 40 dB/s from a quarter of the threshold to
    // twice it, then fading back at the same rate.
    const double slopeDbPerSecond = 40.0, toneHz = 500.0;
    for (const float gateDb : { -70.0f, -50.0f, -30.0f })
    {
        SCOPED_TRACE (testing::Message() << "gate " << gateDb << " dB");
        EngineSettings s;
        s.gate = gateDb;
        auto engine = preparedEngine (s);
        const double threshold = dbToGain (gateDb);

        // From a quarter of the threshold to twice it is a factor of 8, or 18.06 dB, which takes
        // about 0.45 s at this slope.
        const double rampSeconds = toDb (8.0) / slopeDbPerSecond;
        const int rampSamples = (int) (rampSeconds * rate), holdSamples = (int) (0.1 * rate);
        const auto amplitudeAt = [&] (int n)
        {
            // Three sections: rise, a hold of 0.1 s at the top, and fall. Working in decibels
            // makes both ramps exponential in amplitude, so the level passes each threshold
            // setting at the same relative speed.
            const double db = n < rampSamples ? n / rate * slopeDbPerSecond
                            : n < rampSamples + holdSamples ? toDb (8.0)
                            : toDb (8.0) - (n - rampSamples - holdSamples) / rate * slopeDbPerSecond;
            return 0.25 * threshold * dbToGain (db);
        };

        int switches = 0;
        double openedAt = 0.0, closedAt = 0.0;
        for (int n = 0; n < 2 * rampSamples + holdSamples; ++n)
        {
            // State and follower are saved before the sample, so that a switch can be matched with
            // the crossing that caused it.
            const bool wasOpen = engine->gateOpen;
            const float followerBefore = engine->gateFollower.env;
            engine->processSample ((float) (amplitudeAt (n) * std::sin (2.0 * pi * toneHz * n / rate)));
            if (engine->gateOpen == wasOpen)
                continue;
            ++switches;
            const float follower = engine->gateFollower.env;
            if (engine->gateOpen)
            {
                openedAt = amplitudeAt (n);
                // The engine holds its threshold as a float and the test holds it in double. The
                // margin of one part in a million absorbs that rounding.
                EXPECT_LE (followerBefore, threshold * 1.000001);
                EXPECT_GT (follower, threshold * 0.999999);
            }
            else
            {
                closedAt = amplitudeAt (n);
                // Closing is judged at half the threshold. For -50 dB the gate opens at 0.00316
                // and closes at 0.00158, and this gap keeps the ripple of the follower from
                // toggling it.
                EXPECT_GE (followerBefore, 0.5 * threshold * 0.999999);
                EXPECT_LT (follower, 0.5 * threshold * 1.000001);
            }
        }
        EXPECT_EQ (switches, 2) << "one opening, one closing, no chatter";
        EXPECT_NEAR (openedAt / threshold, 1.0, 0.1);
        // A ratio of the two amplitudes is used because a constant error in how the follower reads
        // a sine cancels out, which allows a tighter limit than for the opening level alone.
        EXPECT_NEAR (closedAt / openedAt, 0.5, 0.04);
    }
}

TEST (SynthEngine, DividerFollowsTheFundamentalThroughAStrongSecondHarmonicAndNoise)
{
    // A held 110 Hz note with a second harmonic so strong that even after the
    // note-following pre-filter the wave crosses zero four times a period, or
    // wiggles back across zero just after a crossing; and a plain note with
    // noise on every crossing. Once the note is tracked the square must switch
    // once up and once down per period and stay high for a fair part of it
    // (not drop at the wiggle, not hold through the fundamental's low half),
    // and the -1 octave flip-flop must flip once per period.
    struct Case { const char* what; double second; double secondPhase; double noise; double leastHigh, mostHigh; };
    const Case cases[] = {
        { "second harmonic 2.6 times the fundamental", 2.6, pi / 8, 0.0, 0.25, 0.75 },
        { "second harmonic 2.6 times, wiggling after the rising crossing", 2.6, 11 * pi / 8, 0.0, 0.25, 0.75 },
        { "second harmonic 3 times, four crossings a period", 3.0, pi / 4, 0.0, 0.25, 0.75 },
        { "noise at every crossing", 0.0, 0.0, 0.05, 0.45, 0.55 },
    };
    const double noteHz = 110.0, amplitude = 0.1;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineSettings s;
        auto engine = preparedEngine (s);
        // The seed is fixed and set again for each case, so the noise is the same on each run. The
        // unsigned arithmetic wraps modulo 2^32 by definition.
        std::uint32_t seed = 12345u;
        const auto noise = [&seed]
        {
            seed = seed * 1664525u + 1013904223u;
            // Dropping the low 8 bits leaves a 24-bit number; dividing by 2^24 and scaling gives
            // values from -1 up to, but not including, 1.
            return (double) (seed >> 8) / (double) (1u << 24) * 2.0 - 1.0;
        };
        const auto input = [&] (int n)
        {
            const double theta = 2.0 * pi * noteHz * n / rate;
            // Each call advances the noise generator, so input must be called once per sample and
            // in order.
            return (float) (amplitude * (std::sin (theta) + c.second * std::sin (2.0 * theta + c.secondPhase) + c.noise * noise()));
        };

        const int settle = (int) (0.3 * rate), measured = (int) (0.5 * rate);
        // The counter is shared by both loops, so the tone runs on without a phase jump from
        // settling into measuring.
        int n = 0;
        for (; n < settle; ++n)
            engine->processSample (input (n));
        ASSERT_TRUE (engine->tracker.hasPitch);
        ASSERT_NEAR (engine->tracker.pitchHz, noteHz, 1.0);

        int rises = 0, falls = 0, down1Flips = 0, highSamples = 0;
        // The comparison values start from the engine's state after settling; a fixed start value
        // could count a switch that never happened.
        float square = engine->divider.squareState, down1 = engine->divider.down1;
        for (; n < settle + measured; ++n)
        {
            engine->processSample (input (n));
            rises += engine->divider.squareState > square;
            falls += engine->divider.squareState < square;
            down1Flips += engine->divider.down1 != down1;
            highSamples += engine->divider.squareState > 0.0f;
            square = engine->divider.squareState;
            down1 = engine->divider.down1;
        }
        // 110 Hz over 22050 samples makes 55 periods. The tolerance of 1 allows for a switch
        // falling just inside or outside the window.
        const double periods = noteHz * measured / rate;
        EXPECT_NEAR (rises, periods, 1.0);
        EXPECT_NEAR (falls, periods, 1.0);
        // One flip per period gives a wave of half the frequency: 55 flips are 27.5 cycles in half
        // a second, which is 55 Hz, one octave below the note.
        EXPECT_NEAR (down1Flips, periods, 1.0);
        const double highShare = (double) highSamples / measured;
        EXPECT_GE (highShare, c.leastHigh);
        EXPECT_LE (highShare, c.mostHigh);
    }
}
