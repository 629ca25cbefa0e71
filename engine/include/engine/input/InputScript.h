#pragma once

#include "engine/input/InputEvent.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A recorded or hand-written sequence of input events, for tests, demos and bug reports. One event
/// per line, `#` starts a comment, blank lines are fine:
///
///     at 0.50 press 360 640          # primary pointer down at pixel (x, y)
///     at 0.60 move 400 640           # pointer moves (a drag while pressed)
///     at 2.00 release                # pointer up where it is
///     at 2.10 touch 2 began 100 200  # finger id, began|moved|stationary|ended|cancelled, x y
///     at 3.00 keydown space          # space, a..z, 0..9, left, right, up, down, escape, return,
///                                    # leftshift, back (the phone's back key)
///     at 3.50 keyup space
///     at 4.00 axis Horizontal 1      # a raw axis value from -1 to 1, held until the next one
///     at 4.20 stick Vertical -0.5    # a game controller's left stick, held until the next one
///     at 9.00 quit
///
/// `at` is game time in seconds, in non-decreasing order. Pixels count from the top-left of the window,
/// as the operating system reports them. Finger 0 is the primary pointer, so `touch 0 ...` presses,
/// drags and releases it.
///
/// A recording (the game's `--record FILE`) writes the same lines, and two more:
///
///     at 1.250017 frame 0.0166841    # a frame began: it brought the game clock to 1.250017 s (to
///                                    # the microsecond) and took 0.0166841 s, exactly (0 for a
///                                    # frame paused by the player)
///     at 1.250017 window focus-lost  # the window was hidden|shown|minimised|restored or lost or
///                                    # gained the focus (focus-lost|focus-gained)
///
/// and among the others a `touch 0 cancelled` where the window came back and the pointer, held when
/// it went away, was found lifted (SdlInput.h).
///
/// One `frame` line is written for every frame that took input (the frames that the game slept
/// through, its window hidden or unfocused, take none and are not written), followed by the events
/// that frame took, in the order it took them: live ones first, then those of a script playing under
/// the recording. A script with `frame` lines is played by frames: the events below a `frame` line
/// apply in that frame whatever their `at` (those above the first one apply in the first frame), and
/// the executable runs its frames with the recorded frame times, one per `frame` line, so that a
/// headless run replays the recorded one exactly. `window` lines change nothing when played: a
/// replay does not sleep, as the frames slept through are not in the recording.
class InputScript {
public:
    struct Event {
        double time = 0.0;
        InputEvent event;
        /// In a script played by frames, the index of the frame whose `frame` line is above the event
        /// (0 above the first); otherwise 0.
        int frame = 0;
    };

    /// Throws InputScriptError for a malformed line and for a file that cannot be read.
    static InputScript Load(const std::string& path);
    /// `nameForMessages` is the file name that error messages start with.
    static InputScript Parse(std::string_view text, std::string_view nameForMessages);

    std::span<const Event> Events() const { return events_; }
    /// The times of the `frame` lines, in order; empty for a script played by game time.
    std::span<const float> FrameTimes() const { return frameTimes_; }
    bool PlayedByFrames() const { return !frameTimes_.empty(); }

private:
    std::vector<Event> events_;
    std::vector<float> frameTimes_;
};

}  // namespace engine
