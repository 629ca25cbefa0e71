/*
 * Runs text scripts through InputScript::Parse and InputScript::Load and checks the events, frame
 * times or error messages that come out. Three tables hold the valid lines, the key names and the
 * malformed texts, and each table feeds one test body. The plain tests cover what a table row does
 * not show: comments, line endings, file order, frame numbering and reading from disk. Error
 * messages are compared whole, so a change to the parser's wording, quoting or line count must be
 * matched here.
 */
#include "engine/input/InputScript.h"

#include "engine/input/InputScriptError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace engine {
namespace {

using Kind = InputEvent::Kind;

// The expected event is built with the InputEvent factory functions that the input system tests
// also use for live events. A scripted line and a live event of the same kind are thus held to the
// same fields.
struct ParsedCase {
    const char* line;
    double time;
    InputEvent event;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// its type. Without it a failing case would be printed as raw bytes instead of the script line.
void PrintTo(const ParsedCase& c, std::ostream* out) {
    *out << c.line;
}

class InputScriptParses : public ::testing::TestWithParam<ParsedCase> {};

// Fields that the verb does not use are compared too, so a finger id or key left behind in a
// "release" event would fail.
TEST_P(InputScriptParses, EachVerbIntoItsEvent) {
    const ParsedCase& c = GetParam();
    InputScript script = InputScript::Parse(c.line, "test.input");
    // An assertion rather than an expectation, because the next line reads element 0.
    ASSERT_EQ(script.Events().size(), 1u);
    const InputScript::Event& parsed = script.Events()[0];
    EXPECT_DOUBLE_EQ(parsed.time, c.time);
    EXPECT_EQ(parsed.event.kind, c.event.kind);
    EXPECT_EQ(parsed.event.position, c.event.position);
    EXPECT_EQ(parsed.event.fingerId, c.event.fingerId);
    EXPECT_EQ(parsed.event.phase, c.event.phase);
    EXPECT_EQ(parsed.event.key, c.event.key);
    EXPECT_EQ(parsed.event.axis, c.event.axis);
    EXPECT_FLOAT_EQ(parsed.event.value, c.event.value);
    EXPECT_EQ(parsed.event.window, c.event.window);
    // Only "frame" lines switch a script to being played by frames, and no row of this table has
    // one.
    EXPECT_FALSE(script.PlayedByFrames());
}

// The rows vary the layout as well as the verb: a leading tab, spaces before a trailing comment,
// times with and without decimals. Coordinates are expected just as written, so "move 400.5 -3"
// gives (400.5, -3); turning y into screen space is left to InputSystem when the event applies.
INSTANTIATE_TEST_SUITE_P(
    Verbs, InputScriptParses,
    ::testing::Values(
        ParsedCase{"at 0.50 press 360 640", 0.5, InputEvent::Press({360.0f, 640.0f})},
        ParsedCase{"at 0.6 move 400.5 -3  # drag", 0.6, InputEvent::Move({400.5f, -3.0f})},
        ParsedCase{"\tat 2 release", 2.0, InputEvent::Release()},
        ParsedCase{"at 2.1 touch 2 began 100 200", 2.1,
                   InputEvent::Finger(2, TouchPhase::Began, {100.0f, 200.0f})},
        ParsedCase{"at 2.1 touch 3 moved 1 2", 2.1, InputEvent::Finger(3, TouchPhase::Moved, {1.0f, 2.0f})},
        ParsedCase{"at 2.1 touch 4 stationary 1 2", 2.1,
                   InputEvent::Finger(4, TouchPhase::Stationary, {1.0f, 2.0f})},
        ParsedCase{"at 2.1 touch 5 ended 1 2", 2.1, InputEvent::Finger(5, TouchPhase::Ended, {1.0f, 2.0f})},
        ParsedCase{"at 2.1 touch 0 cancelled 1 2", 2.1,
                   InputEvent::Finger(0, TouchPhase::Cancelled, {1.0f, 2.0f})},
        ParsedCase{"at 3 keydown space", 3.0, InputEvent::KeyDown(KeyCode::Space)},
        ParsedCase{"at 3.5 keyup w", 3.5, InputEvent::KeyUp(KeyCode::W)},
        ParsedCase{"at 4 axis Horizontal 1", 4.0, InputEvent::ScriptedAxis(InputAxis::Horizontal, 1.0f)},
        ParsedCase{"at 4 axis Vertical -0.25", 4.0, InputEvent::ScriptedAxis(InputAxis::Vertical, -0.25f)},
        ParsedCase{"at 4.2 stick Vertical -0.5", 4.2, InputEvent::Stick(InputAxis::Vertical, -0.5f)},
        ParsedCase{"at 5 window focus-lost", 5.0,
                   InputEvent::WindowNote(InputEvent::WindowChange::FocusLost)},
        ParsedCase{"at 9 quit", 9.0, InputEvent::QuitRequest()}));

// The number is kept beside the enumerator so that a renumbered enum is noticed even when the name
// still parses.
struct KeyNameCase {
    const char* name;
    KeyCode key;
    int code;
};

void PrintTo(const KeyNameCase& c, std::ostream* out) {
    *out << c.name;
}

class InputScriptKeyNames : public ::testing::TestWithParam<KeyNameCase> {};

// Key codes are data (a component may store 32 for the space bar), so their values matter.
TEST_P(InputScriptKeyNames, NameTheirKeyCodes) {
    // The key is checked in two steps: the name must parse to the enumerator, and the enumerator
    // must have the stored number.
    const KeyNameCase& c = GetParam();
    InputScript script = InputScript::Parse(std::string("at 0 keydown ") + c.name, "test.input");
    ASSERT_EQ(script.Events().size(), 1u);
    EXPECT_EQ(script.Events()[0].event.key, c.key);
    EXPECT_EQ(static_cast<int>(c.key), c.code);
}

// From "left" onwards the number is cast from the enumerator itself, so those rows can only fail
// on the name. The rows above them pin real values, such as 32 for the space bar.
INSTANTIATE_TEST_SUITE_P(
    Keys, InputScriptKeyNames,
    ::testing::Values(KeyNameCase{"space", KeyCode::Space, 32}, KeyNameCase{"a", KeyCode::A, 'a'},
                      KeyNameCase{"z", KeyCode::Z, 'z'}, KeyNameCase{"0", KeyCode::Digit0, '0'},
                      KeyNameCase{"9", KeyCode::Digit9, '9'}, KeyNameCase{"escape", KeyCode::Escape, 27},
                      KeyNameCase{"return", KeyCode::Return, 13},
                      KeyNameCase{"left", KeyCode::LeftArrow, static_cast<int>(KeyCode::LeftArrow)},
                      KeyNameCase{"right", KeyCode::RightArrow, static_cast<int>(KeyCode::RightArrow)},
                      KeyNameCase{"up", KeyCode::UpArrow, static_cast<int>(KeyCode::UpArrow)},
                      KeyNameCase{"down", KeyCode::DownArrow, static_cast<int>(KeyCode::DownArrow)},
                      KeyNameCase{"leftshift", KeyCode::LeftShift, static_cast<int>(KeyCode::LeftShift)},
                      KeyNameCase{"back", KeyCode::Back, static_cast<int>(KeyCode::Back)}));

// The comment holds UTF-8 sequences of two, three and four bytes, then a tab and a CRLF line end.
// Finding exactly one event shows that the comment was accepted and that the line below it was
// still read.
TEST(InputScript, TextInCommentsMayBeUtf8) {
    EXPECT_EQ(InputScript::Parse("# caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x8e\xae\tok\r\nat 1 quit\n", "t.input")
                  .Events()
                  .size(),
              1u);
}

// The press and the release share the time 0.5, so only their order in the file can keep them
// apart. The line of spaces with a carriage return counts as blank, and the last line counts
// although no newline ends it.
TEST(InputScript, KeepsFileOrderAndSkipsCommentsAndBlankLines) {
    InputScript script = InputScript::Parse(
        "# a drag\n"
        "\n"
        "at 0.5 press 1 2   # down\n"
        "   \r\n"
        "at 0.5 release\r\n"
        "at 1 quit",
        "test.input");
    ASSERT_EQ(script.Events().size(), 3u);
    EXPECT_EQ(script.Events()[0].event.kind, Kind::PointerDown);
    EXPECT_EQ(script.Events()[1].event.kind, Kind::PointerUp);
    EXPECT_EQ(script.Events()[2].event.kind, Kind::Quit);
}

// An event belongs to the last "frame" line above it, or to frame 0 if there is none. The press
// has no frame line above it and gets 0, the move has one and gets 0, and the release has three
// and gets 2. Frame 1 has no events.
TEST(InputScript, FrameLinesMakeAScriptPlayedByFramesAndNumberTheEventsBelowThem) {
    InputScript script = InputScript::Parse(
        "at 0 press 1 2                # above the first frame: the first frame's\n"
        "at 0.0166667 frame 0.01666667\n"
        "at 0.0166667 move 3 4\n"
        "at 0.0166667 frame 0\n"
        "at 0.0166667 frame 0.05\n"
        "at 0.0666667 release\n"
        "at 0.0666667 window hidden\n",
        "test.input");
    ASSERT_TRUE(script.PlayedByFrames());
    ASSERT_EQ(script.FrameTimes().size(), 3u);
    // Exact comparison is meant: the text must become the same float as the literal.
    EXPECT_EQ(script.FrameTimes()[0], 0.01666667f);
    // A frame that takes no time is valid and still uses up a frame number.
    EXPECT_EQ(script.FrameTimes()[1], 0.0f);
    EXPECT_EQ(script.FrameTimes()[2], 0.05f);
    // The seven lines split into three frame times and four events; a "frame" line is not an event
    // itself.
    ASSERT_EQ(script.Events().size(), 4u);
    EXPECT_EQ(script.Events()[0].frame, 0);
    EXPECT_EQ(script.Events()[1].frame, 0);
    EXPECT_EQ(script.Events()[2].frame, 2);
    EXPECT_EQ(script.Events()[3].frame, 2);
    EXPECT_EQ(script.Events()[3].event.kind, Kind::Window);
}

// These are std::string and not char pointers because one text contains a zero byte, which would
// end a C string early.
struct MalformedCase {
    std::string text;
    std::string message;
};

void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.text;
}

class InputScriptRejects : public ::testing::TestWithParam<MalformedCase> {};

// FAIL records the failure and returns, so it does not end up in the catch block. Only
// InputScriptError is caught; an exception of another type leaves the body and GoogleTest reports
// it as a failure.
TEST_P(InputScriptRejects, MalformedLineWithFileLineAndReason) {
    const MalformedCase& c = GetParam();
    try {
        InputScript::Parse(c.text, "test.input");
        FAIL() << "parsed: " << c.text;
    } catch (const InputScriptError& error) {
        EXPECT_EQ(std::string(error.what()), c.message);
    }
}

// Columns count bytes from 1: in "at 1 jump" the last letter is byte 9, so the zero byte after it
// is column 10. That text needs its explicit length of 13 to keep the bytes behind the zero. The
// check for text comes before the verb is judged and covers comments too; for a cut-off or
// overlong sequence it names the first byte. Numbers must use up their whole field, which is why
// "2O" with a letter fails, and messages quote them as written: "1.5 after 2.0". Blank and comment
// lines count towards the line number.
INSTANTIATE_TEST_SUITE_P(
    Lines, InputScriptRejects,
    ::testing::Values(
        MalformedCase{"at 1 jump", "test.input:1: unknown event \"jump\""},
        MalformedCase{"press 1 2", "test.input:1: expected \"at <seconds> <event>\", found \"press\""},
        MalformedCase{"at", "test.input:1: missing time for \"at\""},
        MalformedCase{"at 1", "test.input:1: missing event for \"at\""},
        MalformedCase{"at 1 press 10", "test.input:1: missing y for \"press\""},
        MalformedCase{"at 1 keydown", "test.input:1: missing key for \"keydown\""},
        MalformedCase{"at 1 touch 2 began 5", "test.input:1: missing y for \"touch\""},
        MalformedCase{"at 1 release now", "test.input:1: extra field \"now\" for \"release\""},
        MalformedCase{"at 1 touch 1 began 1 2 3", "test.input:1: extra field \"3\" for \"touch\""},
        MalformedCase{"at 1 press 10 2O", "test.input:1: bad number \"2O\""},
        MalformedCase{"at soon quit", "test.input:1: bad number \"soon\""},
        MalformedCase{"at inf quit", "test.input:1: bad number \"inf\""},
        MalformedCase{"at 1 touch x began 1 2", "test.input:1: bad finger id \"x\""},
        MalformedCase{"at 1 touch -1 began 1 2", "test.input:1: bad finger id \"-1\""},
        MalformedCase{"at 1 keydown f1", "test.input:1: unknown key \"f1\""},
        MalformedCase{"at 1 keydown Space", "test.input:1: unknown key \"Space\""},
        MalformedCase{"at 1 touch 1 pressed 1 2", "test.input:1: unknown touch phase \"pressed\""},
        MalformedCase{"at 1 axis Jump 1", "test.input:1: unknown axis \"Jump\""},
        MalformedCase{"at 1 axis Vertical 1.5", "test.input:1: axis value \"1.5\" is outside -1..1"},
        MalformedCase{"at 1 stick Horizontal -2", "test.input:1: stick value \"-2\" is outside -1..1"},
        MalformedCase{"at 1 window closed", "test.input:1: unknown window change \"closed\""},
        MalformedCase{"at 1 frame", "test.input:1: missing frame time for \"frame\""},
        MalformedCase{"at 1 frame 2", "test.input:1: frame time \"2\" is outside 0..1"},
        MalformedCase{"at 1 frame 0.1 0.2", "test.input:1: extra field \"0.2\" for \"frame\""},
        MalformedCase{"at 1 frame 0.1\nat 0.5 frame 0.1", "test.input:2: time goes backwards: 0.5 after 1"},
        MalformedCase{"at -0.5 quit", "test.input:1: negative time \"-0.5\""},
        MalformedCase{"at 1 press 1e39 0", "test.input:1: bad number \"1e39\" (beyond the range of a float)"},
        MalformedCase{"at 1 touch 1 moved 0 -3.5e38",
                      "test.input:1: bad number \"-3.5e38\" (beyond the range of a float)"},
        MalformedCase{std::string("at 1 jump\0ing", 13),
                      "test.input:1: byte 0x00 in column 10 is not text (an input script is a text file)"},
        MalformedCase{"at 1 keydown \x1b[2J",
                      "test.input:1: byte 0x1b in column 14 is not text (an input script is a text file)"},
        MalformedCase{"at 1 quit\n# \xff\xfe binary in a comment",
                      "test.input:2: byte 0xff in column 3 is not text (an input script is a text file)"},
        MalformedCase{"# caf\xc3",
                      "test.input:1: byte 0xc3 in column 6 is not text (an input script is a text file)"},
        MalformedCase{"# overlong \xc0\xaf",
                      "test.input:1: byte 0xc0 in column 12 is not text (an input script is a text file)"},
        MalformedCase{"at 2.0 quit\nat 1.5 quit", "test.input:2: time goes backwards: 1.5 after 2.0"},
        MalformedCase{"# header\n\nat 1 quit\r\n  at 1 move 1 # x only",
                      "test.input:4: missing y for \"move\""}));

// The message has no line number, since it concerns the path and not a line of text.
TEST(InputScript, AFolderIsNoScript) {
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "input_script_folder";
    // This does not fail if the folder is left from an earlier run.
    std::filesystem::create_directories(folder);
    try {
        InputScript::Load(folder.string());
        FAIL() << "a folder loaded as a script";
    } catch (const InputScriptError& error) {
        EXPECT_EQ(std::string(error.what()), folder.string() + ": the input script is not a file");
    }
}

TEST(InputScript, LoadReadsTheFileAndNamesItInMessages) {
    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "input_script_load.input";
    // Each call replaces the whole file. The stream closes when the lambda returns, so the text is
    // on disk before Load opens it.
    auto write = [&path](const char* text) {
        std::ofstream file(path, std::ios::trunc);
        file << text;
    };

    write("at 0.25 keydown space\nat 0.5 keyup space\n");
    InputScript script = InputScript::Load(path.string());
    ASSERT_EQ(script.Events().size(), 2u);
    EXPECT_EQ(script.Events()[1].event.kind, Kind::KeyUp);
    EXPECT_DOUBLE_EQ(script.Events()[1].time, 0.5);

    write("at 0.25 keydown space\nat 0.5 keyup space\nat 0.75 hop\n");
    try {
        InputScript::Load(path.string());
        // Unlike FAIL this does not return, so the file is still removed below.
        ADD_FAILURE() << "loaded a script with an unknown event";
    } catch (const InputScriptError& error) {
        EXPECT_EQ(std::string(error.what()), path.string() + ":3: unknown event \"hop\"");
    }

    // With the file gone, the same path now serves as the case of a missing script.
    std::filesystem::remove(path);
    EXPECT_THROW(InputScript::Load(path.string()), InputScriptError);
}

}  // namespace
}  // namespace engine
