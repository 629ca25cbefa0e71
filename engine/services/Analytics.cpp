/*
 * Passes each game report to one receiver: the innermost live capture, else the installed sink,
 * else nobody. The capture pointer is static and so shared by all Analytics instances, while a
 * sink belongs to the instance it was set on.
 */
#include "engine/services/Analytics.h"

#include "engine/EngineContext.h"

#include "engine/services/AnalyticsCapture.h"
#include "engine/services/AnalyticsFileSink.h"

namespace engine {

Analytics& Analytics::Shared() {
    if (EngineContext* context = EngineContext::Current())
        return context->GetAnalytics();
    static Analytics spare;
    return spare;
}

// Returned by reference so that captures can link and unlink themselves through it.
AnalyticsCapture*& Analytics::InnermostCapture() {
    static AnalyticsCapture* innermost = nullptr;
    return innermost;
}

void Analytics::GameStarted(int level) {
    Send(AnalyticsEvent::Started(level));
}

void Analytics::GameFinished(bool win, int value) {
    Send(AnalyticsEvent::Finished(win, value));
}

void Analytics::Open(const std::filesystem::path& folder) {
    SetSink(std::make_unique<AnalyticsFileSink>(folder));
}

void Analytics::SetSink(std::unique_ptr<AnalyticsSink> sink) {
    sink_ = std::move(sink);
}

// With neither a capture nor a sink the event is dropped silently.
void Analytics::Send(const AnalyticsEvent& event) {
    AnalyticsCapture* capture = InnermostCapture();
    AnalyticsSink* target = capture != nullptr ? static_cast<AnalyticsSink*>(capture) : sink_.get();
    if (target != nullptr)
        target->Record(event);
}

}  // namespace engine
