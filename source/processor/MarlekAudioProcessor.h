/*
 * Joins the host's callbacks to the parameter tree, a cache of its values, the engine and the
 * preset library. Parameter values flow from the tree through the cache into the engine, once per
 * block. Program changes go through the preset library, which is built on the same tree.
 */
#pragma once

#include "engine/SynthEngine.h"
#include "presets/PresetLibrary.h"
#include "processor/ParameterCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

class MarlekAudioProcessor : public juce::AudioProcessor
{
public:
    MarlekAudioProcessor();
    ~MarlekAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Declared before presetLibrary, whose constructor is given this tree: members are constructed
    // in declaration order and destroyed in reverse.
    juce::AudioProcessorValueTreeState valueTreeState;
    // Its pointers lead to atomics that valueTreeState owns, so it is usable only while the tree
    // lives.
    ParameterCache parameterCache;
    SynthEngine engine;
    PresetLibrary presetLibrary;
    // Atomic because some hosts save or restore state on a thread of their own.
    std::atomic<int> currentProgram { 0 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarlekAudioProcessor)
};
