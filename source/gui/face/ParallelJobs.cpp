/*
 * Collects a job's exception under a lock in locals that the threads share by reference, which is
 * why all of them are joined before the function rethrows or returns.
 */
#include "gui/face/ParallelJobs.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace marlek::gui
{
// hardware_concurrency may report 0 when the count is unknown; the clamp turns that into one job.
int renderJobCount()
{
    // Beyond four the threads' start-up and the shared memory bus eat the gain.
    return std::clamp ((int) std::thread::hardware_concurrency(), 1, 4);
}

void runInParallel (int count, const std::function<void (int job)>& job)
{
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto runGuarded = [&] (int index)
    {
        // An exception that left a thread's function would end the program through std::terminate.
        try
        {
            job (index);
        }
        catch (...)
        {
            const std::lock_guard<std::mutex> lock (failureLock);
            if (failure == nullptr)
                failure = std::current_exception();
        }
    };

    std::vector<std::thread> threads;
    std::vector<int> leftOver;
    // With the room reserved, neither vector can throw while growing and leave started threads
    // unjoined. A negative count becomes 0.
    threads.reserve ((size_t) std::max (count, 0));
    leftOver.reserve ((size_t) std::max (count, 0));
    for (int index = 1; index < count; ++index)
    {
        try
        {
            threads.emplace_back (runGuarded, index);
        }
        catch (const std::system_error&)
        {
            leftOver.push_back (index);
        }
    }

    if (count > 0)
        runGuarded (0);
    for (const int index : leftOver)
        runGuarded (index);
    for (auto& thread : threads)
        thread.join();

    if (failure != nullptr)
        std::rethrow_exception (failure);
}
} // namespace marlek::gui
