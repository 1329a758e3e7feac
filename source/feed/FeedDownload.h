#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>

namespace marlek
{
// One HTTP GET whose caller may be told to stop at any moment from another thread:
// while connecting, while waiting for the answer or between reads. JUCE's stream
// cancel() breaks the blocking wait, so a stalled server costs no more than one
// poll interval of the network layer instead of the whole time-out.
class FeedDownload
{
public:
    // Blocks until the body is read. Nothing comes back when the connection fails,
    // the answer is not a 2xx one, the body exceeds maxBytes, or cancel() was called.
    std::optional<juce::String> fetch (const juce::URL& url, int connectionTimeoutMs, int maxBytes);

    // Any thread, any time, also before or after fetch. A cancelled download stays cancelled.
    void cancel();

    bool isCancelled() const noexcept { return cancelled.load(); }

private:
    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;
    std::atomic<bool> cancelled { false };
};
} // namespace marlek
