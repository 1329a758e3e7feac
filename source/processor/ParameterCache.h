#pragma once

#include "processor/EngineSettings.h"
#include "processor/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The raw plain-value atomics of the 25 parameters, in layout order, read once
// per block on the audio thread.
struct ParameterCache
{
    std::array<std::atomic<float>*, marlek::numParameters> values {};

    void bind (juce::AudioProcessorValueTreeState& state);
    EngineSettings snapshot() const;

    float raw (int index) const { return values[(size_t) index]->load (std::memory_order_relaxed); }
};

// Rewrites lfoRate and lfoPhase from the host transport when the LFO is synced.
void applyLfoSync (EngineSettings& settings, float lfoSyncRaw, float lfoDivisionRaw,
                   juce::AudioPlayHead* playHead);
