/*
 * Intercepts heap calls, mutex locks and the global operator new and delete, and tallies them per
 * thread. Each replacement adds to a thread-local total while armedDepth is above zero, then
 * forwards to the real implementation. ScopedCounting raises that depth for its lifetime and
 * reports how far the totals have moved since it was built, so nothing is ever reset. A scope has
 * to end on the thread that began it, because depth and totals belong to that thread.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__)
 #define MARLEK_COUNTING_AVAILABLE 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define MARLEK_COUNTING_AVAILABLE 0
 #endif
#endif
#ifndef MARLEK_COUNTING_AVAILABLE
 #define MARLEK_COUNTING_AVAILABLE 1
#endif

namespace
{
// Plain thread_locals of the executable live in static TLS: reading them never
// allocates, so the allocator below may use them.
thread_local int armedDepth = 0;
thread_local long threadAllocations = 0;
thread_local long threadLocks = 0;

inline void noteAllocation()
{
    if (armedDepth > 0)
        ++threadAllocations;
}
} // namespace

namespace realtime
{
// Where this is false the totals stay at zero, so a zero count proves nothing and callers must ask
// first.
bool countingAvailable() { return MARLEK_COUNTING_AVAILABLE != 0; }

// A depth rather than a flag lets scopes nest: when an inner scope ends, 2 drops to 1 and the
// outer one goes on counting.
ScopedCounting::ScopedCounting() : start { threadAllocations, threadLocks } { ++armedDepth; }
ScopedCounting::~ScopedCounting() { --armedDepth; }

Counts ScopedCounting::counts() const
{
    return { threadAllocations - start.allocations, threadLocks - start.locks };
}
} // namespace realtime

#if MARLEK_COUNTING_AVAILABLE

extern "C"
{
// glibc's own entry points. Forwarding to them instead of the public names keeps the replacements
// below from calling themselves.
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

void* malloc (size_t size)
{
    // Noted before the attempt, so a request that fails counts too.
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    // One call counts once, whether the block grows, shrinks or moves.
    noteAllocation();
    return __libc_realloc (pointer, size);
}

void* memalign (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation();
    void* p = __libc_memalign (alignment, size);
    // Failure is reported through the return value, and *result is left untouched.
    if (p == nullptr)
        return 12; // ENOMEM
    *result = p;
    return 0;
}

void free (void* pointer)
{
    // Freeing on the audio thread is as bad as allocating there.
    if (pointer != nullptr)
        noteAllocation();
    __libc_free (pointer);
}

using MutexFunction = int (*) (pthread_mutex_t*);

// RTLD_NEXT skips the definition in this binary and finds the one behind it. Threads racing
// through the first call look up the same function, so a repeated store does no harm.
static MutexFunction nextMutexFunction (std::atomic<MutexFunction>& cache, const char* name)
{
    auto f = cache.load (std::memory_order_acquire);
    if (f == nullptr)
    {
        f = reinterpret_cast<MutexFunction> (dlsym (RTLD_NEXT, name));
        cache.store (f, std::memory_order_release);
    }
    return f;
}

int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    // Constant-initialised, so entering the function needs no run-time guard for the static.
    static std::atomic<MutexFunction> next { nullptr };
    if (armedDepth > 0)
        ++threadLocks;
    return nextMutexFunction (next, "pthread_mutex_lock") (mutex);
}

int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    static std::atomic<MutexFunction> next { nullptr };
    // Attempts are counted, not successes: a trylock that finds the mutex busy still adds one.
    if (armedDepth > 0)
        ++threadLocks;
    return nextMutexFunction (next, "pthread_mutex_trylock") (mutex);
}
} // extern "C"

namespace
{
void* allocateOrThrow (std::size_t size)
{
    noteAllocation();
    // Goes straight to glibc, since calling malloc here would count the allocation twice. Size 0
    // becomes 1 because operator new may not return null, leaving null to mean failure.
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    if (void* p = __libc_memalign (static_cast<std::size_t> (alignment), size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Serves plain and aligned blocks alike, as __libc_free takes both. That is why the delete forms
// below can ignore size and alignment.
void release (void* pointer)
{
    if (pointer != nullptr)
        noteAllocation();
    __libc_free (pointer);
}
} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAlignedOrThrow (size, a); }

// The nothrow forms hand null back to the caller instead of throwing.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }

#endif
