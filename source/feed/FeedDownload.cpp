#include "feed/FeedDownload.h"

namespace marlek
{
namespace
{
// JUCE's usual limit for followed redirects.
constexpr int maxRedirects = 5;

// Asked by the stream while it sends its request; declines once the download is cancelled.
struct StopCheck : juce::WebInputStream::Listener
{
    explicit StopCheck (const FeedDownload& d) : download (d) {}

    bool postDataSendProgress (juce::WebInputStream&, int, int) override { return ! download.isCancelled(); }

    const FeedDownload& download;
};

// Keeps cancel() away from a stream that is about to be destroyed.
struct StreamRegistration
{
    StreamRegistration (juce::CriticalSection& l, juce::WebInputStream*& s) : lock (l), slot (s) {}

    ~StreamRegistration()
    {
        const juce::ScopedLock sl (lock);
        slot = nullptr;
    }

    juce::CriticalSection& lock;
    juce::WebInputStream*& slot;
};
} // namespace

std::optional<juce::String> FeedDownload::fetch (const juce::URL& url, int connectionTimeoutMs, int maxBytes)
{
    juce::WebInputStream stream (url, false);
    stream.withConnectionTimeout (connectionTimeoutMs);
    stream.withNumRedirectsToFollow (maxRedirects);

    {
        const juce::ScopedLock sl (streamLock);

        if (cancelled)
            return std::nullopt;

        activeStream = &stream;
    }

    const StreamRegistration registration (streamLock, activeStream);
    StopCheck stopCheck (*this);

    if (! stream.connect (&stopCheck) || stream.isError() || cancelled)
        return std::nullopt;

    const auto status = stream.getStatusCode();

    if (status < 200 || status > 299)
        return std::nullopt;

    juce::MemoryOutputStream body;
    char buffer[8192];

    for (;;)
    {
        if (cancelled)
            return std::nullopt;

        const auto bytesRead = stream.read (buffer, (int) sizeof (buffer));

        if (bytesRead <= 0)
            break;

        if ((juce::int64) body.getDataSize() + bytesRead > (juce::int64) maxBytes)
            return std::nullopt;

        body.write (buffer, (size_t) bytesRead);
    }

    if (cancelled)
        return std::nullopt;

    // The same decoding as InputStream::readEntireStreamAsString (UTF-8 unless a BOM says otherwise).
    return body.toString();
}

void FeedDownload::cancel()
{
    const juce::ScopedLock sl (streamLock);
    cancelled = true;

    if (activeStream != nullptr)
        activeStream->cancel();
}
} // namespace marlek
