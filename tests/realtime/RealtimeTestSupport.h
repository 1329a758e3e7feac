/*
 * Builds a processor with a chosen bus layout, sets its parameters in their own units and stands
 * in for the host's transport. A test typically makes the processor first, then sets values on it;
 * the play head is a separate object whose fields can change between calls.
 */
#pragma once

// Helpers for driving MarlekAudioProcessor directly, as a host would.
#include "processor/MarlekAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace realtime
{
using PlainValues = std::vector<std::pair<const char*, float>>;

inline void setPlainValue (MarlekAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.valueTreeState.getParameter (id);
    // The host-facing setter takes 0 to 1, so the plain value goes through the parameter's own
    // range first. The id must exist: getParameter returns null for an unknown one.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline void setPlainValues (MarlekAudioProcessor& processor, const PlainValues& values)
{
    for (const auto& [id, value] : values)
        setPlainValue (processor, id, value);
}

// A processor with the given channel layout; inputs is 1 or equal to outputs.
inline std::unique_ptr<MarlekAudioProcessor> makeProcessor (int inputs, int outputs)
{
    auto processor = std::make_unique<MarlekAudioProcessor>();
    const auto set = [] (int channels)
    {
        // Any count other than 2 becomes mono.
        return channels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
    };
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set (inputs));
    layout.outputBuses.add (set (outputs));
    processor->setBusesLayout (layout);
    return processor;
}

// A transport whose answers the test chooses.
struct FakePlayHead : juce::AudioPlayHead
{
    std::optional<double> bpm, ppq;
    bool playing = false;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        // An unset field stays empty in the answer, so bpm = 120 without ppq acts as a host that
        // reports tempo but no position.
        if (bpm)
            info.setBpm (*bpm);
        if (ppq)
            info.setPpqPosition (*ppq);
        info.setIsPlaying (playing);
        return info;
    }
};
} // namespace realtime
