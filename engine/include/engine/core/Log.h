#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The engine's log: plain texts, written as the system composes them ("Game Started...").
/// Lines go to SDL_Log unless a capture is active (logcat on Android; standard error, each line as it
/// is, on the desktop); errors are lines that start with "Error: ".
class Log {
public:
    /// Writes one line of the game's own diagnostics.
    static void Write(std::string_view text);
    /// Writes one line made of `parts`, one after the other, composing nothing on the heap: for lines
    /// written from a frame ("other name = " + a name).
    static void WriteParts(std::initializer_list<std::string_view> parts);
    /// Writes one line prefixed with "Error: ": a fault that the engine reported and recovered from.
    static void Error(std::string_view text);

    /// Formats a float the way the game's log lines show numbers: the shortest text that reads back
    /// as the same float ("97.5", "0.1", "1E+10" is written "1e+10").
    static std::string Number(float value);
    /// An integer's decimal digits, written into `room`: a part for WriteParts.
    static std::string_view Digits(long long value, char (&room)[24]);

    /// `text` with NUL and other control bytes (but newlines and tabs) written as "\0" and "\x1b":
    /// for messages that quote data, since a NUL byte ends an exception's text and a terminal
    /// obeys escape sequences.
    static std::string Visible(std::string_view text);

private:
    static void Emit(std::string_view prefix, std::string_view text);
};

/// Collects every log line written while it exists, instead of printing it; captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<std::string> lines_;
    LogCapture* outer_ = nullptr;
};

}  // namespace engine
