#pragma once

#include <string_view>

// Where the log's lines go (SdlLogSink.cpp): SDL_Log, which logcat shows on Android; on the desktop its
// output is each line unchanged on standard error.
namespace engine::detail {

/// One complete line, without its newline; `error` lines are logged with SDL's error priority.
void SendLogLine(std::string_view line, bool error);

}  // namespace engine::detail
