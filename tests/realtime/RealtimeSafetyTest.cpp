/*
 * Plays a demanding signal through the processor at many settings, sample rates and block sizes,
 * and requires that processBlock neither allocates nor locks and that its output stays finite and
 * free of subnormals. playThrough does the work: it prepares the processor, arms the counter
 * around each processBlock call alone, and inspects the samples afterwards. One test first proves
 * that the counter notices known events, since the zeros expected elsewhere would otherwise mean
 * little.
 */
#include "AllocationCounter.h"
#include "RealtimeTestSupport.h"
#include "support/PluckedString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <vector>

using namespace realtime;

namespace
{
// A spread of settings from tame to every extreme the knobs reach.
const PlainValues settingSpread[] = {
    {},
    { { "bass", 1.0f }, { "square", 1.0f }, { "sub", 1.0f }, { "subMode", 2.0f }, { "synth", 1.0f }, { "wave", 1.0f },
      { "octave", 0.0f }, { "glide", 400.0f }, { "detune", 1.0f }, { "cutoff", 8000.0f }, { "resonance", 1.0f },
      { "sweep", 1.0f }, { "attack", 1.0f }, { "decay", 20.0f }, { "lfoRate", 20.0f }, { "lfoDepth", 1.0f },
      { "drive", 1.0f }, { "gate", -80.0f }, { "mix", 1.0f }, { "level", 12.0f } },
    { { "filterMode", 2.0f }, { "resonance", 1.0f }, { "cutoff", 40.0f }, { "sweep", -1.0f }, { "octave", 3.0f },
      { "wave", 0.0f }, { "subMode", 1.0f }, { "square", 0.7f }, { "drive", 0.0f }, { "level", -24.0f }, { "mix", 0.5f } },
    { { "filterMode", 1.0f }, { "cutoff", 600.0f }, { "resonance", 0.8f }, { "lfoSync", 1.0f }, { "lfoDivision", 8.0f },
      { "lfoDepth", 1.0f }, { "attack", 500.0f }, { "decay", 1500.0f }, { "gate", -30.0f }, { "synth", 1.0f } },
    { { "filterOn", 0.0f }, { "mix", 0.0f }, { "enabled", 0.0f }, { "bass", 0.5f }, { "level", 12.0f } },
    { { "octave", 1.0f }, { "wave", 0.667f }, { "glide", 60.0f }, { "sub", 1.0f }, { "cutoff", 40.0f },
      { "resonance", 1.0f }, { "sweep", 1.0f }, { "drive", 1.0f }, { "detune", 0.5f }, { "lfoRate", 0.1f } },
};

// Silence, DC, full-scale noise and a played line of plucked notes, back to back.
std::vector<float> testSignal (double sampleRate)
{
    // The parts add up to 12288 samples: three of 2048, then four notes of 1536. That is exactly
    // three blocks of 4096, the largest size used below.
    std::vector<float> signal;
    signal.resize (2048, 0.0f);
    // resize fills just the new elements, so the first 2048 samples stay silent and the next 2048
    // hold 0.5.
    signal.resize (signal.size() + 2048, 0.5f);
    juce::Random random (7);
    for (int i = 0; i < 2048; ++i)
        signal.push_back (random.nextFloat() * 2.0f - 1.0f);

    marlek::test::PluckedString string (55.0, sampleRate, 0.9f);
    const double notesHz[] = { 55.0, 82.4, 41.2, 110.0 };
    for (double hz : notesHz)
    {
        string.frequencyHz = hz;
        string.pluck();
        const auto note = string.render (1536);
        signal.insert (signal.end(), note.begin(), note.end());
    }
    return signal;
}

// Zero passes, while NaN, the infinities and subnormals such as 1e-40 fail. Subnormals are refused
// because arithmetic on them can be very slow on some processors.
bool isClean (float v) { return std::isfinite (v) && std::fpclassify (v) != FP_SUBNORMAL; }

struct RunConfig
{
    double sampleRate;
    int blockSize;
    // The size announced to prepareToPlay. It may be smaller than blockSize, to test a host that
    // sends more than it promised.
    int preparedBlockSize;
};

// Prepares the processor and plays the whole signal through it in blocks, with
// a playing transport so a synced LFO takes its tempo path. Returns what the
// audio thread allocated and locked; fails at the first unclean sample.
Counts playThrough (MarlekAudioProcessor& processor, int channels, const RunConfig& config,
                    const std::vector<float>& input)
{
    FakePlayHead head;
    head.bpm = 128.0;
    head.ppq = 0.0;
    head.playing = true;
    processor.setPlayHead (&head);
    // Preparation and the buffer below may allocate freely, as no counting scope is open yet.
    processor.prepareToPlay (config.sampleRate, config.preparedBlockSize);

    juce::AudioBuffer<float> buffer (channels, config.blockSize);
    juce::MidiBuffer midi;
    // Stays at zero in sanitizer builds, where the callers' zero checks therefore hold trivially.
    Counts total;

    // A tail shorter than a block is dropped: blocks of 17 cover 12274 samples and leave out 14.
    for (size_t start = 0; start + (size_t) config.blockSize <= input.size(); start += (size_t) config.blockSize)
    {
        for (int ch = 0; ch < channels; ++ch)
            buffer.copyFrom (ch, 0, input.data() + start, config.blockSize);
        // The beat at the block's first sample. At 128 BPM and 44100 Hz, sample 4096 is 0.0929 s
        // in, which is beat 0.198.
        head.ppq = *head.bpm / 60.0 * (double) start / config.sampleRate;

        if (countingAvailable())
        {
            // Built anew for each block and closed before the output is examined, so the test's
            // own work is not charged to the processor.
            ScopedCounting counting;
            processor.processBlock (buffer, midi);
            total.allocations += counting.counts().allocations;
            total.locks += counting.counts().locks;
        }
        else
        {
            // Without counting the signal still runs, so the output check keeps its worth.
            processor.processBlock (buffer, midi);
        }

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < config.blockSize; ++i)
                if (! isClean (buffer.getSample (ch, i)))
                {
                    // A non-fatal failure followed by a return, since the fatal ASSERT macros
                    // cannot be used in a function that returns a value. Stopping here also avoids
                    // one message for each bad sample that follows.
                    ADD_FAILURE() << "channel " << ch << " sample " << start + (size_t) i << " is " << buffer.getSample (ch, i);
                    // The play head is local to this function, so both ways out must detach it
                    // from the processor, which lives on.
                    processor.setPlayHead (nullptr);
                    return total;
                }
    }
    processor.setPlayHead (nullptr);
    return total;
}

class ProcessBlockRealtime : public testing::TestWithParam<RunConfig> {};
} // namespace

TEST (RealtimeCounting, SeesAllocationsAndLocksOfThisThread)
{
    if (! countingAvailable())
        GTEST_SKIP() << "sanitizer build";

    // Made before counting starts, so that just the deliberate events fall inside the scope.
    std::mutex mutex;
    ScopedCounting counting;
    // Called as functions: the optimiser may drop a paired new-expression and
    // delete-expression, but not explicit calls of the allocation functions.
    void* p = ::operator new (sizeof (int));
    ::operator delete (p);
    {
        std::lock_guard<std::mutex> lock (mutex);
    }
    juce::CriticalSection section;
    section.enter();
    section.exit();
    // Taken before the checks, so that nothing they do can add to it.
    const auto counts = counting.counts();
    // The new and the delete count once each.
    EXPECT_EQ (counts.allocations, 2);
    // One from the lock_guard and one from enter(), which on this platform locks a pthread mutex.
    // Unlocking is not counted.
    EXPECT_EQ (counts.locks, 2);
}

TEST_P (ProcessBlockRealtime, NeitherAllocatesNorLocksAndStaysClean)
{
    const auto config = GetParam();
    const auto input = testSignal (config.sampleRate);
    int settingIndex = 0;

    for (const auto& setting : settingSpread)
    {
        SCOPED_TRACE (testing::Message() << "setting " << settingIndex);
        // Settings alternate between mono and stereo, so the six give three runs of each.
        const int channels = settingIndex % 2 == 0 ? 1 : 2;
        ++settingIndex;
        // A fresh processor for each setting, so no parameter or engine state carries over from
        // the one before.
        auto processor = makeProcessor (channels, channels);
        setPlainValues (*processor, setting);

        const auto counts = playThrough (*processor, channels, config, input);
        EXPECT_EQ (counts.allocations, 0);
        EXPECT_EQ (counts.locks, 0);
    }
}

TEST (ProcessBlockRealtime, EveryFactoryPresetNeitherAllocatesNorLocksAndStaysClean)
{
    // Blocks larger than the host announced.
    const RunConfig config { 44100.0, 512, 64 };
    const auto input = testSignal (config.sampleRate);
    // One processor serves all the programs, so each preset is loaded over the state the last one
    // left. playThrough prepares it again every time.
    auto processor = makeProcessor (1, 1);

    for (int program = 0; program < processor->getNumPrograms(); ++program)
    {
        SCOPED_TRACE (processor->getProgramName (program).toStdString());
        processor->setCurrentProgram (program);

        const auto counts = playThrough (*processor, 1, config, input);
        EXPECT_EQ (counts.allocations, 0);
        EXPECT_EQ (counts.locks, 0);
    }
}

// Six combinations at each of three rates, each run with all six settings: 108 passes through the
// signal. The last combination in each group sends blocks larger than announced.
INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, ProcessBlockRealtime,
                          testing::Values (RunConfig { 44100.0, 1, 1 }, RunConfig { 44100.0, 17, 17 },
                                           RunConfig { 44100.0, 64, 64 }, RunConfig { 44100.0, 512, 512 },
                                           RunConfig { 44100.0, 4096, 4096 }, RunConfig { 44100.0, 4096, 256 },
                                           RunConfig { 48000.0, 1, 1 }, RunConfig { 48000.0, 17, 17 },
                                           RunConfig { 48000.0, 64, 64 }, RunConfig { 48000.0, 512, 512 },
                                           RunConfig { 48000.0, 4096, 4096 }, RunConfig { 48000.0, 512, 64 },
                                           RunConfig { 96000.0, 1, 1 }, RunConfig { 96000.0, 17, 17 },
                                           RunConfig { 96000.0, 64, 64 }, RunConfig { 96000.0, 512, 512 },
                                           RunConfig { 96000.0, 4096, 4096 }, RunConfig { 96000.0, 4096, 512 }),
                          [] (const testing::TestParamInfo<RunConfig>& run)
                          {
                              // Gives names such as 44100Hz_block4096_prepared256. The cast to int
                              // keeps out the decimal point, which test names may not contain, and
                              // the prepared size tells apart cases that share rate and block
                              // size.
                              return std::to_string ((int) run.param.sampleRate) + "Hz_block"
                                     + std::to_string (run.param.blockSize) + "_prepared"
                                     + std::to_string (run.param.preparedBlockSize);
                          });
