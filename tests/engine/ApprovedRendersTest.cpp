// What the player hears, pinned: the fixed bass phrase through the whole
// engine for a table of settings that between them use every stage of the
// chain, compared with approved renders. MARLEK_APPROVE=1 writes the files.
#include "engine/ApprovedRender.h"
#include "engine/SynthEngine.h"
#include "support/BassPhrase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int renderRate = 48000;
constexpr int blockSize = 256; // settings arrive once per block, as from the processor

// A host at 132 BPM whose transport started before the phrase, with the LFO
// synced to eighth notes: the LFO position is imposed at every block start.
constexpr double hostBpm = 132.0;
constexpr double hostStartBeats = 3.3;
constexpr double beatsPerSyncedCycle = 0.5;

// Between what a changed sound law gives and what the last bits of another
// libm give. Moving every result of one float function of the chain (tan,
// tanh, exp, exp2, log2, sin) up by one ulp keeps every render at 48 dB or
// more: the oscillators integrate the pitch and the resonant filters amplify
// small cutoff changes, so last-bit changes of log2 or of the followers'
// coefficients become slowly growing errors. Each changed law tried (drive
// make-down, tanh, sweep and LFO terms of the cutoff, envelopes on the
// voices, sweep normaliser, gate release, divider hysteresis and rise
// interval, retune interval, the tracker's pick rule, its clarity gate while
// the window fills, its mean removal) brings at least one render to 36 dB or
// less, most of them below 10 dB.
constexpr double minimumSignalToErrorDb = 42.0;

struct Case
{
    const char* name; // also the file name
    void (*apply) (EngineSettings&);
    bool tempoSynced = false;
};

const Case cases[] = {
    { "defaults", [] (EngineSettings&) {} },
    { "drive-full", [] (EngineSettings& s) { s.drive = 1.0f; } },
    { "sweep-up-full", [] (EngineSettings& s) { s.sweep = 1.0f; s.cutoff = 300.0f; } },
    { "sweep-down-full", [] (EngineSettings& s) { s.sweep = -1.0f; s.cutoff = 4000.0f; } },
    { "sweep-slow-envelope", [] (EngineSettings& s) { s.sweep = 1.0f; s.cutoff = 200.0f; s.attack = 60.0f; s.decay = 900.0f; } },
    { "lfo-deep-free", [] (EngineSettings& s) { s.lfoDepth = 1.0f; s.lfoRate = 5.0f; s.sweep = 0.0f; } },
    { "lfo-deep-synced", [] (EngineSettings& s) { s.lfoDepth = 1.0f; s.sweep = 0.0f; }, true },
    { "lowpass-resonant", [] (EngineSettings& s) { s.filterMode = 0; s.resonance = 0.85f; s.cutoff = 500.0f; } },
    { "bandpass-resonant", [] (EngineSettings& s) { s.filterMode = 1; s.resonance = 0.85f; s.cutoff = 700.0f; } },
    { "highpass-resonant", [] (EngineSettings& s) { s.filterMode = 2; s.resonance = 0.85f; s.cutoff = 400.0f; } },
    { "sub-two-octaves", [] (EngineSettings& s) { s.subMode = 1; s.sub = 1.0f; s.synth = 0.3f; } },
    { "sub-both-octaves", [] (EngineSettings& s) { s.subMode = 2; s.sub = 1.0f; s.synth = 0.3f; } },
    { "wave-0-octave-up", [] (EngineSettings& s) { s.wave = 0.0f; s.octave = 1; } },
    { "wave-half-octave-down", [] (EngineSettings& s) { s.wave = 0.5f; s.octave = -1; } },
    { "wave-1-two-octaves-down", [] (EngineSettings& s) { s.wave = 1.0f; s.octave = -2; } },
    { "detune-and-glide", [] (EngineSettings& s) { s.detune = 1.0f; s.glide = 300.0f; } },
    { "gate-high", [] (EngineSettings& s) { s.gate = -30.0f; } },
    { "square-and-clean-bass-unfiltered", [] (EngineSettings& s) { s.square = 1.0f; s.bass = 1.0f; s.synth = 0.0f; s.sub = 0.0f; s.filterOn = false; s.mix = 1.0f; s.level = -6.0f; } },
    { "effect-off", [] (EngineSettings& s) { s.enabled = false; s.drive = 1.0f; s.level = 12.0f; } },
};

// Two factory presets as they reach the engine, their voice levels and wave settings between
// the ends of their travel, where a changed knob law is heard; unlisted parameters are at their
// defaults, as after a preset load.
const Case factoryCases[] = {
    { "factory-hysteric", [] (EngineSettings& s)
      {
          s.bass = 0.7f; s.square = 0.85f; s.sub = 0.3f; s.synth = 0.45f; s.wave = 0.5f; s.cutoff = 2200.0f;
          s.resonance = 0.15f; s.sweep = 0.15f; s.decay = 200.0f; s.drive = 0.85f; s.level = -3.7f;
      } },
    { "factory-late-thaw", [] (EngineSettings& s)
      {
          s.sub = 0.355f; s.synth = 0.801f; s.wave = 0.7f; s.detune = 0.504f; s.cutoff = 2247.17f; s.resonance = 0.703f;
          s.sweep = -0.687f; s.attack = 1.004f; s.decay = 428.191f; s.drive = 0.399f; s.mix = 1.0f; s.level = -4.3f;
      } },
};

approved::Render render (const Case& c, const std::vector<float>& phrase)
{
    EngineSettings settings;
    c.apply (settings);
    SynthEngine engine;
    engine.setParameters (settings);
    engine.prepare (renderRate);

    approved::Render out;
    out.sampleRate = renderRate;
    out.samples.resize (phrase.size());
    for (size_t start = 0; start < phrase.size(); start += blockSize)
    {
        if (c.tempoSynced)
        {
            const double beats = hostStartBeats + (double) start / renderRate * hostBpm / 60.0;
            settings.lfoPhase = (float) std::fmod (beats / beatsPerSyncedCycle, 1.0);
            settings.lfoRate = (float) (hostBpm / 60.0 / beatsPerSyncedCycle);
        }
        engine.setParameters (settings);
        const int count = (int) std::min ((size_t) blockSize, phrase.size() - start);
        engine.processBlock (phrase.data() + start, out.samples.data() + start, count);
    }
    return out;
}

std::string approvedPath (const std::string& name)
{
    return std::string (MARLEK_APPROVED_DIR) + "/render-" + name + ".wav";
}

// Beside the build's tests, so a failing run leaves the render to listen to.
std::string actualPath (const std::string& name)
{
    std::filesystem::create_directories ("approved-actual");
    return (std::filesystem::current_path() / "approved-actual" / ("render-" + name + ".wav")).string();
}

// Compares each render with its approved file, or writes the file when approving.
template <size_t n>
void checkAgainstApproved (const Case (&table)[n])
{
    const auto phrase = marlek::test::BassPhrase::render (renderRate);

    for (const Case& c : table)
    {
        SCOPED_TRACE (c.name);
        const approved::Render actual = render (c, phrase);
        if (approved::approving())
        {
            ASSERT_TRUE (approved::writeWav (approvedPath (c.name), actual)) << approvedPath (c.name);
            continue;
        }

        const approved::Render reference = approved::readWav (approvedPath (c.name));
        if (reference.samples.empty())
        {
            ADD_FAILURE() << "no approved render at " << approvedPath (c.name)
                          << "; write them with scripts/marlek.sh approve";
            continue;
        }
        EXPECT_EQ (reference.sampleRate, renderRate);

        const double ser = approved::signalToErrorDb (reference.samples, actual.samples);
        if (! (ser >= minimumSignalToErrorDb))
        {
            const std::string written = actualPath (c.name);
            approved::writeWav (written, actual);
            ADD_FAILURE() << "signal-to-error ratio " << ser << " dB against " << approvedPath (c.name)
                          << " (at least " << minimumSignalToErrorDb << " dB wanted); this render is in " << written;
        }
    }
}
} // namespace

TEST (ApprovedRenders, settingsTable)
{
    checkAgainstApproved (cases);
}

TEST (ApprovedRenders, factoryPresetsAtMidTravel)
{
    checkAgainstApproved (factoryCases);
}
