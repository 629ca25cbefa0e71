#pragma once

#include <cstdint>

namespace engine {

/// Counts the heap allocations of the whole program through the global operator new, so that frame
/// statistics and tests can show that a steady-state frame makes none. Only programs that link the
/// `fuse_allocation_counter` library replace operator new; in others Count() stays 0.
namespace AllocationCounter {
uint64_t Count();
}

}  // namespace engine
