/*
 * Builds each log message into one line and hands it either to the innermost live LogCapture or,
 * when none is active, to detail::SendLogLine. Write and Error go through Emit, while WriteParts
 * joins its pieces itself and makes the same choice. A captured line never reaches the sink. The
 * remaining functions turn values and raw bytes into text fit for a line.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <charconv>

#include "engine/core/detail/LogSink.h"

namespace engine {

namespace {
// The innermost live capture; each LogCapture keeps the one it replaced in outer_.
LogCapture* activeCapture = nullptr;
}  // namespace

void Log::Emit(std::string_view prefix, std::string_view text) {
    if (activeCapture != nullptr) {
        std::string line;
        line.reserve(prefix.size() + text.size());
        line.append(prefix).append(text);
        activeCapture->lines_.push_back(std::move(line));
        return;
    }
    // Composed in a buffer on the stack; only a long line takes the heap.
    char room[1024];
    // Exactly 1024 bytes still fit, because the length travels with the view and no terminator is
    // stored.
    if (prefix.size() + text.size() <= sizeof room) {
        // std::copy, not memcpy: an empty prefix has no data pointer at all.
        std::copy(text.begin(), text.end(), std::copy(prefix.begin(), prefix.end(), room));
        // A non-empty prefix is what marks the line as an error for the sink.
        detail::SendLogLine(std::string_view(room, prefix.size() + text.size()), !prefix.empty());
        return;
    }
    std::string line;
    line.reserve(prefix.size() + text.size());
    line.append(prefix).append(text);
    detail::SendLogLine(line, !prefix.empty());
}

void Log::Write(std::string_view text) {
    Emit({}, text);
}

void Log::WriteParts(std::initializer_list<std::string_view> parts) {
    if (activeCapture != nullptr) {
        std::string line;
        for (std::string_view part : parts)
            line.append(part);
        activeCapture->lines_.push_back(std::move(line));
        return;
    }
    char room[1024];
    size_t length = 0;
    for (std::string_view part : parts)
        length += part.size();
    if (length <= sizeof room) {
        char* end = room;
        for (std::string_view part : parts)
            end = std::copy(part.begin(), part.end(), end);
        detail::SendLogLine(std::string_view(room, length), false);
        return;
    }
    std::string line;
    line.reserve(length);
    for (std::string_view part : parts)
        line.append(part);
    detail::SendLogLine(line, false);
}

void Log::Error(std::string_view text) {
    Emit("Error: ", text);
}

// Gives the shortest text that reads back as the same float, so 0.1f becomes "0.1".
std::string Log::Number(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The view points into the caller's room and lives no longer than it. The longest value,
// -9223372036854775808, takes 20 of the 24 characters.
std::string_view Log::Digits(long long value, char (&room)[24]) {
    auto result = std::to_chars(room, room + sizeof room, value);
    return std::string_view(room, static_cast<size_t>(result.ptr - room));
}

// Captures nest, so they must be destroyed in the reverse order of their making.
LogCapture::LogCapture() : outer_(activeCapture) {
    activeCapture = this;
}

LogCapture::~LogCapture() {
    activeCapture = outer_;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const std::string& line : lines_) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

std::string Log::Visible(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte == 0) {
            shown.append("\\0");
        } else if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7f) {
            shown.append("\\x").append(1, Hex[byte >> 4]).append(1, Hex[byte & 0xf]);
        } else {
            // Newline, tab and bytes from 0x80 up pass unchanged, so UTF-8 text survives; byte
            // 0x1b was shown above as \x1b.
            shown.append(1, c);
        }
    }
    return shown;
}

}  // namespace engine
