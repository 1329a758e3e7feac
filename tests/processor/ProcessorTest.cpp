/*
 * Drives a whole processor the way a host does, through bus layouts, parameters, prepareToPlay and
 * processBlock, and checks what comes back in the buffer. The later tests also read the engine's
 * own fields, which tell a block that was skipped from one that was processed quietly. The order
 * of calls matters: layout first, then parameters, then prepareToPlay, then blocks. Every test
 * builds its own processors, so no state passes from one to the next.
 */
#include "processor/MarlekAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Set = juce::AudioChannelSet;

// Builds a layout with exactly one bus each way. A disabled set still takes up its bus slot, so
// the "no input" case asks about a bus with zero channels, not about a missing bus.
juce::AudioProcessor::BusesLayout layoutOf (const Set& in, const Set& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

TEST (Processor, identifiesItselfAsAMidiFreeEffect)
{
    MarlekAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Marlek");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    // No layout has been set yet, so these two lines fix the default as mono in and mono out.
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 1);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 1);
    EXPECT_STREQ (JucePlugin_Manufacturer, "Tessel Moor");
    EXPECT_STREQ (JucePlugin_VersionString, "1.0.0");
}

TEST (Processor, supportsMonoAndMatchingStereoLayoutsOnly)
{
    MarlekAudioProcessor processor;
    // Both sides of the rule are listed. The discrete pair has two channels, as stereo does, yet
    // must be refused, so comparing channel counts alone would not pass.
    const struct { const char* name; Set in, out; bool supported; } cases[] = {
        { "mono to mono", Set::mono(), Set::mono(), true },
        { "mono to stereo", Set::mono(), Set::stereo(), true },
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "no input", Set::disabled(), Set::mono(), false },
        { "mono to 5.1", Set::mono(), Set::create5point1(), false },
        { "discrete pair is not stereo", Set::discreteChannels (2), Set::discreteChannels (2), false },
        { "no output", Set::mono(), Set::disabled(), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (processor.isBusesLayoutSupported (layoutOf (c.in, c.out)), c.supported);
    }
}

TEST (Processor, startsWithEveryParameterAtItsDefault)
{
    MarlekAudioProcessor processor;
    for (auto* p : processor.getParameters())
        EXPECT_EQ (p->getValue(), p->getDefaultValue()) << p->getName (64);
}

TEST (Processor, stereoInputIsAveragedAndEveryOutputCarriesTheMonoResult)
{
    MarlekAudioProcessor processor;
    // Asserted because the two-channel buffer below only fits once this layout is in force.
    ASSERT_TRUE (processor.setBusesLayout (layoutOf (Set::stereo(), Set::stereo())));
    // The switch is found by position, so a parameter added after it would make this line turn
    // down something else.
    processor.getParameters().getLast()->setValueNotifyingHost (0.0f); // off: the dry path
    processor.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    // 40 blocks of 256 are 10,240 samples, about 0.21 s at 48 kHz. Only the last block is checked,
    // so changes at the start do not count.
    for (int block = 0; block < 40; ++block)
    {
        // processBlock writes its output over the input, so the buffer has to be filled again for
        // each block.
        for (int i = 0; i < 256; ++i)
        {
            buffer.setSample (0, i, 0.5f);
            buffer.setSample (1, i, -0.1f);
        }
        processor.processBlock (buffer, midi);
    }
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
    // (0.5 - 0.1) / 2 = 0.2. A plain sum would give 0.4 and an untouched left channel 0.5.
    EXPECT_NEAR (buffer.getSample (0, 255), 0.2f, 1.0e-3f);
}

TEST (Processor, emptyBuffersAreLeftAlone)
{
    // Two processors play the same note; one also gets blocks without samples
    // or without channels, between a parameter change and the next block.
    MarlekAudioProcessor probed, reference;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> note (1, 256);
    for (auto* processor : { &probed, &reference })
        processor->prepareToPlay (44100.0, 256);
    // A step of 0.0157 radians per sample is about 110 Hz at 44.1 kHz. Counting samples across
    // blocks keeps the sine free of jumps at block borders.
    for (int block = 0; block < 20; ++block)
    {
        for (auto* processor : { &probed, &reference })
        {
            for (int i = 0; i < 256; ++i)
                note.setSample (0, i, 0.4f * (float) std::sin (0.0157 * (block * 256 + i)));
            processor->processBlock (note, midi);
        }
    }
    // With the gate closed the final comparison could pass on silence alone.
    ASSERT_TRUE (probed.engine.gateOpen);

    // Both processors get the change, so the empty blocks stay the only difference between them.
    for (auto* processor : { &probed, &reference })
        for (auto* p : processor->getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p); withId != nullptr && withId->paramID == "gate")
                withId->setValueNotifyingHost (1.0f);
    // A value no block would publish now, so a publication would show.
    const bool lamp = ! probed.engine.gateLedOn.load();
    probed.engine.gateLedOn.store (lamp);
    const float thresholdBefore = probed.engine.gateThreshold;

    juce::AudioBuffer<float> noSamples (1, 0), noSamplesStereo (2, 0), noChannels (0, 64);
    for (auto* empty : { &noSamples, &noSamplesStereo, &noChannels })
    {
        const int channels = empty->getNumChannels(), samples = empty->getNumSamples();
        probed.processBlock (*empty, midi);
        EXPECT_EQ (empty->getNumChannels(), channels);
        EXPECT_EQ (empty->getNumSamples(), samples);
        EXPECT_EQ (probed.engine.gateLedOn.load(), lamp) << "the lamp keeps its value";
        EXPECT_EQ (probed.engine.gateThreshold, thresholdBefore) << "no settings were taken";
    }

    // Nothing of the engine moved: the next real block sounds the same.
    juce::AudioBuffer<float> next[2] = { juce::AudioBuffer<float> (1, 256), juce::AudioBuffer<float> (1, 256) };
    // Sample 5,120 is where the first 20 blocks stopped, so the note goes on without a jump.
    for (auto& buffer : next)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (0, i, 0.4f * (float) std::sin (0.0157 * (20 * 256 + i)));
    probed.processBlock (next[0], midi);
    reference.processBlock (next[1], midi);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (next[0].getSample (0, i), next[1].getSample (0, i)) << "sample " << i;
    // Proves that the gate change was still waiting, without which the unchanged threshold above
    // would show nothing.
    EXPECT_NE (probed.engine.gateThreshold, thresholdBefore) << "a real block takes the new settings";
}
