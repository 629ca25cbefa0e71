#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

/// Slides its object to the left (-x) by `moveDistance` over `moveSpeed` seconds once the runner is
/// within `activateDistance` along the track (z) alone, whatever its lane, and logs "Moving.." then.
/// With an `activateDistance` of 0 or less it makes the same move in its first frame step. It moves once:
/// it never re-arms, and the object rests at the end point.
class MoveLeft : public engine::Component {
public:
    float activateDistance = 8.0f;
    /// The duration of the move in seconds (the scene files call it a speed).
    float moveSpeed = 0.5f;
    float moveDistance = 3.0f;

    static void Describe(engine::TypeBuilder<MoveLeft>& type);

    bool IsMovingStarted() const { return isMovingStarted; }

protected:
    void Start() override;
    void Update() override;

private:
    bool isMovingStarted = false;
    engine::Ref<engine::SceneObject> player;
};
