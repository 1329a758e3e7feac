// The owner's-manual overlay is drawn from code on every paint, so its cost
// is what each repaint of the open overlay pays.
#include "gui/manual/SignalFlowPanel.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
void initialiseJuceOnce()
{
    [[maybe_unused]] static auto* juceGui = new juce::ScopedJuceInitialiser_GUI();
}

// Whole overlay (arg 1) or only the preset strip's area under it (arg 0),
// for the manual page and the board page.
void BM_PaintManualOverlay (benchmark::State& state)
{
    initialiseJuceOnce();
    marlek::gui::SignalFlowPanel panel;
    panel.setBounds (0, 0, 900, 826);
    panel.tab = (int) state.range (0);
    const bool whole = state.range (1) != 0;

    juce::Image image (juce::Image::ARGB, 900, 826, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        if (! whole)
            g.reduceClipRegion (58, 690, 316, 40); // the preset strip's bounds
        panel.paint (g);
        benchmark::ClobberMemory();
    }
    state.SetLabel (juce::String (panel.tab == 0 ? "manual page" : "board page")
                        .toStdString() + (whole ? ", whole" : ", strip area"));
}
BENCHMARK (BM_PaintManualOverlay)->Args ({ 0, 1 })->Args ({ 1, 1 })->Args ({ 0, 0 })->Args ({ 1, 0 })
    ->Unit (benchmark::kMillisecond);
} // namespace
