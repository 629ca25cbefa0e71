#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include <glm/glm.hpp>

#include "engine/compute/ComputeShader.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/arena/GhostSwarm.h"

namespace game {

class GhostSwarmPool;
class PlayerController;
class VacuumHead;

/// An arena enemy, drawn only as a swarm of GPU particles orbiting its position. It flies at the
/// player, lunges past when it comes within `attackDstThreshold` (horizontally) and knocks the player
/// away, waits `attackCooldownTime`, and chases again. While the vacuum head eats ghosts and the ghost
/// is in its cone, the shield drains over `shieldDuration` seconds of exposure; empty, the ghost is held
/// at the mouth for a second while its swarm shrinks, then destroyed.
///
/// Each ghost works on its own copies of the swarm shader and material, so ghosts never share GPU
/// parameters or tint. Those copies and the swarm's buffers come from its spawner's GhostSwarmPool,
/// made at load and handed on when the ghost goes; a ghost without a pool makes its own.
class Ghost : public engine::Component {
public:
    /// A swarm particle as the kernel stores it: 60 bytes, no gaps.
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        glm::vec2 ellipse;
        float speed;
        glm::vec3 iHat;
        glm::vec3 jHat;
    };

    float moveSpeed = 0.0f;
    float attackDstThreshold = 0.0f;
    float attackLungeDst = 0.0f;
    float attackForce = 0.0f;
    float attackCooldownTime = 0.0f;
    engine::Color attackCol;
    float shieldDuration = 0.0f;
    std::shared_ptr<engine::ComputeShader> ghostCompute;
    /// Sized for a phone's GPU.
    int32_t numParticles = 0;
    /// On a software rasterizer (CI, a desktop without a GPU driver) a swarm holds at most this many
    /// particles; 0 keeps `numParticles` everywhere.
    int32_t softwareRasterizerParticles = 0;
    /// Its colour is the swarm's resting colour.
    std::shared_ptr<engine::Material> material;
    /// Draws the ghost's face (two eyes that look at the player) on a quad in front of the swarm, in
    /// one small draw of its own; none without it. Reads "_Face" (centre, size) and "_Look" (the
    /// direction to the player).
    std::shared_ptr<engine::Material> faceMaterial;
    std::shared_ptr<engine::Mesh> mesh;
    float size = 0.0f;
    float speedMultiplier = 5.0f;
    float orbitRadiusMultiplier = 1.0f;
    float moveToTargetSpeed = 5.0f;
    float attackLungeSpeed = 10.0f;

    /// The pool whose swarms this ghost takes in its start step; set it before then. Ghosts whose kernel,
    /// material, mesh or particle count differ from the pool's make their own swarm.
    void TakeSwarmFrom(std::shared_ptr<GhostSwarmPool> pool) { swarmPool = std::move(pool); }

    bool Attacking() const { return attacking; }
    bool Dying() const { return dying; }
    float Shield() const { return shieldT; }
    float TimeSinceSpawn() const { return timeSinceSpawn; }

    /// `numParticles` as this platform draws it (see softwareRasterizerParticles).
    int32_t PlatformParticles() const;

    static void Describe(engine::TypeBuilder<Ghost>& type);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend class GhostProbe;  // tests read the buffers

    void HandleMovementAndAttacks();
    void HandleDeath();
    void UpdateParticles();
    static glm::vec2 XZ(glm::vec3 v) { return {v.x, v.z}; }

    void BuildParticles(std::span<Particle> particles) const;

    std::shared_ptr<engine::Material> materialInstance;
    /// The swarm's kernel copy, material copy, particle and positions buffers and draw arguments:
    /// lent by `swarmPool`, or `ownSwarm`.
    GhostSwarm* swarm = nullptr;
    std::shared_ptr<GhostSwarmPool> swarmPool;
    GhostSwarm ownSwarm;
    engine::Ref<VacuumHead> vacuumHead;
    engine::Ref<PlayerController> player;
    bool attacking = false;
    float attackStartTime = 0.0f;
    bool dying = false;
    float deathT = 0.0f;
    float shieldT = 1.0f;
    float timeSinceSpawn = 0.0f;
};

static_assert(sizeof(Ghost::Particle) == 60, "the swarm kernel reads 60-byte particles");

}  // namespace game
