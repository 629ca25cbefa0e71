/*
 * Creates ghosts around the edge of a rectangle at intervals that shorten as the round goes on.
 * Start fixes the round's time origin and makes the shared swarm pool from the template's Ghost.
 * Update waits for nextSpawnTime, calls Spawn, and sets the next time from the current difficulty.
 * Spawn picks the edge point, keeps it away from the player, and hands the pool to the new ghost.
 */
#include "game/arena/GhostSpawner.h"

#include "engine/core/Color.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Gizmos.h"
#include "game/arena/Ghost.h"
#include "game/arena/GhostSwarmPool.h"
#include "game/arena/PlayerController.h"

namespace game {

namespace {
constexpr float SpawnHeight = 0.5f;

// Zero counts as positive, so the result is never 0 and the product with 0.5 lands on an edge.
float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
}  // namespace

void GhostSpawner::Describe(engine::TypeBuilder<GhostSpawner>& type) {
    type.Field("ghostTemplate", &GhostSpawner::ghostTemplate)
        .Field("spawnPerimeter", &GhostSpawner::spawnPerimeter)
        .Field("initialDelay", &GhostSpawner::initialDelay)
        .Field("delayBetweenSpawnsStart", &GhostSpawner::delayBetweenSpawnsStart)
        .Field("delayBetweenSpawnsEnd", &GhostSpawner::delayBetweenSpawnsEnd)
        .Field("timeToMaxDifficulty", &GhostSpawner::timeToMaxDifficulty)
        .Field("maxLiveGhosts", &GhostSpawner::maxLiveGhosts)
        .Field("minPlayerDistance", &GhostSpawner::minPlayerDistance)
        .State("startTime", &GhostSpawner::startTime)
        .State("nextSpawnTime", &GhostSpawner::nextSpawnTime);
}

void GhostSpawner::Start() {
    // The game clock runs from the game's start: a round entered from the title, or played again,
    // counts its delay and its difficulty from its own start.
    startTime = static_cast<float>(engine::Time::GameClock());
    nextSpawnTime = startTime + initialDelay;
    const Ghost* prototype = ghostTemplate != nullptr ? ghostTemplate->GetComponent<Ghost>() : nullptr;
    // A swarm can only be built from a kernel, a material, a mesh and at least one particle. If
    // one is lacking, swarms stays null and the ghosts are spawned without a pool.
    if (prototype != nullptr && prototype->ghostCompute != nullptr && prototype->material != nullptr &&
        prototype->mesh != nullptr && prototype->numParticles > 0) {
        swarms = std::make_shared<GhostSwarmPool>(*prototype, maxLiveGhosts);
    }
}

void GhostSpawner::OnDestroy() {
    // Ghosts still alive keep the pool until they go.
    swarms.reset();
}

void GhostSpawner::Update() {
    const float clock = static_cast<float>(engine::Time::GameClock());
    if (!(clock > nextSpawnTime))
        return;
    Spawn();
    // A time to full difficulty of 0 means full difficulty from the first spawn on.
    const float difficulty =
        timeToMaxDifficulty > 0.0f
            ? engine::Mathf::Clamp01((clock - startTime - initialDelay) / timeToMaxDifficulty)
            : 1.0f;
    // The interval counts from the current clock, not from the planned time, so a long frame
    // causes no burst of spawns to catch up. Halfway to full difficulty, delays of 10 and 2 give 6
    // seconds.
    nextSpawnTime = clock + engine::Mathf::Lerp(delayBetweenSpawnsStart, delayBetweenSpawnsEnd, difficulty);
}

void GhostSpawner::Spawn() {
    const float r1 = engine::Random::Value();
    const float a = engine::Random::Value() - 0.5f;
    float u = 0.0f;
    float w = 0.0f;
    // u and w are shares of the perimeter from -0.5 to 0.5, and one of them is pinned to an edge.
    // Either pair of edges is equally likely, whatever its length. With a perimeter of (20, 10), u
    // 0.2 and w -0.5 give an offset of (4, -5).
    if (r1 > 0.5f) {
        u = a;
        w = Sign(engine::Random::Value() - 0.5f) * 0.5f;
    } else {
        u = Sign(a) * 0.5f;
        w = engine::Random::Value() - 0.5f;
    }
    const glm::vec3 origin = GetTransform().Position();
    if (minPlayerDistance > 0.0f) {
        if (const PlayerController* player = engine::SceneObject::FindComponentOfType<PlayerController>()) {
            const glm::vec3 at = player->GetTransform().Position();
            const glm::vec2 offset(origin.x + u * spawnPerimeter.x - at.x,
                                   origin.z + w * spawnPerimeter.y - at.z);
            // Negating both shares mirrors the point through the centre, so it stays on the
            // perimeter: (4, -5) becomes (-4, 5).
            if (glm::length(offset) < minPlayerDistance) {
                u = -u;
                w = -w;
            }
        }
    }
    const glm::vec3 at(origin.x + u * spawnPerimeter.x, origin.y + SpawnHeight,
                       origin.z + w * spawnPerimeter.y);
    engine::SceneObject& ghost = engine::Instantiate(*ghostTemplate, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The pool must be handed over before the ghost's Start, which is where a swarm is acquired.
    if (swarms != nullptr) {
        if (Ghost* component = ghost.GetComponent<Ghost>())
            component->TakeSwarmFrom(swarms);
    }
}

void GhostSpawner::DrawGizmos() {
    engine::Gizmos::color = engine::Color{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Gizmos::DrawWireCube(GetTransform().Position(),
                                 glm::vec3(spawnPerimeter.x, 0.0f, spawnPerimeter.y));
}

}  // namespace game
