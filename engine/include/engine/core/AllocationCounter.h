#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

/// Counts the heap allocations of the whole program, so that frame statistics and tests can show
/// that a steady-state frame of our code makes none, and what the GL driver makes apart from it.
/// Only programs that link the `fuse_allocation_counter` library count; in others every count stays 0.
///
/// Counted: every form of operator new, and C's malloc, calloc and realloc (glibc only). An
/// allocation is the driver's when its thread is inside a DriverScope (a call into GL or EGL), or
/// when it is a C allocation called from code outside the executable (the driver's own threads,
/// the shared libraries); every other one is ours. In sanitizer builds the sanitizer's allocator
/// stays in place (so that it still checks that new pairs with delete and malloc with free) and its
/// allocation hook counts: each allocation once, new and C allocations together, and since the hook
/// cannot see its caller, a driver's allocation outside a DriverScope counts as ours there.
/// Thread-safe: the counts are atomic, the driver scope is per thread.
namespace AllocationCounter {

namespace detail {
inline std::atomic<uint64_t> ours{0};
inline std::atomic<uint64_t> driver{0};
inline std::atomic<uint64_t> cAllocations{0};  // malloc, calloc, realloc: of ours and the driver's
constinit inline thread_local int driverDepth = 0;

/// Called by the counter for each allocation; `fromOutside` for a C allocation whose caller is not
/// in the executable.
inline void Note(bool cAllocation, bool fromOutside) {
    if (cAllocation)
        cAllocations.fetch_add(1, std::memory_order_relaxed);
    if (driverDepth > 0 || fromOutside)
        driver.fetch_add(1, std::memory_order_relaxed);
    else
        ours.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

/// Allocations by our code (engine, game, the libraries built into the executable), every thread.
inline uint64_t Count() {
    return detail::ours.load(std::memory_order_relaxed);
}
/// Allocations by the GL driver and the shared libraries.
inline uint64_t DriverCount() {
    return detail::driver.load(std::memory_order_relaxed);
}
/// Of both, those made through malloc, calloc or realloc rather than new.
inline uint64_t CAllocationCount() {
    return detail::cAllocations.load(std::memory_order_relaxed);
}

/// Marks the calling thread as inside the driver while it lives; nests.
class DriverScope {
public:
    DriverScope() { ++detail::driverDepth; }
    ~DriverScope() { --detail::driverDepth; }
    DriverScope(const DriverScope&) = delete;
    DriverScope& operator=(const DriverScope&) = delete;
};

}  // namespace AllocationCounter

}  // namespace engine
