/*
 * Checks the two steps that turn parameters into engine settings. The parameter cache yields a
 * plain snapshot, and applyLfoSync then replaces the LFO rate and phase in such settings with
 * values worked out from the host's transport. The tests call both directly, without running
 * audio, and a fake play head supplies the tempo and position.
 */
#include "processor/MarlekAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// A transport whose answers the test chooses.
struct FakePlayHead : juce::AudioPlayHead
{
    // False stands for a host that has a play head but gives no answer. An empty bpm or ppq is
    // left unset in the answer, which is not the same as zero.
    bool hasPosition = true;
    std::optional<double> bpm, ppq;
    bool playing = false;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        PositionInfo info;
        if (bpm) info.setBpm (*bpm);
        if (ppq) info.setPpqPosition (*ppq);
        info.setIsPlaying (playing);
        return info;
    }
};

// Takes the value in the parameter's own units and converts it, because setValueNotifyingHost
// expects 0 to 1.
void setPlain (MarlekAudioProcessor& p, const char* id, float plain)
{
    auto* param = p.valueTreeState.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}
} // namespace

TEST (Snapshot, readsChoicesSwitchesAndOctaveOffset)
{
    MarlekAudioProcessor processor;
    // The choice index counts from -2, so index 2 is no shift and index 3 is one octave up.
    const struct { float octaveIndex; int octave; } octaves[] = { { 0, -2 }, { 2, 0 }, { 3, 1 } };
    for (const auto& c : octaves)
    {
        setPlain (processor, "octave", c.octaveIndex);
        EXPECT_EQ (processor.parameterCache.snapshot().octave, c.octave);
    }

    // The loop left the octave at +1, so it is not among the defaults checked here.
    const auto defaults = processor.parameterCache.snapshot();
    EXPECT_FLOAT_EQ (defaults.cutoff, 1000.0f);
    EXPECT_EQ (defaults.lfoPhase, -1.0f);
    EXPECT_TRUE (defaults.filterOn);
    EXPECT_TRUE (defaults.enabled);
    EXPECT_EQ (defaults.subMode, 0);
    EXPECT_EQ (defaults.filterMode, 0);

    // The switch threshold is strictly above one half.
    processor.parameterCache.values[12]->store (0.5f);
    // Slots 12 and 24 are filterOn and enabled, so these lines depend on the parameter order.
    // Writing to the cache directly bypasses the parameters themselves.
    processor.parameterCache.values[24]->store (0.5f);
    auto half = processor.parameterCache.snapshot();
    EXPECT_FALSE (half.filterOn);
    EXPECT_FALSE (half.enabled);
    processor.parameterCache.values[12]->store (1.0f);
    processor.parameterCache.values[24]->store (1.0f);
    half = processor.parameterCache.snapshot();
    EXPECT_TRUE (half.filterOn);
    EXPECT_TRUE (half.enabled);
}

TEST (BeatsPerLfoCycle, clampsTheDivisionIndex)
{
    // The valid indices run from 0 to 8. Below that the longest cycle of 4 beats is used, so -3
    // acts as 0, and above it the shortest, so 12 acts as 8.
    EXPECT_EQ (beatsPerLfoCycle (-3), 4.0);
    EXPECT_EQ (beatsPerLfoCycle (0), 4.0);
    EXPECT_DOUBLE_EQ (beatsPerLfoCycle (3), 2.0 / 3.0);
    EXPECT_EQ (beatsPerLfoCycle (8), 0.125);
    EXPECT_EQ (beatsPerLfoCycle (12), 0.125);
}

// The rate is bpm / 60 / beats per cycle: 150 bpm with 1/16T gives 2.5 / (1/6) = 15 Hz. The phase
// is the fraction of ppq / beats with its sign kept: 10.25 / 4 = 2.5625 gives 0.5625. A phase of
// -1 means the LFO runs free.
TEST (TempoSync, rewritesRateAndPhaseFromTheTransport)
{
    enum { none, noPosition, position };
    const struct
    {
        const char* name;
        float sync;
        int division;
        int head;
        std::optional<double> bpm, ppq;
        bool playing;
        float rate, phase;
    } cases[] = {
        { "sync off ignores the host", 0.0f, 4, position, 150.0, 3.0, true, 7.0f, -1.0f },
        { "1/8 at 120", 1.0f, 4, position, 120.0, {}, false, 4.0f, -1.0f },
        { "1/1 at 120", 1.0f, 0, position, 120.0, {}, false, 0.5f, -1.0f },
        { "1/16T at 150", 1.0f, 7, position, 150.0, {}, false, 15.0f, -1.0f },
        { "1/32 at 200, above the knob range", 1.0f, 8, position, 200.0, {}, false, 26.666666f, -1.0f },
        { "no play head counts 120", 1.0f, 4, none, {}, {}, false, 4.0f, -1.0f },
        { "no position counts 120", 1.0f, 4, noPosition, {}, {}, false, 4.0f, -1.0f },
        { "position without tempo counts 120", 1.0f, 2, position, {}, 10.25, true, 2.0f, 0.25f },
        { "stopped transport keeps free phase", 1.0f, 2, position, 90.0, 10.25, false, 1.5f, -1.0f },
        { "1/4 playing at ppq 10.25", 1.0f, 2, position, 120.0, 10.25, true, 2.0f, 0.25f },
        { "1/1 playing at ppq 10.25", 1.0f, 0, position, 120.0, 10.25, true, 0.5f, 0.5625f },
        { "pre-roll gives a negative phase", 1.0f, 2, position, 120.0, -0.5, true, 2.0f, -0.5f },
        { "division rounds to the nearest", 1.0f, 4, position, 120.0, {}, false, 4.0f, -1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FakePlayHead head;
        head.hasPosition = c.head == position;
        head.bpm = c.bpm;
        head.ppq = c.ppq;
        head.playing = c.playing;

        EngineSettings settings;
        settings.lfoRate = 7.0f;
        // Every division arrives 0.3 too high, so 4.3 must still select 1/8. The null pointer is
        // the case of no play head at all.
        applyLfoSync (settings, c.sync, (float) c.division + 0.3f, c.head == none ? nullptr : &head);
        EXPECT_NEAR (settings.lfoRate, c.rate, 1.0e-4f);
        EXPECT_NEAR (settings.lfoPhase, c.phase, 1.0e-6f);
    }
}
