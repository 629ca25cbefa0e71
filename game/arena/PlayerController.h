#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/cloth/Cloth.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Rigidbody.h"
#include "game/gpu/ScreenCol.h"

namespace game {

/// The arena character. Turns the axes "Horizontal" (world x) and "Vertical" (world z) into a smoothed
/// ground velocity, faces its travel, dashes, pushes the bodies it runs into, and takes ghost hits:
/// knockback, a red flash, and at the third hit death (the body is released to physics, tumbling, and
/// the screen fades to grey). It blows its cape backwards and up. While the space bar is held it stands
/// (the vacuum head eats ghosts) but still turns and takes knockback.
///
/// The screen tint goes to `red` and `greyScale` (0..1) of the colour effect `colEffect`, a data asset
/// shared by every holder of its name; the destroy step clears both so that no tint outlives the scene.
class PlayerController : public engine::Component {
public:
    /// The dash key. Left shift, so that the dash can be played from the keyboard.
    static constexpr engine::KeyCode DashKey = engine::KeyCode::LeftShift;
    /// The space bar: stand while the head eats ghosts.
    static constexpr engine::KeyCode ShootKey = engine::KeyCode::Space;

    engine::Ref<engine::Cloth> cape;
    float capeForce = 10.0f;
    float capeVerticalForce = 2.0f;
    float moveSpeed = 3.0f;
    float smoothMoveTime = 0.1f;
    float turnSpeed = 2.0f;
    float collisionForce = 5.0f;
    float dashDuration = 0.0f;
    float dashSpeed = 0.0f;
    float dashCooldown = 0.0f;
    engine::Ref<engine::SceneObject> capeCollidersHolder;

    /// The colour effect: the hit flash and the death fade.
    std::shared_ptr<ScreenCol> colEffect;

    /// One hit of a ghost; `f` is the knockback as a velocity. Costs a life; the hit that leaves none
    /// (and every later one) runs the death reaction.
    void GhostHit(glm::vec3 f);

    /// The facing, in which the character also dashes.
    glm::vec3 FaceDir() const { return faceDir; }
    /// The character's body (set at the start step).
    engine::Rigidbody* Body() const { return rb.Get(); }
    int LivesRemaining() const { return livesRemaining; }

    static void Describe(engine::TypeBuilder<PlayerController>& type);

protected:
    void Start() override;
    void Update() override;
    void PhysicsStep() override;
    void OnCollisionEntry(const engine::Collision& collision) override;
    void OnDestroy() override;

private:
    friend class PlayerControllerProbe;  // tests read the private state

    ScreenCol& Effect() const;

    glm::vec3 velocity{0.0f};
    glm::vec3 velocitySmoothV{0.0f};
    glm::vec3 faceDir{0.0f, 0.0f, 1.0f};
    engine::Ref<engine::Rigidbody> rb;
    glm::vec3 externalForce{0.0f};
    float dashTimeRemaining = 0.0f;
    int livesRemaining = 3;
};

}  // namespace game
