#pragma once

#include "engine/services/AnalyticsEvent.h"

namespace engine {

/// Where Analytics sends its reports. Implement it to forward reports elsewhere (a publisher's
/// SDK on a device build); install one with Analytics::SetSink.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    /// Called on the main thread, once per report, in the order the game made them. Must not throw:
    /// the game relies on its reports being accepted without a result.
    virtual void Record(const AnalyticsEvent& event) = 0;
};

}  // namespace engine
