// Whole-processor cost of MarlekAudioProcessor::processBlock on a played bass
// line, per sample and as a share of one core in real time.
#include "processor/MarlekAudioProcessor.h"
#include "../../tests/support/PluckedString.h" // shared test fixture

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <ctime>
#include <memory>
#include <vector>

namespace
{
// Notes, re-plucks of a ringing note, a fast repeated note, octave jumps and rests.
std::vector<float> playedBassLine (double sampleRate)
{
    struct Note { double hz; double seconds; double repluckSeconds; };
    const Note line[] = {
        { 41.2, 0.5, 0.0 }, { 41.2, 0.25, 0.0 }, { 55.0, 0.5, 0.0 }, { 0.0, 0.25, 0.0 },
        { 73.42, 0.5, 0.125 }, { 98.0, 0.5, 0.0 }, { 0.0, 0.25, 0.0 }, { 82.41, 0.5, 0.0 },
        { 41.2, 0.25, 0.0 }, { 110.0, 0.5, 0.0 }, { 0.0, 0.5, 0.0 },
    };

    std::vector<float> samples;
    marlek::test::PluckedString string (41.2, sampleRate, 0.7f);
    for (const auto& note : line)
    {
        const int count = (int) (note.seconds * sampleRate);
        if (note.hz <= 0.0)
        {
            samples.resize (samples.size() + (size_t) count, 0.0f);
            continue;
        }
        string.frequencyHz = note.hz;
        string.repluckSeconds = note.repluckSeconds;
        string.pluck();
        const auto rendered = string.render (count);
        samples.insert (samples.end(), rendered.begin(), rendered.end());
    }
    return samples;
}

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
    const auto line = playedBassLine (sampleRate);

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
