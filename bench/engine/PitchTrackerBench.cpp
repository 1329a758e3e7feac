#include "engine/PitchTracker.h"
#include "support/PluckedString.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// pushSample with the analysis window full, so every 32nd decimated sample
// runs the whole period search; reported as time per input sample.
void pitchTrackerPushSample (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    // A re-plucked note keeps the window loud enough for the search to run.
    marlek::test::PluckedString string (55.0, sampleRate, 0.7f, 0.5);
    const std::vector<float> input = string.render ((int) sampleRate);

    PitchTracker tracker;
    tracker.prepare (sampleRate);
    for (float x : input)
        tracker.pushSample (x);

    for (auto _ : state)
    {
        for (float x : input)
            tracker.pushSample (x);
        benchmark::DoNotOptimize (tracker.pitchHz);
    }
    state.counters["per_sample"] = benchmark::Counter ((double) input.size(),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (pitchTrackerPushSample)->Arg (44100)->Arg (48000)->Arg (96000)->Unit (benchmark::kMillisecond);
