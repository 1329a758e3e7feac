/*
 * Checks that a batch of jobs runs each index once, keeps the first on the calling thread, and
 * returns or throws only after the jobs have ended.
 */
#include "gui/face/ParallelJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace marlek::gui;

TEST (ParallelJobs, RunsEveryJobOnceWithTheFirstOnTheCallingThread)
{
    for (const int count : { 0, 1, 2, 5 })
    {
        SCOPED_TRACE (count);
        // The counters are atomic because jobs may run on several threads; a count of 0 leaves the
        // list empty.
        std::vector<std::atomic<int>> runs ((size_t) count);
        std::thread::id firstJobThread;
        runInParallel (count, [&] (int job)
        {
            if (job == 0)
                firstJobThread = std::this_thread::get_id();
            ++runs[(size_t) job];
        });
        for (const auto& r : runs)
            EXPECT_EQ (r.load(), 1);
        if (count > 0)
        {
            EXPECT_EQ (firstJobThread, std::this_thread::get_id());
        }
    }
    EXPECT_GE (renderJobCount(), 1);
    EXPECT_LE (renderJobCount(), 4);
}

TEST (ParallelJobs, AFailingJobIsReportedOnceEveryJobHasEnded)
{
    std::atomic<int> finished { 0 };
    EXPECT_THROW (runInParallel (4, [&] (int job)
    {
        if (job == 2)
            throw std::runtime_error ("no memory for this band");
        // The sleep keeps the other three jobs busy after job 2 has thrown, so a call that
        // returned early would find fewer than 3 finished.
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        ++finished;
    }), std::runtime_error);
    EXPECT_EQ (finished.load(), 3);
}
