#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Transform;
}

namespace game {

/// The one rule by which every track hazard wakes up: the runner (the scene object named "Player") is
/// near when its world position is strictly closer than `activateDistance` to the hazard's. At exactly
/// that distance it is not near, and with a distance of 0 or less it never is (each hazard decides what
/// such a distance means for it). Hazards keep their own "activated" flag and never clear it, so the
/// rule is asked only while they wait.
///
/// A scene without a "Player" leaves the hazards waiting: those that need the runner to wake never do,
/// and the start step says so once in the log.
class HazardProximity {
public:
    /// For a hazard's start step: the runner, or an empty reference (logged with the hazard's path).
    static engine::Ref<engine::SceneObject> FindPlayer(const engine::SceneObject& hazard);

    /// Straight-line distance between the runner and the hazard, strictly less than `activateDistance`.
    static bool IsNear(const engine::Ref<engine::SceneObject>& player, const engine::Transform& hazard,
                       float activateDistance);
    /// The same test on the separation along the track (z) alone, for a wall that slides across the
    /// whole track width whatever lane the runner is in.
    static bool IsNearAlongTrack(const engine::Ref<engine::SceneObject>& player,
                                 const engine::Transform& hazard, float activateDistance);
    /// Straight-line distance to the runner, or a negative value without one.
    static float Distance(const engine::Ref<engine::SceneObject>& player, const engine::Transform& hazard);
};

}  // namespace game
