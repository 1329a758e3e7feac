/*
 * Runs SiteFeed against a loopback server and a cache file on disk, then checks the record it
 * shows, the file it leaves behind and the connections it makes. Constructing the service reads
 * the cache and, if that is missing or stale, starts a download on another thread; the result
 * reaches the record through a message, so a test sees it only after pumping. The server and cache
 * must therefore be set up before the service is constructed. Where nothing should happen, a test
 * pumps for a quiet period and then checks that counts and texts stayed put.
 */
#include "LoopbackHttpServer.h"

#include "feed/SiteFeed.h"
#include "support/Deadline.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using marlek::SiteFeed;
using marlek::test::LoopbackHttpServer;
using marlek::test::pumpMessagesFor;
using marlek::test::pumpMessagesUntil;

// Long enough for a loopback answer on a loaded CI machine; the waits end as soon as the condition holds.
constexpr int answerTimeoutMs = 15000;

// How long a test waits to be sure that something does not happen.
constexpr int quietPeriodMs = 300;

// The two feeds carry different news texts, so the text shown tells which source it came from.
// This one has CRLF line ends as the cache file does, while the served one has bare LF, which lets
// a test see the conversion made when a download is cached.
const juce::String cachedFeed = "{\r\n  \"news\": {\"text\": \"Cached news\", \"url\": \"https://a.example/c\"}\r\n}\r\n";
const juce::String servedFeed = "{\n  \"news\": {\"text\": \"Fresh news\", \"url\": \"https://a.example/f\"},\n"
                                "  \"latestVersion\": \"1.1.0\",\n  \"downloadUrl\": \"https://a.example/d\"\n}\n";

// Counts callbacks, not changes: JUCE merges change messages that are still pending into one
// callback. A listener must be removed before either it or the broadcaster goes away.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// A cache file of its own for every test, in a folder that does not exist yet.
juce::File freshCacheFile()
{
    // This picks an unused name but creates nothing, so a second call before the first folder
    // exists would return the same path. The two missing levels below it make the service create
    // its own folders.
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getNonexistentChildFile ("feed-test", "")
        .getChildFile ("Tessel Moor/Marlek/feed.json");
}

// Gives the cache a chosen age; a negative age puts the modification time in the future. A failed
// ASSERT here leaves this helper alone and the calling test runs on, which is also why it returns
// void.
void writeCache (const juce::File& cache, const juce::String& text, juce::RelativeTime age)
{
    ASSERT_TRUE (cache.getParentDirectory().createDirectory());
    ASSERT_TRUE (cache.replaceWithText (text, false, false, "\r\n"));
    // Has to come after the text is written, because writing sets the modification time to the
    // present.
    ASSERT_TRUE (cache.setLastModificationTime (juce::Time::getCurrentTime() - age));
}

TEST (SiteFeedCacheAge, atMostOneHourIsFreshAndAFutureTimeCountsAsFresh)
{
    // A fixed present keeps the limit exact to the millisecond: an age of 3,600,000 is still fresh
    // and 3,600,001 is not. A modification time of 0 gives an age of 1.7 million million ms, so an
    // unreadable time leads to a download.
    const juce::int64 now = 1'700'000'000'000;

    struct Case
    {
        const char* description;
        juce::int64 modifiedMs;
        bool fresh;
    };

    const Case cases[] = {
        { "just written", now, true },
        { "59 minutes", now - 59 * 60 * 1000, true },
        { "exactly one hour", now - 3600000, true },
        { "one hour and a millisecond", now - 3600001, false },
        { "61 minutes", now - 61 * 60 * 1000, false },
        { "in the future", now + 10 * 60 * 1000, true },
        { "unreadable time reads as 0", 0, false },
    };

    for (const auto& c : cases)
    {
        // Adds the case's description to a failure inside the loop, which would otherwise show the
        // same line for whichever case failed.
        SCOPED_TRACE (c.description);
        EXPECT_EQ (marlek::isFeedCacheFresh (now, c.modifiedMs), c.fresh);
    }
}

TEST (SiteFeed, firstStartDownloadsCachesWithCrlfAndAnnouncesOnce)
{
    LoopbackHttpServer server;
    ASSERT_TRUE (server.isListening());
    server.setAnswer (200, servedFeed);
    const auto cache = freshCacheFile();

    ChangeCounter counter;
    auto feed = std::make_unique<SiteFeed> (server.getBaseUrl(), cache);
    EXPECT_TRUE (feed->getFeed().newsText.isEmpty());
    // Adding the listener after construction misses nothing, since the announcement needs the
    // message loop and the test has not pumped yet.
    feed->addChangeListener (&counter);

    ASSERT_TRUE (pumpMessagesUntil ([&] { return counter.count > 0; }, answerTimeoutMs));
    // The wait above ends at the first callback; pumping on gives a second announcement or a
    // second connection time to show up before the counts are checked.
    pumpMessagesFor (quietPeriodMs);
    EXPECT_EQ (counter.count, 1);

    const auto record = feed->getFeed();
    EXPECT_EQ (record.newsText, "Fresh news");
    EXPECT_EQ (record.newsUrl, "https://a.example/f");
    EXPECT_EQ (record.latestVersion, "1.1.0");
    EXPECT_EQ (record.downloadUrl, "https://a.example/d");

    EXPECT_EQ (server.getLastRequestLine(), "GET /marlek/feed.json HTTP/1.1");
    EXPECT_EQ (server.getConnectionCount(), 1);
    ASSERT_TRUE (cache.existsAsFile());
    // The server sent LF line ends, so equality here shows that the cached copy was converted and
    // otherwise left as it was.
    EXPECT_EQ (cache.loadFileAsString(), servedFeed.replace ("\n", "\r\n"));

    feed->removeChangeListener (&counter);
}

TEST (SiteFeed, cacheIsShownAtOnceAndDownloadedAgainOnlyWhenOlderThanAnHour)
{
    struct Case
    {
        const char* description;
        juce::RelativeTime age;
        bool downloads;
    };

    // One minute either side of the limit leaves room for the time between writing the file and
    // the service reading it. An age of -30 minutes means a file dated half an hour ahead, which
    // counts as fresh.
    const Case cases[] = {
        { "59 minutes old", juce::RelativeTime::minutes (59), false },
        { "61 minutes old", juce::RelativeTime::minutes (61), true },
        { "modified in the future", juce::RelativeTime::minutes (-30), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        LoopbackHttpServer server;
        server.setAnswer (200, servedFeed);
        const auto cache = freshCacheFile();
        writeCache (cache, cachedFeed, c.age);

        SiteFeed feed (server.getBaseUrl(), cache);
        // Holds for the stale case too: no message has been pumped, so a download could not have
        // replaced the cached text yet.
        EXPECT_EQ (feed.getFeed().newsText, "Cached news");

        if (c.downloads)
        {
            EXPECT_TRUE (pumpMessagesUntil ([&] { return feed.getFeed().newsText == "Fresh news"; }, answerTimeoutMs));
            // Can be checked without a further wait, because the cache is written before the new
            // record is handed over.
            EXPECT_EQ (cache.loadFileAsString(), servedFeed.replace ("\n", "\r\n"));
        }
        else
        {
            pumpMessagesFor (quietPeriodMs);
            EXPECT_EQ (server.getConnectionCount(), 0);
            EXPECT_EQ (feed.getFeed().newsText, "Cached news");
        }
    }
}

TEST (SiteFeed, answersThatAreNotAFeedLeaveRecordAndCacheUnchanged)
{
    struct Case
    {
        const char* description;
        int status;
        juce::String body;
        bool refused;
    };

    // Several cases fail for one reason alone. The array wraps a proper news object, and the large
    // body is valid JSON with 307,200 filler bytes against a limit of 262,144. The 200,000
    // brackets stay under that limit, so they get past the size check and reach the nesting check.
    // Status 0 is a filler, as the refused case does not contact the server.
    const Case cases[] = {
        { "text that is not JSON", 200, "Service temporarily unavailable", false },
        { "a JSON array", 200, R"([{"news":{"text":"array"}}])", false },
        { "a 404 page", 404, "<html><body><h1>Not Found</h1></body></html>", false },
        // Before, an error status with a JSON body replaced the feed and the cache.
        { "a JSON object with an error status", 500, R"({"error":"internal"})", false },
        { "a body larger than 256 KiB",
          200, "{\"news\":{\"text\":\"" + juce::String::repeatedString ("x", 300 * 1024) + "\"}}", false },
        // Before, the worker thread overflowed its stack parsing this.
        { "brackets nested far deeper than any feed", 200, juce::String::repeatedString ("[", 200000), false },
        { "connection refused", 0, {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        LoopbackHttpServer server;
        server.setAnswer (c.status, c.body);
        const auto baseUrl = c.refused ? LoopbackHttpServer::refusingBaseUrl() : server.getBaseUrl();

        const auto cache = freshCacheFile();
        writeCache (cache, cachedFeed, juce::RelativeTime::minutes (61));
        // Read back from the file instead of computed, so the later comparison is not upset by the
        // precision of the file system's times.
        const auto modifiedBefore = cache.getLastModificationTime();

        ChangeCounter counter;
        {
            SiteFeed feed (baseUrl, cache);
            feed.addChangeListener (&counter);

            if (! c.refused)
            {
                // The count rises once the server is done sending, when the client may still be
                // reading or parsing; the quiet period below covers that. A refused connection
                // leaves nothing to wait for but the quiet period.
                EXPECT_TRUE (pumpMessagesUntil ([&] { return server.getHandledCount() > 0; }, answerTimeoutMs));
            }

            pumpMessagesFor (quietPeriodMs);
            EXPECT_EQ (feed.getFeed().newsText, "Cached news");
            EXPECT_EQ (counter.count, 0);
            feed.removeChangeListener (&counter);
        }

        // The block above has destroyed the service, so no late write can follow these checks. The
        // unchanged time rules out a rewrite with the same text, and the single file in the folder
        // rules out a temporary file left beside the cache.
        EXPECT_EQ (cache.loadFileAsString(), cachedFeed);
        EXPECT_EQ (cache.getLastModificationTime(), modifiedBefore);
        EXPECT_EQ (cache.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no).size(), 1);
    }
}

TEST (SiteFeed, destroyingTheServiceDuringAStalledDownloadReturnsPromptlyAndAppliesNothing)
{
    struct Case
    {
        const char* description;
        LoopbackHttpServer::Behaviour behaviour;
    };

    const Case cases[] = {
        { "server never answers", LoopbackHttpServer::Behaviour::stallBeforeHeaders },
        { "server stops halfway through the body", LoopbackHttpServer::Behaviour::stallInsideBody },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        LoopbackHttpServer server;
        server.setBehaviour (c.behaviour, servedFeed);
        const auto cache = freshCacheFile();

        auto feed = std::make_unique<SiteFeed> (server.getBaseUrl(), cache);
        // For a stalling server the handled count rises when the stall begins: after the request
        // has been read, or after half the body has been sent. The service is thus known to be in
        // the middle of its download.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return server.getHandledCount() > 0; }, answerTimeoutMs));
        pumpMessagesFor (50);
        EXPECT_TRUE (feed->getFeed().newsText.isEmpty());

        // Without cancellation this waits out the 10 s time-out of the stalled connection.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        feed.reset();
        // The bound lies well below the connection's time-out and well above what a loaded machine
        // needs, so it tells a cancelled download from one that was waited out.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 3000.0);

        pumpMessagesFor (quietPeriodMs);
        // Half a body may have arrived by then; nothing of it may reach the disk, even after the
        // service is gone.
        EXPECT_FALSE (cache.exists());
    }
}

TEST (SiteFeed, theCacheFileDecidesByItsAgeAloneAndAFailedCacheWriteStillShowsTheDownload)
{
    struct Case
    {
        const char* description;
        std::function<juce::File()> prepareCache;
        bool downloads;
    };

    // The first two cases differ in age alone: unreadable text one minute old still holds off the
    // download, so the record stays empty until the file has aged past the hour.
    const Case cases[] = {
        { "a fresh cache that is not a feed",
          [] { auto cache = freshCacheFile(); writeCache (cache, "{broken", juce::RelativeTime::minutes (1)); return cache; },
          false },
        { "a stale cache that is not a feed",
          [] { auto cache = freshCacheFile(); writeCache (cache, "{broken", juce::RelativeTime::minutes (61)); return cache; },
          true },
        { "a folder where the cache file belongs",
          [] {
              auto cache = freshCacheFile();
              cache.createDirectory();
              // A folder with something in it cannot be removed or replaced by a plain delete or
              // rename, so the cache write has to fail.
              cache.getChildFile ("keep").replaceWithText ("x");
              return cache;
          },
          true },
        { "a cache folder that cannot be created",
          [] {
              auto cache = freshCacheFile();
              cache.getParentDirectory().getParentDirectory().createDirectory();
              // Puts a file where the cache's parent folder should be, with the level above it in
              // place, so creating that folder fails.
              cache.getParentDirectory().replaceWithText ("a file, not a folder");
              return cache;
          },
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        LoopbackHttpServer server;
        server.setAnswer (200, servedFeed);
        const auto cache = c.prepareCache();
        // Noted before the service starts, so the checks below can tell a folder that survived
        // from one that was there for another reason.
        const auto cacheWasFolder = cache.isDirectory();

        SiteFeed feed (server.getBaseUrl(), cache);
        EXPECT_TRUE (feed.getFeed().newsText.isEmpty());

        if (c.downloads)
        {
            EXPECT_TRUE (pumpMessagesUntil ([&] { return feed.getFeed().newsText == "Fresh news"; }, answerTimeoutMs));

            // Three outcomes: the folder is still a folder, the stale file now holds the download,
            // or the blocked path still has no cache. The record shows the download in each of
            // them.
            if (cacheWasFolder)
                EXPECT_TRUE (cache.isDirectory());
            else if (cache.getParentDirectory().isDirectory())
                EXPECT_EQ (cache.loadFileAsString(), servedFeed.replace ("\n", "\r\n"));
            else
                EXPECT_FALSE (cache.exists());
        }
        else
        {
            pumpMessagesFor (quietPeriodMs);
            EXPECT_EQ (server.getConnectionCount(), 0);
            EXPECT_TRUE (feed.getFeed().newsText.isEmpty());
        }
    }
}

// A named pipe at the cache path blocked the constructor (the host's message thread) for ever,
// a link to a device was read without end, and a cache of any size was read whole.
TEST (SiteFeed, aCacheThatIsNotARegularFileOfAFeedsSizeCountsAsNoCache)
{
    // Builds a valid feed of exactly the given size by padding a string value. The head is 42
    // characters and the end 2, so 786,432 bytes take 786,388 spaces. The text is plain ASCII
    // without line ends, so characters equal bytes and writing it changes nothing.
    const auto cacheOfSize = [] (int bytes)
    {
        const juce::String head = R"({"news": {"text": "Cached news"}, "pad": ")";
        return head + juce::String::repeatedString (" ", bytes - head.length() - 2) + "\"}";
    };
    const auto link = [] (const char* target)
    {
        return [target] (const juce::File& cache) { ASSERT_TRUE (juce::File::createSymbolicLink (cache, target, false)); };
    };

    struct Case
    {
        const char* description;
        std::function<void (const juce::File&)> make;
        bool shown;
    };

    // The files written with an age are one minute old, so their size alone decides whether they
    // are used: 786,432 bytes are accepted and 786,433 are not. Opening a pipe for reading waits
    // for a writer, and the two devices have no end.
    const Case cases[] = {
        { "a named pipe", [] (const juce::File& cache) { ASSERT_EQ (mkfifo (cache.getFullPathName().toRawUTF8(), 0600), 0); },
          false },
        { "a link to /dev/zero", link ("/dev/zero"), false },
        { "a link to /dev/urandom", link ("/dev/urandom"), false },
        { "a sparse file of 1 GiB that starts with a feed",
          [] (const juce::File& cache) {
              writeCache (cache, cachedFeed, juce::RelativeTime::minutes (1));
              // Extends the file to 1,073,741,824 bytes of which the tail reads as zeros, without
              // storing them. The start is still a readable feed.
              ASSERT_EQ (truncate (cache.getFullPathName().toRawUTF8(), 1 << 30), 0);
          },
          false },
        { "a feed of 768 KiB", [&] (const juce::File& cache) { writeCache (cache, cacheOfSize (768 * 1024), juce::RelativeTime::minutes (1)); },
          true },
        { "a feed one byte larger", [&] (const juce::File& cache) { writeCache (cache, cacheOfSize (768 * 1024 + 1), juce::RelativeTime::minutes (1)); },
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        LoopbackHttpServer server;
        server.setAnswer (200, servedFeed);
        const auto cache = freshCacheFile();
        ASSERT_TRUE (cache.getParentDirectory().createDirectory());
        c.make (cache);

        // The constructor is what reads the cache, so it is the step that could hang on a pipe or
        // a device.
        auto feed = marlek::test::finishesInTime (c.description, [&] { return std::make_unique<SiteFeed> (server.getBaseUrl(), cache); });

        if (c.shown)
        {
            EXPECT_EQ (feed->getFeed().newsText, "Cached news");
            pumpMessagesFor (quietPeriodMs);
            EXPECT_EQ (server.getConnectionCount(), 0);
            continue;
        }

        EXPECT_TRUE (feed->getFeed().newsText.isEmpty());
        EXPECT_TRUE (pumpMessagesUntil ([&] { return feed->getFeed().newsText == "Fresh news"; }, answerTimeoutMs));

        // The download put a regular file in its place (and wrote nothing through the link).
        EXPECT_FALSE (cache.isSymbolicLink());
        // The size matches the CRLF form of the download exactly, so nothing is left of the larger
        // file or of the pipe.
        EXPECT_EQ (cache.getSize(), (juce::int64) servedFeed.replace ("\n", "\r\n").getNumBytesAsUTF8());
    }
}

TEST (SiteFeed, aHandOverQueuedForADestroyedServiceIsDropped)
{
    LoopbackHttpServer server;
    server.setAnswer (200, servedFeed);
    const auto cache = freshCacheFile();

    auto feed = std::make_unique<SiteFeed> (server.getBaseUrl(), cache);

    // The job writes the cache just before it posts the hand-over; no message is pumped meanwhile.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) answerTimeoutMs;
    // Sleeps instead of pumping, so that the hand-over stays undelivered until the service has
    // been destroyed.
    while (! cache.existsAsFile() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (5);

    ASSERT_TRUE (cache.existsAsFile());
    feed.reset();
    pumpMessagesFor (quietPeriodMs);

    // The hand-over found nothing to apply to; a new service shows the cached copy.
    SiteFeed later (server.getBaseUrl(), cache);
    EXPECT_EQ (later.getFeed().newsText, "Fresh news");
    pumpMessagesFor (quietPeriodMs);
    // The first service's download left a cache seconds old, so the second one had no reason to
    // connect.
    EXPECT_EQ (server.getConnectionCount(), 1);
}

TEST (SiteFeed, textsThatAreNotAFeedLeaveTheRecordAndAFeedReplacesItWhole)
{
    const auto cache = freshCacheFile();
    writeCache (cache, servedFeed, juce::RelativeTime::minutes (1));

    // The cache is fresh, so no download is due, and the refusing address could not deliver one
    // anyway. Changes to the record can then come only from the direct calls below.
    SiteFeed feed (LoopbackHttpServer::refusingBaseUrl(), cache);
    ChangeCounter counter;
    feed.addChangeListener (&counter);
    ASSERT_EQ (feed.getFeed().newsText, "Fresh news");

    for (const auto* notAFeed : { "[]", "\"text\"", "{broken", "" })
    {
        SCOPED_TRACE (notAFeed);
        feed.applyFeedText (notAFeed);
        EXPECT_EQ (feed.getFeed().newsText, "Fresh news");
    }

    // Announcements arrive as messages, so one sent wrongly by the texts above would still be
    // pending; it must surface before the count means anything.
    pumpMessagesFor (50);
    EXPECT_EQ (counter.count, 0);

    feed.applyFeedText (R"({"latestVersion":"1.0.0"})");
    const auto record = feed.getFeed();
    // The new text names just a version, and the other fields become empty instead of keeping
    // their old values: a feed replaces the record and is not merged into it.
    EXPECT_TRUE (record.newsText.isEmpty());
    EXPECT_TRUE (record.newsUrl.isEmpty());
    EXPECT_TRUE (record.downloadUrl.isEmpty());
    EXPECT_EQ (record.latestVersion, "1.0.0");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return counter.count == 1; }, answerTimeoutMs));

    // The counter was declared after the service and is destroyed first, so it must be taken off
    // the list here.
    feed.removeChangeListener (&counter);
}

TEST (SiteFeedShared, twoSharesGetOneInstanceAndOneDownloadAndTheLastShareDestroysIt)
{
    LoopbackHttpServer server;
    server.setAnswer (200, servedFeed);
    const auto cache = freshCacheFile();

    auto first = SiteFeed::shared (server.getBaseUrl(), cache);
    auto second = SiteFeed::shared (server.getBaseUrl(), cache);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first.get(), second.get());

    EXPECT_TRUE (pumpMessagesUntil ([&] { return first->getFeed().newsText == "Fresh news"; }, answerTimeoutMs));
    pumpMessagesFor (quietPeriodMs);
    EXPECT_EQ (server.getConnectionCount(), 1);

    // Watches the instance without owning it, so it can tell whether the last share has gone.
    std::weak_ptr<SiteFeed> observer = first;
    first.reset();
    EXPECT_FALSE (observer.expired());
    // The share returned here is a temporary that ends with this statement, which leaves `second`
    // as the last owner.
    EXPECT_EQ (SiteFeed::shared (server.getBaseUrl(), cache).get(), second.get());
    second.reset();
    EXPECT_TRUE (observer.expired());

    // A later instance reads the now fresh cache and does not download again.
    auto later = SiteFeed::shared (server.getBaseUrl(), cache);
    EXPECT_EQ (later->getFeed().newsText, "Fresh news");
    pumpMessagesFor (quietPeriodMs);
    EXPECT_EQ (server.getConnectionCount(), 1);
}

TEST (SiteFeedShared, theSiteInstanceUsesTheCacheInTheUsersApplicationDataFolder)
{
    const auto cache = SiteFeed::cacheFile();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_TRUE (cache.isAChildOf (home));
    EXPECT_TRUE (cache.getFullPathName().endsWith ("Tessel Moor/Marlek/feed.json"));

    // A fresh cache keeps the service away from the real site during the test.
    writeCache (cache, cachedFeed, juce::RelativeTime::minutes (1));
    {
        auto first = SiteFeed::shared();
        auto second = SiteFeed::shared();
        EXPECT_EQ (first.get(), second.get());
        EXPECT_EQ (first->getFeed().newsText, "Cached news");
    }
    // Both shares ended with the block above, so the instance is gone before its file is.
    cache.deleteFile();
}

// A site that takes a couple of seconds to answer is still heard: the connection waits up to
// ten seconds, far longer than this.
TEST (SiteFeed, aSiteThatAnswersAfterTwoSecondsIsStillCachedAndShown)
{
    constexpr int answerDelayMs = 2000;
    LoopbackHttpServer server;
    ASSERT_TRUE (server.isListening());
    server.setAnswer (200, servedFeed);
    server.setAnswerDelayMs (answerDelayMs);
    const auto cache = freshCacheFile();

    // Taken before construction, which starts the download, so the measured time includes the
    // whole delay.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    SiteFeed feed (server.getBaseUrl(), cache);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return feed.getFeed().newsText == "Fresh news"; }, answerTimeoutMs));
    // Shows that the delay took effect; without this check an answer sent at once would pass the
    // test as well.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, answerDelayMs) << "the server held its answer back";

    EXPECT_EQ (server.getConnectionCount(), 1);
    EXPECT_EQ (cache.loadFileAsString(), servedFeed.replace ("\n", "\r\n"));
}
} // namespace
