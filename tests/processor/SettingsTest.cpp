/*
 * Follows parameter values on their way into EngineSettings. The snapshot tests set parameters
 * through the processor, take one snapshot of its cache and compare the fields, including how an
 * index becomes an octave and a number becomes a switch. The tempo tests call the free functions
 * directly with a fake transport, because synced rate and phase are worked out in a later step
 * that rewrites a settings object. A phase of -1 stands for an LFO that runs free of the
 * transport.
 */
#include "processor/MarlekAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// A transport whose answers the test chooses.
struct FakePlayHead : juce::AudioPlayHead
{
    // When false, the host has a play head but no position to give, which is a different case from
    // passing no play head at all.
    bool hasPosition = true;
    std::optional<double> bpm, ppq;
    bool playing = false;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        PositionInfo info;
        // Tempo and beat position are copied in only when the test set them, so an unset one
        // reaches the code under test as missing and not as zero.
        if (bpm) info.setBpm (*bpm);
        if (ppq) info.setPpqPosition (*ppq);
        info.setIsPlaying (playing);
        return info;
    }
};

// Takes a value in the parameter's own units, such as hertz or a choice index, and converts it to
// the 0 to 1 range that setValueNotifyingHost expects. The id must name an existing parameter,
// since the pointer is used unchecked.
void setPlain (MarlekAudioProcessor& p, const char* id, float plain)
{
    auto* param = p.valueTreeState.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (plain));
}
} // namespace

TEST (Snapshot, readsChoicesSwitchesAndOctaveOffset)
{
    MarlekAudioProcessor processor;
    // The choice index counts from the lowest octave, so the snapshot must subtract 2: index 3
    // gives octave 1.
    const struct { float octaveIndex; int octave; } octaves[] = { { 0, -2 }, { 2, 0 }, { 3, 1 } };
    for (const auto& c : octaves)
    {
        setPlain (processor, "octave", c.octaveIndex);
        EXPECT_EQ (processor.parameterCache.snapshot().octave, c.octave);
    }

    // The loop left octave at index 3, so the checks below look at parameters it did not touch.
    const auto defaults = processor.parameterCache.snapshot();
    EXPECT_FLOAT_EQ (defaults.cutoff, 1000.0f);
    EXPECT_EQ (defaults.lfoPhase, -1.0f);
    EXPECT_TRUE (defaults.filterOn);
    EXPECT_TRUE (defaults.enabled);
    EXPECT_EQ (defaults.subMode, 0);
    EXPECT_EQ (defaults.filterMode, 0);

    // The switch threshold is strictly above one half.
    processor.parameterCache.values[12]->store (0.5f);
    // Slots 12 and 24 are filterOn and enabled, the same positions they have in the table of the
    // next test. Moving a parameter in the order would make these writes hit another one.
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

// Each field of the snapshot is read from its own parameter: every parameter gets a value no
// other one has, and every field must show its own.
TEST (Snapshot, everyFieldReadsItsOwnParameter)
{
    struct Case
    {
        const char* id;
        float plain;
        // Reads one field as a double, so that floats, integers and switches fit one table; a
        // switch counts as 1 or 0.
        double (*field) (const EngineSettings&);
        double expected;
    };
    const Case cases[] = {
        { "bass", 0.11f, [] (const EngineSettings& s) { return (double) s.bass; }, 0.11 },
        { "square", 0.22f, [] (const EngineSettings& s) { return (double) s.square; }, 0.22 },
        { "sub", 0.33f, [] (const EngineSettings& s) { return (double) s.sub; }, 0.33 },
        { "subMode", 2.0f, [] (const EngineSettings& s) { return (double) s.subMode; }, 2.0 },
        { "synth", 0.44f, [] (const EngineSettings& s) { return (double) s.synth; }, 0.44 },
        { "wave", 0.55f, [] (const EngineSettings& s) { return (double) s.wave; }, 0.55 },
        { "octave", 0.0f, [] (const EngineSettings& s) { return (double) s.octave; }, -2.0 },
        { "glide", 123.0f, [] (const EngineSettings& s) { return (double) s.glide; }, 123.0 },
        { "detune", 0.66f, [] (const EngineSettings& s) { return (double) s.detune; }, 0.66 },
        { "cutoff", 2345.0f, [] (const EngineSettings& s) { return (double) s.cutoff; }, 2345.0 },
        { "resonance", 0.77f, [] (const EngineSettings& s) { return (double) s.resonance; }, 0.77 },
        { "filterMode", 1.0f, [] (const EngineSettings& s) { return (double) s.filterMode; }, 1.0 },
        { "filterOn", 0.0f, [] (const EngineSettings& s) { return s.filterOn ? 1.0 : 0.0; }, 0.0 },
        { "sweep", -0.88f, [] (const EngineSettings& s) { return (double) s.sweep; }, -0.88 },
        { "attack", 45.0f, [] (const EngineSettings& s) { return (double) s.attack; }, 45.0 },
        { "decay", 678.0f, [] (const EngineSettings& s) { return (double) s.decay; }, 678.0 },
        { "lfoRate", 9.5f, [] (const EngineSettings& s) { return (double) s.lfoRate; }, 9.5 },
        // No field of their own: they act only through the tempo step.
        { "lfoSync", 1.0f, nullptr, 0.0 },
        { "lfoDivision", 6.0f, nullptr, 0.0 },
        { "lfoDepth", 0.15f, [] (const EngineSettings& s) { return (double) s.lfoDepth; }, 0.15 },
        { "drive", 0.25f, [] (const EngineSettings& s) { return (double) s.drive; }, 0.25 },
        { "gate", -47.0f, [] (const EngineSettings& s) { return (double) s.gate; }, -47.0 },
        { "mix", 0.35f, [] (const EngineSettings& s) { return (double) s.mix; }, 0.35 },
        { "level", -7.5f, [] (const EngineSettings& s) { return (double) s.level; }, -7.5 },
        { "enabled", 1.0f, [] (const EngineSettings& s) { return s.enabled ? 1.0 : 0.0; }, 1.0 },
    };
    // A parameter added without a row here stops the test before anything is compared.
    ASSERT_EQ (std::size (cases), marlek::numParameters);

    MarlekAudioProcessor processor;
    for (const auto& c : cases)
        setPlain (processor, c.id, c.plain);
    // Taken once, after all the parameters are set, so a field wired to the wrong slot shows that
    // slot's value: resonance read from cutoff would give 2345 and not 0.77.
    const auto snapshot = processor.parameterCache.snapshot();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        if (c.field != nullptr)
        {
            // The tolerance grows with the value but stays at 1e-5 for small ones: 2345 may be off
            // by about 0.023.
            EXPECT_NEAR (c.field (snapshot), c.expected, 1.0e-5 * std::max (1.0, std::abs (c.expected)));
        }
    }
    // Sync is switched on in the table, yet the phase is still free and lfoRate was read back as
    // 9.5, so taking a snapshot does not apply the tempo.
    EXPECT_EQ (snapshot.lfoPhase, -1.0f);
}

TEST (BeatsPerLfoCycle, clampsTheDivisionIndex)
{
    // The result is in quarter-note beats. Indices run from 0, a whole note of 4 beats, to 8, a
    // 1/32 of 0.125 beats; -3 counts as 0 and 12 as 8.
    EXPECT_EQ (beatsPerLfoCycle (-3), 4.0);
    EXPECT_EQ (beatsPerLfoCycle (0), 4.0);
    EXPECT_DOUBLE_EQ (beatsPerLfoCycle (3), 2.0 / 3.0);
    EXPECT_EQ (beatsPerLfoCycle (8), 0.125);
    EXPECT_EQ (beatsPerLfoCycle (12), 0.125);
}

TEST (TempoSync, rewritesRateAndPhaseFromTheTransport)
{
    // Three kinds of host: a null play head, a play head that returns no position, and one that
    // returns a position whose tempo and beat may still be missing.
    enum { none, noPosition, position };
    const struct
    {
        const char* name;
        float sync;
        int division;
        int head;
        std::optional<double> bpm, ppq;
        bool playing;
        // Expected rate is tempo / 60 / beats per cycle: 1/8 at 120 gives 2 / 0.5 = 4 Hz. Expected
        // phase is the fraction left of ppq / beats per cycle: 10.25 / 4 = 2.5625 gives 0.5625.
        // Before the start the fraction keeps its sign, so -0.5 is a real phase and a negative
        // sign alone does not mean free running.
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
        // A rate that only the row with sync off expects back, so a synced row that left it alone
        // would fail.
        settings.lfoRate = 7.0f;
        // The division arrives as a float; the added 0.3 puts it between two indices, and 4.3 must
        // still count as 4.
        applyLfoSync (settings, c.sync, (float) c.division + 0.3f, c.head == none ? nullptr : &head);
        EXPECT_NEAR (settings.lfoRate, c.rate, 1.0e-4f);
        EXPECT_NEAR (settings.lfoPhase, c.phase, 1.0e-6f);
    }
}
