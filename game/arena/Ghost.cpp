/*
 * Flies one enemy at the player, lets the vacuum head eat it, and drives its GPU particle swarm.
 * Start obtains a swarm, lent by the pool or built here, and uploads randomly chosen orbits.
 * Update then moves the ghost, settles its shield and death, and finally passes the resulting
 * position, size and pull speed to the kernel and issues the draws. The attacking and dying flags
 * and the deathT and shieldT timers carry state from frame to frame. OnDestroy gives back whatever
 * Start obtained.
 */
#include "game/arena/Ghost.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "engine/compute/ComputeShaderFieldTraits.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/AssetFieldTraits.h"
#include "engine/render/GpuCapabilities.h"
#include "engine/render/Graphics.h"
#include "game/arena/GhostSwarmPool.h"
#include "game/arena/PlayerController.h"
#include "game/arena/VacuumHead.h"
#include "game/gpu/ParticleCount.h"

namespace game {

using engine::Mathf::Lerp;

namespace {
/// The ghost aims this far above the player's feet, and lunges to half a unit above that.
constexpr float AimHeight = 0.15f;
constexpr float LungeHeight = 0.5f;
constexpr float DegreesPerRadian = 57.29578f;
constexpr float BoundsEdge = 1000.0f;
/// Most of a swarm lies within this share of its largest orbit (most orbits are small): the particles
/// seen beyond it from the camera draw the outline.
constexpr float SwarmRadius = 0.45f;
/// The face's quad, as a share of that radius.
constexpr float FaceSize = 1.6f;

/// The smallest of four uniform numbers: most values small.
float SmallRandom() {
    float smallest = 1.0f;
    for (int i = 0; i < 4; ++i)
        smallest = std::min(smallest, engine::Random::Value());
    return smallest;
}

engine::Color LerpColor(engine::Color a, engine::Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
}  // namespace

void Ghost::Describe(engine::TypeBuilder<Ghost>& type) {
    type.Field("moveSpeed", &Ghost::moveSpeed)
        .Field("attackDstThreshold", &Ghost::attackDstThreshold)
        .Field("attackLungeDst", &Ghost::attackLungeDst)
        .Field("attackForce", &Ghost::attackForce)
        .Field("attackCooldownTime", &Ghost::attackCooldownTime)
        .Field("attackCol", &Ghost::attackCol)
        .Field("shieldDuration", &Ghost::shieldDuration)
        .Field("ghostCompute", &Ghost::ghostCompute)
        .Field("numParticles", &Ghost::numParticles, &CheckParticleCount<Particle>)
        .Field("softwareRasterizerParticles", &Ghost::softwareRasterizerParticles)
        .Field("material", &Ghost::material)
        .Field("faceMaterial", &Ghost::faceMaterial)
        .Field("mesh", &Ghost::mesh)
        .Field("size", &Ghost::size)
        .Field("speedMultiplier", &Ghost::speedMultiplier)
        .Field("orbitRadiusMultiplier", &Ghost::orbitRadiusMultiplier)
        .Field("moveToTargetSpeed", &Ghost::moveToTargetSpeed)
        .Field("attackLungeSpeed", &Ghost::attackLungeSpeed)
        .State("attacking", &Ghost::attacking)
        .State("attackStartTime", &Ghost::attackStartTime)
        .State("dying", &Ghost::dying)
        .State("deathT", &Ghost::deathT)
        .State("shieldT", &Ghost::shieldT)
        .State("timeSinceSpawn", &Ghost::timeSinceSpawn)
        .Required("ghostCompute", &Ghost::ghostCompute)
        .Required("material", &Ghost::material)
        .Required("mesh", &Ghost::mesh);
}

int32_t Ghost::PlatformParticles() const {
    if (softwareRasterizerParticles > 0 && engine::GpuCapabilities::SoftwareRasterizer())
        return std::min(numParticles, softwareRasterizerParticles);
    return numParticles;
}

void Ghost::Start() {
    // The count is settled before a swarm is requested, because the pool lends only to ghosts
    // whose particle count matches its own. ghostCompute must likewise still be the source kernel
    // at that point; the swarm's copy replaces it afterwards.
    numParticles = PlatformParticles();
    player = engine::SceneObject::FindComponentOfType<PlayerController>();
    vacuumHead = engine::SceneObject::FindComponentOfType<VacuumHead>();
    swarm = swarmPool != nullptr ? swarmPool->Acquire(*this) : nullptr;
    // Declared outside the branch so that the storage outlives the span pointing into it until
    // SetData has run.
    std::vector<Particle> ownParticles;
    std::span<Particle> particles;
    if (swarm != nullptr) {
        particles = swarmPool->Staging();
    } else {
        ownSwarm.Build(*ghostCompute, *material, *mesh, numParticles, faceMaterial.get());
        swarm = &ownSwarm;
        ownParticles.resize(static_cast<size_t>(numParticles));
        particles = ownParticles;
    }
    ghostCompute = swarm->compute;
    materialInstance = swarm->material;
    // A lent swarm still wears the tint of the ghost before.
    materialInstance->SetColor(material->GetColor());
    BuildParticles(particles);
    swarm->particleBuffer.SetData(std::span<const Particle>(particles));
}

void Ghost::BuildParticles(std::span<Particle> particles) const {
    const glm::vec3 origin = GetTransform().Position();
    for (Particle& particle : particles) {
        const float m1 = SmallRandom();
        const float m2 = SmallRandom();
        // Both radii lie between 0.1 and 1, so their sum runs from 0.2 to 2, the range used for
        // the speed below. A sum of 0.2 gives speed 1, 1.1 gives 0.55 and 2 gives 0.1.
        particle.ellipse = glm::vec2(Lerp(0.1f, 1.0f, m1), Lerp(0.1f, 1.0f, m2));
        // The smallest orbits run fastest.
        particle.speed =
            Lerp(0.1f, 1.0f,
                 1.0f - engine::Mathf::InverseLerp(0.2f, 2.0f, particle.ellipse.x + particle.ellipse.y));
        particle.iHat = engine::Mathf::Normalize(engine::Random::InsideUnitSphere());
        particle.jHat = engine::Mathf::Normalize(
            glm::cross(particle.iHat, engine::Mathf::Normalize(engine::Random::InsideUnitSphere())));
        particle.position = origin;
        particle.velocity = glm::vec3(0.0f);
    }
}

void Ghost::Update() {
    timeSinceSpawn += engine::Time::DeltaTime();
    // The order matters: death is judged at the position reached this frame, and the particles are
    // drawn from the outcome of both. A ghost that starts dying here moves to the mouth in the
    // next frame.
    HandleMovementAndAttacks();
    HandleDeath();
    UpdateParticles();
}

void Ghost::HandleMovementAndAttacks() {
    engine::Transform& transform = GetTransform();
    if (dying) {
        transform.SetPosition(vacuumHead->mouth->Position());
        return;
    }
    const float clock = static_cast<float>(engine::Time::GameClock());
    if (attacking) {
        // The return also applies to the frame that ends the cooldown, so the chase resumes one
        // Update later. With a start at 12 and a cooldown of 2, the first frame past 14 clears the
        // flag.
        if (clock > attackStartTime + attackCooldownTime)
            attacking = false;
        return;
    }
    const glm::vec3 p = player->GetTransform().Position();
    const glm::vec3 aim = p + glm::vec3(0.0f, AimHeight, 0.0f);
    const glm::vec3 dir = engine::Mathf::Normalize(aim - transform.Position());
    transform.SetPosition(transform.Position() + dir * engine::Time::DeltaTime() * moveSpeed);
    const float d = glm::length(XZ(transform.Position() - p));
    if (d < attackDstThreshold) {
        attacking = true;
        // dir points from the ghost to the player, so adding it puts the ghost on the far side,
        // 0.65 above the player's position. Only its x and z are used: with dir (0.6, -0.8, 0) and
        // a lunge of 2, the ghost lands 1.2 past the player.
        transform.SetPosition(glm::vec3(p.x + dir.x * attackLungeDst, p.y + AimHeight + LungeHeight,
                                        p.z + dir.z * attackLungeDst));
        attackStartTime = clock;
        player->GhostHit(glm::vec3(dir.x * attackForce, 0.0f, dir.z * attackForce));
    }
}

void Ghost::HandleDeath() {
    const float dt = engine::Time::DeltaTime();
    if (dying) {
        deathT += dt;
        if (deathT > 1.0f) {
            deathT = 0.0f;
            engine::Destroy(Owner());
        }
        return;
    }
    const VacuumHead& head = *vacuumHead;
    // Leaving eating mode refills the shield at once. Merely slipping out of the cone does not:
    // shieldT then keeps its value until the mode ends or the ghost is exposed again.
    if (!head.InGhostEatingMode()) {
        shieldT = 1.0f;
        return;
    }
    const engine::Transform& mouth = *head.mouth;
    const glm::vec2 v = XZ(GetTransform().Position() - mouth.Position());
    const float dist = glm::length(v);
    const glm::vec2 f = XZ(mouth.Forward());
    const glm::vec2 toGhost = engine::Mathf::Normalize(v);
    const float product = glm::length(f) * glm::length(toGhost);
    // When either horizontal vector has almost no length, the angle counts as 0 instead of
    // dividing by zero. The clamp keeps rounding from pushing the cosine past 1, where acos yields
    // NaN and the cone test would fail.
    const float angle =
        product < 1e-15f
            ? 0.0f
            : std::acos(std::clamp(glm::dot(f, toGhost) / product, -1.0f, 1.0f)) * DegreesPerRadian;
    // ghostEatAngle is the full width of the cone, hence the half: 60 allows 30 degrees to either
    // side. With a shieldDuration of 2, an exposed frame of 0.02 seconds takes 0.01 off the
    // shield.
    if (dist < head.ghostEatDst && angle < head.ghostEatAngle * 0.5f) {
        shieldT -= dt / shieldDuration;
        if (shieldT <= 0.0f)
            dying = true;
    }
}

void Ghost::UpdateParticles() {
    const float dt = engine::Time::DeltaTime();
    const float ramp = std::min(1.0f, timeSinceSpawn);
    float pullSpeed = moveToTargetSpeed;
    if (dying) {
        pullSpeed = attackLungeSpeed;
    } else if (attacking) {
        pullSpeed = attackLungeSpeed;
        // Blends from the current tint, so the colour closes a share of the remaining gap per
        // frame: at 0.02 seconds a tenth here, and 0.04 on the way back to rest.
        materialInstance->SetColor(LerpColor(materialInstance->GetColor(), attackCol, dt * 5.0f));
    } else {
        materialInstance->SetColor(LerpColor(materialInstance->GetColor(), material->GetColor(), dt * 2.0f));
    }
    GhostSwarm::Step step;
    step.deltaTime = dt;
    step.position = GetTransform().Position();
    step.numParticles = numParticles;
    // deathT is the shrink fraction as well as the timer. At 0.5 the size and orbits are halved
    // and the speed multiplier is 1.5 times its setting. ramp grows size and orbits from zero
    // during the first second of life.
    step.size = ramp * size * Lerp(1.0f, 0.0f, deathT);
    step.speedMultiplier = speedMultiplier * (deathT + 1.0f);
    step.orbitRadiusMultiplier = ramp * Lerp(orbitRadiusMultiplier, 0.0f, deathT);
    step.time = static_cast<float>(engine::Time::GameClock());
    step.moveToTargetSpeed = pullSpeed;
    swarm->Dispatch(step);

    const engine::Bounds bounds{glm::vec3(0.0f), glm::vec3(BoundsEdge * 0.5f)};
    // The swarm's outline is drawn by the particles near its edge seen from the camera.
    const float radius = step.orbitRadiusMultiplier * SwarmRadius;
    materialInstance->SetVector("_Swarm", glm::vec4(step.position, radius));
    engine::Graphics::DrawMeshInstancedIndirect(*mesh, 0, *materialInstance, bounds, swarm->argsBuffer, 0,
                                                true, true);
    if (swarm->faceMaterial != nullptr) {
        const glm::vec2 toPlayer =
            engine::Mathf::Normalize(XZ(player->GetTransform().Position() - step.position));
        swarm->faceMaterial->SetVector("_Face", glm::vec4(step.position, radius * FaceSize));
        swarm->faceMaterial->SetVector("_Look", glm::vec4(toPlayer.x, 0.0f, toPlayer.y, 0.0f));
        swarm->faceMaterial->SetColor(materialInstance->GetColor());
        engine::Graphics::DrawMeshInstancedIndirect(swarm->FaceMesh(), 0, *swarm->faceMaterial, bounds,
                                                    swarm->faceArgsBuffer, 0, false, false);
    }
}

void Ghost::OnDestroy() {
    // swarm is still null if Start did not run, and then there is nothing to give back.
    if (swarm == &ownSwarm)
        ownSwarm.Release();
    else if (swarm != nullptr)
        swarmPool->Return(*swarm);
    swarm = nullptr;
}

}  // namespace game
