#pragma once

#include "engine/input/InputEvent.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Writes what the input system takes in as an input script that plays back frame by frame: a
/// `frame` line for every frame that takes input, with the game clock and the frame time, then each
/// event the frame took (InputScript.h describes the lines). A windowed run recorded this way replays
/// headless to the same state. Lines are flushed with every frame, so a recording survives a crash up
/// to its last frame. Writing allocates nothing after the first frame. Main thread only.
class InputRecorder {
public:
    /// Writes to `out`, which must outlive the recorder.
    explicit InputRecorder(std::ostream& out);
    /// Writes to the file at `path`, made afresh; throws std::runtime_error when it cannot be made.
    static std::unique_ptr<InputRecorder> Open(const std::string& path);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Comment lines (each line of `text` behind "# "), for what a replay needs to know.
    void Comment(std::string_view text);
    /// A frame begins: it brought the game clock to `gameClock` and took `frameTime` seconds.
    void Frame(double gameClock, float frameTime);
    /// The frame took `event`.
    void Event(double gameClock, const InputEvent& event);

private:
    void Write(std::string_view text);
    void Number(float value);
    void Line(double gameClock, std::string_view verb);

    std::unique_ptr<std::ostream> owned_;
    std::ostream& out_;
};

}  // namespace engine
