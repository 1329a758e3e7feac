#include "RealtimeTestSupport.h"
#include "support/PluckedString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace realtime;

// Before, one block with a tempo that was no number (LFO synced) or one sample that was no
// number made every later block NaN, until the host prepared the plug-in again.
namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 256;
constexpr int blockCount = 120; // about 0.7 s
constexpr int glitchBlock = 40; // well inside the note
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

struct Switches
{
    const char* name;
    bool effectOn;
    bool syncOn;
};

const Switches everySwitching[] = {
    { "effect on, sync on", true, true },
    { "effect on, sync off", true, false },
    { "effect off, sync on", false, true },
    { "effect off, sync off", false, false },
};

std::unique_ptr<MarlekAudioProcessor> preparedProcessor (const Switches& switches)
{
    auto processor = makeProcessor (1, 1);
    // A deep LFO on the filter, so that the LFO shows in the output.
    setPlainValues (*processor, { { "enabled", switches.effectOn ? 1.0f : 0.0f },
                                  { "lfoSync", switches.syncOn ? 1.0f : 0.0f },
                                  { "lfoDepth", 1.0f }, { "filterOn", 1.0f } });
    processor->prepareToPlay (rate, blockSize);
    return processor;
}

std::vector<float> pluckedInput()
{
    marlek::test::PluckedString string (55.0, rate, 0.7f, 0.5);
    return string.render (blockCount * blockSize);
}

// Runs the input through block by block; `beforeBlock` may change the transport per block.
template <typename BeforeBlock>
std::vector<float> render (MarlekAudioProcessor& processor, std::vector<float> samples, BeforeBlock&& beforeBlock)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (1, blockSize);
    for (int block = 0; block < blockCount; ++block)
    {
        beforeBlock (block);
        buffer.copyFrom (0, 0, samples.data() + block * blockSize, blockSize);
        processor.processBlock (buffer, midi);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize, samples.begin() + block * blockSize);
    }
    return samples;
}

std::vector<float> render (MarlekAudioProcessor& processor, const std::vector<float>& samples)
{
    return render (processor, samples, [] (int) {});
}

int firstNonFinite (const std::vector<float>& samples)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (! std::isfinite (samples[i]))
            return (int) i;
    return -1;
}

double rms (const std::vector<float>& samples, int from, int count)
{
    double sum = 0.0;
    for (int i = from; i < from + count; ++i)
        sum += (double) samples[(size_t) i] * samples[(size_t) i];
    return std::sqrt (sum / count);
}
} // namespace

TEST (HostGlitch, aTempoThatIsNoPositiveNumberCountsAsNoTempo)
{
    struct Tempo { const char* name; double bpm; };
    const Tempo badTempi[] = {
        { "NaN", std::numeric_limits<double>::quiet_NaN() },
        { "+inf", std::numeric_limits<double>::infinity() },
        { "-inf", -std::numeric_limits<double>::infinity() },
        { "zero", 0.0 },
        { "negative", -120.0 },
    };
    const auto input = pluckedInput();

    for (const auto& switches : everySwitching)
    {
        // A host at 120 BPM, the tempo a missing one stands for.
        auto reference = preparedProcessor (switches);
        FakePlayHead steady;
        steady.bpm = 120.0;
        reference->setPlayHead (&steady);
        const auto expected = render (*reference, input);
        reference->setPlayHead (nullptr);
        ASSERT_EQ (firstNonFinite (expected), -1);

        for (const auto& tempo : badTempi)
        {
            SCOPED_TRACE (juce::String (switches.name) + ", tempo " + tempo.name);
            auto processor = preparedProcessor (switches);
            FakePlayHead head;
            processor->setPlayHead (&head);
            const auto output = render (*processor, input, [&] (int block)
            {
                head.bpm = block == glitchBlock ? tempo.bpm : 120.0;
            });
            processor->setPlayHead (nullptr);

            EXPECT_EQ (firstNonFinite (output), -1);
            EXPECT_EQ (output, expected);
        }
    }
}

TEST (HostGlitch, aBeatPositionThatIsNoNumberImposesNoPhase)
{
    const auto input = pluckedInput();
    for (const auto& switches : everySwitching)
    {
        SCOPED_TRACE (switches.name);
        auto reference = preparedProcessor (switches);
        const auto expected = render (*reference, input);

        auto processor = preparedProcessor (switches);
        FakePlayHead head;
        processor->setPlayHead (&head);
        const auto output = render (*processor, input, [&] (int block)
        {
            head.playing = block == glitchBlock;
            head.ppq = block == glitchBlock ? std::optional<double> (std::numeric_limits<double>::quiet_NaN()) : std::nullopt;
        });
        processor->setPlayHead (nullptr);

        EXPECT_EQ (firstNonFinite (output), -1);
        EXPECT_EQ (output, expected);
    }
}

TEST (HostGlitch, aNaNTempoWhileSyncedLeavesNothingBehindOnceEverythingIsSwitchedOff)
{
    auto processor = preparedProcessor ({ "effect on, sync on", true, true });
    FakePlayHead head;
    head.bpm = std::numeric_limits<double>::quiet_NaN();
    processor->setPlayHead (&head);
    const auto input = pluckedInput();
    const auto output = render (*processor, input, [&] (int block)
    {
        if (block == glitchBlock + 1)
            setPlainValues (*processor, { { "lfoSync", 0.0f }, { "enabled", 0.0f }, { "filterOn", 0.0f } });
    });
    processor->setPlayHead (nullptr);

    EXPECT_EQ (firstNonFinite (output), -1);
    // Switched off, the pedal passes its input once the 20 ms crossfade has run out (ten time
    // constants leave less than 1e-4 of the wet signal).
    const int settled = (glitchBlock + 1) * blockSize + (int) (0.2 * rate);
    for (int i = settled; i < (int) input.size(); ++i)
        ASSERT_NEAR (output[(size_t) i], input[(size_t) i], 1.0e-3f) << i;
}

TEST (HostGlitch, inputSamplesThatAreNoNumberEnterAsSilenceAndThePedalSoundsAsBeforeSoonAfter)
{
    struct Glitch { const char* name; float value; int length; };
    const Glitch glitches[] = {
        { "one NaN", notANumber, 1 },
        { "one +inf", infinity, 1 },
        { "one -inf", -infinity, 1 },
        { "a block of NaN", notANumber, blockSize },
    };
    const int glitchStart = glitchBlock * blockSize + 17;
    // The settling time: after 100 ms every 20 ms window is as loud as without the glitch.
    const int settling = (int) (0.1 * rate);
    const int window = (int) (0.02 * rate);
    const auto clean = pluckedInput();

    for (const auto& switches : everySwitching)
    {
        auto reference = preparedProcessor (switches);
        const auto expected = render (*reference, clean);

        for (const auto& glitch : glitches)
        {
            SCOPED_TRACE (juce::String (switches.name) + ", " + glitch.name);
            auto glitched = clean;
            auto silenced = clean;
            for (int i = glitchStart; i < glitchStart + glitch.length; ++i)
            {
                glitched[(size_t) i] = glitch.value;
                silenced[(size_t) i] = 0.0f;
            }

            auto processor = preparedProcessor (switches);
            const auto output = render (*processor, glitched);
            EXPECT_EQ (firstNonFinite (output), -1);

            auto silencedProcessor = preparedProcessor (switches);
            EXPECT_EQ (output, render (*silencedProcessor, silenced)) << "the glitch counts as silence";

            const int settled = glitchStart + glitch.length + settling;
            if (! switches.effectOn)
            {
                for (int i = settled; i < (int) clean.size(); ++i)
                    ASSERT_EQ (output[(size_t) i], clean[(size_t) i]) << i;
                continue;
            }
            for (int from = settled; from + window <= (int) clean.size(); from += window)
            {
                const auto levelDb = juce::Decibels::gainToDecibels (rms (output, from, window) / rms (expected, from, window));
                EXPECT_NEAR (levelDb, 0.0, 0.5) << "window at " << from;
            }
        }
    }
}

// Before, a NaN written into a parameter stayed in the engine's smoothers, and the pedal stayed
// silent after a proper value was written again. A host's NaN no longer gets this far (the VST3
// wrapper refuses it, see the hosted tests); this is the engine's own guard behind that.
TEST (HostGlitch, aParameterValueThatIsNoNumberWrittenStraightIntoTheProcessorLeavesNothingBehind)
{
    const int settling = (int) (0.1 * rate);
    const int window = (int) (0.02 * rate);
    const auto input = pluckedInput();
    const Switches switches { "effect on, sync off", true, false };
    auto reference = preparedProcessor (switches);
    const auto expected = render (*reference, input);

    for (const auto* id : marlek::parameterIds)
    {
        SCOPED_TRACE (id);
        auto processor = preparedProcessor (switches);
        auto* parameter = processor->valueTreeState.getParameter (id);
        const auto before = parameter->getValue();
        const auto output = render (*processor, input, [&] (int block)
        {
            // Past the wrapper's check: set, then tell the listeners.
            if (block == glitchBlock)
                parameter->setValueNotifyingHost (notANumber);
            else if (block == glitchBlock + 1)
                parameter->setValueNotifyingHost (before);
        });

        ASSERT_EQ (firstNonFinite (output), -1);
        // Written this way, JUCE's choice parameters take NaN as their first choice for that one
        // block, so the oscillators may come back in another phase against the string: the
        // level is compared loosely.
        for (int from = (glitchBlock + 1) * blockSize + settling; from + window <= (int) input.size(); from += window)
        {
            const auto levelDb = juce::Decibels::gainToDecibels (rms (output, from, window) / rms (expected, from, window));
            EXPECT_NEAR (levelDb, 0.0, 3.0) << "window at " << from;
        }
    }
}
