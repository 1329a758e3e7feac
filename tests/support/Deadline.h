#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace marlek::test
{
// How long one call on hostile input may run before it counts as hung: far longer than any
// such call needs, even in a sanitizer build on a loaded machine.
constexpr int hangDeadlineMs = 10000;

// Runs the call on a thread of its own and returns its result. When the call is still running
// at the deadline it has hung; the thread cannot be taken back, so the test process aborts with
// a message rather than stalling CI. Exceptions thrown by the call reach the caller.
template <typename Call>
auto finishesInTime (const std::string& what, Call&& call, int deadlineMs = hangDeadlineMs)
{
    auto result = std::async (std::launch::async, std::forward<Call> (call));
    if (result.wait_for (std::chrono::milliseconds (deadlineMs)) != std::future_status::ready)
    {
        std::fprintf (stderr, "\n%s: still running after %d ms, so it hangs\n", what.c_str(), deadlineMs);
        std::fflush (stderr);
        std::abort();
    }
    return result.get();
}

// For calls that must stay on the calling thread, such as a hosted plug-in's state calls, which
// lock the message thread: a watcher aborts the test process, as above, when the scope is still
// open at the deadline.
class HangWatchdog
{
public:
    explicit HangWatchdog (std::string whatIn, int deadlineMs = hangDeadlineMs)
        : what (std::move (whatIn)),
          watcher ([this, deadlineMs]
          {
              std::unique_lock<std::mutex> lock (mutex);
              if (! ended.wait_for (lock, std::chrono::milliseconds (deadlineMs), [this] { return scopeEnded; }))
              {
                  std::fprintf (stderr, "\n%s: still running after %d ms, so it hangs\n", what.c_str(), deadlineMs);
                  std::fflush (stderr);
                  std::abort();
              }
          })
    {
    }

    ~HangWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            scopeEnded = true;
        }
        ended.notify_one();
        watcher.join();
    }

    HangWatchdog (const HangWatchdog&) = delete;
    HangWatchdog& operator= (const HangWatchdog&) = delete;

private:
    const std::string what;
    std::mutex mutex;
    std::condition_variable ended;
    bool scopeEnded = false;
    std::thread watcher; // last, so that it starts after everything it uses
};
} // namespace marlek::test
