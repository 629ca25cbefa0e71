/*
 * Drives the head from a single blend value that the space bar pushes up and its release lets
 * fall. Update moves the blend, poses the head from it and, above the threshold, goes on to the
 * suction work: sound, lines and the pull on bodies. Start has to come first, because it records
 * the carrying pose and builds the pool that LaunchLine draws from. Collisions are handled
 * whatever the blend.
 */
#include "game/arena/VacuumHead.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMaskFieldTraits.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/arena/Ease.h"
#include "game/sound/GameSound.h"

namespace game {

using namespace engine;

namespace {
// From the carrying pose the threshold of 0.75 is passed after 0.15 s; on release from the full
// swing, suction stops after 0.05 s.
constexpr float SwingPerSecond = 5.0f;
constexpr float SuctionRadius = 5.0f;
constexpr float NearestLineShare = 0.25f;
constexpr float RadiansPerDegree = 0.017453292f;
}  // namespace

void VacuumHead::Describe(TypeBuilder<VacuumHead>& type) {
    type.Field("ghostModeHandle", &VacuumHead::ghostModeHandle)
        .Field("mouth", &VacuumHead::mouth)
        .Field("collisionForce", &VacuumHead::collisionForce)
        .Field("ghostEatDst", &VacuumHead::ghostEatDst)
        .Field("ghostEatAngle", &VacuumHead::ghostEatAngle)
        .Field("suckObjectForce", &VacuumHead::suckObjectForce)
        .Field("suckLineTemplate", &VacuumHead::suckLineTemplate)
        .Field("maxTimeBetweenLines", &VacuumHead::maxTimeBetweenLines)
        .Field("swallowLayers", &VacuumHead::swallowLayers)
        .Field("swallowDst", &VacuumHead::swallowDst)
        .State("nextLineSpawnTime", &VacuumHead::nextLineSpawnTime)
        .State("ghostModeTransitionT", &VacuumHead::ghostModeTransitionT);
}

void VacuumHead::Start() {
    pool = std::make_unique<Pool<SuckLine>>(*suckLineTemplate, PoolSize);
    overlaps_.reserve(64);
    normalModeLocalPos = GetTransform().LocalPosition();
    normalModeLocalRot = GetTransform().LocalRotation();
}

void VacuumHead::Update() {
    const float dt = Time::DeltaTime();
    const float swing = Input::KeyHeld(KeyCode::Space) ? SwingPerSecond * dt : -SwingPerSecond * dt;
    ghostModeTransitionT = Mathf::Clamp01(ghostModeTransitionT + swing);

    // Only the pose is eased; the mode thresholds are compared with the raw blend.
    const float e = Ease::Circular::InOut(ghostModeTransitionT);
    const Transform& marker = *ghostModeHandle;
    Transform& self = GetTransform();
    self.SetLocalPosition(normalModeLocalPos +
                          (marker.LocalPosition() - normalModeLocalPos) * Mathf::Clamp01(e));
    self.SetLocalRotation(Mathf::Slerp(normalModeLocalRot, marker.LocalRotation(), e));

    if (ghostModeTransitionT <= 0.75f)
        return;
    GameSound::HoldSuction();
    if (Time::GameClock() > nextLineSpawnTime) {
        // The next time is set before the launch, so an empty pool still uses up the turn. The
        // wait is random, from none up to maxTimeBetweenLines.
        nextLineSpawnTime = Time::GameClock() + Random::Value() * maxTimeBetweenLines;
        LaunchLine();
    }
    PullBodies();
}

void VacuumHead::LaunchLine() {
    SuckLine* line = nullptr;
    if (!pool->TryInstantiate(line))
        return;
    const Transform& m = *mouth;
    const float a = Random::Value();
    const float b = Random::Value();
    const float d = ghostEatDst * NearestLineShare + (ghostEatDst - ghostEatDst * NearestLineShare) * b;
    const glm::vec3 facing = m.Forward();
    // The angle is taken in the horizontal plane from +x towards +z, matching the cosine on x and
    // the sine on z below. With an opening of 60 degrees, a = 0.75 turns the start 15 degrees off
    // the facing.
    const float theta = (a - 0.5f) * ghostEatAngle * RadiansPerDegree + std::atan2(facing.z, facing.x);
    line->GetTransform().SetPosition(m.Position() +
                                     glm::vec3(d * std::cos(theta), 0.0f, d * std::sin(theta)));
    line->Init(*this);
}

void VacuumHead::PullBodies() {
    const Transform& m = *mouth;
    const glm::vec3 mouthAt = m.Position();
    overlaps_.clear();
    // The ball is centred half the reach ahead and ignores the cone's angle. With a reach of 6 it
    // also takes in bodies up to 2 units behind the mouth.
    Physics::OverlapSphere(mouthAt + m.Forward() * ghostEatDst * 0.5f, SuctionRadius, overlaps_);
    for (Collider* collider : overlaps_) {
        // Only a body on the collider's own object is pulled, once per such collider.
        SceneObject& object = collider->Owner();
        Rigidbody* body = object.GetComponent<Rigidbody>();
        if (body == nullptr || !object.ActiveInHierarchy())
            continue;  // the second collider of a body swallowed a moment ago
        body->AddForce(suckObjectForce * Mathf::Normalize(mouthAt - body->Position()), ForceMode::Impulse);
        // Distance is taken to the collider's nearest point, not its centre, so a large body is
        // swallowed as soon as its near side arrives.
        if (swallowLayers.Contains(object.Layer()) &&
            glm::distance(collider->ClosestPoint(mouthAt), mouthAt) <= swallowDst) {
            // Deactivating at once makes the check above skip the object's remaining colliders, so
            // it is counted once.
            object.SetActive(false);
            ++swallowed_;
        }
    }
}

void VacuumHead::OnCollisionEntry(const Collision& collision) {
    Rigidbody* other = collision.rigidbody;
    // The contact count is tested before GetContact(0) is read, and the tag exempts an object from
    // the toss.
    if (other == nullptr || collision.collider->Owner().CompareTag("IgnoreForce") ||
        collision.contactCount < 1)
        return;
    other->AddForceAtPosition({0.0f, collisionForce, 0.0f}, collision.GetContact(0).point,
                              ForceMode::VelocityChange);
}

}  // namespace game
