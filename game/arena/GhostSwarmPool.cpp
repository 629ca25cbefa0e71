/*
 * Builds the swarms up front, keeps them all in swarms_ and tracks the idle ones as plain pointers
 * in free_. Acquire pops from free_ or grows the pool through Add, and Return pushes the swarm
 * back. The destructor releases each swarm, lent or idle, since swarms_ owns them all.
 */
#include "game/arena/GhostSwarmPool.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace game {

GhostSwarmPool::GhostSwarmPool(const Ghost& prototype, int count)
    : compute_(prototype.ghostCompute),
      material_(prototype.material),
      mesh_(prototype.mesh),
      face_(prototype.faceMaterial),
      numParticles_(prototype.PlatformParticles()),
      reserved_(std::max(count, 0)) {
    swarms_.reserve(static_cast<size_t>(reserved_));
    free_.reserve(static_cast<size_t>(reserved_));
    // A negative particle count becomes an empty buffer; cast to size_t unclamped, it would ask
    // for an enormous one.
    staging_.resize(static_cast<size_t>(std::max(numParticles_, 0)));
    for (int i = 0; i < reserved_; ++i)
        free_.push_back(&Add());
    // The swarms share their kernel's programs: one run readies the driver for all of them.
    if (!swarms_.empty())
        swarms_.front()->WarmUp();
}

GhostSwarmPool::~GhostSwarmPool() {
    for (const std::unique_ptr<GhostSwarm>& swarm : swarms_)
        swarm->Release();
}

GhostSwarm& GhostSwarmPool::Add() {
    auto swarm = std::make_unique<GhostSwarm>();
    swarm->Build(*compute_, *material_, *mesh_, numParticles_, face_.get());
    return *swarms_.emplace_back(std::move(swarm));
}

GhostSwarm* GhostSwarmPool::Acquire(const Ghost& ghost) {
    if (ghost.ghostCompute != compute_ || ghost.material != material_ || ghost.mesh != mesh_ ||
        ghost.faceMaterial != face_ || ghost.numParticles != numParticles_) {
        return nullptr;
    }
    if (free_.empty()) {
        if (!reportedGrowth_) {
            reportedGrowth_ = true;
            engine::Log::Write("GhostSpawner: more than " + std::to_string(reserved_) +
                               " ghosts alive at once; their swarms grow past those made at load");
        }
        GhostSwarm& added = Add();
        // Room for every swarm made so far, so that a later Return never has to allocate.
        free_.reserve(swarms_.size());
        return &added;
    }
    // Last in, first out: the swarm given back most recently is lent next.
    GhostSwarm* swarm = free_.back();
    free_.pop_back();
    return swarm;
}

void GhostSwarmPool::Return(GhostSwarm& swarm) {
    free_.push_back(&swarm);
}

}  // namespace game
