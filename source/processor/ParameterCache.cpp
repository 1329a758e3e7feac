/*
 * Turns the parameter tree's raw atomics into one EngineSettings value per block. bind looks up
 * each atomic and its plain default once, so snapshot only does relaxed loads and no lookup by
 * name. applyLfoSync then works on the finished snapshot, replacing the free LFO rate with one
 * derived from the host's tempo.
 */
#include "processor/ParameterCache.h"

#include <cmath>

namespace
{
// Must keep the order of parameterIds, because bind fills values by position there and raw is
// called with these numbers.
enum Index
{
    bass, square, sub, subMode, synth, wave, octave, glide, detune, cutoff, resonance, filterMode,
    filterOn, sweep, attack, decay, lfoRate, lfoSync, lfoDivision, lfoDepth, drive, gate, mix, level, enabled
};
} // namespace

double beatsPerLfoCycle (int divisionIndex)
{
    static constexpr double beats[] = { 4.0, 2.0, 1.0, 2.0 / 3.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125 };
    // Quarter-note beats: index 0 is a whole note (4.0), and index 3 is a quarter triplet (2/3).
    return beats[juce::jlimit (0, 8, divisionIndex)];
}

void ParameterCache::bind (juce::AudioProcessorValueTreeState& state)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        values[i] = state.getRawParameterValue (marlek::parameterIds[i]);
        jassert (values[i] != nullptr);

        auto* parameter = state.getParameter (marlek::parameterIds[i]);
        // getDefaultValue is normalised to 0..1, while raw has to return plain units, hence the
        // conversion.
        defaults[i] = parameter->convertFrom0to1 (parameter->getDefaultValue());
    }
}

EngineSettings ParameterCache::snapshot() const
{
    EngineSettings s;
    s.bass = raw (bass);
    s.square = raw (square);
    s.sub = raw (sub);
    s.subMode = juce::roundToInt (raw (subMode));
    s.synth = raw (synth);
    s.wave = raw (wave);
    // The parameter holds a choice index from 0 to 3, so subtracting 2 gives -2 to +1 octaves.
    s.octave = juce::roundToInt (raw (octave)) - 2;
    s.glide = raw (glide);
    s.detune = raw (detune);
    s.cutoff = raw (cutoff);
    s.resonance = raw (resonance);
    s.filterMode = juce::roundToInt (raw (filterMode));
    s.filterOn = raw (filterOn) > 0.5f;
    s.sweep = raw (sweep);
    s.attack = raw (attack);
    s.decay = raw (decay);
    s.lfoRate = raw (lfoRate);
    s.lfoDepth = raw (lfoDepth);
    s.drive = raw (drive);
    s.gate = raw (gate);
    s.mix = raw (mix);
    s.level = raw (level);
    s.enabled = raw (enabled) > 0.5f;
    return s;
}

void applyLfoSync (EngineSettings& settings, float lfoSyncRaw, float lfoDivisionRaw, juce::AudioPlayHead* playHead)
{
    if (! (lfoSyncRaw > 0.5f))
        return;

    const double beats = beatsPerLfoCycle (juce::roundToInt (lfoDivisionRaw));
    double bpm = 120.0;

    if (playHead != nullptr)
    {
        if (const auto position = playHead->getPosition())
        {
            // A tempo or beat position that is no usable number counts as none given.
            if (const auto tempo = position->getBpm(); tempo && std::isfinite (*tempo) && *tempo > 0.0)
                bpm = *tempo;

            // Example: at beat 5.25 with 0.5 beats per cycle, 10.5 cycles have passed, so the
            // phase is 0.5. While the transport is stopped lfoPhase stays as it was, and the LFO
            // runs free at the synced rate.
            if (const auto ppq = position->getPpqPosition(); ppq && std::isfinite (*ppq) && position->getIsPlaying())
                settings.lfoPhase = (float) std::fmod (*ppq / beats, 1.0);
        }
    }

    // Beats per second over beats per cycle: 120 bpm and 0.5 beats give 4 Hz.
    settings.lfoRate = (float) (bpm / 60.0 / beats);
}
