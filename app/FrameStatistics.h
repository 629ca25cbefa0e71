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
        /// Wall time of the frame.
        double milliseconds = 0.0;
        /// The main thread's own processor time in the frame: what the frame costs the CPU, without
        /// the time it slept in the driver.
        double cpuMilliseconds = 0.0;
        /// Of `cpuMilliseconds`, the part spent inside the GL driver (draws, uploads, the swap...).
        double driverCpuMilliseconds = 0.0;
        /// Of `milliseconds`, the time the main thread was blocked in the driver, waiting for the
        /// GPU anywhere in the frame (at the frame fence, in read-backs, swaps, uploads).
        double gpuWaitMilliseconds = 0.0;
        /// Of `gpuWaitMilliseconds`, the wait at the frame fence.
        double fenceWaitMilliseconds = 0.0;
        /// Earlier frames still on the GPU when this one began to draw.
        int framesInFlight = 0;
        /// Allocations by our code, and by the driver and the shared libraries; of both, the ones
        /// through malloc, calloc or realloc.
        uint64_t allocations = 0;
        uint64_t driverAllocations = 0;
        uint64_t cAllocations = 0;
        /// A scene was loaded at the end of this frame, or this is the first frame of a scene (its
        /// start steps): kept apart from the play frames.
        bool load = false;
        int physicsSteps = 0;
        double physicsMilliseconds = 0.0;
        int drawCalls = 0;
        int dispatches = 0;
        int liveGlObjects = 0;
        int glObjectsCreated = 0;
        int programsCompiled = 0;
        uint64_t residentKb = 0;  // 0 on frames where it was not sampled
    };

    /// Frames between two samples of resident memory.
    static constexpr int ResidentSampleFrames = 60;
    /// The process's resident memory now, from /proc/self/statm; 0 where that cannot be read.
    /// Allocates nothing, so that it may run inside a measured frame.
    static uint64_t ResidentKilobytes();

    /// Frames of a part of the run by their 1-based numbers (as Time::FrameCount counts them), both
    /// included.
    struct Range {
        std::string name;
        long long first = -1;
        long long last = -1;
    };

    void Record(const Frame& frame);
    /// A frame that ran paused: it drew nothing and is not measured.
    void CountPaused() { ++pausedFrames_; }
    /// How the frames were paced: "vsync", "sleep" or "unpaced".
    void SetPacing(std::string pacing) { pacing_ = std::move(pacing); }
    /// The JSON line. Frame times and their parts are of the play frames (load frames apart, under
    /// "loadFrames"), each with its median and its mean: the mean is what the frame rate is made of
    /// where short and long frames alternate. Our CPU is the main thread's processor time less the driver's;
    /// with the GPU wait they add up to "wallTimeAccounted" of each frame's wall time (the rest: time the
    /// thread was ready but not running, and pacing outside the frame is not in it). Each range that was
    /// recorded adds an entry under its name: what its frames allocated and drew, frame by frame,
    /// and the frames that allocated most.
    std::string Summary(const std::vector<Range>& ranges = {}) const;

private:
    std::vector<Frame> frames_;
    int pausedFrames_ = 0;
    std::string pacing_ = "unpaced";
};
