/*
 * These tests drive the built VST3 bundle as a host would: they read its description, list its
 * parameters, query channel layouts, run audio through it and carry a saved state to another
 * instance. Each test creates its own instance, so no parameter change reaches the next one.
 * Expected names, texts and counts are written out literally, which means that a deliberate change
 * to the plug-in's published face has to be repeated here.
 */
#include "host/HostedPlugin.h"

#include <cmath>

using namespace marlek::test;

namespace
{
// Describes exactly one input bus and one output bus; the tests vary only the channel set on each.
juce::AudioPluginInstance::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioPluginInstance::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

TEST (HostedVst3, describesAnEffectByTesselMoor)
{
    // Checked first so that a bundle that was not built is reported with its path, not as a row of
    // mismatched description fields.
    ASSERT_TRUE (builtVst3Bundle().exists()) << builtVst3Bundle().getFullPathName();
    const auto description = hostedDescription();
    EXPECT_EQ (description.name, "Marlek");
    EXPECT_EQ (description.manufacturerName, "Tessel Moor");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.category, "Fx|Distortion");
    EXPECT_FALSE (description.isInstrument);
    // These are the channel counts of the default layout. Stereo is also supported, but a host has
    // to ask for it, as the layout tests below do.
    EXPECT_EQ (description.numInputChannels, 1);
    EXPECT_EQ (description.numOutputChannels, 1);
}

TEST (HostedVst3, publishesTheParametersWithTheirTextsAndTheWrapperBypass)
{
    auto plugin = createHostedInstance();
    ASSERT_NE (plugin, nullptr);

    const juce::StringArray expectedNames { "Bass", "Square", "Sub", "Sub Octave", "Synth", "Wave", "Synth Octave",
                                            "Glide", "Detune", "Cutoff", "Resonance", "Filter Mode", "Filter On",
                                            "Sweep", "Attack", "Decay", "LFO Rate", "LFO Sync", "LFO Division",
                                            "LFO Depth", "Drive", "Gate", "Mix", "Level", "On" };
    // The wrapper adds its bypass and, since there are several programs, its
    // program-change parameter after ours.
    const auto& params = plugin->getParameters();
    // Guards the indexing in the loop below and leaves room for at least the bypass: 25 names plus
    // one.
    ASSERT_GE (params.size(), expectedNames.size() + 1);
    // Position matters as well as name: our parameters must come first and in this order.
    for (int i = 0; i < expectedNames.size(); ++i)
        EXPECT_EQ (params[i]->getName (1024), expectedNames[i]) << i;
    juce::StringArray wrapperNames;
    // Everything from index 25 on counts as the wrapper's. At most two are allowed, so an extra
    // parameter of ours placed after "On" makes three and fails when both wrapper parameters are
    // present.
    for (int i = expectedNames.size(); i < params.size(); ++i)
        wrapperNames.add (params[i]->getName (1024));
    EXPECT_TRUE (wrapperNames.contains ("Bypass")) << wrapperNames.joinIntoString (", ");
    EXPECT_LE (wrapperNames.size(), 2) << wrapperNames.joinIntoString (", ");

    // No parameter has been touched yet, so these are the default values. Comparing texts checks
    // the default together with its formatting: unit, number of decimals and the plus sign on "+50
    // %".
    const struct { const char* name; const char* text; } defaults[] = {
        { "Cutoff", "1.00 kHz" }, { "Sweep", "+50 %" }, { "Wave", "Saw" }, { "Gate", "-62.0 dB" },
        { "LFO Rate", "2.00 Hz" }, { "Mix", "75 %" }, { "Sub Octave", "-1 Oct" }, { "LFO Division", "1/8" },
        { "Detune", "0 cents" }, { "Decay", "250 ms" },
    };
    for (const auto& c : defaults)
    {
        SCOPED_TRACE (c.name);
        auto* p = findHostedParameter (*plugin, c.name);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getCurrentValueAsText(), c.text);
    }
}

TEST (HostedVst3, acceptsMonoAndMatchingStereoLayoutsOnly)
{
    auto plugin = createHostedInstance();
    ASSERT_NE (plugin, nullptr);
    using Set = juce::AudioChannelSet;
    // These calls only ask whether a layout would be accepted; the instance keeps its current one.
    // The output may have more channels than the input, as in mono to stereo, but not fewer.
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::mono())));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::stereo())));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layoutOf (Set::stereo(), Set::mono())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layoutOf (Set::mono(), Set::create5point1())));
}

TEST (HostedVst3, processesBlocksAtCommonRatesWithFiniteOutput)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto plugin = createHostedInstance (rate, 512);
        ASSERT_NE (plugin, nullptr);
        // The layout is set before prepareToPlay, so the plug-in is prepared for the one input and
        // two outputs that the blocks below use.
        ASSERT_TRUE (plugin->setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
        plugin->prepareToPlay (rate, 512);

        juce::MidiBuffer midi;
        // The phase runs on across blocks and block sizes, so the plug-in hears one unbroken 55 Hz
        // sine. A cycle lasts about 802 samples at 44100 Hz, longer than the largest block, and
        // restarting it per block would add jumps at the block edges.
        double phase = 0.0;
        // Covers a single sample, a size that is not a power of two and the full 512 that was
        // prepared; no block may be larger than that.
        for (const int size : { 1, 64, 333, 512 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (size));
            // Processing happens in place, so the buffer needs the larger of the two channel
            // counts: input arrives in channel 0 and output leaves in both.
            juce::AudioBuffer<float> buffer (2, size);
            for (int block = 0; block < 20; ++block)
            {
                // The buffer still holds the previous block's output, which must not be left in
                // channel 1 as the new block goes in.
                buffer.clear();
                for (int i = 0; i < size; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 55.0 / rate)
                    buffer.setSample (0, i, (float) (0.5 * std::sin (phase)));
                plugin->processBlock (buffer, midi);
                // An assertion is used here so that the first bad sample ends the test and does
                // not repeat the message for each one after it.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < size; ++i)
                        ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
            }
        }
        plugin->releaseResources();
    }
}

TEST (HostedVst3, stateSavedByTheHostRestoresIntoAFreshInstance)
{
    auto first = createHostedInstance();
    ASSERT_NE (first, nullptr);
    auto* cutoff = findHostedParameter (*first, "Cutoff");
    auto* sync = findHostedParameter (*first, "LFO Sync");
    // Both pointers are checked before use because the lookup by name can fail.
    ASSERT_TRUE (cutoff != nullptr && sync != nullptr);
    cutoff->setValueNotifyingHost (0.25f);
    sync->setValueNotifyingHost (1.0f);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    // The binary form of the state opens with an 8-byte header, so a larger size means that some
    // content follows it.
    ASSERT_GT (state.getSize(), 8u);

    auto second = createHostedInstance();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());

    // Cutoff gets a tolerance because its position may pass through a conversion to real units and
    // back; the switch sits at the end of its range and must match exactly.
    EXPECT_NEAR (findHostedParameter (*second, "Cutoff")->getValue(), 0.25f, 1.0e-4f);
    EXPECT_EQ (findHostedParameter (*second, "LFO Sync")->getValue(), 1.0f);
    // The displayed text is compared with the first instance's, so both must show the same cutoff
    // to the user.
    EXPECT_EQ (findHostedParameter (*second, "Cutoff")->getCurrentValueAsText(),
               cutoff->getCurrentValueAsText());
}
