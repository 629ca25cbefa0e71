#include "app/AllocatorTuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool AllocatorTuning::Apply() {
#if defined(__GLIBC__)
    // Setting either one also stops glibc from moving the mmap threshold by itself.
    const bool mmap = mallopt(M_MMAP_THRESHOLD, MmapThresholdBytes) == 1;
    const bool trim = mallopt(M_TRIM_THRESHOLD, TrimThresholdBytes) == 1;
    return mmap && trim;
#else
    return false;
#endif
}
