/*
 * Runs the audio side of the plug-in: it folds the host's input to mono, has the engine process it
 * in place and copies the result to the other output channels. Each non-empty block takes a fresh
 * snapshot from parameterCache, lets applyLfoSync overwrite the LFO fields from the transport and
 * hands the settings to the engine before it processes a sample. The constructor binds the cache
 * to valueTreeState, and both prepareToPlay and processBlock depend on that binding.
 */
#include "processor/MarlekAudioProcessor.h"

#include "gui/MarlekAudioProcessorEditor.h"

#include "processor/ParameterLayout.h"

#include <cmath>

namespace
{
// Positions of lfoSync and lfoDivision in parameterIds, counting from bass = 0. A parameter
// inserted before them shifts both numbers.
enum { lfoSyncIndex = 17, lfoDivisionIndex = 18 };
} // namespace

MarlekAudioProcessor::MarlekAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::mono(), true)
                                .withOutput ("Output", juce::AudioChannelSet::mono(), true)),
      valueTreeState (*this, nullptr, "MarlekParameters", marlek::createParameterLayout()),
      presetLibrary (valueTreeState)
{
    // Until bind has run, the cache holds null pointers, which raw would dereference.
    parameterCache.bind (valueTreeState);
}

MarlekAudioProcessor::~MarlekAudioProcessor() = default;

const juce::String MarlekAudioProcessor::getName() const { return "Marlek"; }

void MarlekAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // Set first, so that prepare runs with the current parameter values already in place.
    engine.setParameters (parameterCache.snapshot());
    engine.prepare (sampleRate);
}

void MarlekAudioProcessor::releaseResources() {}

void MarlekAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int ins = getTotalNumInputChannels();
    const int outs = getTotalNumOutputChannels();
    const int n = buffer.getNumSamples();
    if (outs == 0 || n == 0 || buffer.getNumChannels() == 0)
        return;

    auto settings = parameterCache.snapshot();
    applyLfoSync (settings, parameterCache.raw (lfoSyncIndex), parameterCache.raw (lfoDivisionIndex), getPlayHead());
    engine.setParameters (settings);

    float* mono = buffer.getWritePointer (0);
    // Averaging instead of summing keeps the level: 0.4 on both sides gives 0.4, not 0.8.
    if (ins > 1 && buffer.getNumChannels() > 1)
    {
        const float* right = buffer.getReadPointer (1);
        for (int i = 0; i < n; ++i)
            mono[i] = (mono[i] + right[i]) * 0.5f;
    }
    else if (ins == 0)
    {
        buffer.clear (0, 0, n);
    }

    // A host glitch must not stay in the engine's filter, follower and tracker states for the rest
    // of the song: a sample that is no finite number goes in as silence.
    for (int i = 0; i < n; ++i)
        if (! std::isfinite (mono[i]))
            mono[i] = 0.0f;

    engine.processBlock (mono, mono, n);

    for (int ch = 1; ch < juce::jmin (outs, buffer.getNumChannels()); ++ch)
        buffer.copyFrom (ch, 0, buffer, 0, 0, n);
}

double MarlekAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool MarlekAudioProcessor::acceptsMidi() const { return false; }
bool MarlekAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* MarlekAudioProcessor::createEditor()
{
    return new MarlekAudioProcessorEditor (*this);
}

bool MarlekAudioProcessor::hasEditor() const { return true; }

bool MarlekAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    // Mono input goes with either output width, but stereo input needs stereo output: stereo in
    // with mono out is refused.
    return in == juce::AudioChannelSet::mono() || in == out;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MarlekAudioProcessor();
}
