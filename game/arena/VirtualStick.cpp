/*
 * Turns touches into stick and space bar events. At most one finger owns the stick and one the
 * button, each remembered by its finger id, with -1 for none. Update claims a finger when it goes
 * down, follows it while it stays and releases it when it ends or vanishes. Disabling the
 * component goes through the same release methods, so no push or key stays held.
 */
#include "game/arena/VirtualStick.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"

using namespace engine;

void VirtualStick::Describe(TypeBuilder<VirtualStick>& type) {
    type.Field("radius", &VirtualStick::radius)
        .Field("holdButton", &VirtualStick::holdButton)
        .Field("knob", &VirtualStick::knob);
}

void VirtualStick::Update() {
    // Set while walking the touches, so that an owned finger missing from the list can be noticed
    // after the loop.
    bool stickSeen = false;
    bool buttonSeen = false;
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        const bool ending = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
        if (touch.phase == TouchPhase::Began) {
            const RectTransform* button = holdButton.Get();
            // The button is tried first. While it is already held, a second finger on it falls
            // through to the stick, if that is free.
            if (buttonFinger_ < 0 && button != nullptr && button->Contains(touch.position)) {
                buttonFinger_ = touch.fingerId;
                if (InputSystem* input = InputSystem::Current())
                    input->Queue(InputEvent::KeyDown(KeyCode::Space));
            } else if (stickFinger_ < 0) {
                stickFinger_ = touch.fingerId;
                origin_ = touch.position;
                if (RectTransform* shown = knob.Get()) {
                    shown->Owner().SetActive(true);
                    shown->GetTransform().SetPosition({origin_.x, origin_.y, 0.0f});
                }
            }
        }
        // Not an else to the claim above, so a new stick finger is handled in the frame in which
        // it lands, with a push of zero.
        if (touch.fingerId == stickFinger_) {
            stickSeen = !ending;
            if (ending) {
                ReleaseStick();
                continue;
            }
            // With a radius of 120, a drag of 60 pixels gives 0.5, and one of 240 gives 2, which
            // is cut back to length 1. A radius of zero or less divides by 1 instead.
            glm::vec2 push = (touch.position - origin_) / (radius > 0.0f ? radius : 1.0f);
            if (glm::length(push) > 1.0f)
                push = glm::normalize(push);
            SendStick(push);
            if (RectTransform* shown = knob.Get())
                shown->GetTransform().SetPosition(
                    {origin_.x + push.x * radius, origin_.y + push.y * radius, 0.0f});
        } else if (touch.fingerId == buttonFinger_) {
            buttonSeen = !ending;
            if (ending)
                ReleaseButton();
        }
    }
    // A finger that vanished without an end (the app went to the background) lets go too.
    if (stickFinger_ >= 0 && !stickSeen)
        ReleaseStick();
    // An ended finger has already reset its id to -1 in the loop, so it is not released twice.
    if (buttonFinger_ >= 0 && !buttonSeen)
        ReleaseButton();
}

// Releases only what is held, so no key-up is queued for a press that this stick did not make.
void VirtualStick::OnDisable() {
    if (stickFinger_ >= 0)
        ReleaseStick();
    if (buttonFinger_ >= 0)
        ReleaseButton();
}

void VirtualStick::SendStick(glm::vec2 value) {
    // A finger at rest queues nothing; events go out only when the push changes.
    if (value == sent_)
        return;
    sent_ = value;
    if (InputSystem* input = InputSystem::Current()) {
        input->Queue(InputEvent::Stick(InputAxis::Horizontal, value.x));
        input->Queue(InputEvent::Stick(InputAxis::Vertical, value.y));
    }
}

void VirtualStick::ReleaseStick() {
    stickFinger_ = -1;
    // Centres both axes; without it the last push would stay in force after the finger has gone.
    SendStick(glm::vec2(0.0f));
    if (RectTransform* shown = knob.Get())
        shown->Owner().SetActive(false);
}

void VirtualStick::ReleaseButton() {
    buttonFinger_ = -1;
    if (InputSystem* input = InputSystem::Current())
        input->Queue(InputEvent::KeyUp(KeyCode::Space));
}
