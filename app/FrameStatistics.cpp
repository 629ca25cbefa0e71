/*
 * Collects one record per measured frame and reduces them to a single line of JSON when the run is
 * over. Record only appends to storage reserved by the constructor, and the costly work of
 * copying, sorting and formatting waits for Summary. Summary separates load frames from play
 * frames, pulls single fields out as columns and hands these to the small statistics helpers.
 * Timing figures cover the play frames, the per-frame allocation figures leave out the warm-up as
 * well, and each usable range adds an object of its own.
 */
#include "app/FrameStatistics.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace {

// Picks the value at the nearest rank, without interpolation. The vector is taken by value, so
// sorting leaves the caller's order alone. Of ten values, fraction 0.5 gives llround(4.5) = 5, the
// upper of the two middle ones, and 0.99 gives llround(8.91) = 9, the largest.
template <class T>
T Percentile(std::vector<T> values, double fraction) {
    // Without this, size() - 1 would wrap around to the largest size_t.
    if (values.empty())
        return T{};
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(std::llround(fraction * static_cast<double>(values.size() - 1)));
    return values[std::min(index, values.size() - 1)];
}

/// One measurement of every recorded frame from `first` on.
template <class T, class Member>
std::vector<T> Column(const std::vector<FrameStatistics::Frame>& frames, size_t first, Member member) {
    std::vector<T> column;
    // A first at or beyond the end gives an empty column, which the helpers accept.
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

double Mean(const std::vector<double>& values) {
    // Dividing zero by zero would give a NaN, which the JSON library writes as null.
    if (values.empty())
        return 0.0;
    double sum = 0.0;
    for (double value : values)
        sum += value;
    return sum / static_cast<double>(values.size());
}

// The mean beside the median: frames that alternate between short and long ones (two frames in
// flight on a driver that finishes them in pairs) have a median of one kind, while the mean is
// what the frame rate is made of.
nlohmann::json Spread(const std::vector<double>& values) {
    // max_element of an empty vector returns its end, which must not be dereferenced. The zeros
    // keep the same keys in the output for a run without such frames.
    if (values.empty())
        return {{"median", 0}, {"mean", 0}, {"p99", 0}, {"max", 0}};
    return {{"median", Percentile(values, 0.5)},
            {"mean", Mean(values)},
            {"p99", Percentile(values, 0.99)},
            {"max", *std::max_element(values.begin(), values.end())}};
}

// The member function of the same name hides this one inside its own body, so the calls there are
// written ::Summary.
template <class T>
nlohmann::json Summary(const std::vector<T>& values) {
    if (values.empty())
        return {{"median", 0}, {"max", 0}};
    return {{"median", Percentile(values, 0.5)}, {"max", *std::max_element(values.begin(), values.end())}};
}

/// Resident memory after the warm-up, at the end and at most, from the frames that sampled it: a long
/// run whose memory is flat shows the three close together.
nlohmann::json Resident(const std::vector<FrameStatistics::Frame>& frames, size_t steady) {
    double atWarmUp = 0.0;
    double atEnd = 0.0;
    double most = 0.0;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Zero means no sample, and a failed read returns zero as well, so neither is taken for a
        // real size.
        if (frames[i].residentKb == 0)
            continue;
        double megabytes = static_cast<double>(frames[i].residentKb) / 1024.0;
        // Set once, by the first sample at or after the warm-up; it stays 0 when the run ends
        // before one is taken.
        if (i >= steady && atWarmUp == 0.0)
            atWarmUp = megabytes;
        atEnd = megabytes;
        most = std::max(most, megabytes);
    }
    return {{"atWarmUp", atWarmUp}, {"atEnd", atEnd}, {"max", most}};
}

}  // namespace

// Resident memory of this process, or 0 when it cannot be read. A stack buffer and plain
// descriptors keep the sampling itself free of operator new.
uint64_t FrameStatistics::ResidentKilobytes() {
    int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128] = {};
    // Reading one byte less than the buffer holds keeps the final zero, where strtoull has to
    // stop.
    ssize_t length = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (length <= 0)
        return 0;
    // "size resident shared ...", in pages.
    char* end = nullptr;
    // Called only to move end past the first number; the next call skips the blank and reads the
    // second.
    std::strtoull(text, &end, 10);
    uint64_t pages = std::strtoull(end, nullptr, 10);
    // With pages of 4096 bytes, 2500 pages give 2500 * 4096 / 1024 = 10000.
    return pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)) / 1024;
}

FrameStatistics::FrameStatistics(int expectedFrames) {
    // A negative count, as for a run without a set length, is taken as 0 and still gets room for
    // 1024 frames; 600 expected frames get room for at least 1624.
    frames_.reserve(static_cast<size_t>(std::max(expectedFrames, 0)) + 1024);
}

// Once the storage is full, later frames are dropped without notice, so the summary then describes
// the beginning of the run.
void FrameStatistics::Record(const Frame& frame) {
    // Past the reserve the run is long; stop recording rather than allocate inside a frame.
    if (frames_.size() == frames_.capacity())
        return;
    frames_.push_back(frame);
}

std::string FrameStatistics::Summary(const std::vector<Range>& ranges) const {
    std::vector<Frame> playing;
    std::vector<Frame> loads;
    for (const Frame& frame : frames_)
        (frame.load ? loads : playing).push_back(frame);
    std::vector<double> times = Column<double>(playing, 0, &Frame::milliseconds);
    std::vector<double> waits = Column<double>(playing, 0, &Frame::gpuWaitMilliseconds);
    std::vector<double> cpu = Column<double>(playing, 0, &Frame::cpuMilliseconds);
    std::vector<double> driver = Column<double>(playing, 0, &Frame::driverCpuMilliseconds);
    std::vector<double> ours;
    std::vector<double> accounted;
    for (const Frame& frame : playing) {
        // Held at 0 for frames where the driver's figure is larger than the thread's CPU time.
        const double own = std::max(0.0, frame.cpuMilliseconds - frame.driverCpuMilliseconds);
        ours.push_back(own);
        // The share of the frame's wall time that is explained: 6 ms of our own, 3 ms of driver
        // and 5 ms of GPU wait in a 16 ms frame give 0.875, which counts under
        // framesBelow90Percent. A frame of zero length has no share and is left out.
        if (frame.milliseconds > 0.0)
            accounted.push_back((own + frame.driverCpuMilliseconds + frame.gpuWaitMilliseconds) /
                                frame.milliseconds);
    }
    // The warm-up counts frames of the run, loads among them.
    size_t steady = std::min(frames_.size(), static_cast<size_t>(WarmUpFrames));
    std::vector<Frame> steadyPlay;
    // Goes by position in the whole run, since the warm-up is counted there. In a run no longer
    // than the warm-up nothing remains, and the figures built on steadyPlay are zeros.
    for (size_t i = steady; i < frames_.size(); ++i) {
        if (!frames_[i].load)
            steadyPlay.push_back(frames_[i]);
    }
    // The count of programs compiled after the first frame skips index 0 only, so later load
    // frames add to it.
    nlohmann::json line = {
        {"frames", frames_.size()},
        {"playFrames", playing.size()},
        {"frameTimeMedianMs", Percentile(times, 0.5)},
        {"frameTimeMeanMs", Mean(times)},
        {"frameTimeP99Ms", Percentile(times, 0.99)},
        {"frameTimeMaxMs", times.empty() ? 0.0 : *std::max_element(times.begin(), times.end())},
        {"cpuTimePerFrameMs", Spread(cpu)},
        {"ourCpuPerFrameMs", Spread(ours)},
        {"driverCpuPerFrameMs", Spread(driver)},
        {"gpuWaitPerFrameMs", Spread(waits)},
        {"fenceWaitPerFrameMs", Spread(Column<double>(playing, 0, &Frame::fenceWaitMilliseconds))},
        {"wallTimeAccounted",
         {{"median", Percentile(accounted, 0.5)},
          {"p05", Percentile(accounted, 0.05)},
          {"min", accounted.empty() ? 0.0 : *std::min_element(accounted.begin(), accounted.end())},
          {"framesBelow90Percent",
           std::count_if(accounted.begin(), accounted.end(), [](double share) { return share < 0.9; })}}},
        {"framesInFlight", ::Summary(Column<int>(playing, 0, &Frame::framesInFlight))},
        {"warmUpFrames", WarmUpFrames},
        {"allocationsPerFrame", ::Summary(Column<uint64_t>(steadyPlay, 0, &Frame::allocations))},
        {"driverAllocationsPerFrame", ::Summary(Column<uint64_t>(steadyPlay, 0, &Frame::driverAllocations))},
        {"cAllocationsPerFrame", ::Summary(Column<uint64_t>(steadyPlay, 0, &Frame::cAllocations))},
        {"loadFrames",
         {{"frames", loads.size()},
          {"frameTimeMs", ::Summary(Column<double>(loads, 0, &Frame::milliseconds))},
          {"cpuTimeMs", ::Summary(Column<double>(loads, 0, &Frame::cpuMilliseconds))},
          {"allocations", ::Summary(Column<uint64_t>(loads, 0, &Frame::allocations))},
          {"driverAllocations", ::Summary(Column<uint64_t>(loads, 0, &Frame::driverAllocations))}}},
        {"glObjectsCreatedPerFrame", ::Summary(Column<int>(steadyPlay, 0, &Frame::glObjectsCreated))},
        {"programsCompiledAfterFirstFrame",
         Total(Column<int>(frames_, std::min<size_t>(frames_.size(), 1), &Frame::programsCompiled))},
        {"physicsStepsPerFrame", ::Summary(Column<int>(playing, 0, &Frame::physicsSteps))},
        {"physicsTimePerFrameMs", ::Summary(Column<double>(playing, 0, &Frame::physicsMilliseconds))},
        {"drawCallsPerFrame", ::Summary(Column<int>(playing, 0, &Frame::drawCalls))},
        {"dispatchesPerFrame", ::Summary(Column<int>(playing, 0, &Frame::dispatches))},
        {"liveGlObjects", frames_.empty() ? 0 : frames_.back().liveGlObjects},
        {"liveGlObjectsAtWarmUp", steady < frames_.size() ? frames_[steady].liveGlObjects : 0},
        {"residentMb", Resident(frames_, steady)},
        {"pacing", pacing_},
        {"pausedFrames", pausedFrames_},
    };
    for (const Range& range : ranges) {
        // Ranges count frames from 1 and include both ends. One that starts below 1, ends before
        // it starts or starts beyond the stored frames is left out, key and all. The sign is
        // tested before the cast, which would turn a negative start into a huge number.
        const long long playFirst = range.first;
        if (playFirst < 1 || range.last < playFirst || static_cast<size_t>(playFirst) > frames_.size())
            continue;
        const long long playLast = range.last;
        // Frames 5 to 8 become indexes 4 up to but not including 8, four frames. An end past the
        // stored frames is cut back to them.
        size_t first = static_cast<size_t>(playFirst - 1);
        size_t end = std::min(frames_.size(), static_cast<size_t>(playLast));
        std::vector<FrameStatistics::Frame> play(frames_.begin() + static_cast<std::ptrdiff_t>(first),
                                                 frames_.begin() + static_cast<std::ptrdiff_t>(end));
        std::vector<uint64_t> allocations = Column<uint64_t>(play, 0, &Frame::allocations);
        uint64_t total = 0;
        int allocating = 0;
        std::vector<std::pair<uint64_t, long long>> most;
        for (size_t i = 0; i < allocations.size(); ++i) {
            total += allocations[i];
            allocating += allocations[i] > 0 ? 1 : 0;
            // Pairs the count with the frame number: in a range starting at 5, index 2 is frame 7.
            if (allocations[i] > 0)
                most.emplace_back(allocations[i], playFirst + static_cast<long long>(i));
        }
        // A summary of the allocating frames alone shows what the full one can hide: counts of 0,
        // 0, 0 and 40 have a median of 0, but 40 among those that allocate.
        std::vector<uint64_t> nonZero;
        nonZero.reserve(most.size());
        for (const auto& entry : most)
            nonZero.push_back(entry.first);
        // Stable, so that frames with equal counts stay in the order they ran.
        std::stable_sort(most.begin(), most.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        nlohmann::json top = nlohmann::json::array();
        // Lists at most eight frames, fewer when fewer allocated.
        for (size_t i = 0; i < std::min<size_t>(most.size(), 8); ++i)
            top.push_back({{"frame", most[i].second}, {"allocations", most[i].first}});
        // A second range of the same name replaces the first. The lastFrame written follows from
        // the frames copied, so it shows a range that was cut back.
        line[range.name] = {
            {"firstFrame", playFirst},
            {"lastFrame", playFirst + static_cast<long long>(play.size()) - 1},
            {"frames", play.size()},
            {"allocationsPerFrame", ::Summary(allocations)},
            {"allocationsTotal", total},
            {"framesThatAllocate", allocating},
            {"allocationsPerAllocatingFrame", ::Summary(nonZero)},
            {"mostAllocatingFrames", top},
            {"drawCallsPerFrame", ::Summary(Column<int>(play, 0, &Frame::drawCalls))},
            {"glObjectsCreated", ::Summary(Column<int>(play, 0, &Frame::glObjectsCreated))},
        };
    }
    // Without an indent argument dump writes everything on one line.
    return line.dump();
}
