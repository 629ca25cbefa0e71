#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class GhostSwarmPool;

/// Spawns ghosts on the edge of a `spawnPerimeter` rectangle around itself, half a unit above it: the
/// first `initialDelay` seconds of game time after its start step, then at intervals that shrink from
/// `delayBetweenSpawnsStart` to `delayBetweenSpawnsEnd` over the `timeToMaxDifficulty` seconds after
/// that. Both count from the spawner's start, not from the game's: a round entered from the title or
/// played again begins as gently as the first.
///
/// At its start step it makes the GPU swarms of `maxLiveGhosts` ghosts (GhostSwarmPool) and lends one
/// to every ghost it spawns, so that spawns and deaths in a running arena make no GL object and
/// allocate nothing. It never holds a spawn back: past `maxLiveGhosts` the pool grows.
class GhostSpawner : public engine::Component {
public:
    /// A template whose root carries a Ghost.
    engine::Ref<engine::SceneObject> ghostTemplate;
    /// x extent, z extent.
    glm::vec2 spawnPerimeter{0.0f};
    float initialDelay = 0.0f;
    float delayBetweenSpawnsStart = 0.0f;
    float delayBetweenSpawnsEnd = 0.0f;
    float timeToMaxDifficulty = 0.0f;
    /// How many ghosts the arena expects alive at once: the swarms made at load.
    int maxLiveGhosts = 8;
    /// A spawn point nearer than this (horizontally) to the character moves to the opposite edge, so that
    /// no ghost comes into being at the character's side; 0 spawns anywhere on the perimeter.
    float minPlayerDistance = 0.0f;

    float NextSpawnTime() const { return nextSpawnTime; }
    /// The swarms lent to the ghosts; null until the start step, and for a template without a Ghost.
    const GhostSwarmPool* Swarms() const { return swarms.get(); }

    static void Describe(engine::TypeBuilder<GhostSpawner>& type);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void DrawGizmos() override;

private:
    void Spawn();

    float startTime = 0.0f;  // the game clock at the start step
    float nextSpawnTime = 0.0f;
    std::shared_ptr<GhostSwarmPool> swarms;
};

}  // namespace game
