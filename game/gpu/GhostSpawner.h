#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

/// Spawns ghosts on the edge of a `spawnPerimeter` rectangle around itself, half a unit above it: the
/// first at `initialDelay` on the game clock, then at intervals that shrink from
/// `delayBetweenSpawnsStart` to `delayBetweenSpawnsEnd` over `timeToMaxDifficulty` seconds.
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

    float NextSpawnTime() const { return nextSpawnTime; }

    static void Describe(engine::TypeBuilder<GhostSpawner>& type);

protected:
    void Start() override;
    void Update() override;
    void DrawGizmos() override;

private:
    void Spawn();

    float nextSpawnTime = 0.0f;
};
