#pragma once

#include <ctime>

#include "engine/core/AllocationCounter.h"
#include "engine/render/RenderStats.h"

namespace engine {

/// Wraps a call into GL or EGL whose cost is the driver's: draws, dispatches, clears, uploads, the
/// swap, read-backs and fence waits. While it lives, the thread's allocations are the driver's
/// (AllocationCounter), and the outermost one adds to RenderStats the main thread's processor time
/// inside the driver and the rest of its wall time there: the time the thread was blocked, waiting
/// for the GPU's threads (or the display). Costs two clock reads of each kind; main thread only.
class DriverCall {
public:
    DriverCall() {
        if (AllocationCounter::detail::driverDepth == 1) {  // counting scope_, made first
            outermost_ = true;
            clock_gettime(CLOCK_MONOTONIC, &wallStart_);
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart_);
        }
    }
    ~DriverCall() {
        if (!outermost_)
            return;
        timespec cpuEnd{};
        timespec wallEnd{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
        clock_gettime(CLOCK_MONOTONIC, &wallEnd);
        const double cpu = Milliseconds(cpuStart_, cpuEnd);
        const double wall = Milliseconds(wallStart_, wallEnd);
        RenderStats::AddDriverTime(cpu, wall > cpu ? wall - cpu : 0.0);
    }
    DriverCall(const DriverCall&) = delete;
    DriverCall& operator=(const DriverCall&) = delete;

    static double Milliseconds(const timespec& from, const timespec& to) {
        return static_cast<double>(to.tv_sec - from.tv_sec) * 1000.0 +
               static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e6;
    }

private:
    AllocationCounter::DriverScope scope_;
    bool outermost_ = false;
    timespec wallStart_{};
    timespec cpuStart_{};
};

}  // namespace engine
