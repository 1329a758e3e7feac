// What a large user preset folder costs: building the processor (whose preset
// library scans the folder) and saving one preset into it. The folder sits in a
// temporary HOME, never the user's own.
#include "BenchPedal.h"
#include "presets/PresetFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

// A temporary HOME whose "User" preset folder holds `count` presets as the pedal saves them,
// last changed an hour ago, as a collection built up over time would be.
struct PresetFolderSandbox
{
    explicit PresetFolderSandbox (int count)
    {
        marlek::bench::initialiseJuceGui();
        home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("marlek-bench-home", "");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

        const auto userFolder = PresetLibrary::getPresetsFolder().getChildFile ("User");
        userFolder.createDirectory();

        MarlekAudioProcessor source;
        const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1.0);
        for (int i = 0; i < count; ++i)
        {
            const auto name = "Preset " + juce::String (i).paddedLeft ('0', 5);
            const auto file = userFolder.getChildFile (name + marlek::presetFileExtension);
            marlek::writePresetText (file, marlek::buildPresetXml (source.valueTreeState, name, "User"));
            file.setLastModificationTime (anHourAgo);
        }
    }

    ~PresetFolderSandbox() { home.deleteRecursively(); }

    juce::File home;
};

void BM_ConstructWithUserPresets (benchmark::State& state)
{
    const PresetFolderSandbox sandbox ((int) state.range (0));

    for (auto _ : state)
    {
        const auto start = Clock::now();
        auto processor = std::make_unique<MarlekAudioProcessor>();
        state.SetIterationTime (secondsSince (start));
        benchmark::DoNotOptimize (processor->presetLibrary.getNumEntries());
    }
}

// Saved under one name again and again, so the folder keeps its size.
void BM_SaveWithUserPresets (benchmark::State& state)
{
    const PresetFolderSandbox sandbox ((int) state.range (0));
    MarlekAudioProcessor processor;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        const auto error = processor.presetLibrary.savePreset ("Bench Save");
        state.SetIterationTime (secondsSince (start));
        if (error.isNotEmpty())
            state.SkipWithError (error.toRawUTF8());
    }

    state.counters["entries"] = processor.presetLibrary.getNumEntries();
}
} // namespace

BENCHMARK (BM_ConstructWithUserPresets)->Arg (1000)->Arg (20000)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SaveWithUserPresets)->Arg (1000)->Arg (20000)->UseManualTime()->Unit (benchmark::kMillisecond);
