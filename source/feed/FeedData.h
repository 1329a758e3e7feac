#pragma once

#include <juce_core/juce_core.h>

namespace marlek
{
// One news item and the newest released version, as the maker's site publishes them.
// An empty field means the feed did not give it.
struct FeedData
{
    juce::String newsText;
    juce::String newsUrl;
    juce::String latestVersion;
    juce::String downloadUrl;
};
} // namespace marlek
