#pragma once

// Loads the built Marlek.vst3 from the build tree through JUCE's own VST3
// hosting, the way a DAW does.
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace marlek::test
{
// The bundle folder: Marlek.vst3, two levels above Contents/x86_64-linux.
inline juce::File builtVst3Bundle() { return juce::File (MARLEK_VST3_BINARY_DIR).getParentDirectory().getParentDirectory(); }

inline juce::VST3PluginFormat& vst3Format()
{
    static juce::VST3PluginFormat format;
    return format;
}

// The one class the bundle describes (the wrapper's "Audio Module Class").
inline juce::PluginDescription hostedDescription()
{
    juce::OwnedArray<juce::PluginDescription> found;
    vst3Format().findAllTypesForFile (found, builtVst3Bundle().getFullPathName());
    if (found.isEmpty())
        return {};
    return *found.getFirst();
}

inline std::unique_ptr<juce::AudioPluginInstance> createHostedInstance (double sampleRate = 44100.0, int blockSize = 512)
{
    juce::String error;
    auto instance = vst3Format().createInstanceFromDescription (hostedDescription(), sampleRate, blockSize, error);
    EXPECT_TRUE (instance != nullptr) << error;
    return instance;
}

inline juce::AudioProcessorParameter* findHostedParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (1024) == name)
            return p;
    return nullptr;
}
// The component's chunk inside a host state: what the host hands to the wrapper's setState,
// and what a DAW keeps in its project.
inline juce::MemoryBlock componentChunk (const juce::MemoryBlock& hostState)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock chunk;
    if (const auto* component = xml == nullptr ? nullptr : xml->getChildByName ("IComponent"))
        chunk.fromBase64Encoding (component->getAllSubText().trim());
    return chunk;
}

// The host state with its component chunk replaced.
inline juce::MemoryBlock withComponentChunk (const juce::MemoryBlock& hostState, const juce::MemoryBlock& chunk)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = xml == nullptr ? nullptr : xml->getChildByName ("IComponent");
    if (component == nullptr)
        return {};
    component->deleteAllTextElements();
    component->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}
} // namespace marlek::test
