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
///     at 9.00 quit
///
/// `at` is game time in seconds, in non-decreasing order. Pixels count from the top-left of the window,
/// as the operating system reports them. Finger 0 is the primary pointer, so `touch 0 ...` presses,
/// drags and releases it.
class InputScript {
public:
    struct Event {
        double time = 0.0;
        InputEvent event;
    };

    /// Throws InputScriptError for a malformed line and for a file that cannot be read.
    static InputScript Load(const std::string& path);
    /// `nameForMessages` is the file name that error messages start with.
    static InputScript Parse(std::string_view text, std::string_view nameForMessages);

    std::span<const Event> Events() const { return events_; }

private:
    std::vector<Event> events_;
};

}  // namespace engine
