/*
 * Turns script text into a list of timed events and a list of frame times. Load reads a whole file
 * and hands it to Parse, which cuts each line into fields, walks them with a LineReader and lets
 * ReadEvent build the event. A malformed line throws InputScriptError, so a caller gets a whole
 * script or none. The fields are views into the text, which has to outlive the parsing.
 */
#include "engine/input/InputScript.h"

#include "engine/core/Log.h"
#include "engine/input/InputScriptError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace engine {

namespace {

// A newline is not listed because Parse has already split on it. The carriage return is, so lines
// ending in "\r\n" read like the others.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Replaces the contents of fields, so one vector can serve every line. A '#' cuts the line even
// inside a word: "at 2 quit#now" gives "at", "2" and "quit". A blank or comment line gives no
// fields.
void SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    if (std::size_t comment = line.find('#'); comment != std::string_view::npos) {
        line = line.substr(0, comment);
    }
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i]))
            ++i;
        // After trailing white space both inner loops stop at the end of the line with i equal to
        // start, and no empty field may be added.
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
}

/// The text between quotes, control bytes made visible (a NUL byte would end the message).
std::string Quoted(std::string_view text) {
    // Built by appending: GCC 12 at -O3 reports a false -Wrestrict on "\"" + string + "\"".
    std::string visible = Log::Visible(text);
    std::string quoted;
    quoted.reserve(visible.size() + 2);
    quoted.append(1, '"').append(visible).append(1, '"');
    return quoted;
}

/// Where a line stops being text: a control byte other than white space, or bytes that are not UTF-8.
/// Returns the column (from 0) of the first such byte, or npos for a line of text.
std::size_t FirstNonText(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte < 0x80) {
            if ((byte < 0x20 && !IsSpace(line[i])) || byte == 0x7f)
                return i;
            ++i;
            continue;
        }
        // The length of a UTF-8 sequence from its lead byte; overlong forms and surrogates are refused.
        std::size_t length = byte >= 0xc2 && byte <= 0xdf   ? 2
                             : byte >= 0xe0 && byte <= 0xef ? 3
                             : byte >= 0xf0 && byte <= 0xf4 ? 4
                                                            : 0;
        // Length 0 stands for a byte that cannot lead a sequence, such as a stray continuation
        // byte. The length test has to come before line[i + 1] is read, since a sequence may be
        // cut off by the end of the line.
        if (length == 0 || i + length > line.size())
            return i;
        const auto second = static_cast<unsigned char>(line[i + 1]);
        // These lead bytes allow a narrower range for the second byte. For example, ed a0 80 would
        // encode the surrogate U+D800, and f4 90 80 80 would lie beyond U+10FFFF.
        if ((byte == 0xe0 && second < 0xa0) || (byte == 0xed && second > 0x9f) ||
            (byte == 0xf0 && second < 0x90) || (byte == 0xf4 && second > 0x8f))
            return i;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(line[i + k]) & 0xc0) != 0x80)
                return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

/// Reads the fields of one line in order; every complaint names the file and the line.
class LineReader {
public:
    // Keeps a reference to the fields, so they must not be refilled while this reader is in use;
    // Parse splits the line first and makes a new reader for each one.
    LineReader(std::string_view fileName, int lineNumber, const std::vector<std::string_view>& fields)
        : fileName_(fileName), lineNumber_(lineNumber), fields_(fields) {}

    [[noreturn]] void Fail(std::string_view what) const {
        std::string message;
        message.append(fileName_).append(":").append(std::to_string(lineNumber_)).append(": ").append(what);
        throw InputScriptError(message);
    }

    bool AtEnd() const { return next_ == fields_.size(); }
    /// The field that the last Take read.
    std::string_view Last() const { return fields_[next_ - 1]; }

    /// The next field, or a "missing <what> for <verb>" error.
    std::string_view Take(std::string_view what, std::string_view verb) {
        if (AtEnd())
            Fail("missing " + std::string(what) + " for " + Quoted(verb));
        return fields_[next_++];
    }

    double Number(std::string_view what, std::string_view verb) {
        std::string_view text = Take(what, verb);
        double value = 0.0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole field has to be used up: "1.5x" stops at the x and is refused. from_chars also
        // accepts "inf" and "nan", which the isfinite test turns away.
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
            Fail("bad number " + Quoted(text));
        }
        return value;
    }

    /// A number that must stay finite once narrowed to float.
    float Float(std::string_view what, std::string_view verb) {
        double value = Number(what, verb);
        if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
            Fail("bad number " + Quoted(Last()) + " (beyond the range of a float)");
        // Read again as a float, so that a recorded float comes back bit for bit (rounding the
        // double once more could land on its neighbour).
        float exact = 0.0f;
        std::string_view text = Last();
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), exact);
        // A value too small for a float, such as 1e-60, may be reported as out of range here; the
        // narrowed double then gives the result instead of an error.
        return error == std::errc() && end == text.data() + text.size() ? exact : static_cast<float>(value);
    }

    // Each coordinate is taken in its own statement, so that the first field is surely x.
    glm::vec2 Pixel(std::string_view verb) {
        float x = Float("x", verb);
        float y = Float("y", verb);
        return {x, y};
    }

    // Takes a whole decimal number from 0 up. "1.5" fails because reading stops at the point, and
    // a number too large for an int fails through the error code.
    int FingerId(std::string_view verb) {
        std::string_view text = Take("finger id", verb);
        int value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < 0) {
            Fail("bad finger id " + Quoted(text));
        }
        return value;
    }

    KeyCode Key(std::string_view verb) {
        std::string_view text = Take("key", verb);
        std::optional<KeyCode> key = KeyCodeFromName(text);
        if (!key)
            Fail("unknown key " + Quoted(text));
        return *key;
    }

    TouchPhase Phase(std::string_view verb) {
        std::string_view text = Take("touch phase", verb);
        std::optional<TouchPhase> phase = TouchPhaseFromName(text);
        if (!phase)
            Fail("unknown touch phase " + Quoted(text));
        return *phase;
    }

    InputEvent::WindowChange Window(std::string_view verb) {
        std::string_view text = Take("window change", verb);
        std::optional<InputEvent::WindowChange> change = WindowChangeFromName(text);
        if (!change)
            Fail("unknown window change " + Quoted(text));
        return *change;
    }

    InputAxis Axis(std::string_view verb) {
        std::string_view text = Take("axis name", verb);
        std::optional<InputAxis> axis = InputAxisFromName(text);
        if (!axis)
            Fail("unknown axis " + Quoted(text));
        return *axis;
    }

    // Called once a verb has taken its own fields, so that a surplus one is an error instead of
    // being silently dropped.
    void ExpectEnd(std::string_view verb) const {
        if (!AtEnd())
            Fail("extra field " + Quoted(fields_[next_]) + " for " + Quoted(verb));
    }

private:
    std::string_view fileName_;
    int lineNumber_;
    const std::vector<std::string_view>& fields_;
    std::size_t next_ = 0;
};

// Expects a reader that has already passed "at" and the time. Each branch takes just the fields of
// its verb, and the ExpectEnd after them refuses the rest: "press 10 20 30" fails on "30".
InputEvent ReadEvent(LineReader& reader) {
    std::string_view verb = reader.Take("event", "at");
    InputEvent event;
    if (verb == "press") {
        event = InputEvent::Press(reader.Pixel(verb));
    } else if (verb == "move") {
        event = InputEvent::Move(reader.Pixel(verb));
    } else if (verb == "release") {
        event = InputEvent::Release();
    } else if (verb == "touch") {
        // Finger and phase are read into locals first, because C++ does not fix the order in which
        // the arguments of a call are evaluated.
        int finger = reader.FingerId(verb);
        TouchPhase phase = reader.Phase(verb);
        event = InputEvent::Finger(finger, phase, reader.Pixel(verb));
    } else if (verb == "keydown") {
        event = InputEvent::KeyDown(reader.Key(verb));
    } else if (verb == "keyup") {
        event = InputEvent::KeyUp(reader.Key(verb));
    } else if (verb == "axis") {
        InputAxis axis = reader.Axis(verb);
        double value = reader.Number("value", verb);
        // Checked before narrowing: 1.00000001 would round to 1.0f and pass as a float. The limits
        // -1 and 1 themselves are accepted.
        if (value < -1.0 || value > 1.0)
            reader.Fail("axis value " + Quoted(reader.Last()) + " is outside -1..1");
        event = InputEvent::ScriptedAxis(axis, static_cast<float>(value));
    } else if (verb == "stick") {
        InputAxis axis = reader.Axis(verb);
        double value = reader.Number("value", verb);
        if (value < -1.0 || value > 1.0)
            reader.Fail("stick value " + Quoted(reader.Last()) + " is outside -1..1");
        event = InputEvent::Stick(axis, static_cast<float>(value));
    } else if (verb == "window") {
        event = InputEvent::WindowNote(reader.Window(verb));
    } else if (verb == "quit") {
        event = InputEvent::QuitRequest();
    } else {
        // Fail does not return, so the default event never leaves this function for an unknown
        // verb.
        reader.Fail("unknown event " + Quoted(verb));
    }
    reader.ExpectEnd(verb);
    return event;
}

}  // namespace

InputScript InputScript::Load(const std::string& path) {
    // A folder opens as a stream that reads nothing; it must not pass for an empty script.
    std::error_code error;
    // The overload with an error code does not throw. A missing path does not count as existing,
    // so it goes on to the open below and gets that message.
    std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw InputScriptError(path + ": the input script is not a file");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw InputScriptError(path + ": cannot open the input script");
    std::ostringstream text;
    // An empty file sets the fail state of text, not of file, and so becomes a script without
    // events.
    text << file.rdbuf();
    if (file.bad())
        throw InputScriptError(path + ": cannot read the input script");
    return Parse(text.str(), path);
}

InputScript InputScript::Parse(std::string_view text, std::string_view nameForMessages) {
    InputScript script;
    std::vector<std::string_view> fields;
    std::string_view previousTime;
    double previousClock = 0.0;
    int lineNumber = 0;
    std::size_t lineStart = 0;
    // With <= a last line without a newline is read like the others. Text ending in a newline
    // yields one more empty line, which is skipped, and then lineStart passes the size and ends
    // the loop.
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        ++lineNumber;
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        SplitFields(line, fields);
        lineStart = lineEnd + 1;
        LineReader reader(nameForMessages, lineNumber, fields);
        // Binary data is refused wherever it is, in comments too: it is not a script gone wrong but
        // the wrong file.
        if (std::size_t column = FirstNonText(line); column != std::string_view::npos) {
            static constexpr char Hex[] = "0123456789abcdef";
            const auto byte = static_cast<unsigned char>(line[column]);
            // Columns are counted in bytes from 1: a byte 07 at index 4 is reported as "byte 0x07
            // in column 5".
            reader.Fail(std::string("byte 0x") + Hex[byte >> 4] + Hex[byte & 15] + " in column " +
                        std::to_string(column + 1) + " is not text (an input script is a text file)");
        }
        if (fields.empty())
            continue;

        if (fields.front() != "at") {
            reader.Fail("expected \"at <seconds> <event>\", found " + Quoted(fields.front()));
        }
        // The word is known to be there; taking it moves the reader on to the time.
        reader.Take("at", "at");
        double time = reader.Number("time", "at");
        std::string_view timeText = reader.Last();
        if (time < 0.0)
            reader.Fail("negative time " + Quoted(timeText));
        // Equal times are allowed, so several events can share a moment. Frame lines and events
        // are held to the same order. An empty previousTime means that no timed line came before,
        // since a field is never empty.
        if (!previousTime.empty() && time < previousClock) {
            reader.Fail("time goes backwards: " + std::string(timeText) + " after " +
                        std::string(previousTime));
        }
        previousTime = timeText;
        previousClock = time;
        // Looks ahead without taking the field, so that ReadEvent still finds its verb. A line
        // with nothing after the time also goes there and fails as a missing event.
        if (fields.size() > 2 && fields[2] == "frame") {
            reader.Take("frame", "at");
            float frameTime = reader.Float("frame time", "frame");
            if (frameTime < 0.0f || frameTime > 1.0f)
                reader.Fail("frame time " + Quoted(reader.Last()) + " is outside 0..1");
            reader.ExpectEnd("frame");
            script.frameTimes_.push_back(frameTime);
            continue;
        }
        // The index of the latest frame line: after three of them, an event gets frame 2. Events
        // before the first frame line, or in a script without any, get 0.
        const int frame = std::max(0, static_cast<int>(script.frameTimes_.size()) - 1);
        script.events_.push_back({time, ReadEvent(reader), frame});
    }
    return script;
}

}  // namespace engine
