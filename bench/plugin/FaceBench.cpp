// Rendering the pedal face: paid whenever the editor opens or the display's
// pixel density changes. The cached paint is what every repaint costs.
#include "feed/SiteFeed.h"
#include "gui/PedalView.h"
#include "gui/face/PedalFace.h"
#include "processor/MarlekAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Fonts and the graphics back end need JUCE's GUI side initialised. The
// initialiser is never destroyed: JUCE's list of objects deleted at shutdown is
// itself a static made later (by the glyph cache), so it would be gone before a
// static initialiser's destructor walked it.
void initialiseJuce()
{
    [[maybe_unused]] static auto* juceGui = new juce::ScopedJuceInitialiser_GUI();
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

// A whole pedal with its processor, kept away from the user's folders and the real site.
struct BenchPedal
{
    BenchPedal()
    {
        home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("marlek-bench-home", "");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        feed = marlek::SiteFeed::shared ("http://127.0.0.1:9", home.getChildFile ("feed.json"));
        processor = std::make_unique<MarlekAudioProcessor>();
        view = std::make_unique<PedalView> (*processor);
    }

    ~BenchPedal()
    {
        view.reset();
        processor.reset();
        feed.reset();
        home.deleteRecursively();
    }

    juce::File home;
    std::shared_ptr<marlek::SiteFeed> feed;
    std::unique_ptr<MarlekAudioProcessor> processor;
    std::unique_ptr<PedalView> view;
};

void BM_CachedPedalViewPaint (benchmark::State& state)
{
    initialiseJuce();
    BenchPedal pedal;
    juce::Image target (juce::Image::ARGB, 900, 826, true);

    {
        juce::Graphics g (target);
        pedal.view->paint (g); // renders and caches the face
    }

    for (auto _ : state)
    {
        juce::Graphics g (target);
        pedal.view->paint (g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_CachedPedalViewPaint)->Unit (benchmark::kMillisecond);
} // namespace
