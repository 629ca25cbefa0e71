#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Per-frame measurements of a run, summarised as one JSON line by --stats. Storage is reserved up
/// front so that recording a frame allocates nothing.
class FrameStatistics {
public:
    static constexpr int WarmUpFrames = 60;

    explicit FrameStatistics(int expectedFrames);

    struct Frame {
        double milliseconds = 0.0;
        /// The main thread's own processor time in the frame: what the frame costs the CPU, without
        /// the time it slept in the driver.
        double cpuMilliseconds = 0.0;
        /// Of `milliseconds`, the time spent waiting for the GPU to finish the frame before.
        double gpuWaitMilliseconds = 0.0;
        uint64_t allocations = 0;
        int physicsSteps = 0;
        double physicsMilliseconds = 0.0;
        int drawCalls = 0;
        int dispatches = 0;
        int liveGlObjects = 0;
        int glObjectsCreated = 0;
        int programsCompiled = 0;
    };

    void Record(const Frame& frame);
    std::string Summary() const;

private:
    std::vector<Frame> frames_;
};
