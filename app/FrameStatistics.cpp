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
}  // namespace

FrameStatistics::FrameStatistics(int expectedFrames) {
    size_t reserve = static_cast<size_t>(std::max(expectedFrames, 0)) + 1024;
    frameTimes_.reserve(reserve);
    allocations_.reserve(reserve);
    physicsSteps_.reserve(reserve);
}

void FrameStatistics::Record(double frameMilliseconds, uint64_t allocations, int physicsSteps) {
    // Past the reserve the run is long; stop recording rather than allocate inside a frame.
    if (frameTimes_.size() == frameTimes_.capacity())
        return;
    frameTimes_.push_back(frameMilliseconds);
    allocations_.push_back(allocations);
    physicsSteps_.push_back(physicsSteps);
}

std::string FrameStatistics::Summary() const {
    std::vector<uint64_t> steady;
    if (allocations_.size() > WarmUpFrames)
        steady.assign(allocations_.begin() + WarmUpFrames, allocations_.end());
    std::vector<int> steps = physicsSteps_;
    double stepSum = 0;
    for (int s : steps)
        stepSum += s;
    nlohmann::json line = {
        {"frames", frameTimes_.size()},
        {"frameTimeMedianMs", Percentile(frameTimes_, 0.5)},
        {"frameTimeP99Ms", Percentile(frameTimes_, 0.99)},
        {"allocationsPerFrameMedian", Percentile(steady, 0.5)},
        {"allocationsPerFrameMax", steady.empty() ? 0 : *std::max_element(steady.begin(), steady.end())},
        {"warmUpFrames", WarmUpFrames},
        {"physicsStepsPerFrameMean", steps.empty() ? 0.0 : stepSum / static_cast<double>(steps.size())},
        {"physicsStepsPerFrameMax", steps.empty() ? 0 : *std::max_element(steps.begin(), steps.end())},
    };
    return line.dump();
}
