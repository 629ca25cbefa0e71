#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// Touch steering of its own object: while a finger is down the object travels forward (its local +z)
/// at `speed`, and a horizontal swipe of more than `SWIPE_THRESHOLD` pixels turns the travel diagonally
/// forward-left or forward-right until the finger lifts. Small movements add up until they pass the
/// threshold; a vertical swipe is logged and changes nothing but the point the next swipe is measured
/// from. Every touch in the list feeds the same state, in list order, so a second finger going down
/// turns the travel forward again. It reads the touch list itself and knows nothing of the level's own
/// steering, so it drives only the object it sits on.
class SwipeDetection : public engine::Component {
public:
    /// Evaluate a swipe only when the finger lifts (when travel stops), not on every movement.
    bool detectSwipeAfterRelease = false;
    /// Pixels along the dominant axis that a swipe must exceed.
    float SWIPE_THRESHOLD = 20.0f;
    /// Units per second along each axis of `direction`.
    float speed = 4.0f;

    static void Describe(engine::TypeBuilder<SwipeDetection>& type);

    bool IsMoving() const { return isMoving; }
    glm::vec3 Direction() const { return direction; }

protected:
    void Update() override;

private:
    void DetectSwipe();
    float VerticalMoveValue() const;
    float HorizontalMoveValue() const;
    void OnSwipeUp();
    void OnSwipeDown();
    void OnSwipeLeft();
    void OnSwipeRight();

    glm::vec2 fingerDownPos{0.0f};
    glm::vec2 fingerUpPos{0.0f};
    bool isMoving = false;
    glm::vec3 direction{0.0f};
};

}  // namespace game
