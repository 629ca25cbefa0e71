#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/services/AnalyticsSink.h"

namespace engine {

/// The default analytics sink: one JSON object per line in analytics.jsonl in the data folder,
/// such as {"event":"game started","level":3}. It stands in for the publisher's service on
/// desktop and headless builds; failures are logged once and otherwise ignored.
class AnalyticsFileSink : public AnalyticsSink {
public:
    /// Room for the longest line an event makes.
    static constexpr size_t LineRoom = 96;

    explicit AnalyticsFileSink(const std::filesystem::path& folder);

    void Record(const AnalyticsEvent& event) override;

    const std::filesystem::path& File() const { return file_; }

    /// The line for one event, without its line break.
    static std::string ToJsonLine(const AnalyticsEvent& event);
    /// The same line, with its line break, written into `out`; returns its length. A level's end is
    /// reported from a frame, so Record composes the line on the stack and writes it with plain
    /// system calls: nothing is allocated.
    static size_t FormatLine(const AnalyticsEvent& event, char (&out)[LineRoom]);

    static constexpr std::string_view FileName = "analytics.jsonl";

private:
    std::filesystem::path file_;
    bool failureReported_ = false;
};

}  // namespace engine
