#pragma once

#include "processor/EngineSettings.h"
#include "processor/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cmath>

// The raw plain-value atomics of the 25 parameters, in layout order, read once
// per block on the audio thread.
struct ParameterCache
{
    std::array<std::atomic<float>*, marlek::numParameters> values {};
    std::array<float, marlek::numParameters> defaults {};

    void bind (juce::AudioProcessorValueTreeState& state);
    EngineSettings snapshot() const;

    // The VST3 wrapper keeps a host's NaN out of the parameters; a value that is no number
    // written straight into a parameter (JUCE's range limits let it through) makes the engine
    // read that parameter's default, so one bad write cannot poison its smoothers.
    float raw (int index) const
    {
        const auto value = values[(size_t) index]->load (std::memory_order_relaxed);
        return std::isfinite (value) ? value : defaults[(size_t) index];
    }
};

// Rewrites lfoRate and lfoPhase from the host transport when the LFO is synced.
void applyLfoSync (EngineSettings& settings, float lfoSyncRaw, float lfoDivisionRaw,
                   juce::AudioPlayHead* playHead);
