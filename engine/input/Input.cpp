/*
 * Answers the game's questions about the pointer, touches, keys and axes by passing each call on
 * to the current InputSystem. When there is no system, input reads as idle: false, zero or the
 * origin, while GetTouch throws because it has no touch to return. Presses and touches go through
 * the system's Game calls, so that what the interface captured stays hidden from the game. The
 * only state kept here is the list of axis names already reported as unknown.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/input/InputAxis.h"
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

namespace {

/// Names that AxisRaw has already complained about: a game that asks for a wrong axis every frame
/// would otherwise bury the log.
std::vector<std::string>& ReportedAxisNames() {
    static std::vector<std::string> names;
    return names;
}

// Logs once for each distinct name, by looking it up among those already reported.
void ReportUnknownAxis(std::string_view axisName) {
    std::vector<std::string>& reported = ReportedAxisNames();
    if (std::find(reported.begin(), reported.end(), axisName) != reported.end())
        return;
    reported.emplace_back(axisName);
    Log::Error("Input: unknown axis \"" + std::string(axisName) + "\"; it reads 0");
}

}  // namespace

bool Input::PrimaryDown() {
    const InputSystem* system = InputSystem::Current();
    return system != nullptr && system->GamePrimaryDown();
}

bool Input::PrimaryUp() {
    const InputSystem* system = InputSystem::Current();
    return system != nullptr && system->GamePrimaryUp();
}

bool Input::PrimaryHeld() {
    const InputSystem* system = InputSystem::Current();
    return system != nullptr && system->GamePrimaryHeld();
}

glm::vec2 Input::PointerPosition() {
    const InputSystem* system = InputSystem::Current();
    return system != nullptr ? system->PointerPosition() : glm::vec2(0.0f, 0.0f);
}

int Input::TouchCount() {
    const InputSystem* system = InputSystem::Current();
    return system != nullptr ? system->GameTouchCount() : 0;
}

// Indices run from 0 to TouchCount() - 1 over the touches that are not captured: with fingers 3
// and 5 down and 3 captured, index 0 gives finger 5. The touch is returned by value, so it stays
// valid when the system rewrites its list in the next frame.
Touch Input::GetTouch(int index) {
    const InputSystem* system = InputSystem::Current();
    if (system == nullptr)
        throw std::out_of_range("Input::GetTouch: there are no touches without input");
    return system->GetGameTouch(index);
}

bool Input::KeyHeld(KeyCode key) {
    const InputSystem* system = InputSystem::Current();
    return system != nullptr && system->KeyHeld(key);
}

bool Input::KeyPressed(KeyCode key) {
    const InputSystem* system = InputSystem::Current();
    return system != nullptr && system->KeyPressed(key);
}

bool Input::KeyReleased(KeyCode key) {
    const InputSystem* system = InputSystem::Current();
    return system != nullptr && system->KeyReleased(key);
}

float Input::AxisRaw(std::string_view axisName) {
    // The name is resolved before the system is looked up, so a wrong name is logged even when
    // there is no input.
    std::optional<InputAxis> axis = InputAxisFromName(axisName);
    if (!axis) {
        ReportUnknownAxis(axisName);
        return 0.0f;
    }
    const InputSystem* system = InputSystem::Current();
    return system != nullptr ? system->AxisRaw(*axis) : 0.0f;
}

}  // namespace engine
