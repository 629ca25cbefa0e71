#include "app/FrameStatistics.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace {

template <class T>
T Percentile(std::vector<T> values, double fraction) {
    if (values.empty())
        return T{};
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

/// One measurement of every recorded frame from `first` on.
template <class T, class Member>
std::vector<T> Column(const std::vector<FrameStatistics::Frame>& frames, size_t first, Member member) {
    std::vector<T> column;
    for (size_t i = first; i < frames.size(); ++i)
        column.push_back(static_cast<T>(frames[i].*member));
    return column;
}

int Total(const std::vector<int>& values) {
    int total = 0;
    for (int value : values)
        total += value;
    return total;
}

nlohmann::json Spread(const std::vector<double>& values) {
    if (values.empty())
        return {{"median", 0}, {"p99", 0}, {"max", 0}};
    return {{"median", Percentile(values, 0.5)},
            {"p99", Percentile(values, 0.99)},
            {"max", *std::max_element(values.begin(), values.end())}};
}

template <class T>
nlohmann::json Summary(const std::vector<T>& values) {
    if (values.empty())
        return {{"median", 0}, {"max", 0}};
    return {{"median", Percentile(values, 0.5)}, {"max", *std::max_element(values.begin(), values.end())}};
}

}  // namespace

FrameStatistics::FrameStatistics(int expectedFrames) {
    frames_.reserve(static_cast<size_t>(std::max(expectedFrames, 0)) + 1024);
}

void FrameStatistics::Record(const Frame& frame) {
    // Past the reserve the run is long; stop recording rather than allocate inside a frame.
    if (frames_.size() == frames_.capacity())
        return;
    frames_.push_back(frame);
}

std::string FrameStatistics::Summary() const {
    std::vector<double> times = Column<double>(frames_, 0, &Frame::milliseconds);
    std::vector<double> waits = Column<double>(frames_, 0, &Frame::gpuWaitMilliseconds);
    std::vector<double> cpu = Column<double>(frames_, 0, &Frame::cpuMilliseconds);
    size_t steady = std::min(frames_.size(), static_cast<size_t>(WarmUpFrames));
    nlohmann::json line = {
        {"frames", frames_.size()},
        {"frameTimeMedianMs", Percentile(times, 0.5)},
        {"frameTimeP99Ms", Percentile(times, 0.99)},
        {"cpuTimePerFrameMs", Spread(cpu)},
        {"gpuWaitPerFrameMs", Spread(waits)},
        {"warmUpFrames", WarmUpFrames},
        {"allocationsPerFrame", ::Summary(Column<uint64_t>(frames_, steady, &Frame::allocations))},
        {"glObjectsCreatedPerFrame", ::Summary(Column<int>(frames_, steady, &Frame::glObjectsCreated))},
        {"programsCompiledAfterFirstFrame",
         Total(Column<int>(frames_, std::min<size_t>(frames_.size(), 1), &Frame::programsCompiled))},
        {"physicsStepsPerFrame", ::Summary(Column<int>(frames_, 0, &Frame::physicsSteps))},
        {"physicsTimePerFrameMs", ::Summary(Column<double>(frames_, 0, &Frame::physicsMilliseconds))},
        {"drawCallsPerFrame", ::Summary(Column<int>(frames_, 0, &Frame::drawCalls))},
        {"dispatchesPerFrame", ::Summary(Column<int>(frames_, 0, &Frame::dispatches))},
        {"liveGlObjects", frames_.empty() ? 0 : frames_.back().liveGlObjects},
    };
    return line.dump();
}
