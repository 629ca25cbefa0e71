#pragma once

#include <filesystem>
#include <memory>

#include "engine/services/AnalyticsSink.h"

namespace engine {

class AnalyticsCapture;

/// The publisher's analytics service. The game tells its shared instance when a game starts and
/// how it finished; nothing comes back. The instance always exists: before the app opens the data
/// folder, and with no sink installed, reports are dropped.
class Analytics {
public:
    static Analytics& Shared();

    void GameStarted(int level);
    void GameFinished(bool win, int value);

    /// Installs the default sink, writing to analytics.jsonl in `folder`.
    void Open(const std::filesystem::path& folder);
    /// Replaces the sink; null drops reports from now on.
    void SetSink(std::unique_ptr<AnalyticsSink> sink);

private:
    friend class AnalyticsCapture;

    Analytics() = default;
    void Send(const AnalyticsEvent& event);

    std::unique_ptr<AnalyticsSink> sink_;
    AnalyticsCapture* capture_ = nullptr;  // the innermost live AnalyticsCapture, which takes precedence
};

}  // namespace engine
