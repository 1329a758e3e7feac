#pragma once

#include "feed/FeedData.h"

#include <juce_core/juce_core.h>

namespace marlek::gui
{
// What the news strip says and where a click on it leads (empty: nowhere).
struct NewsNotice
{
    juce::String text;
    juce::String link;
};

// The running version that the feed's latest version is compared with: the
// project version the build stamps into the plug-in.
inline constexpr const char* runningVersion = JucePlugin_VersionString;

// An update notice when the feed names a newer version, else the feed's news,
// else the standing invitation to the product page. Feed links that are not
// plain http or https addresses count as missing.
NewsNotice newsNoticeFor (const FeedData& feed);
} // namespace marlek::gui
