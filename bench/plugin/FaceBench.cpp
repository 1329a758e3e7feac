// Rendering the pedal face: paid whenever the editor opens or the display's
// pixel density changes. The cached paint is what every repaint costs.
#include "BenchPedal.h"
#include "gui/PedalView.h"
#include "gui/face/PedalFace.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace
{
void BM_RenderPedalBackground (benchmark::State& state)
{
    marlek::bench::initialiseJuceGui();
    const float scale = (float) state.range (0) / 100.0f;

    for (auto _ : state)
    {
        auto face = marlek::gui::renderPedalBackground (scale);
        benchmark::DoNotOptimize (face.getPixelData());
    }

    state.SetLabel ("scale " + std::to_string (scale));
}
BENCHMARK (BM_RenderPedalBackground)->Arg (100)->Arg (125)->Arg (200)->Unit (benchmark::kMillisecond);

void BM_CachedPedalViewPaint (benchmark::State& state)
{
    marlek::bench::SandboxedProcessor sandbox;
    PedalView view (*sandbox.processor);
    juce::Image target (juce::Image::ARGB, 900, 826, true);

    {
        juce::Graphics g (target);
        view.paint (g); // renders and caches the face
    }

    for (auto _ : state)
    {
        juce::Graphics g (target);
        view.paint (g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_CachedPedalViewPaint)->Unit (benchmark::kMillisecond);
} // namespace
