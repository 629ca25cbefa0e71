#pragma once

#include <vector>

#include "engine/services/AnalyticsSink.h"

namespace engine {

/// For tests: while it lives, every report to Analytics::Shared() is recorded here, in order,
/// instead of reaching the installed sink. Captures nest; the innermost one records.
class AnalyticsCapture : public AnalyticsSink {
public:
    AnalyticsCapture();
    ~AnalyticsCapture() override;
    AnalyticsCapture(const AnalyticsCapture&) = delete;
    AnalyticsCapture& operator=(const AnalyticsCapture&) = delete;

    void Record(const AnalyticsEvent& event) override { events_.push_back(event); }

    const std::vector<AnalyticsEvent>& Events() const { return events_; }

private:
    std::vector<AnalyticsEvent> events_;
    AnalyticsSink* outer_ = nullptr;
};

}  // namespace engine
