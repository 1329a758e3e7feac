#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace marlek::gui
{
// Places on the maker's site that the pedal links to.
enum class SiteLink
{
    home,
    presets,
    spotify,
    appleMusic,
    youtube,
    instagram,
    download,
    root
};

// The absolute address of a site page with the tracking query naming the
// campaign (the place in the pedal the click came from). The campaign is
// appended as given: every campaign in use is a plain word.
juce::String buildSiteLink (SiteLink kind, const juce::String& campaign);

// Opens an http or https link in the default web browser. Links of any other
// kind are dropped: some come from the downloaded feed, and must never name a
// local file or program. Failures are silent.
void openLink (const juce::String& url);

// Shows a folder in the system's file browser. Failures are silent.
void openFolder (const juce::File& folder);

// The last step of openLink and openFolder, after the checks: the defaults
// start the platform's opener without a shell. Tests replace them to see what
// would be opened.
struct ExternalOpeners
{
    std::function<void (const juce::String& url)> openUrl;
    std::function<void (const juce::File& folder)> openFolder;

    static ExternalOpeners& get();
};
} // namespace marlek::gui
