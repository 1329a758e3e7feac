#pragma once

// Swaps the pedal's link and folder openers for recorders while it lives, so
// tests see what would be opened without starting a browser.
#include "gui/common/SiteLink.h"

#include <juce_core/juce_core.h>

namespace marlek::test
{
class RecordingOpeners
{
public:
    RecordingOpeners() : saved (marlek::gui::ExternalOpeners::get())
    {
        auto& openers = marlek::gui::ExternalOpeners::get();
        openers.openUrl = [this] (const juce::String& url) { urls.add (url); };
        openers.openFolder = [this] (const juce::File& folder) { folders.add (folder.getFullPathName()); };
    }

    ~RecordingOpeners() { marlek::gui::ExternalOpeners::get() = saved; }

    juce::StringArray urls;
    juce::StringArray folders;

private:
    marlek::gui::ExternalOpeners saved;

    JUCE_DECLARE_NON_COPYABLE (RecordingOpeners)
};
} // namespace marlek::test
