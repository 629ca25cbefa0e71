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

    void Record(double frameMilliseconds, uint64_t allocations, int physicsSteps);
    std::string Summary() const;

private:
    std::vector<double> frameTimes_;
    std::vector<uint64_t> allocations_;
    std::vector<int> physicsSteps_;
};
