#pragma once

// A processor for the editor benchmarks, kept away from the user's folders and
// the real site: a temporary HOME and a feed that points at a closed port.
#include "feed/SiteFeed.h"
#include "processor/MarlekAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

namespace marlek::bench
{
// Fonts and the graphics back end need JUCE's GUI side initialised. The
// initialiser is never destroyed: JUCE's list of objects deleted at shutdown is
// itself a static made later (by the glyph cache), so it would be gone before a
// static initialiser's destructor walked it.
inline void initialiseJuceGui()
{
    [[maybe_unused]] static auto* juceGui = new juce::ScopedJuceInitialiser_GUI();
}

struct SandboxedProcessor
{
    SandboxedProcessor()
    {
        initialiseJuceGui();
        home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("marlek-bench-home", "");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        feed = marlek::SiteFeed::shared ("http://127.0.0.1:9", home.getChildFile ("feed.json"));
        processor = std::make_unique<MarlekAudioProcessor>();
    }

    ~SandboxedProcessor()
    {
        processor.reset();
        feed.reset();
        home.deleteRecursively();
    }

    juce::File home;
    std::shared_ptr<marlek::SiteFeed> feed;
    std::unique_ptr<MarlekAudioProcessor> processor;
};

// The first child of `parent` of type T, or null.
template <typename T>
T* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<T*> (child))
            return found;
    return nullptr;
}
} // namespace marlek::bench
