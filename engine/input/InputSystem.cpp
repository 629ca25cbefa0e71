#include "engine/input/InputSystem.h"

#include "engine/EngineContext.h"
#include "engine/core/RunState.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputRecorder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

/// Enough for a burst of motion events between two frames; a larger burst grows the queue once.
constexpr std::size_t QueueReserve = 256;

bool IsGone(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
}

/// Operating systems and scripts count pixels from the top-left; screen space counts from the bottom-left.
glm::vec2 ToScreen(glm::vec2 topLeftPixels) {
    return {topLeftPixels.x, static_cast<float>(Screen::Height()) - topLeftPixels.y};
}

}  // namespace

InputSystem::InputSystem() {
    queue_.reserve(QueueReserve);
}

InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Current() {
    EngineContext* context = EngineContext::Current();
    return context != nullptr ? context->Input() : nullptr;
}

void InputSystem::BeginFrame() {
    // A paused frame does not advance the clocks: its frame time is nil whatever the last one was.
    ApplyFrame(Time::GameClock(), RunState::Paused() ? 0.0f : Time::UnscaledDeltaTime());
}

void InputSystem::ApplyFrame(double gameClock, float frameTime) {
    StartFrame();
    if (recorder_ != nullptr)
        recorder_->Frame(gameClock, frameTime);
    for (const InputEvent& event : queue_) {
        Apply(event);
        if (recorder_ != nullptr)
            recorder_->Event(gameClock, event);
    }
    queue_.clear();
    for (const InputScript::Event& scripted : player_.TakeDue(gameClock)) {
        Apply(scripted.event);
        if (recorder_ != nullptr)
            recorder_->Event(gameClock, scripted.event);
    }
    ReadVirtualControls();
    ListGameTouches();
}

void InputSystem::Queue(const InputEvent& event) {
    queue_.push_back(event);
}

void InputSystem::Play(InputScript script) {
    player_ = InputScriptPlayer(std::move(script));
}

const Touch& InputSystem::GetTouch(int index) const {
    if (index < 0 || index >= touchCount_) {
        throw std::out_of_range("Input::GetTouch: no touch at index " + std::to_string(index) + " of " +
                                std::to_string(touchCount_));
    }
    return touches_[static_cast<std::size_t>(index)];
}

int InputSystem::Slot(int fingerId) const {
    for (int i = 0; i < touchCount_; ++i) {
        if (touches_[static_cast<std::size_t>(i)].fingerId == fingerId)
            return i;
    }
    return -1;
}

void InputSystem::Capture(int fingerId) {
    const int slot = Slot(fingerId);
    if (fingerId == 0 && (primaryHeld_ || primaryUp_))
        primaryCaptured_ = true;
    if (slot >= 0)
        captured_[static_cast<std::size_t>(slot)] = true;
    ListGameTouches();
}

bool InputSystem::Captured(int fingerId) const {
    if (fingerId == 0)
        return primaryCaptured_;
    const int slot = Slot(fingerId);
    return slot >= 0 && captured_[static_cast<std::size_t>(slot)];
}

void InputSystem::ListGameTouches() {
    gameTouchCount_ = 0;
    for (int i = 0; i < touchCount_; ++i) {
        if (!captured_[static_cast<std::size_t>(i)])
            gameTouches_[static_cast<std::size_t>(gameTouchCount_++)] = static_cast<std::uint8_t>(i);
    }
}

const Touch& InputSystem::GetGameTouch(int index) const {
    if (index < 0 || index >= gameTouchCount_) {
        throw std::out_of_range("Input::GetTouch: no touch at index " + std::to_string(index) + " of " +
                                std::to_string(gameTouchCount_));
    }
    return touches_[gameTouches_[static_cast<std::size_t>(index)]];
}

float InputSystem::AxisRaw(InputAxis axis) const {
    float keys = axis == InputAxis::Horizontal
                     ? KeyAxis(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D)
                     : KeyAxis(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
    auto i = static_cast<std::size_t>(axis);
    return std::clamp(keys + scriptedAxes_[i] + stickAxes_[i] + virtualAxes_[i], -1.0f, 1.0f);
}

void InputSystem::StartFrame() {
    primaryDown_ = false;
    primaryUp_ = false;
    primaryCancelled_ = false;
    // The interface's hold on the primary press ends in the frame after its release.
    primaryCaptured_ = primaryCaptured_ && primaryHeld_;
    for (std::uint8_t& flags : keys_)
        flags &= HeldFlag;

    // A touch that ended was reported for one frame; one whose end was held back ends now; the rest
    // stand still until an event says otherwise.
    int kept = 0;
    for (int i = 0; i < touchCount_; ++i) {
        Touch touch = touches_[static_cast<std::size_t>(i)];
        PendingEnd end = pendingEnds_[static_cast<std::size_t>(i)];
        const bool captured = captured_[static_cast<std::size_t>(i)];
        pendingEnds_[static_cast<std::size_t>(i)] = {};
        captured_[static_cast<std::size_t>(i)] = false;
        if (IsGone(touch.phase))
            continue;
        if (end.pending) {
            touch.phase = end.phase;
            touch.position = end.position;
        } else {
            touch.phase = TouchPhase::Stationary;
        }
        captured_[static_cast<std::size_t>(kept)] = captured;
        touches_[static_cast<std::size_t>(kept++)] = touch;
    }
    touchCount_ = kept;
}

void InputSystem::Apply(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::PointerDown:
            PressPrimary(ToScreen(event.position));
            break;
        case InputEvent::Kind::PointerMove:
            MovePointer(ToScreen(event.position));
            break;
        case InputEvent::Kind::PointerUp:
            ReleasePrimary(TouchPhase::Ended);
            break;
        case InputEvent::Kind::Touch:
            ApplyFinger(event.fingerId, event.phase, ToScreen(event.position));
            break;
        case InputEvent::Kind::KeyDown:
            SetKey(event.key, true);
            break;
        case InputEvent::Kind::KeyUp:
            SetKey(event.key, false);
            break;
        case InputEvent::Kind::Axis:
            scriptedAxes_[static_cast<std::size_t>(event.axis)] = std::clamp(event.value, -1.0f, 1.0f);
            break;
        case InputEvent::Kind::ControllerAxis:
            stickAxes_[static_cast<std::size_t>(event.axis)] = std::clamp(event.value, -1.0f, 1.0f);
            break;
        case InputEvent::Kind::Quit:
            quitRequested_ = true;
            break;
        case InputEvent::Kind::Window:
            break;  // the platform pauses for it; a recording notes it
    }
}

void InputSystem::PressPrimary(glm::vec2 position) {
    // Live and scripted input share the one pointer: a second press while it is down only moves it.
    if (primaryHeld_) {
        MovePointer(position);
        return;
    }
    pointer_ = position;
    primaryHeld_ = true;
    primaryDown_ = true;
    primaryCaptured_ = false;  // a new press: the game's until the interface takes it
    SetTouch(0, TouchPhase::Began, position);
}

void InputSystem::MovePointer(glm::vec2 position) {
    if (position == pointer_)
        return;
    pointer_ = position;
    if (primaryHeld_)
        SetTouch(0, TouchPhase::Moved, position);
}

void InputSystem::ReleasePrimary(TouchPhase endPhase) {
    if (!primaryHeld_)
        return;
    primaryHeld_ = false;
    primaryUp_ = true;
    primaryCancelled_ = endPhase == TouchPhase::Cancelled;
    SetTouch(0, endPhase, pointer_);
}

void InputSystem::ApplyFinger(int fingerId, TouchPhase phase, glm::vec2 position) {
    if (fingerId != 0) {
        SetTouch(fingerId, phase, position);
        return;
    }
    if (phase == TouchPhase::Began) {
        PressPrimary(position);
        return;
    }
    pointer_ = position;
    if (IsGone(phase)) {
        ReleasePrimary(phase);
    } else if (primaryHeld_) {
        SetTouch(0, phase, position);
    }
}

void InputSystem::SetTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
    auto begin = touches_.begin();
    auto end = begin + touchCount_;
    auto found =
        std::find_if(begin, end, [fingerId](const Touch& touch) { return touch.fingerId == fingerId; });

    if (phase == TouchPhase::Began) {
        // A finger that lifted and came down again within one frame is reported as the new touch.
        if (found == end) {
            if (touchCount_ == MaxTouches)
                return;
            found = begin + touchCount_++;
        }
        *found = {fingerId, position, TouchPhase::Began};
        pendingEnds_[static_cast<std::size_t>(found - begin)] = {};
        captured_[static_cast<std::size_t>(found - begin)] = false;
        return;
    }
    PendingEnd* pendingEnd = found == end ? nullptr : &pendingEnds_[static_cast<std::size_t>(found - begin)];
    if (found == end || IsGone(found->phase) || pendingEnd->pending)
        return;
    // Began and Ended outrank Moved within one frame, so that code reading phases sees every start and
    // every end. A touch that begins and ends in one frame reports Began now and its end in the next
    // frame; finger 0 is the exception, as it is the primary pointer, whose press and release in
    // one frame are both reported at once.
    if (found->phase == TouchPhase::Began && IsGone(phase) && fingerId != 0) {
        *pendingEnd = {true, phase, position};
        return;
    }
    found->position = position;
    if (phase == TouchPhase::Moved && found->phase == TouchPhase::Began)
        return;
    if (phase == TouchPhase::Stationary)
        return;
    found->phase = phase;
}

void InputSystem::ReadVirtualControls() {
    for (int axis = 0; axis < InputAxisCount; ++axis)
        virtualAxes_[static_cast<std::size_t>(axis)] = virtual_.Axis(static_cast<InputAxis>(axis));
    for (int code = 1; code < KeyCodeCount; ++code) {
        const auto slot = static_cast<std::size_t>(code);
        const bool held = virtual_.Button(static_cast<KeyCode>(code));
        if (held != virtualKeys_[slot]) {
            virtualKeys_[slot] = held;
            UpdateKey(slot);
        }
    }
}

void InputSystem::SetKey(KeyCode key, bool down) {
    auto code = static_cast<int>(key);
    if (code <= 0 || code >= KeyCodeCount)
        return;
    eventKeys_[static_cast<std::size_t>(code)] = down;
    UpdateKey(static_cast<std::size_t>(code));
}

void InputSystem::UpdateKey(std::size_t code) {
    const bool down = eventKeys_[code] || virtualKeys_[code];
    std::uint8_t& flags = keys_[code];
    bool held = (flags & HeldFlag) != 0;
    // Live and scripted input share the keys: only a change of state is a press or a release.
    if (down == held)
        return;
    if (down) {
        flags = static_cast<std::uint8_t>(flags | HeldFlag | PressedFlag);
    } else {
        flags = static_cast<std::uint8_t>((flags & ~HeldFlag) | ReleasedFlag);
    }
}

std::uint8_t InputSystem::KeyFlags(KeyCode key) const {
    auto code = static_cast<int>(key);
    if (code <= 0 || code >= KeyCodeCount)
        return 0;
    return keys_[static_cast<std::size_t>(code)];
}

float InputSystem::KeyAxis(KeyCode negative, KeyCode negativeAlt, KeyCode positive,
                           KeyCode positiveAlt) const {
    float value = 0.0f;
    if (KeyHeld(negative) || KeyHeld(negativeAlt))
        value -= 1.0f;
    if (KeyHeld(positive) || KeyHeld(positiveAlt))
        value += 1.0f;
    return value;
}

}  // namespace engine
