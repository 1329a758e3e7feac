#pragma once

#include "gui/PedalView.h"

#include <juce_audio_processors/juce_audio_processors.h>

class MarlekAudioProcessor;

// The plug-in's window: the pedal view scaled uniformly to the window's width,
// with fixed limits and aspect ratio, and the one timer that keeps the lamps,
// the LFO knobs and the preset strip current.
class MarlekAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::Timer
{
public:
    explicit MarlekAudioProcessorEditor (MarlekAudioProcessor& p);
    ~MarlekAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    PedalView& getPedalView() noexcept { return pedalView; }

    static constexpr int designWidth = 900;
    static constexpr int designHeight = 826;

private:
    MarlekAudioProcessor& processorRef;
    PedalView pedalView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarlekAudioProcessorEditor)
};
