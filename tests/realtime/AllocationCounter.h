#pragma once

// Counts heap allocations and mutex locks made by the current thread while a
// ScopedCounting is alive. The counting replacements of malloc, operator new
// and pthread_mutex_lock live in AllocationCounter.cpp and apply to the whole
// test binary; other threads and unarmed stretches are never counted.

namespace realtime
{
struct Counts
{
    long allocations = 0;
    long locks = 0;
};

// False in sanitizer builds, whose own allocator cannot be replaced.
bool countingAvailable();

class ScopedCounting
{
public:
    ScopedCounting();
    ~ScopedCounting();
    ScopedCounting (const ScopedCounting&) = delete;
    ScopedCounting& operator= (const ScopedCounting&) = delete;

    // What this thread did since construction.
    Counts counts() const;

private:
    Counts start;
};
} // namespace realtime
