// Whole-processor cost of MarlekAudioProcessor::processBlock on a played bass
// line, per sample and as a share of one core in real time.
#include "processor/MarlekAudioProcessor.h"
#include "../../tests/support/PlayedBassLine.h" // shared test fixture

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <ctime>
#include <memory>
#include <vector>

namespace
{
double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1e-9 * (double) now.tv_nsec;
}

void processBlockOnABassLine (benchmark::State& state)
{
    // Never shut down: at exit JUCE's shutdown would run after statics it uses are gone.
    [[maybe_unused]] static auto* juceGui = new juce::ScopedJuceInitialiser_GUI();

    const double sampleRate = (double) state.range (0);
    const int blockSize = (int) state.range (1);
    const auto line = marlek::test::playedBassLine (sampleRate);

    auto processor = std::make_unique<MarlekAudioProcessor>();
    processor->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (1, blockSize);
    juce::MidiBuffer midi;
    size_t position = 0;
    double busySeconds = 0.0;

    for (auto _ : state)
    {
        if (position + (size_t) blockSize > line.size())
            position = 0;
        buffer.copyFrom (0, 0, line.data() + position, blockSize);
        position += (size_t) blockSize;

        // Thread CPU time, so other load on the machine does not count.
        const double start = threadSeconds();
        processor->processBlock (buffer, midi);
        const double seconds = threadSeconds() - start;
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[blockSize - 1]);
        state.SetIterationTime (seconds);
        busySeconds += seconds;
    }

    const double samples = (double) state.iterations() * blockSize;
    state.SetItemsProcessed ((int64_t) samples);
    state.counters["ns_per_sample"] = busySeconds * 1e9 / samples;
    // CPU time per second of audio, in per cent of one core.
    state.counters["core_percent"] = 100.0 * busySeconds / (samples / sampleRate);
}
} // namespace

BENCHMARK (processBlockOnABassLine)
    ->ArgNames ({ "rate", "block" })
    ->ArgsProduct ({ { 44100, 48000, 96000 }, { 64, 512 } })
    ->UseManualTime()
    ->Unit (benchmark::kMicrosecond);
