#pragma once

/// Settings of the C library's allocator, made once at start-up before anything allocates much.
/// glibc serves blocks of 128 KiB and more with mmap and gives freed memory at the heap's top back to
/// the system; the GL driver takes and drops blocks of that size every frame, so each frame paid
/// for mmap, munmap and the page faults of fresh pages (about 29 % of the arena's main thread on
/// llvmpipe). Raising both thresholds keeps those blocks in the heap, to be reused.
/// Desktop only: Android's allocator has no such switches, and nothing is done where the C library
/// is not glibc.
class AllocatorTuning {
public:
    /// Blocks below this size come from the heap (glibc's largest mmap threshold on 64-bit).
    static constexpr int MmapThresholdBytes = 32 * 1024 * 1024;
    /// Free memory at the heap's top beyond this is returned to the system.
    static constexpr int TrimThresholdBytes = 128 * 1024 * 1024;

    /// Applies both; true when the C library took them.
    static bool Apply();
};
