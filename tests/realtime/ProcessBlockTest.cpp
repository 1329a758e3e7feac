/*
 * Checks how the processor feeds its engine, by running blocks and then reading the engine's own
 * fields. The tests cover blocks with nothing in them, the mixing of inputs to one signal, what
 * preparation takes over from the parameters, and the LFO's tie to the host's beat. Order matters
 * throughout: parameters set before prepareToPlay are in force from the start, while later changes
 * wait for a block that really runs.
 */
#include "RealtimeTestSupport.h"
#include "support/PluckedString.h"

#include <gtest/gtest.h>

#include <vector>

using namespace realtime;

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 256;

std::vector<float> pluckedLine (int count)
{
    marlek::test::PluckedString string (82.4, rate, 0.7f, 0.15);
    return string.render (count);
}

std::vector<float> quietNoise (int count)
{
    // The fixed seed makes every run identical. Values lie between -0.1 and 0.1.
    juce::Random random (3);
    std::vector<float> v ((size_t) count);
    for (float& s : v)
        s = (random.nextFloat() - 0.5f) * 0.2f;
    return v;
}
} // namespace

TEST (ProcessBlock, EmptyBuffersChangeNothing)
{
    auto processor = makeProcessor (1, 1);
    processor->prepareToPlay (rate, blockSize);
    juce::MidiBuffer midi;

    // A mark planted by hand, which has to survive both empty blocks.
    processor->engine.gateLedOn.store (true);
    setPlainValue (*processor, "level", 12.0f);
    juce::AudioBuffer<float> noSamples (1, 0);
    processor->processBlock (noSamples, midi);
    juce::AudioBuffer<float> noChannels (0, blockSize);
    processor->processBlock (noChannels, midi);
    EXPECT_TRUE (processor->engine.gateLedOn.load());

    // Nothing ran, not even the parameter snapshot: the engine is still where
    // preparation left it.
    EXPECT_EQ (processor->engine.retuneCountdown, 0);
    // Had the snapshot run, the target would be the gain for 12 dB, about 3.98, instead of 1.
    EXPECT_EQ (processor->engine.levelSmoother.target, 1.0f);
}

// A second, mono processor fed the mean by hand serves as the reference, so the test needs no
// stored output.
TEST (ProcessBlock, EveryOutputCarriesTheEngineOutputOfTheMeanInput)
{
    struct Case { const char* what; int inputs; int outputs; };
    const Case cases[] = { { "stereo to stereo", 2, 2 }, { "mono to stereo", 1, 2 } };
    const int count = (int) rate;
    const auto left = pluckedLine (count);
    const auto right = quietNoise (count);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto processor = makeProcessor (c.inputs, c.outputs);
        auto mono = makeProcessor (1, 1);
        processor->prepareToPlay (rate, blockSize);
        mono->prepareToPlay (rate, blockSize);
        juce::MidiBuffer midi;

        juce::AudioBuffer<float> buffer (c.outputs, blockSize);
        juce::AudioBuffer<float> reference (1, blockSize);
        // Whole blocks only: 172 of them cover 44032 of the 44100 samples, and the last 68 are
        // left out.
        for (int start = 0; start + blockSize <= count; start += blockSize)
        {
            buffer.clear();
            for (int i = 0; i < blockSize; ++i)
            {
                const float l = left[(size_t) (start + i)];
                const float r = right[(size_t) (start + i)];
                buffer.setSample (0, i, l);
                if (c.inputs == 2)
                    buffer.setSample (1, i, r);
                else
                    buffer.setSample (1, i, 12.0f); // an output-only channel carries junk on entry
                // With l = 0.35 and r = 0.05 the reference gets 0.2. With a mono input it gets l
                // alone, so any trace of the junk 12 in the second channel would show as a
                // difference.
                reference.setSample (0, i, c.inputs == 2 ? (l + r) * 0.5f : l);
            }
            processor->processBlock (buffer, midi);
            mono->processBlock (reference, midi);

            for (int i = 0; i < blockSize; ++i)
            {
                // Compared exactly, since both engines should see the same numbers and run the
                // same arithmetic.
                ASSERT_EQ (buffer.getSample (0, i), reference.getSample (0, i)) << "sample " << start + i;
                ASSERT_EQ (buffer.getSample (1, i), reference.getSample (0, i)) << "sample " << start + i;
            }
        }
        EXPECT_EQ (processor->engine.gateLedOn.load(), mono->engine.gateLedOn.load());
    }
}

TEST (ProcessBlock, PreparationTakesTheCurrentParameters)
{
    auto processor = makeProcessor (1, 1);
    setPlainValue (*processor, "level", -24.0f);
    setPlainValue (*processor, "drive", 1.0f);
    processor->prepareToPlay (96000.0, blockSize);

    EXPECT_EQ (processor->engine.sampleRate, 96000.0f);
    // Reads current, not target: the smoothers must start at the set values rather than glide
    // there. -24 dB is a gain of 0.0631, and full drive is 31.62, or 30 dB.
    EXPECT_NEAR (processor->engine.levelSmoother.current, 0.0631f, 1e-4f);
    EXPECT_NEAR (processor->engine.driveSmoother.current, 31.62f, 1e-2f);
}

TEST (ProcessBlock, SyncedLfoTakesTheHostBeatAtEveryBlockStartAndRunsFreeWithin)
{
    auto processor = makeProcessor (1, 1);
    setPlainValue (*processor, "lfoRate", 5.0f);
    setPlainValue (*processor, "lfoSync", 1.0f);
    setPlainValue (*processor, "lfoDivision", 2.0f); // "1/4": one cycle per beat
    processor->prepareToPlay (rate, blockSize);
    auto& engine = processor->engine;
    // lfoIncrement is in cycles per sample, so multiplying by the sample rate gives Hz.
    EXPECT_NEAR (engine.lfoIncrement * rate, 5.0, 1e-4) << "until the first block the knob rate runs";

    FakePlayHead head;
    head.bpm = 90.0;
    head.ppq = 10.25;
    head.playing = true;
    processor->setPlayHead (&head);
    juce::AudioBuffer<float> buffer (1, blockSize);
    juce::MidiBuffer midi;
    // About 0.0087 cycles, how far the LFO moves in one block.
    const double blockCycles = blockSize * 1.5 / rate; // 90 BPM at one cycle per beat is 1.5 Hz

    buffer.clear();
    processor->processBlock (buffer, midi);
    EXPECT_NEAR (engine.lfoIncrement * rate, 1.5, 1e-4);
    // Beat 10.25 sets the phase to its fraction, 0.25, and the block then carries it on to about
    // 0.2587.
    EXPECT_NEAR (engine.lfoPosition, 0.25 + blockCycles, 1e-4);

    // The host jumps back in the song.
    head.ppq = 3.5;
    buffer.clear();
    processor->processBlock (buffer, midi);
    EXPECT_NEAR (engine.lfoPosition, 0.5 + blockCycles, 1e-4);

    // Stopped, the LFO runs on from where it is.
    head.playing = false;
    // ppq still says 3.5, so an LFO that kept following the host would end near 0.5087 again
    // instead of moving on to about 0.5174.
    const double before = engine.lfoPosition;
    buffer.clear();
    processor->processBlock (buffer, midi);
    EXPECT_NEAR (engine.lfoPosition, before + blockCycles, 1e-4);

    // The play head is destroyed before the processor, so it is detached first.
    processor->setPlayHead (nullptr);
}
