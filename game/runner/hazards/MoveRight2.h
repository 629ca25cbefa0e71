#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

/// Glides its object to the right (+x) at `moveSpeed` units per second, a little in every frame step, once
/// the runner comes within `activateDistance` (at once with a distance of 0 or less). The frame step that
/// wakes it does not move it yet; the next one does. It stops on its target, `moveDistance` from where
/// it stood at its start step: a sliding wall that stops where the level put its end, as a player
/// expects, rather than drifting on across the track.
class MoveRight2 : public engine::Component {
public:
    float activateDistance = 8.0f;
    /// Units per second.
    float moveSpeed = 3.0f;
    float moveDistance = 2.0f;

    static void Describe(engine::TypeBuilder<MoveRight2>& type);

    bool IsMovingStarted() const { return isMovingStarted; }
    bool TargetReached() const { return targetReached; }

protected:
    void Start() override;
    void Update() override;

private:
    bool isMovingStarted = false;
    engine::Ref<engine::SceneObject> player;
    float targetX = 0.0f;
    bool targetReached = false;
};
