#pragma once

#include "feed/FeedData.h"

#include <optional>

namespace marlek
{
// Reads a feed document: one JSON object with the optional members "news" (an object
// with "text" and "url"), "latestVersion" and "downloadUrl". Anything that is not a
// JSON object (broken text, an array, a plain value, a text nested far deeper than any
// feed, or one with a number longer than JUCE's parser reads safely) is not a feed and gives
// nothing.
// Members the document leaves out come back empty.
std::optional<FeedData> parseFeedText (const juce::String& text);
} // namespace marlek
