// SynthEngine::processBlock on the played bass line at the default settings,
// per input sample; the wave argument (in per cent) picks the oscillators' shape
// (33 the default saw, 0 the additive tone). Denormals are flushed, as the
// processor does around the engine.
#include "engine/SynthEngine.h"
#include "support/PlayedBassLine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
constexpr int blockSize = 512;

// Flush-to-zero and denormals-are-zero for the scope, restored after.
struct FlushDenormals
{
#if defined(__SSE__)
    unsigned int saved = _mm_getcsr();
    FlushDenormals() { _mm_setcsr (saved | 0x8040); }
    ~FlushDenormals() { _mm_setcsr (saved); }
#endif
};

void synthEngineOnABassLine (benchmark::State& state)
{
    const double sampleRate = (double) state.range (0);
    const auto line = marlek::test::playedBassLine (sampleRate);

    auto engine = std::make_unique<SynthEngine>();
    engine->settings.wave = (float) state.range (1) / 100.0f;
    if (state.range (1) == 33)
        engine->settings.wave = EngineSettings {}.wave;
    engine->prepare (sampleRate);

    std::vector<float> output ((size_t) blockSize);
    size_t position = 0;
    const FlushDenormals flush;
    for (auto _ : state)
    {
        if (position + (size_t) blockSize > line.size())
            position = 0;
        engine->processBlock (line.data() + position, output.data(), blockSize);
        position += (size_t) blockSize;
        benchmark::DoNotOptimize (output[blockSize - 1]);
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    state.counters["per_sample"] = benchmark::Counter (blockSize,
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (synthEngineOnABassLine)
    ->ArgNames ({ "rate", "wave" })
    ->ArgsProduct ({ { 44100, 48000, 96000 }, { 33, 0 } })
    ->Unit (benchmark::kMicrosecond);
