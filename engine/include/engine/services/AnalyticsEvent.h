#pragma once

namespace engine {

/// One report to the publisher's analytics service, as sinks receive it.
struct AnalyticsEvent {
    enum class Type { GameStarted, GameFinished };

    Type type = Type::GameStarted;
    int level = 0;     // GameStarted only
    bool win = false;  // GameFinished only
    int value = 0;     // GameFinished only

    static AnalyticsEvent Started(int level) { return {Type::GameStarted, level, false, 0}; }
    static AnalyticsEvent Finished(bool win, int value) { return {Type::GameFinished, 0, win, value}; }

    bool operator==(const AnalyticsEvent&) const = default;
};

}  // namespace engine
