#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/compute/ComputeShader.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/arena/Ghost.h"
#include "game/arena/GhostSwarm.h"

namespace game {

/// Swarms for the ghosts of one spawner, made when the spawner starts and lent to each ghost for its
/// life: a ghost takes one in its start step and gives it back in its destroy step, so that ghosts
/// coming and going make no GPU buffer, shader or material copy and allocate nothing. When every swarm
/// is lent out, one more is made (allocating, and creating GL buffers) and the log says so the first
/// time.
///
/// Shared by the spawner and the ghosts it made (std::shared_ptr), so that it outlives all of them
/// whatever order a scene unload destroys them in. Main thread, with a graphics context current.
class GhostSwarmPool {
public:
    /// `count` swarms for ghosts like `prototype`: its kernel, material, mesh and particle count.
    GhostSwarmPool(const Ghost& prototype, int count);
    ~GhostSwarmPool();
    GhostSwarmPool(const GhostSwarmPool&) = delete;
    GhostSwarmPool& operator=(const GhostSwarmPool&) = delete;

    /// A swarm for `ghost`, or null when its kernel, material, mesh or particle count is not the
    /// prototype's (its own swarm then serves it).
    GhostSwarm* Acquire(const Ghost& ghost);
    /// Gives back a swarm that Acquire lent.
    void Return(GhostSwarm& swarm);

    /// Room for the particles of one swarm while the CPU builds them for upload.
    std::span<Ghost::Particle> Staging() { return staging_; }

    /// Swarms made, lent or not.
    int Size() const { return static_cast<int>(swarms_.size()); }
    /// Swarms lent out now.
    int Lent() const { return Size() - static_cast<int>(free_.size()); }

private:
    GhostSwarm& Add();

    std::shared_ptr<engine::ComputeShader> compute_;
    std::shared_ptr<engine::Material> material_;
    std::shared_ptr<engine::Mesh> mesh_;
    std::shared_ptr<engine::Material> face_;
    int numParticles_ = 0;
    int reserved_ = 0;
    bool reportedGrowth_ = false;
    // unique_ptr: a swarm's material points at its positions buffer, so a swarm must not move.
    std::vector<std::unique_ptr<GhostSwarm>> swarms_;
    std::vector<GhostSwarm*> free_;
    std::vector<Ghost::Particle> staging_;
};

}  // namespace game
