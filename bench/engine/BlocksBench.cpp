// Per-sample cost of the engine's heavier blocks. Each iteration runs one
// block of samples; the time_per_sample counter gives the cost of one call.

#include "engine/AdaaTanh.h"
#include "engine/LadderFilter.h"
#include "engine/MorphOscillator.h"
#include "engine/OctaveDivider.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// At 48 kHz this is about 85 ms, or 4.7 periods of the 55 Hz input. The buffer therefore does not
// end on a whole period, and a block that keeps its state between iterations meets a small jump
// where the input starts again.
constexpr int blockSize = 4096;
constexpr double sampleRate = 48000.0;
constexpr double twoPi = 6.283185307179586;

// The two partials have amplitudes 0.6 and 0.3, so the signal stays within +/-0.9.
std::vector<float> bassLikeInput()
{
    std::vector<float> x (blockSize);
    for (int n = 0; n < blockSize; ++n)
    {
        const double t = n / sampleRate;
        x[(size_t) n] = (float) (0.6 * std::sin (twoPi * 55.0 * t) + 0.3 * std::sin (twoPi * 110.0 * t + 0.4));
    }
    return x;
}

// Call this after the timing loop, because state.iterations() has to hold the final count.
void setPerSampleCounter (benchmark::State& state)
{
    // Inverted rate: seconds per sample, printed with an SI prefix (e.g. "4.1ns").
    state.counters["time_per_sample"] = benchmark::Counter (
        blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}

void octaveDividerProcess (benchmark::State& state)
{
    const auto input = bassLikeInput();
    // Built outside the timing loop, so its state carries over from one iteration to the next and
    // construction is not timed.
    OctaveDivider divider;
    const int subMode = (int) state.range (0);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float x : input)
        {
            const auto out = divider.process (x, 0.1f, true, 261, subMode);
            // All four outputs go into the sum, so the compiler cannot drop the work behind an
            // unread one.
            sum += out.squareOut + out.subOut + out.down1Out + out.down2Out;
        }
        benchmark::DoNotOptimize (sum);
    }
    setPerSampleCounter (state);
}
BENCHMARK (octaveDividerProcess)->Arg (0)->Arg (2);

void ladderFilterProcess (benchmark::State& state)
{
    const auto input = bassLikeInput();
    LadderFilter ladder;
    ladder.sampleRate = (float) sampleRate;
    ladder.mode = (int) state.range (0);
    ladder.tune (800.0f, 0.6f);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float x : input)
            sum += ladder.process (x);
        benchmark::DoNotOptimize (sum);
    }
    setPerSampleCounter (state);
}
BENCHMARK (ladderFilterProcess)->Arg (0)->Arg (1)->Arg (2);

// Argument: the wave control in percent (0 additive, 33 saw, 100 narrow pulse).
void morphOscillatorProcess (benchmark::State& state)
{
    MorphOscillator osc;
    osc.increment = (float) (110.0 / sampleRate);
    const float wave = (float) state.range (0) / 100.0f;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int n = 0; n < blockSize; ++n)
            sum += osc.process (wave);
        benchmark::DoNotOptimize (sum);
    }
    setPerSampleCounter (state);
}
BENCHMARK (morphOscillatorProcess)->Arg (0)->Arg (33)->Arg (100);

void adaaTanhProcess (benchmark::State& state)
{
    const auto input = bassLikeInput();
    AdaaTanh saturator;
    // Input peaks below 0.9 become at most 7.2, well into tanh's flat region. Neighbouring samples
    // mostly differ by more than 1e-5, so process() mainly takes its logCosh branch and falls back
    // to the midpoint tanh near the turning points.
    const double driveGain = 8.0;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float x : input)
            sum += saturator.process (x * driveGain);
        benchmark::DoNotOptimize (sum);
    }
    setPerSampleCounter (state);
}
BENCHMARK (adaaTanhProcess);
} // namespace
