#include "engine/services/AnalyticsFileSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

AnalyticsFileSink::AnalyticsFileSink(const std::filesystem::path& folder) : file_(folder / FileName) {}

std::string AnalyticsFileSink::ToJsonLine(const AnalyticsEvent& event) {
    char line[LineRoom];
    const size_t length = FormatLine(event, line);
    return std::string(line, length - 1);
}

size_t AnalyticsFileSink::FormatLine(const AnalyticsEvent& event, char (&out)[LineRoom]) {
    // "event" first, so the file reads as a log; the keys and spacing of a compact JSON dump.
    int length = 0;
    switch (event.type) {
        case AnalyticsEvent::Type::GameStarted:
            length = std::snprintf(out, LineRoom, "{\"event\":\"game started\",\"level\":%d}\n", event.level);
            break;
        case AnalyticsEvent::Type::GameFinished:
            length = std::snprintf(out, LineRoom, "{\"event\":\"game finished\",\"win\":%s,\"value\":%d}\n",
                                   event.win ? "true" : "false", event.value);
            break;
    }
    return length > 0 ? static_cast<size_t>(length) : 0;
}

void AnalyticsFileSink::Record(const AnalyticsEvent& event) {
    // Opened per report: there are two reports per level, and the file stays whole if the
    // process dies between them.
    char line[LineRoom];
    const size_t length = FormatLine(event, line);
    const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool written = fd >= 0 && ::write(fd, line, length) == static_cast<ssize_t>(length);
    if (fd >= 0 && ::close(fd) != 0)
        written = false;
    if (!written && !failureReported_) {
        failureReported_ = true;
        Log::Error("analytics " + file_.string() + " not written: " + std::strerror(errno) +
                   "; further failures are not reported");
    }
}

}  // namespace engine
