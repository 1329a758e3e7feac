#pragma once

#include "feed/FeedData.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace marlek
{
// A cache written at most this long ago (inclusive) is used without downloading again.
constexpr juce::int64 feedCacheMaxAgeMs = 3600000;

// The freshness rule for the cache file. A modification time in the future counts as
// fresh; one that could not be read arrives as 0 and so counts as stale.
bool isFeedCacheFresh (juce::int64 nowMs, juce::int64 modifiedMs);

// The maker's news and update feed, shared by every open pedal. It shows the cached
// copy at once and, when that copy is missing or older than an hour, downloads a
// fresh one on its own thread, caches it and announces it on the message thread.
// Failures are silent and keep whatever is shown.
class SiteFeed : public juce::ChangeBroadcaster
{
public:
    // The live instance, created if none is alive. Message thread.
    static std::shared_ptr<SiteFeed> shared();

    // The same process-wide instance; a new one fetches from `baseUrl` and caches in
    // `cache` instead of the site's address and the user's cache file.
    static std::shared_ptr<SiteFeed> shared (const juce::String& baseUrl, const juce::File& cache);

    SiteFeed();
    SiteFeed (const juce::String& baseUrl, const juce::File& cache);
    ~SiteFeed() override;

    // A copy of the current record.
    FeedData getFeed() const;

    // Takes the text as the new feed if it is one and announces the change. Message thread.
    void applyFeedText (const juce::String& text);

    // "Tessel Moor/Marlek/feed.json" in the user's application-data folder.
    static juce::File cacheFile();

    // The record before any feed is known: every field empty.
    static FeedData defaultFeed();

private:
    juce::CriticalSection lock;
    FeedData feed;
    juce::ThreadPool pool { 1 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (SiteFeed)
    JUCE_DECLARE_NON_COPYABLE (SiteFeed)
};
} // namespace marlek
