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
    };

    void Record(const Frame& frame);
    /// The JSON line. With a play span (1-based frame numbers, as Time::FrameCount counts them, both
    /// included), a "play" entry adds what those frames allocated and drew, frame by frame, and the
    /// frames that allocated most.
    std::string Summary(long long playFirst = -1, long long playLast = -1) const;

private:
    std::vector<Frame> frames_;
};
