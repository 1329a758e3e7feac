#pragma once

// The largest single heap request made by any code in the process, a hosted plug-in included,
// while recording. Only a test program that compiles LargestAllocation.cpp may use it, since
// that file takes over the process's allocator entry points.
#include <cstddef>

namespace marlek::test
{
void startRecordingLargestAllocation();

// The largest request in bytes since the start; recording stops.
std::size_t stopRecordingLargestAllocation();
} // namespace marlek::test
