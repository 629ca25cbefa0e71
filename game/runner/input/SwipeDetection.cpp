/*
 * Turns the frame's touches into a travel direction and a moving flag, then moves the object once
 * after the loop, however many touches there were. A swipe is measured from fingerUpPos, the
 * reference point, to fingerDownPos, the latest position. DetectSwipe compares the two and picks
 * the direction, so both must be up to date before it is called.
 */
#include "game/runner/input/SwipeDetection.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"

namespace game {

using namespace engine;

void SwipeDetection::Describe(TypeBuilder<SwipeDetection>& type) {
    type.Field("detectSwipeAfterRelease", &SwipeDetection::detectSwipeAfterRelease)
        .Field("SWIPE_THRESHOLD", &SwipeDetection::SWIPE_THRESHOLD)
        .Field("speed", &SwipeDetection::speed)
        .State("fingerDownPos", &SwipeDetection::fingerDownPos)
        .State("fingerUpPos", &SwipeDetection::fingerUpPos)
        .State("isMoving", &SwipeDetection::isMoving)
        .State("direction", &SwipeDetection::direction);
}

void SwipeDetection::Update() {
    const int count = Input::TouchCount();
    for (int i = 0; i < count; ++i) {
        const Touch touch = Input::GetTouch(i);
        if (touch.phase == TouchPhase::Began) {
            fingerUpPos = touch.position;
            fingerDownPos = touch.position;
            isMoving = true;
            direction = glm::vec3(0.0f, 0.0f, 1.0f);
        } else if (touch.phase == TouchPhase::Moved && !detectSwipeAfterRelease) {
            fingerDownPos = touch.position;
            DetectSwipe();
        } else if (touch.phase == TouchPhase::Ended) {
            fingerDownPos = touch.position;
            DetectSwipe();
            // The move below comes after the loop, so travel already stops in this frame step,
            // unless a touch later in the list begins and sets the flag again.
            isMoving = false;
        }
    }
    if (isMoving) {
        Transform& self = GetTransform();
        // The direction is not normalised: at speed 4 a diagonal covers 4 units forward and 4
        // sideways a second, about 5.66 in all.
        self.SetPosition(self.Position() + self.TransformDirection(direction * speed * Time::DeltaTime()));
    }
}

void SwipeDetection::DetectSwipe() {
    const float ax = HorizontalMoveValue();
    const float ay = VerticalMoveValue();
    // The larger axis wins: with a threshold of 20, a travel of (25, 30) counts as vertical. An
    // exact tie such as (30, 30) counts as neither and keeps the reference point.
    if (ay > SWIPE_THRESHOLD && ay > ax) {
        Log::Write("Vertical Swipe Detected!");
        if (fingerDownPos.y - fingerUpPos.y > 0.0f)
            OnSwipeUp();
        else
            OnSwipeDown();
        fingerUpPos = fingerDownPos;
    } else if (ax > SWIPE_THRESHOLD && ax > ay) {
        Log::Write("Horizontal Swipe Detected!");
        const float dx = fingerDownPos.x - fingerUpPos.x;
        if (dx > 0.0f)
            OnSwipeRight();
        else if (dx < 0.0f)
            OnSwipeLeft();
        // Measuring starts again from here; otherwise the next small movement would still exceed
        // the threshold and count as another swipe.
        fingerUpPos = fingerDownPos;
    } else {
        // The reference point stays, so that small movements add up until they pass the threshold.
        Log::Write("No Swipe Detected!");
    }
}

float SwipeDetection::VerticalMoveValue() const {
    return std::abs(fingerDownPos.y - fingerUpPos.y);
}

float SwipeDetection::HorizontalMoveValue() const {
    return std::abs(fingerDownPos.x - fingerUpPos.x);
}

void SwipeDetection::OnSwipeUp() {}

void SwipeDetection::OnSwipeDown() {}

void SwipeDetection::OnSwipeLeft() {
    // Replaces the direction rather than adding to it, so repeated left swipes do not steepen the
    // diagonal.
    direction = glm::vec3(-1.0f, 0.0f, 1.0f);
}

void SwipeDetection::OnSwipeRight() {
    direction = glm::vec3(1.0f, 0.0f, 1.0f);
}

}  // namespace game
