#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/physics/LayerMask.h"
#include "game/arena/Pool.h"
#include "game/arena/SuckLine.h"

namespace engine {
class Collider;
}

namespace game {

/// The nozzle the character carries. Holding the space bar swings it in 0.2 s from its carrying pose
/// (dust mode) into the pose of `ghostModeHandle` (ghost-eating mode); there suction lines fly into the
/// mouth from a fan in front of it and loose bodies near the mouth are pulled in. Bodies that bump into
/// the head are tossed up. The dust field reads InDustMode, the ghosts InGhostEatingMode and the cone.
///
/// A pulled body on one of `swallowLayers` whose collider comes within `swallowDst` of the mouth is
/// sucked up: its object is deactivated, so it is neither drawn nor simulated any more and stays in the
/// scene, inactive, until the scene unloads. Bodies on other layers (the character, the vacuum's own
/// body) are only pulled. No layer in the mask (the default) swallows nothing.
class VacuumHead : public engine::Component {
public:
    static constexpr int PoolSize = 20;

    /// A marker sharing the head's parent: its local position and rotation are the ghost pose.
    engine::Ref<engine::Transform> ghostModeHandle;
    /// The suction point; its forward is the way the mouth faces.
    engine::Ref<engine::Transform> mouth;
    float collisionForce = 10.0f;
    /// Reach of the eating cone; suction lines start between a quarter of it and all of it.
    float ghostEatDst = 1.0f;
    /// Full opening of the eating cone, degrees.
    float ghostEatAngle = 0.0f;
    float suckObjectForce = 0.0f;
    /// Template of a suction line; its root carries a SuckLine.
    engine::Ref<engine::SceneObject> suckLineTemplate;
    float maxTimeBetweenLines = 0.0f;
    /// The layers of the loose objects that the head can suck up.
    engine::LayerMask swallowLayers;
    /// How near the mouth a pulled body's collider must come to be sucked up, in units.
    float swallowDst = 0.3f;

    /// Above 0.75, strictly.
    bool InGhostEatingMode() const { return ghostModeTransitionT > 0.75f; }
    /// Below 0.1, strictly.
    bool InDustMode() const { return ghostModeTransitionT < 0.1f; }
    float GhostModeTransition() const { return ghostModeTransitionT; }
    Pool<SuckLine>* LinePool() const { return pool.get(); }
    /// Objects sucked up since the start step.
    int SwallowedCount() const { return swallowed_; }

    static void Describe(engine::TypeBuilder<VacuumHead>& type);

protected:
    void Start() override;
    void Update() override;
    void OnCollisionEntry(const engine::Collision& collision) override;

private:
    friend class VacuumHeadProbe;  // tests set the blend

    void LaunchLine();
    void PullBodies();

    double nextLineSpawnTime = 0.0;
    glm::vec3 normalModeLocalPos{0.0f};
    glm::quat normalModeLocalRot{1.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<Pool<SuckLine>> pool;
    float ghostModeTransitionT = 0.0f;
    std::vector<engine::Collider*> overlaps_;  // reused by every pull
    int swallowed_ = 0;
};

}  // namespace game
