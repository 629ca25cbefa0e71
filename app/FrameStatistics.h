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
        uint64_t allocations = 0;
        int physicsSteps = 0;
        double physicsMilliseconds = 0.0;
        int drawCalls = 0;
        int dispatches = 0;
        int liveGlObjects = 0;
        int glObjectsCreated = 0;
        uint64_t residentKb = 0;  // 0 on frames where it was not sampled
    };

    /// Frames between two samples of resident memory.
    static constexpr int ResidentSampleFrames = 60;
    /// The process's resident memory now, from /proc/self/statm; 0 where that cannot be read.
    /// Allocates nothing, so that it may run inside a measured frame.
    static uint64_t ResidentKilobytes();

    void Record(const Frame& frame);
    std::string Summary() const;

private:
    std::vector<Frame> frames_;
};
