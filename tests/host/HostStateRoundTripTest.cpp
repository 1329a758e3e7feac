#include "host/HostedPlugin.h"

using namespace marlek::test;

namespace
{
juce::MemoryBlock hostState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

// The host state with its component chunk (what the host hands to the wrapper) replaced.
juce::MemoryBlock withComponentChunk (const juce::MemoryBlock& state, const juce::MemoryBlock& chunk)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    auto* component = xml == nullptr ? nullptr : xml->getChildByName ("IComponent");
    if (component == nullptr)
        return {};
    component->deleteAllTextElements();
    component->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

juce::MemoryBlock framed (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out << text;
    out.writeByte (0);
    return block;
}

std::vector<float> hostValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (auto* p : plugin.getParameters())
        values.push_back (p->getValue());
    return values;
}
} // namespace

// A project saved from such a state opened with every parameter at its default.
TEST (HostedStateRoundTrip, aStateOfAsManyElementsAsALoadAcceptsComesBackFromTheProjectSavedWithIt)
{
    juce::String others;
    for (int i = 0; i < 510; ++i)
        others << "<Other n=\"" << i << "\"/>";
    const auto text = "<MarlekParameters program=\"3\" presetName=\"Filter House\"><PARAM id=\"cutoff\" value=\"1234\"/>"
                      + others + "</MarlekParameters>";

    auto first = createHostedInstance();
    ASSERT_NE (first, nullptr);
    const auto project = withComponentChunk (hostState (*first), framed (text));
    ASSERT_FALSE (project.isEmpty());
    first->setStateInformation (project.getData(), (int) project.getSize());
    ASSERT_EQ (findHostedParameter (*first, "Cutoff")->getCurrentValueAsText(), "1.23 kHz");

    const auto saved = hostState (*first);
    auto second = createHostedInstance();
    ASSERT_NE (second, nullptr);
    findHostedParameter (*second, "Cutoff")->setValueNotifyingHost (0.9f);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (findHostedParameter (*second, "Cutoff")->getCurrentValueAsText(), "1.23 kHz");
    EXPECT_EQ (hostValues (*second), hostValues (*first));
}
