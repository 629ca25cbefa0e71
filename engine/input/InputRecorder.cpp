/*
 * Writes input as text that InputScript::Parse reads: one line for each frame or event, made of
 * "at", the game clock, a verb and its fields. The reader gives an event to the last frame line
 * above it, so Frame has to be called before the events of that frame. Line starts these lines,
 * and Write puts all text into the one stream.
 */
#include "engine/input/InputRecorder.h"

#include <charconv>
#include <fstream>
#include <ostream>
#include <stdexcept>

namespace engine {

namespace {

/// The shortest text that reads back to the same value; 32 bytes hold any double.
constexpr int NumberBufferSize = 32;
constexpr int ClockDecimals = 6;

}  // namespace

InputRecorder::InputRecorder(std::ostream& out) : out_(out) {}

// The recorder writes through a reference, so owned_ has to keep the file alive as long as the
// recorder. Moving the unique_ptr leaves the stream where it is on the heap, and out stays valid.
std::unique_ptr<InputRecorder> InputRecorder::Open(const std::string& path) {
    auto file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*file)
        throw std::runtime_error(path + ": cannot write the input recording");
    std::ostream& out = *file;
    auto recorder = std::make_unique<InputRecorder>(out);
    recorder->owned_ = std::move(file);
    return recorder;
}

InputRecorder::~InputRecorder() {
    // Members are destroyed after this body, so a stream held in owned_ still exists here.
    out_.flush();
}

void InputRecorder::Write(std::string_view text) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void InputRecorder::Number(float value) {
    char buffer[NumberBufferSize];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error == std::errc())
        Write(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void InputRecorder::Line(double gameClock, std::string_view verb) {
    // The clock to the microsecond, for the reader: a recording plays by its frames, not by `at`.
    char buffer[NumberBufferSize];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, gameClock, std::chars_format::fixed, ClockDecimals);
    std::string_view text(buffer, error == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
    // Six decimals guarantee a point, which stops the trimming before the whole part: "1.500000"
    // becomes "1.5", and "10.000000" becomes "10." and then "10".
    while (text.ends_with('0'))
        text.remove_suffix(1);
    if (text.ends_with('.'))
        text.remove_suffix(1);
    Write("at ");
    Write(text);
    Write(" ");
    Write(verb);
}

void InputRecorder::Comment(std::string_view text) {
    std::size_t start = 0;
    // Each line of the text needs its own "# ", or the reader would take the second one for a
    // command. With <= an empty text still gives one comment line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        Write("# ");
        Write(text.substr(start, end - start));
        Write("\n");
        start = end + 1;
    }
    out_.flush();
}

void InputRecorder::Frame(double gameClock, float frameTime) {
    out_.flush();  // the frame before is complete
    Line(gameClock, "frame ");
    Number(frameTime);
    Write("\n");
}

void InputRecorder::Event(double gameClock, const InputEvent& event) {
    using Kind = InputEvent::Kind;
    auto pixel = [this](glm::vec2 position) {
        Write(" ");
        Number(position.x);
        Write(" ");
        Number(position.y);
    };
    switch (event.kind) {
        case Kind::PointerDown:
            Line(gameClock, "press");
            pixel(event.position);
            break;
        case Kind::PointerMove:
            Line(gameClock, "move");
            pixel(event.position);
            break;
        case Kind::PointerUp:
            Line(gameClock, "release");
            break;
        case Kind::Touch: {
            Line(gameClock, "touch ");
            char buffer[NumberBufferSize];
            auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, event.fingerId);
            Write(
                std::string_view(buffer, error == std::errc() ? static_cast<std::size_t>(end - buffer) : 0));
            Write(" ");
            Write(TouchPhaseName(event.phase));
            pixel(event.position);
            break;
        }
        case Kind::KeyDown:
        case Kind::KeyUp: {
            std::string_view name = KeyCodeName(event.key);
            // Tested before Line writes anything, so that a skipped key leaves no half-written
            // line.
            if (name.empty())
                return;  // no script can name the key, so no input took it either
            Line(gameClock, event.kind == Kind::KeyDown ? "keydown " : "keyup ");
            Write(name);
            break;
        }
        case Kind::Axis:
        case Kind::ControllerAxis:
            // The two kinds keep separate verbs, because the reader builds a ScriptedAxis from
            // "axis" and a Stick from "stick".
            Line(gameClock, event.kind == Kind::Axis ? "axis " : "stick ");
            Write(InputAxisName(event.axis));
            Write(" ");
            Number(event.value);
            break;
        case Kind::Quit:
            Line(gameClock, "quit");
            break;
        case Kind::Window:
            Line(gameClock, "window ");
            Write(WindowChangeName(event.window));
            break;
    }
    Write("\n");
}

}  // namespace engine
