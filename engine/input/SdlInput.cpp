/*
 * Turns SDL events into InputEvents queued on an InputSystem, and records which button, keys,
 * fingers and controller controls it has reported as down. HandleEvent sorts the events and passes
 * mouse buttons, fingers and window changes to their own handlers. When the window or app comes
 * back, ReleaseLifted compares that record with the real devices, reached through DeviceState, and
 * queues an end for whatever was lifted unseen. One controller is followed at a time, and its
 * buttons act as keys.
 */
#include "engine/input/SdlInput.h"

#include "engine/core/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace engine {

namespace {

/// Sticks rest a little off centre; inside this fraction of the travel they read 0, and the rest of
/// the travel is stretched to 0..1 so that the value does not jump at the edge of the dead zone.
constexpr float StickDeadZone = 0.25f;
/// Trigger travel (of 32767) past which it is down, and below which it is up again.
constexpr Sint16 TriggerDown = 16384;
// The gap below TriggerDown keeps a trigger that trembles around one threshold from pressing and
// releasing over and over.
constexpr Sint16 TriggerUp = 10923;

/// The keys that controller buttons stand for, by slot of SdlInput::controlsDown_.
constexpr std::array<KeyCode, 2> ControllerKeys{KeyCode::Space, KeyCode::LeftShift};
// The slots must follow the order of ControllerKeys: 0 is Space, 1 is LeftShift.
constexpr std::size_t SpaceSlot = 0;
constexpr std::size_t DashSlot = 1;
/// Bits of the controls of one key.
constexpr unsigned FaceButton = 1;
// The right trigger and the left shoulder can share this bit because they belong to different
// keys.
constexpr unsigned TriggerOrShoulder = 2;

float StickValue(Sint16 raw) {
    // The lowest raw value, -32768, comes out just below -1, hence the clamp.
    float value = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    float magnitude = std::abs(value);
    if (magnitude < StickDeadZone)
        return 0.0f;
    // Half travel gives (0.5 - 0.25) / 0.75, about 0.33, and full travel gives 1; copysign puts
    // the direction back.
    return std::copysign((magnitude - StickDeadZone) / (1.0f - StickDeadZone), value);
}

std::optional<KeyCode> ToKeyCode(SDL_Keycode sym) {
    // SDL's codes for letters and digits are their ASCII characters, the same values that
    // KeyCodeFromName casts, so no table is needed.
    if ((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9)) {
        return static_cast<KeyCode>(sym);
    }
    switch (sym) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_AC_BACK:
            return KeyCode::Back;
        default:
            // HandleEvent drops keys that end here, the right shift among them.
            return std::nullopt;
    }
}

/// Mouse events count in window units, which differ from the drawable's pixels on high-density displays.
glm::vec2 MousePixels(Uint32 windowId, int x, int y) {
    glm::vec2 position{static_cast<float>(x), static_cast<float>(y)};
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    // Without a window there is no scale to work out, so the position stays in window units.
    if (window == nullptr)
        return position;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // A window of no size would make the division below fail.
    if (width <= 0 || height <= 0)
        return position;
    // With a window 800 wide and a drawable of 1600 pixels, x = 100 becomes 200.
    return {position.x * static_cast<float>(Screen::Width()) / static_cast<float>(width),
            position.y * static_cast<float>(Screen::Height()) / static_cast<float>(height)};
}

const SdlInput::DeviceState& SdlDevices() {
    // Static because SdlInput keeps the address, not a copy.
    static const SdlInput::DeviceState devices;
    return devices;
}

}  // namespace

// Asks the operating system, so the answer holds even for a release that SDL got no event for.
bool SdlInput::DeviceState::LeftButtonDown() const {
    return (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
}

// Reads the state SDL has built from its events. Where it says down and LeftButtonDown says up,
// SDL missed a release.
bool SdlInput::DeviceState::SdlCountsLeftButtonDown() const {
    return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
}

bool SdlInput::DeviceState::KeyDown(std::int32_t sdlKey) const {
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    // SDL indexes the keyboard state by physical key, so the key code is first translated through
    // the current layout. A key that the layout lacks gives SDL_SCANCODE_UNKNOWN and counts as up.
    const SDL_Scancode scancode = SDL_GetScancodeFromKey(sdlKey);
    return keys != nullptr && scancode > SDL_SCANCODE_UNKNOWN && scancode < count && keys[scancode] != 0;
}

// Only the finger's id is on record, not its device, so each touch device is searched.
bool SdlInput::DeviceState::FingerDown(std::int64_t sdlFingerId) const {
    for (int device = 0; device < SDL_GetNumTouchDevices(); ++device) {
        const SDL_TouchID touch = SDL_GetTouchDevice(device);
        for (int i = 0; i < SDL_GetNumTouchFingers(touch); ++i) {
            const SDL_Finger* finger = SDL_GetTouchFinger(touch, i);
            if (finger != nullptr && finger->id == sdlFingerId)
                return true;
        }
    }
    return false;
}

// Null devices selects the SDL queries. Devices passed in are kept by address and must outlive
// this object, as must the input system.
SdlInput::SdlInput(InputSystem& input, const DeviceState* devices)
    : input_(input), devices_(devices != nullptr ? devices : &SdlDevices()) {
    // The click that gives the window the focus is a tap like any other: without this SDL's X11 back end
    // drops a press that comes within a few milliseconds of the focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

SdlInput::~SdlInput() {
    // The lookup gives null when no controller is open under this id, so one that CloseController
    // has closed is not closed again.
    if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(controllerId_)) {
        SDL_GameControllerClose(controller);
    }
}

// Nothing takes effect here: InputSystem applies the queue at its next frame, in the order of
// queuing, so the order of the Queue calls matters.
void SdlInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            HandleMouseButton(event);
            break;
        case SDL_MOUSEMOTION: {
            // SDL also makes mouse events out of touches. HandleFinger reports those touches
            // already, and taking both would count them twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                break;
            pointer_ = MousePixels(event.motion.windowID, event.motion.x, event.motion.y);
            input_.Queue(InputEvent::Move(pointer_));
            // SDL dropped the press as no change: the button is held, so it is a press from here.
            if (buttonStale_ && !buttonDown_ && devices_->LeftButtonDown()) {
                buttonStale_ = false;
                buttonDown_ = true;
                input_.Queue(InputEvent::Press(pointer_));
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event);
            break;
        case SDL_WINDOWEVENT:
            HandleWindow(event);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            // The system may never report the lift of a finger that was down when the app went away.
            CancelFingers();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            ReleaseLifted();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat says nothing new about a key that is already down.
            if (event.key.repeat != 0)
                break;
            std::optional<KeyCode> key = ToKeyCode(event.key.keysym.sym);
            if (!key)
                break;
            // The SDL code is stored instead of a flag because ReleaseLifted needs it to ask about
            // the key; 0 means up.
            keysDown_[static_cast<std::size_t>(*key)] = event.type == SDL_KEYDOWN ? event.key.keysym.sym : 0;
            input_.Queue(event.type == SDL_KEYDOWN ? InputEvent::KeyDown(*key) : InputEvent::KeyUp(*key));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // The first controller stays in charge while it is connected. Here "which" is a device
            // index, whereas in the removal, button and axis events it is an instance id.
            if (controllerId_ < 0)
                OpenController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (event.cdevice.which == controllerId_)
                CloseController();
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (event.cbutton.which != controllerId_)
                break;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            switch (event.cbutton.button) {
                // A and the right trigger both hold Space; B and the left shoulder both hold
                // LeftShift.
                case SDL_CONTROLLER_BUTTON_A:
                    SetControl(SpaceSlot, FaceButton, down);
                    break;
                case SDL_CONTROLLER_BUTTON_B:
                    SetControl(DashSlot, FaceButton, down);
                    break;
                case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                    SetControl(DashSlot, TriggerOrShoulder, down);
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.which != controllerId_)
                break;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                // The last state decides which threshold counts: 17000 presses, a fall to 12000
                // changes nothing, and 10000 releases.
                const bool held = (controlsDown_[SpaceSlot] & TriggerOrShoulder) != 0;
                if (!held && event.caxis.value > TriggerDown) {
                    SetControl(SpaceSlot, TriggerOrShoulder, true);
                } else if (held && event.caxis.value < TriggerUp) {
                    SetControl(SpaceSlot, TriggerOrShoulder, false);
                }
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                input_.Queue(InputEvent::Stick(InputAxis::Horizontal, StickValue(event.caxis.value)));
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                // The stick reports forward as negative; the axis reads forward as up.
                input_.Queue(InputEvent::Stick(InputAxis::Vertical, -StickValue(event.caxis.value)));
            }
            break;
        case SDL_QUIT:
            input_.Queue(InputEvent::QuitRequest());
            break;
        default:
            break;
    }
}

void SdlInput::HandleMouseButton(const SDL_Event& event) {
    if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        return;
    pointer_ = MousePixels(event.button.windowID, event.button.x, event.button.y);
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        buttonDown_ = true;
        buttonStale_ = false;
        input_.Queue(InputEvent::Press(pointer_));
        return;
    }
    // InputSystem ends the press at its last known pointer position, so the move has to be queued
    // before the release.
    input_.Queue(InputEvent::Move(pointer_));
    if (!buttonDown_) {
        // SDL still counted the button down from a release that it never saw, and dropped the press
        // of this tap as no change.
        if (buttonStale_)
            input_.Queue(InputEvent::Press(pointer_));
        else
            return;
    }
    buttonDown_ = false;
    buttonStale_ = false;
    input_.Queue(InputEvent::Release());
}

// The notes change no input state in InputSystem. The changes that bring the window back also call
// ReleaseLifted, and several may arrive for one return.
void SdlInput::HandleWindow(const SDL_Event& event) {
    using Change = InputEvent::WindowChange;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_HIDDEN:
            input_.Queue(InputEvent::WindowNote(Change::Hidden));
            break;
        case SDL_WINDOWEVENT_SHOWN:
            input_.Queue(InputEvent::WindowNote(Change::Shown));
            ReleaseLifted();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            input_.Queue(InputEvent::WindowNote(Change::Minimised));
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            input_.Queue(InputEvent::WindowNote(Change::Restored));
            ReleaseLifted();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            input_.Queue(InputEvent::WindowNote(Change::FocusLost));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            input_.Queue(InputEvent::WindowNote(Change::FocusGained));
            ReleaseLifted();
            break;
        default:
            break;
    }
}

// Each entry is cleared as its end is queued, so a second call, say for the focus after the window
// is shown, does not end it twice.
void SdlInput::ReleaseLifted() {
    if (buttonDown_ && !devices_->LeftButtonDown()) {
        buttonDown_ = false;
        // SDL will drop the next press if it still counts the button down. This flag tells the
        // motion and button handlers to supply that press themselves.
        buttonStale_ = devices_->SdlCountsLeftButtonDown();
        // Cancelled, not released: a button that the press began on is not clicked by a lift that
        // nobody saw.
        input_.Queue(InputEvent::Finger(0, TouchPhase::Cancelled, pointer_));
    }
    // The index is the KeyCode and the value is the SDL key that pressed it.
    for (std::size_t code = 0; code < keysDown_.size(); ++code) {
        if (keysDown_[code] != 0 && !devices_->KeyDown(keysDown_[code])) {
            keysDown_[code] = 0;
            input_.Queue(InputEvent::KeyUp(static_cast<KeyCode>(code)));
        }
    }
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (fingerDown_[i] && !devices_->FingerDown(fingers_[i])) {
            fingerDown_[i] = false;
            input_.Queue(InputEvent::Finger(static_cast<int>(i), TouchPhase::Cancelled, fingerPositions_[i]));
        }
    }
}

void SdlInput::HandleFinger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& finger = event.tfinger;
    // SDL gives finger positions as fractions of the window: 0.5 across 1080 pixels is 540.
    glm::vec2 position{finger.x * static_cast<float>(Screen::Width()),
                       finger.y * static_cast<float>(Screen::Height())};
    // MaxTouches stands for "no slot". The comparisons with fingers_.size() below rely on the
    // array having exactly that many entries.
    auto slot = static_cast<std::size_t>(InputSystem::MaxTouches);
    // The slot number, not SDL's id, becomes the fingerId in InputSystem, where 0 is the primary
    // pointer.
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (fingerDown_[i] && fingers_[i] == finger.fingerId)
            slot = i;
    }
    if (event.type == SDL_FINGERDOWN) {
        if (slot == fingers_.size()) {
            // The lowest free slot is taken, so if the finger in slot 0 lifts while another is
            // held, the next finger down becomes the primary one.
            auto freeSlot = std::find(fingerDown_.begin(), fingerDown_.end(), false);
            if (freeSlot == fingerDown_.end())
                return;
            slot = static_cast<std::size_t>(freeSlot - fingerDown_.begin());
        }
        fingerDown_[slot] = true;
        fingers_[slot] = finger.fingerId;
        fingerPositions_[slot] = position;
        input_.Queue(InputEvent::Finger(static_cast<int>(slot), TouchPhase::Began, position));
        return;
    }
    // A finger that found no free slot, or was cancelled earlier, has its later motion and lift
    // ignored here.
    if (slot == fingers_.size())
        return;
    // Kept because a cancellation in ReleaseLifted or CancelFingers has no event to take a
    // position from.
    fingerPositions_[slot] = position;
    if (event.type == SDL_FINGERMOTION) {
        input_.Queue(InputEvent::Finger(static_cast<int>(slot), TouchPhase::Moved, position));
    } else {
        fingerDown_[slot] = false;
        input_.Queue(InputEvent::Finger(static_cast<int>(slot), TouchPhase::Ended, position));
    }
}

void SdlInput::CancelFingers() {
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (!fingerDown_[i])
            continue;
        // With the slot freed, a lift that SDL does report later finds no match in HandleFinger
        // and is not queued again.
        fingerDown_[i] = false;
        input_.Queue(InputEvent::Finger(static_cast<int>(i), TouchPhase::Cancelled, fingerPositions_[i]));
    }
}

void SdlInput::OpenController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    // On failure controllerId_ stays negative, so the next controller added gets its chance.
    if (controller == nullptr)
        return;
    // The instance id stays with this connection, while device indices shift as controllers come
    // and go.
    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
}

void SdlInput::CloseController() {
    if (controllerId_ < 0)
        return;
    if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(controllerId_)) {
        SDL_GameControllerClose(controller);
    }
    // A negative id lets HandleEvent open the next controller that is added.
    controllerId_ = -1;
    // A removed controller sends no more events, so without these zeros and the key releases below
    // its last input would stay on.
    input_.Queue(InputEvent::Stick(InputAxis::Horizontal, 0.0f));
    input_.Queue(InputEvent::Stick(InputAxis::Vertical, 0.0f));
    for (std::size_t key = 0; key < controlsDown_.size(); ++key) {
        if (controlsDown_[key] != 0)
            input_.Queue(InputEvent::KeyUp(ControllerKeys[key]));
        controlsDown_[key] = 0;
    }
}

void SdlInput::SetControl(std::size_t key, unsigned control, bool down) {
    const unsigned before = controlsDown_[key];
    // Pressing B and then the left shoulder takes the bits from 0 to 1 to 3. Letting go of B
    // leaves 2, so the key stays down until the shoulder is up too.
    controlsDown_[key] = down ? before | control : before & ~control;
    // Only the first control down presses the key, and only the last one up releases it.
    if (before == 0 && controlsDown_[key] != 0) {
        input_.Queue(InputEvent::KeyDown(ControllerKeys[key]));
    } else if (before != 0 && controlsDown_[key] == 0) {
        input_.Queue(InputEvent::KeyUp(ControllerKeys[key]));
    }
}

}  // namespace engine
