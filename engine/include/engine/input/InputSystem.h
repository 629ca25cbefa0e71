#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/input/InputAxis.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/input/VirtualControls.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class InputRecorder;

/// Owns the input state that the game reads through Input. Events come from two sources that add up:
/// the platform layer queues live events as it polls them, and an input script plays on top. At the
/// start of every frame the per-frame flags are cleared, the live events queued since the last frame
/// are applied, then the script events that the game clock has reached, and then what the on-screen
/// controls (Virtual) hold. The on-screen controls are no events: a recording does not note them, as
/// they follow from the touches it notes.
///
/// The primary pointer and finger 0 are one and the same: a press is also a touch that begins, a drag
/// moves it, a release ends it, and `touch 0` events press, move and release the primary pointer.
///
/// Presses have an owner. A press that begins over an interactable element of the interface (a
/// button) is the interface's for its whole life, down to up: the UI system captures its finger
/// (Capture) in the frame the press begins, before the frame's steps run. Two views of the state
/// follow. The queries named plainly (PrimaryDown, GetTouch, ...) report every press, the
/// interface's too: the UI system reads these. The Game... queries leave out captured presses, from
/// the frame the press began to the frame it ended, both included: Input reads these, so the game
/// sees nothing of a tap on a button, wherever the finger moves before it lifts. A press that began
/// elsewhere is never captured, even when it moves over a button. Keys, axes and the pointer's
/// position are no presses and read the same in both views. Main thread only.
class InputSystem : public EngineSystem {
public:
    /// Touches beyond this many at once are ignored until a finger lifts.
    static constexpr int MaxTouches = 10;

    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// The system that Input reads: the current engine context's; null when it has none.
    static InputSystem* Current();

    /// Applies this frame's input at the game clock that the frame loop has just advanced.
    void BeginFrame() override;
    /// The work of BeginFrame at a given game clock, so that tests can step input without a frame loop;
    /// `frameTime` is what a recording notes for the frame (0 for a paused one).
    void ApplyFrame(double gameClock, float frameTime = 0.0f);

    /// A live event, applied at the start of the next frame; called by the platform layer.
    void Queue(const InputEvent& event);
    /// Plays `script` from its start, in place of any script that was playing. Events whose time has
    /// already passed all apply in the next frame.
    void Play(InputScript script);
    /// No script is playing, or every event of the one playing has been applied.
    bool ScriptFinished() const { return player_.Finished(); }
    /// A script played by frames (a recording): the recorded time of the next frame, until its frames
    /// are used up; the executable runs that frame for this long.
    std::optional<float> ScriptFrameTime() const { return player_.NextFrameTime(); }
    /// The number of frames that the playing script recorded (0 unless it is played by frames).
    std::size_t ScriptFrameCount() const { return player_.FrameCount(); }
    /// Every frame from the next one on is written to `recorder` with the events it takes (null: no
    /// recording). The recorder must outlive the recording.
    void Record(InputRecorder* recorder) { recorder_ = recorder; }

    /// The on-screen controls, written by game code and read at the start of the next frame.
    VirtualControls& Virtual() { return virtual_; }

    /// The window was closed or a script asked to quit; stays set once set.
    bool QuitRequested() const { return quitRequested_; }

    bool PrimaryDown() const { return primaryDown_; }
    bool PrimaryUp() const { return primaryUp_; }
    bool PrimaryHeld() const { return primaryHeld_; }
    /// The primary press ended in this frame by a cancellation (the system took the touch), not by a
    /// release.
    bool PrimaryCancelled() const { return primaryCancelled_; }
    /// Screen space, in pixels: origin bottom-left, y up.
    glm::vec2 PointerPosition() const { return pointer_; }
    int TouchCount() const { return touchCount_; }
    /// Throws std::out_of_range unless 0 <= index < TouchCount().
    const Touch& GetTouch(int index) const;

    /// Gives the press of finger `fingerId` (0: the primary pointer) that is down or ended in this
    /// frame to the interface, until it ends; a finger that is not down changes nothing. The hold
    /// ends with the touch: the same finger's next press belongs to the game until it is captured.
    void Capture(int fingerId);
    /// The press of the finger is the interface's.
    bool Captured(int fingerId) const;

    /// The game's view: the primary button's changes and state, unless its press is captured.
    bool GamePrimaryDown() const { return primaryDown_ && !primaryCaptured_; }
    bool GamePrimaryUp() const { return primaryUp_ && !primaryCaptured_; }
    bool GamePrimaryHeld() const { return primaryHeld_ && !primaryCaptured_; }
    /// The game's view of the fingers: those of TouchCount() whose press is not captured, in the
    /// same order.
    int GameTouchCount() const { return gameTouchCount_; }
    /// Throws std::out_of_range unless 0 <= index < GameTouchCount().
    const Touch& GetGameTouch(int index) const;
    bool KeyHeld(KeyCode key) const { return (KeyFlags(key) & HeldFlag) != 0; }
    bool KeyPressed(KeyCode key) const { return (KeyFlags(key) & PressedFlag) != 0; }
    bool KeyReleased(KeyCode key) const { return (KeyFlags(key) & ReleasedFlag) != 0; }
    /// The keys (arrows and WASD, each -1, 0 or 1), the scripted value, the controller's left stick and
    /// the on-screen controls added up and held to -1..1, so that opposite inputs cancel.
    float AxisRaw(InputAxis axis) const;

private:
    static constexpr std::uint8_t HeldFlag = 1;
    static constexpr std::uint8_t PressedFlag = 2;
    static constexpr std::uint8_t ReleasedFlag = 4;

    void StartFrame();
    void ListGameTouches();
    int Slot(int fingerId) const;
    void Apply(const InputEvent& event);
    void PressPrimary(glm::vec2 position);
    void MovePointer(glm::vec2 position);
    void ReleasePrimary(TouchPhase endPhase);
    void ApplyFinger(int fingerId, TouchPhase phase, glm::vec2 position);
    void SetTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    void SetKey(KeyCode key, bool down);
    /// Sets the key's flags from what holds it now: an event's key or an on-screen button.
    void UpdateKey(std::size_t code);
    void ReadVirtualControls();
    std::uint8_t KeyFlags(KeyCode key) const;
    float KeyAxis(KeyCode negative, KeyCode negativeAlt, KeyCode positive, KeyCode positiveAlt) const;

    std::vector<InputEvent> queue_;
    InputScriptPlayer player_;
    InputRecorder* recorder_ = nullptr;

    bool primaryDown_ = false;
    bool primaryUp_ = false;
    bool primaryHeld_ = false;
    bool primaryCancelled_ = false;
    bool primaryCaptured_ = false;
    glm::vec2 pointer_{0.0f, 0.0f};
    std::array<Touch, MaxTouches> touches_{};
    std::array<bool, MaxTouches> captured_{};             // beside touches_, slot for slot
    std::array<std::uint8_t, MaxTouches> gameTouches_{};  // slots of the touches the game sees
    int gameTouchCount_ = 0;
    /// Beside touches_, slot for slot: how a touch that began and ended in the same frame ends, held
    /// back to the next frame so that its Began is seen first.
    struct PendingEnd {
        bool pending = false;
        TouchPhase phase = TouchPhase::Ended;
        glm::vec2 position{0.0f, 0.0f};
    };
    std::array<PendingEnd, MaxTouches> pendingEnds_{};
    int touchCount_ = 0;
    std::array<std::uint8_t, KeyCodeCount> keys_{};
    std::array<bool, KeyCodeCount> eventKeys_{};    // held by the keyboard or a script
    std::array<bool, KeyCodeCount> virtualKeys_{};  // held by an on-screen button, as read this frame
    VirtualControls virtual_;
    std::array<float, InputAxisCount> virtualAxes_{};  // as read this frame
    std::array<float, InputAxisCount> scriptedAxes_{};
    std::array<float, InputAxisCount> stickAxes_{};
    bool quitRequested_ = false;
};

}  // namespace engine
