// The log's sink: every line goes through SDL_LogMessage. Android's SDL hands it to logcat; on the
// desktop the output function below writes the line as it is on standard error, with no priority in
// front of it, as the game has always printed it.
#include "engine/core/detail/LogSink.h"

#include <cstdio>
#include <mutex>
#include <string>

#include <SDL.h>

namespace engine::detail {

namespace {

#if !defined(__ANDROID__)
void WriteToStandardError(void*, int, SDL_LogPriority, const char* message) {
    std::fputs(message, stderr);
    std::fputc('\n', stderr);
}
#endif

void Prepare() {
    static std::once_flag prepared;
    std::call_once(prepared, [] {
#if !defined(__ANDROID__)
        SDL_LogSetOutputFunction(WriteToStandardError, nullptr);
#endif
    });
}

}  // namespace

void SendLogLine(std::string_view line, bool error) {
    Prepare();
    SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, error ? SDL_LOG_PRIORITY_ERROR : SDL_LOG_PRIORITY_INFO,
                   "%.*s", static_cast<int>(line.size()), line.data());
}

}  // namespace engine::detail
