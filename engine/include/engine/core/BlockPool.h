#pragma once

#include <cstddef>

namespace engine {

/// Recycled storage for components and timed sequences: blocks in size classes of 16 bytes, handed out from
/// free lists and returned to them when a component is destroyed, so that copies of templates made in a
/// running game reuse the memory of those that went. Scene loads reserve blocks for the copies their
/// templates may make; a size class that runs out of its reserve grows by a chunk (one allocation), and
/// says so in the log, once, when that happens in a running scene (not while it loads or runs its first
/// frame, whose start steps may make what they like). Blocks larger than the largest class come from the
/// heap. Main thread only.
class BlockPool {
public:
    static constexpr size_t Granularity = 16;
    static constexpr size_t LargestBlock = 2048;

    static void* Allocate(size_t size);
    static void Release(void* block, size_t size) noexcept;
    /// Makes sure at least `count` blocks of `size` bytes are free.
    static void Reserve(size_t size, size_t count);
    /// The same for every size class up to `size` bytes (timed sequences' frames, whose sizes only
    /// the compiler knows).
    static void ReserveEach(size_t size, size_t count);
    /// Free blocks of the size class of `size`: for tests.
    static size_t FreeBlocks(size_t size);
};

}  // namespace engine
