#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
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
} // namespace marlek::test
