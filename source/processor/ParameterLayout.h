#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace marlek
{
// The 25 host parameters, in layout order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace marlek
