// Rendering the pedal face: paid whenever the editor opens or the display's
// pixel density changes. The cached paint is what every repaint costs.
#include "gui/face/PedalFace.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Fonts and the graphics back end need JUCE's GUI side initialised.
void initialiseJuce()
{
    static juce::ScopedJuceInitialiser_GUI juceGui;
}

void BM_RenderPedalBackground (benchmark::State& state)
{
    initialiseJuce();
    const float scale = (float) state.range (0) / 100.0f;

    for (auto _ : state)
    {
        auto face = marlek::gui::renderPedalBackground (scale);
        benchmark::DoNotOptimize (face.getPixelData());
    }

    state.SetLabel ("scale " + std::to_string (scale));
}
BENCHMARK (BM_RenderPedalBackground)->Arg (100)->Arg (125)->Arg (200)->Unit (benchmark::kMillisecond);
} // namespace
