/*
 * Splits the character's motion between two steps: Update turns input into velocity, facing and
 * dash state, and PhysicsStep applies them to the body together with the decaying knockback in
 * externalForce. GhostHit feeds that knockback and takes lives. Once no lives remain, both steps
 * stop steering and physics alone moves the body. Start must run first, as it fetches the body the
 * other methods use.
 */
#include "game/arena/PlayerController.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/scene/DataAssetFieldTraits.h"
#include "game/sound/GameSound.h"

namespace game {

using namespace engine;

namespace {
constexpr float KnockbackDecayPerSecond = 5.0f;
constexpr float RedFadePerSecond = 2.0f;
constexpr float DeathSpin = 5.0f;
constexpr float PushLift = 1.25f;
constexpr float DegreesPerRadian = 57.29578f;
}  // namespace

void PlayerController::Describe(TypeBuilder<PlayerController>& type) {
    type.Field("cape", &PlayerController::cape)
        .Field("capeForce", &PlayerController::capeForce)
        .Field("capeVerticalForce", &PlayerController::capeVerticalForce)
        .Field("moveSpeed", &PlayerController::moveSpeed)
        .Field("smoothMoveTime", &PlayerController::smoothMoveTime)
        .Field("turnSpeed", &PlayerController::turnSpeed)
        .Field("collisionForce", &PlayerController::collisionForce)
        .Field("dashDuration", &PlayerController::dashDuration)
        .Field("dashSpeed", &PlayerController::dashSpeed)
        .Field("dashCooldown", &PlayerController::dashCooldown)
        .Field("capeCollidersHolder", &PlayerController::capeCollidersHolder)
        .Field("colEffect", &PlayerController::colEffect)
        .State("velocity", &PlayerController::velocity)
        .State("faceDir", &PlayerController::faceDir)
        .State("externalForce", &PlayerController::externalForce)
        .State("dashTimeRemaining", &PlayerController::dashTimeRemaining)
        .State("livesRemaining", &PlayerController::livesRemaining);
}

void PlayerController::Start() {
    faceDir = GetTransform().Forward();
    rb = Owner().GetComponent<Rigidbody>();
    // Begins with the cooldown already served, so a dash is available at once.
    dashTimeRemaining = -dashCooldown;
    Effect().red = 0.0f;
    Effect().greyScale = 0.0f;
}

void PlayerController::Update() {
    const float dt = Time::DeltaTime();
    // Dead: the grey fade rises by 1 per second, full after one second, and input, dash and cape
    // are skipped.
    if (livesRemaining <= 0) {
        Effect().greyScale = Mathf::Clamp01(Effect().greyScale + dt);
        return;
    }
    // Normalised so that diagonal input is no faster: (1, 1) becomes about (0.71, 0.71).
    const glm::vec2 input =
        Mathf::Normalize(glm::vec2(Input::AxisRaw("Horizontal"), Input::AxisRaw("Vertical")));
    const glm::vec3 targetVelocity{input.x * moveSpeed, 0.0f, input.y * moveSpeed};
    // Facing follows the velocity of the frame before: from rest the first frame of input faces nowhere.
    if (targetVelocity != glm::vec3(0.0f))
        faceDir = Mathf::Normalize(velocity);
    velocity = Mathf::SmoothDamp(velocity, targetVelocity, velocitySmoothV, smoothMoveTime, dt);

    // One timer serves both phases: above 0 the dash runs, and from 0 down to -dashCooldown it
    // recharges. With a duration of 0.2 and a cooldown of 1, the next dash is possible about 1.2
    // seconds after the key press.
    if (Input::KeyPressed(DashKey) && dashTimeRemaining <= -dashCooldown)
        dashTimeRemaining = dashDuration;
    // Set after the smoothing, so the dash has full speed at once; when it ends, SmoothDamp eases
    // down from that speed.
    if (dashTimeRemaining > 0.0f)
        velocity = faceDir * dashSpeed;
    dashTimeRemaining -= dt;

    cape->externalAcceleration =
        glm::vec3(0.0f, 1.0f, 0.0f) * capeVerticalForce - GetTransform().Forward() * capeForce;
    Effect().red = Mathf::Clamp01(Effect().red - RedFadePerSecond * dt);
}

void PlayerController::PhysicsStep() {
    if (livesRemaining < 1)
        return;
    Rigidbody& body = *rb;
    const bool standing = Input::KeyHeld(ShootKey);
    const glm::vec2 drive = standing ? glm::vec2(0.0f) : glm::vec2(velocity.x, velocity.z);
    const glm::vec3 current = body.Velocity();
    // Horizontal velocity is replaced each step, while the vertical part builds on the body's
    // current value so that falling carries on.
    body.SetVelocity({drive.x + externalForce.x, current.y + externalForce.y, drive.y + externalForce.z});
    const float dt = Time::FixedDeltaTime();
    // With a step of 0.02 seconds, each step removes a tenth of the remaining knockback.
    externalForce -= externalForce * (dt * KnockbackDecayPerSecond);

    // Yaw is measured from +z towards +x: facing (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90.
    const float yaw = std::atan2(faceDir.x, faceDir.z) * DegreesPerRadian;
    const glm::quat target = Mathf::AngleAxis(yaw, {0.0f, 1.0f, 0.0f});
    body.MoveRotation(Mathf::Slerp(body.Rotation(), target, Mathf::Clamp01(dt * turnSpeed)));
}

void PlayerController::OnCollisionEntry(const Collision& collision) {
    Rigidbody* other = collision.rigidbody;
    if (other == nullptr || collision.collider->Owner().CompareTag("IgnoreForce"))
        return;
    const glm::vec3 forward = GetTransform().Forward();
    // At a collisionForce of 5 the push is 5 forward and 6.25 up.
    other->AddForce(collisionForce * (forward + PushLift * glm::vec3(0.0f, 1.0f, 0.0f)),
                    ForceMode::VelocityChange);
}

void PlayerController::GhostHit(glm::vec3 f) {
    --livesRemaining;
    if (livesRemaining <= 0) {
        Rigidbody& body = *rb;
        body.constraints = RigidbodyConstraints::None;
        body.AddTorque(DeathSpin * Random::InsideUnitSphere(), ForceMode::VelocityChange);
        cape->randomAcceleration = glm::vec3(0.0f);
        capeCollidersHolder->SetActive(false);
        // Applied straight to the body, because PhysicsStep no longer passes externalForce on once
        // the lives are gone.
        body.AddForce(f, ForceMode::VelocityChange);
    }
    Effect().red = 0.5f;
    // Added rather than assigned, so hits in quick succession build up.
    externalForce += f;
    GameSound::Play(GameSound::Effect::Hit);
}

ScreenCol& PlayerController::Effect() const {
    return Required(colEffect.get(), "colour effect");
}

// Tests colEffect itself instead of calling Effect(), so that teardown with no effect assigned
// does nothing.
void PlayerController::OnDestroy() {
    if (colEffect) {
        colEffect->red = 0.0f;
        colEffect->greyScale = 0.0f;
    }
}

}  // namespace game
