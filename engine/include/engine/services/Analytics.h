#pragma once

#include <filesystem>
#include <memory>

#include "engine/services/AnalyticsSink.h"

namespace engine {

class AnalyticsCapture;

/// The publisher's analytics service. The game tells the shared instance when a game starts and how
/// it finished; nothing comes back. The application owns the service and hands it to the engine
/// context; Shared() is the current context's (its own, dropping reports, when it was handed none; a
/// spare one when no context lives). With no sink installed, reports are dropped.
class Analytics {
public:
    Analytics() = default;

    static Analytics& Shared();

    void GameStarted(int level);
    void GameFinished(bool win, int value);

    /// Installs the default sink, writing to analytics.jsonl in `folder`.
    void Open(const std::filesystem::path& folder);
    /// Replaces the sink; null drops reports from now on.
    void SetSink(std::unique_ptr<AnalyticsSink> sink);

private:
    friend class AnalyticsCapture;

    void Send(const AnalyticsEvent& event);
    /// The innermost live AnalyticsCapture, which takes precedence over every instance's sink.
    static AnalyticsCapture*& InnermostCapture();

    std::unique_ptr<AnalyticsSink> sink_;
};

}  // namespace engine
