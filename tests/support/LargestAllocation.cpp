#include "support/LargestAllocation.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace
{
std::atomic<bool> recording { false };
std::atomic<std::size_t> largest { 0 };

void noteRequest (std::size_t bytes) noexcept
{
    if (! recording.load (std::memory_order_relaxed))
        return;
    auto seen = largest.load (std::memory_order_relaxed);
    while (bytes > seen && ! largest.compare_exchange_weak (seen, bytes, std::memory_order_relaxed))
    {
    }
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns malloc; it reports every allocation it makes to hooks instead. (GCC ships
// no header that declares the call.)
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onAllocation) (const volatile void*, std::size_t),
                                                          void (*onRelease) (const volatile void*));

namespace
{
void onAllocation (const volatile void*, std::size_t bytes) { noteRequest (bytes); }
void onRelease (const volatile void*) {}
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onRelease);
} // namespace
#else
// The program's own malloc, calloc and realloc come first in symbol lookup, also for plug-ins
// loaded later; they note the request and pass it on to glibc's allocator.
extern "C"
{
void* __libc_malloc (std::size_t bytes);
void* __libc_calloc (std::size_t count, std::size_t bytes);
void* __libc_realloc (void* block, std::size_t bytes);

void* malloc (std::size_t bytes) noexcept
{
    noteRequest (bytes);
    return __libc_malloc (bytes);
}

void* calloc (std::size_t count, std::size_t bytes) noexcept
{
    std::size_t total = 0;
    noteRequest (__builtin_mul_overflow (count, bytes, &total) ? SIZE_MAX : total);
    return __libc_calloc (count, bytes);
}

void* realloc (void* block, std::size_t bytes) noexcept
{
    noteRequest (bytes);
    return __libc_realloc (block, bytes);
}
}
#endif

namespace marlek::test
{
void startRecordingLargestAllocation()
{
    largest.store (0);
    recording.store (true);
}

std::size_t stopRecordingLargestAllocation()
{
    recording.store (false);
    return largest.load();
}
} // namespace marlek::test
