// What the player waits for when the pedal opens (the editor built and painted
// once), and what each tick of the editor's timer costs: the preset strip's
// area painted again, with or without the owner's manual open over it.
#include "BenchPedal.h"
#include "gui/MarlekAudioProcessorEditor.h"
#include "gui/PresetBar.h"
#include "gui/manual/SignalFlowPanel.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <memory>

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

constexpr int initialWidth = 720, initialHeight = 660;
constexpr int largestWidth = 1350, largestHeight = 1239;

int heightFor (int width)
{
    return width == initialWidth ? initialHeight : largestHeight;
}

juce::Image windowImage (const juce::Component& editor)
{
    return juce::Image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
}

// Construction and first paint at 720 x 660 (the size the editor opens at) or
// at the largest size, where a host restores it. The first open in the process
// also loads the fonts; run the benchmark alone to see that in first_open_ms.
void BM_OpenEditor (benchmark::State& state)
{
    marlek::bench::SandboxedProcessor sandbox;
    const int width = (int) state.range (0);
    static double firstOpenSeconds = -1.0;
    double constructSeconds = 0.0, paintSeconds = 0.0;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        auto editor = std::make_unique<MarlekAudioProcessorEditor> (*sandbox.processor);
        if (width != initialWidth)
            editor->setSize (width, heightFor (width));
        const double constructed = secondsSince (start);

        auto image = windowImage (*editor);
        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, true);
        }
        const double seconds = secondsSince (start);
        benchmark::DoNotOptimize (image.getPixelData());

        state.SetIterationTime (seconds);
        constructSeconds += constructed;
        paintSeconds += seconds - constructed;
        if (firstOpenSeconds < 0.0)
            firstOpenSeconds = seconds;

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }

    const double iterations = (double) state.iterations();
    state.counters["construct_ms"] = 1e3 * constructSeconds / iterations;
    state.counters["first_paint_ms"] = 1e3 * paintSeconds / iterations;
    state.counters["first_open_ms"] = 1e3 * firstOpenSeconds;
}
BENCHMARK (BM_OpenEditor)->ArgName ("width")->Arg (initialWidth)->Arg (largestWidth)
    ->UseManualTime()->Unit (benchmark::kMillisecond);

// One timer tick's repaint of the preset strip, in the editor's coordinates as
// the window asks for it, with the overlay closed (page -1), on the manual page
// (0) or on the board (1).
void BM_RepaintPresetStrip (benchmark::State& state)
{
    marlek::bench::SandboxedProcessor sandbox;
    const int page = (int) state.range (0);
    const int width = (int) state.range (1);

    MarlekAudioProcessorEditor editor (*sandbox.processor);
    editor.setSize (width, heightFor (width));
    auto& pedal = editor.getPedalView();
    auto* panel = marlek::bench::findChild<marlek::gui::SignalFlowPanel> (pedal);
    auto* strip = marlek::bench::findChild<marlek::gui::PresetBar> (pedal);
    if (panel == nullptr || strip == nullptr)
    {
        state.SkipWithError ("the pedal has no manual overlay or preset strip");
        return;
    }
    if (page >= 0)
    {
        panel->show();
        panel->tab = page;
    }

    auto image = windowImage (editor);
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true); // the window's first frame
    }

    const auto stripArea = editor.getLocalArea (strip, strip->getLocalBounds());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (stripArea);
        editor.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }

    state.SetLabel ((page < 0 ? "overlay closed" : page == 0 ? "manual page" : "board page")
                    + std::string (", strip area ") + stripArea.toString().toStdString());
}
BENCHMARK (BM_RepaintPresetStrip)->ArgNames ({ "page", "width" })
    ->ArgsProduct ({ { -1, 0, 1 }, { initialWidth, largestWidth } })->Unit (benchmark::kMicrosecond);
} // namespace
