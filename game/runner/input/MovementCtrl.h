#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"

namespace engine {
class Animator;
}

namespace game {

class GameManager;

/// Steers the runner character during a running level. While the primary button (or a finger) is
/// held, the object advances along its own forward axis at `speed` and slides sideways so that its
/// world x follows the finger's sideways travel across the ground (the layers of `layerMask`), never
/// its absolute position, within -1.8 to 1.8. Publishes the held state to DataManager for the tail and
/// the fuse rope, and fires the animator's "run" and "idle". Sits on the character's root object.
///
/// The level scene lists the level controller before the character, so that in the frame of the first
/// press the controller's frame step starts the level before this one looks: that press also starts
/// the run while it is held.
class MovementCtrl : public engine::Component {
public:
    static constexpr float MinX = -1.8f;
    static constexpr float MaxX = 1.8f;

    /// Forward speed in units per second.
    float speed = 0.0f;
    /// Each late step closes this times the frame time (at most all) of the sideways gap.
    float slideSpeed = 6.0f;
    /// What the pointer ray may hit: the ground.
    engine::LayerMask layerMask;
    engine::Ref<engine::Animator> animator;
    /// The screen is held; set and cleared only while the level runs.
    bool isMouseDown = false;

    static void Describe(engine::TypeBuilder<MovementCtrl>& type);

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    /// The ground point under the pointer, or (0, 0, 0) when the ray hits nothing.
    glm::vec3 GetRayCastPoint();
    /// A level controller is present, the level has started and is not over.
    bool LevelRunning() const;

    engine::Ref<GameManager> manager;
    glm::vec3 mousePos{0.0f};
    engine::Ray ray;
    engine::RaycastHit hit;
};

}  // namespace game
