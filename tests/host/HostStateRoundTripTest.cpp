/*
 * One hosted instance loads a hand-built chunk full of filler elements, and the state it then
 * saves goes into a second instance, whose parameter values must match the first one's exactly.
 */
#include "host/HostedPlugin.h"
#include "support/StateBlockFraming.h"

using namespace marlek::test;

namespace
{
juce::MemoryBlock hostState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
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
    // The 510 fillers, the PARAM and the root make 512 elements.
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
    // Shows that the first load took effect; had it been refused, the two instances could agree on
    // values that never came from the chunk.
    ASSERT_EQ (findHostedParameter (*first, "Cutoff")->getCurrentValueAsText(), "1.23 kHz");

    const auto saved = hostState (*first);
    auto second = createHostedInstance();
    ASSERT_NE (second, nullptr);
    // Moved away first, so that the restore has to bring the cutoff back.
    findHostedParameter (*second, "Cutoff")->setValueNotifyingHost (0.9f);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (findHostedParameter (*second, "Cutoff")->getCurrentValueAsText(), "1.23 kHz");
    EXPECT_EQ (hostValues (*second), hostValues (*first));
}
