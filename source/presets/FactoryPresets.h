#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace marlek
{
// One stored parameter value, plain (in the parameter's own units, a choice index, 0 or 1).
struct FactoryValue
{
    const char* id;
    float value;
};

// One built-in preset; parameters it does not list take their defaults when applied.
struct FactoryPreset
{
    const char* name;
    const char* category;
    std::vector<FactoryValue> values;
};

// The built-in presets sorted by presetOrderLess. A factory index or host program number is a
// position in this table.
const std::vector<FactoryPreset>& factoryPresets();

// Category first, then name, each by JUCE's natural comparison without case.
template <typename RecordA, typename RecordB>
bool presetOrderLess (const RecordA& a, const RecordB& b)
{
    const auto byCategory = juce::String (a.category).compareNatural (juce::String (b.category), false);
    if (byCategory != 0)
        return byCategory < 0;

    return juce::String (a.name).compareNatural (juce::String (b.name), false) < 0;
}

// Sets every ranged parameter but `enabled` to the preset's value, or to its default when the
// preset does not list it, always through the host-notifying path.
void applyFactoryPreset (const FactoryPreset& preset, juce::AudioProcessor& processor);
} // namespace marlek
