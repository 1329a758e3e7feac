#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

namespace marlek
{
// The one rule for loading any preset: every ranged parameter except `enabled` is set through
// setValueNotifyingHost, to the preset's plain value snapped and normalised, or to the
// parameter's default when the preset has no value for it. `plainValueFor` answers the
// preset's value for a parameter ID, or nothing.
void applyPresetValues (juce::AudioProcessor& processor,
                        const std::function<std::optional<float> (const juce::String& parameterId)>& plainValueFor);
} // namespace marlek
