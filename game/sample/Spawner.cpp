/*
 * Runs the spawning and each copy's lifetime as separate sequences, so copies expire while later
 * ones are still appearing. The spawned counter both ends the loop and sets the next copy's
 * offset.
 */
#include "game/sample/Spawner.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

namespace game {

using namespace engine;

void Spawner::Describe(TypeBuilder<Spawner>& type) {
    type.Field("itemTemplate", &Spawner::itemTemplate)
        .Field("interval", &Spawner::interval)
        .Field("count", &Spawner::count)
        .Field("lifetime", &Spawner::lifetime)
        .Field("step", &Spawner::step)
        .State("spawned", &Spawner::spawned);
}

void Spawner::Start() {
    StartSequence(SpawnAll());
}

Sequence Spawner::SpawnAll() {
    while (spawned < count) {
        // The first copy lands on the spawner itself; with the default step the third is 2 units
        // along z.
        glm::vec3 at = GetTransform().Position() + step * static_cast<float>(spawned);
        SceneObject& item = Instantiate(*itemTemplate, at, GetTransform().Rotation());
        ++spawned;
        Log::Write("Spawned " + std::to_string(spawned));
        StartSequence(Expire(item));
        co_await Wait(interval);
    }
}

// Holds a Ref across the wait, so a copy destroyed meanwhile is skipped.
Sequence Spawner::Expire(Ref<SceneObject> item) {
    co_await Wait(lifetime);
    if (SceneObject* alive = item.Get())
        Destroy(*alive);
}

}  // namespace game
