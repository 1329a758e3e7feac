#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

namespace marlek
{
// Answers a stored plain value for a parameter ID, or nothing.
using PlainValueLookup = std::function<std::optional<float> (const juce::String& parameterId)>;

enum class OnSwitch { leftAsItIs, setToo };

// The one rule for moving the parameters to stored values: every ranged parameter is set through
// setValueNotifyingHost, also when its value seems unchanged, to the stored plain value snapped
// and normalised, or to the parameter's default when nothing is stored for it. `enabled` is
// included only when asked for.
void applyParameterValues (juce::AudioProcessor& processor, const PlainValueLookup& plainValueFor, OnSwitch onSwitch);

// Loading any preset: the rule above, leaving the effect switched as it is.
void applyPresetValues (juce::AudioProcessor& processor, const PlainValueLookup& plainValueFor);
} // namespace marlek
