#pragma once

#include <cstdint>

/// Counts heap allocations made by the whole process through operator new, for the frame statistics.
/// The counting operators are defined in AllocationCounter.cpp, linked into the executable only.
namespace AllocationCounter {
uint64_t Count();
}
