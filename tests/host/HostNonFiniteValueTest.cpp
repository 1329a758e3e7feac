#include "host/HostedPlugin.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace marlek::test;

// Before, a NaN from the host moved a choice to its first entry (Synth Octave from "0" to "-2",
// LFO Division from "1/8" to "1/1") and stayed in the float and switch parameters, and so in the
// next saved project, until the host wrote a number again.
namespace
{
constexpr int blockSize = 256;

// The component chunk inside a host state: the processor's own saved state.
juce::MemoryBlock componentChunk (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    juce::MemoryBlock chunk;
    if (const auto* component = xml == nullptr ? nullptr : xml->getChildByName ("IComponent"))
        chunk.fromBase64Encoding (component->getAllSubText().trim());
    return chunk;
}

void processBlocks (juce::AudioPluginInstance& plugin, int count)
{
    juce::AudioBuffer<float> buffer (1, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < count; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (0, i, 0.5f * std::sin (0.03f * (float) (block * blockSize + i)));
        plugin.processBlock (buffer, midi);
    }
}
} // namespace

TEST (HostedNonFiniteValue, leavesEveryParameterAndTheSavedStateAsTheyWere)
{
    auto plugin = createHostedInstance (44100.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, blockSize);

    // Every parameter away from its default and from where NaN used to put it (a choice's first
    // entry, 0 for the others); the program parameter is left alone, since every change of it
    // loads a factory preset.
    std::vector<juce::AudioProcessorParameter*> parameters;
    for (auto* p : plugin->getParameters())
        if (p->getName (1024) != "Program")
            parameters.push_back (p);
    ASSERT_EQ (parameters.size(), 26u); // ours and the wrapper's bypass

    juce::Random random (19);
    std::vector<float> values;
    for (auto* p : parameters)
    {
        values.push_back (0.55f + 0.4f * random.nextFloat());
        p->setValue (values.back());
    }
    processBlocks (*plugin, 2);
    const auto saved = componentChunk (*plugin);
    ASSERT_GT (saved.getSize(), 0u);

    const float badValues[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() };
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        for (const float bad : badValues)
        {
            SCOPED_TRACE (parameters[i]->getName (1024) + " at " + juce::String (bad));
            // As JUCE's host writes a value: into the edit controller at once and to the
            // processor with the next block.
            parameters[i]->setValue (bad);
            processBlocks (*plugin, 2);
            EXPECT_TRUE (componentChunk (*plugin) == saved);

            parameters[i]->setValue (values[i]);
            processBlocks (*plugin, 1);
        }
    }
    plugin->releaseResources();
}
