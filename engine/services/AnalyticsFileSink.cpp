#include "engine/services/AnalyticsFileSink.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

AnalyticsFileSink::AnalyticsFileSink(const std::filesystem::path& folder) : file_(folder / FileName) {}

std::string AnalyticsFileSink::ToJsonLine(const AnalyticsEvent& event) {
    // ordered_json keeps "event" first, so the file reads as a log.
    nlohmann::ordered_json line;
    switch (event.type) {
        case AnalyticsEvent::Type::GameStarted:
            line["event"] = "game started";
            line["level"] = event.level;
            break;
        case AnalyticsEvent::Type::GameFinished:
            line["event"] = "game finished";
            line["win"] = event.win;
            line["value"] = event.value;
            break;
    }
    return line.dump();
}

void AnalyticsFileSink::Record(const AnalyticsEvent& event) {
    // Opened per report: there are two reports per level, and the file stays whole if the
    // process dies between them.
    std::string line = ToJsonLine(event) + "\n";
    std::FILE* out = std::fopen(file_.c_str(), "a");
    bool written = out != nullptr && std::fwrite(line.data(), 1, line.size(), out) == line.size();
    if (out != nullptr && std::fclose(out) != 0)
        written = false;
    if (!written && !failureReported_) {
        failureReported_ = true;
        Log::Error("analytics " + file_.string() + " not written: " + std::strerror(errno) +
                   "; further failures are not reported");
    }
}

}  // namespace engine
