#pragma once

#include <cstdint>

namespace engine {

/// Whether the frame loop runs, and how eagerly. Process-wide, main thread only; a new Engine starts
/// it afresh.
///
/// Paused: the game clock stops and no component steps, physics, timed sequences or value animations
/// run until every reason is gone (see Engine::Frame). The platform layer sets and clears the reasons
/// of the window and of the operating system from its events; those mean nobody looks, so a frame
/// does nothing at all and the loop sleeps until an event. A pause by the player (a pause button)
/// keeps the interface taking taps, so that its resume button works, but still draws nothing; loading
/// another scene ends it.
///
/// Waiting: a screen that waits for the player (a level before its first press) says so each frame,
/// and the windowed loop then runs it at a low rate, waking at once on input. Still: a screen on
/// which nothing moves unless the player acts (the title) runs a frame only when an event comes.
class RunState {
public:
    enum class Reason : uint8_t {
        Hidden = 1,      // the window is hidden
        Minimised = 2,   // the window is minimised
        Unfocused = 4,   // the window lost the keyboard focus
        Background = 8,  // the phone sent the app to the background
        Player = 16,     // the pause button
    };

    static void SetPaused(Reason reason, bool paused);
    static bool Paused() { return reasons_ != 0; }
    static bool PausedBy(Reason reason) { return (reasons_ & static_cast<uint8_t>(reason)) != 0; }
    /// Paused for a reason other than the player's: nothing runs or draws until an event ends it.
    static bool Asleep() { return (reasons_ & ~static_cast<uint8_t>(Reason::Player)) != 0; }

    static void SetWaiting(bool waiting) { waiting_ = waiting; }
    static bool Waiting() { return waiting_; }
    static void SetStill(bool still) { still_ = still; }
    static bool Still() { return still_; }

    /// A press or a touch reached the window: the player is at it, so a pause for a lost keyboard
    /// focus ends. A window system that gives no focus on a click (or none at all, with no window
    /// manager) would otherwise leave the game asleep under the player's finger after the window was
    /// hidden and shown again. The window's other reasons and the player's own pause stay.
    static void PressedInWindow() { SetPaused(Reason::Unfocused, false); }

    /// The game asks to close (the title's Escape); the executable ends after the frame.
    static void RequestQuit() { quitRequested_ = true; }
    static bool QuitRequested() { return quitRequested_; }

    /// A paused window was uncovered and shows a stale image: the next paused frame draws once.
    static void RequestRedraw() { redraw_ = true; }
    /// True once after RequestRedraw.
    static bool TakeRedraw();

    /// What a new scene starts with: no pause by the player and no waiting or still screen. The window's
    /// reasons stay, since the window did not change.
    static void SceneChanged();
    /// Everything cleared, as at process start.
    static void Reset();

private:
    static inline uint8_t reasons_ = 0;
    static inline bool waiting_ = false;
    static inline bool still_ = false;
    static inline bool quitRequested_ = false;
    static inline bool redraw_ = false;
};

}  // namespace engine
