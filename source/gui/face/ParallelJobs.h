#pragma once

// Splits a rendering into jobs that touch disjoint pixels and runs them at
// once: the face is rendered on the message thread while the player waits.

#include <functional>

namespace marlek::gui
{
// How many jobs a rendering is split into on this machine: 1 to 4.
int renderJobCount();

// Runs job(0) .. job(count - 1) and returns when all have finished. Job 0 runs
// on the calling thread, the others on threads of their own; a job that no
// thread could be started for runs on the calling thread after job 0. The
// first exception that a job throws is thrown here once every job has ended.
void runInParallel (int count, const std::function<void (int job)>& job);
} // namespace marlek::gui
