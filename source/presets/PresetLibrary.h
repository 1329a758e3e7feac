#pragma once

// Placeholder preset library until the real one lands.
#include <juce_audio_processors/juce_audio_processors.h>

struct PresetEntry
{
    juce::String name, category;
    int factoryIndex = -1;
    juce::File file;
};

class PresetLibrary
{
public:
    explicit PresetLibrary (juce::AudioProcessorValueTreeState& s) : state (s) {}

    juce::String getCurrentName() const { return {}; }
    void selectByName (const juce::String&) {}

    std::function<void()> onChange;
    std::vector<PresetEntry> entries;
    int currentIndex = 0;

private:
    juce::AudioProcessorValueTreeState& state;
};
