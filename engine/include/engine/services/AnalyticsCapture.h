#pragma once

#include <vector>

#include "engine/services/AnalyticsSink.h"

namespace engine {

/// For tests: while it lives, every report to Analytics::Shared() (whichever context's) is recorded
/// here, in order, instead of reaching the installed sink. Captures nest; the innermost one records. A
/// capture may end before one made after it: it leaves the chain, and reports go to the innermost one still
/// alive.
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
    AnalyticsCapture* outer_ = nullptr;  // the capture that was innermost when this one began
};

}  // namespace engine
