#include "feed/SiteFeed.h"

#include "feed/FeedDownload.h"
#include "feed/FeedFormat.h"
#include "feed/SiteSettings.h"
#include "presets/RegularFile.h"

namespace marlek
{
namespace
{
constexpr int connectionTimeoutMs = 10000;

// Generous for a news item and a version number; anything larger is not a feed.
constexpr int maxFeedBytes = 256 * 1024;

// The most this service ever caches: a download of at most maxFeedBytes, in which a line end
// may become two bytes and a byte read as Windows-1252 up to three of UTF-8.
constexpr size_t maxCacheBytes = 3 * (size_t) maxFeedBytes;

// Long enough for a download that is not cancelled in time to end by its own time-out.
constexpr int shutdownWaitMs = 12000;

const char* const feedPath = "/marlek/feed.json";

// Downloads the feed once, caches it and hands it to the message thread. It holds
// only a weak reference to the service, taken on the message thread before it runs,
// and never touches the service from its own thread. The pool's exit signal cancels
// the download, so the service's destructor does not wait for a stalled server.
class FetchJob final : public juce::ThreadPoolJob,
                       private juce::Thread::Listener
{
public:
    FetchJob (juce::WeakReference<SiteFeed> ownerToNotify, juce::URL address, juce::File cacheToWrite)
        : ThreadPoolJob ("Marlek feed"),
          owner (std::move (ownerToNotify)),
          feedAddress (std::move (address)),
          cache (std::move (cacheToWrite))
    {
        addListener (this);
    }

    ~FetchJob() override { removeListener (this); }

    JobStatus runJob() override
    {
        // The pool names its threads itself; this is the name debuggers and profilers show.
        juce::Thread::setCurrentThreadName ("Marlek feed");

        const auto text = download.fetch (feedAddress, connectionTimeoutMs, maxFeedBytes);

        if (! text.has_value() || shouldExit() || ! parseFeedText (*text).has_value())
            return jobHasFinished;

        // A cache that cannot be written only means the next start downloads again.
        // Without its folder the write would fail anyway (and trip JUCE's temporary-file assertion).
        if (cache.getParentDirectory().createDirectory().wasOk())
            cache.replaceWithText (*text, false, false, "\r\n");

        juce::MessageManager::callAsync ([target = owner, feedText = *text]
        {
            if (auto* feed = target.get())
                feed->applyFeedText (feedText);
        });

        return jobHasFinished;
    }

private:
    void exitSignalSent() override { download.cancel(); }

    const juce::WeakReference<SiteFeed> owner;
    const juce::URL feedAddress;
    const juce::File cache;
    FeedDownload download;
};

// Keeps no instance alive by itself: the open pedals own it.
struct SharedFeedHolder
{
    juce::SpinLock lock;
    std::weak_ptr<SiteFeed> instance;
};

SharedFeedHolder& sharedFeedHolder()
{
    static SharedFeedHolder holder;
    return holder;
}
} // namespace

bool isFeedCacheFresh (juce::int64 nowMs, juce::int64 modifiedMs)
{
    return nowMs - modifiedMs <= feedCacheMaxAgeMs;
}

std::shared_ptr<SiteFeed> SiteFeed::shared()
{
    return shared (siteBaseUrl, cacheFile());
}

std::shared_ptr<SiteFeed> SiteFeed::shared (const juce::String& baseUrl, const juce::File& cache)
{
    auto& holder = sharedFeedHolder();
    const juce::SpinLock::ScopedLockType sl (holder.lock);

    if (auto live = holder.instance.lock())
        return live;

    // Not make_shared: the holder's weak pointer would keep the object's memory alive.
    std::shared_ptr<SiteFeed> created (new SiteFeed (baseUrl, cache));
    holder.instance = created;
    return created;
}

SiteFeed::SiteFeed() : SiteFeed (siteBaseUrl, cacheFile()) {}

SiteFeed::SiteFeed (const juce::String& baseUrl, const juce::File& cache)
    : feed (defaultFeed())
{
    // No listener can be registered yet, so showing the cache announces nothing. Anything but a
    // regular file of a feed's size counts as no cache: a named pipe would block the host's
    // message thread for ever, a link to a device would never end.
    if (const auto cached = readRegularFile (cache, maxCacheBytes))
    {
        applyFeedText (juce::String::createStringFromData (cached->getData(), (int) cached->getSize()));

        const auto nowMs = juce::Time::getCurrentTime().toMilliseconds();

        if (isFeedCacheFresh (nowMs, cache.getLastModificationTime().toMilliseconds()))
            return;
    }

    pool.addJob (new FetchJob (juce::WeakReference<SiteFeed> (this), juce::URL (baseUrl + feedPath), cache), true);
}

SiteFeed::~SiteFeed()
{
    // Interrupting the job cancels its download, so this returns promptly even while
    // a server stalls, and the pool never has to kill its thread.
    pool.removeAllJobs (true, shutdownWaitMs);

    // A hand-over still waiting in the message queue now finds the service gone.
    masterReference.clear();
}

FeedData SiteFeed::getFeed() const
{
    const juce::ScopedLock sl (lock);
    return feed;
}

void SiteFeed::applyFeedText (const juce::String& text)
{
    auto parsed = parseFeedText (text);

    if (! parsed.has_value())
        return;

    {
        const juce::ScopedLock sl (lock);
        feed = std::move (*parsed);
    }

    sendChangeMessage();
}

juce::File SiteFeed::cacheFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Tessel Moor/Marlek/feed.json");
}

FeedData SiteFeed::defaultFeed()
{
    return {};
}
} // namespace marlek
