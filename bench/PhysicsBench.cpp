/*
 * Times single physics steps over three prepared scenes, and a batch of ray and overlap queries
 * over the first of them. Each scene is built by a constructor that also runs whole engine frames,
 * so building and settling stay outside the timed loops. Those loops call the physics system
 * directly, kick the moving bodies on every 50th step, and afterwards report how many bodies are
 * awake, which tells whether the intended load was really there.
 */
#include "engine/physics/PhysicsSystem.h"

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/EngineContext.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

/// 500 static colliders (a floor of 400 tiles, 100 posts) and 200 bodies of the three shapes above them.
struct Arena {
    // Static, so that NestedLevel can use the same options without building an Arena.
    static EngineContext::Options PhysicsOnly() {
        EngineContext::Options options;
        options.graphics = EngineContext::Graphics::None;
        options.input = false;
        options.animations = false;
        return options;
    }
    // The context must be declared before the two references, which are bound from it in
    // declaration order. The body pointers below are only borrowed from the scene's objects.
    EngineContext context{PhysicsOnly()};
    Engine& engine = context.GetEngine();
    PhysicsSystem& physics = *context.Physics();
    std::vector<Rigidbody*> bodies;

    Arena() {
        Scene& scene = engine.ActiveScene();
        for (int x = 0; x < 20; ++x) {
            for (int z = 0; z < 20; ++z) {
                SceneObject& tile = scene.CreateObject("Tile");
                // Tiles 2 wide at a spacing of 2 close up into a floor from -20 to 20 on both
                // axes, with its top at y = 0.
                tile.GetTransform().SetPosition({x * 2.0f - 19.0f, -0.5f, z * 2.0f - 19.0f});
                tile.AddComponent<BoxCollider>().size = {2.0f, 1.0f, 2.0f};
            }
        }
        for (int i = 0; i < 100; ++i) {
            SceneObject& post = scene.CreateObject("Post");
            post.GetTransform().SetPosition({(i % 10) * 4.0f - 18.0f, 1.0f, (i / 10) * 4.0f - 18.0f});
            post.AddComponent<BoxCollider>().size = {0.4f, 2.0f, 0.4f};
        }
        for (int i = 0; i < 200; ++i) {
            SceneObject& object = scene.CreateObject("Body " + std::to_string(i));
            // Layers of 20 bodies, 0.9 apart in height. Body 45 is the sixth of the third layer: x
            // = -8.5, y = 2.8, z = 0.
            object.GetTransform().SetPosition(
                {(i % 20) * 1.9f - 18.0f, 1.0f + (i / 20) * 0.9f, (i % 7) * 4.0f - 12.0f});
            switch (i % 3) {
                case 0:
                    object.AddComponent<SphereCollider>().radius = 0.4f;
                    break;
                case 1:
                    object.AddComponent<BoxCollider>().size = {0.7f, 0.5f, 0.7f};
                    break;
                default:
                    object.AddComponent<CapsuleCollider>().height = 1.2f;
                    break;
            }
            bodies.push_back(&object.AddComponent<Rigidbody>());
        }
        for (int frame = 0; frame < 60; ++frame)
            engine.Frame(1.0f / 60.0f);
    }

    // Keeps every body awake and moving: a hop every 50 steps.
    void Kick(int step) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            // Runs from -2 to 2: body 3 at step 50 gives 53 % 5 - 2 = 1, a push of (1, 2, -1).
            const float side = static_cast<float>((static_cast<int>(i) + step) % 5) - 2.0f;
            bodies[i]->AddForce({side, 2.0f, -side}, ForceMode::VelocityChange);
        }
    }
};

void BM_PhysicsStep200BodiesAmong500Statics(benchmark::State& state) {
    Arena arena;
    int step = 0;
    for (auto _ : state) {
        if (step % 50 == 0)
            arena.Kick(step);
        // Bypasses the frame loop, so one iteration is exactly one step of the fixed length.
        arena.physics.PhysicsStep(Engine::PhysicsStep);
        ++step;
    }
    int awake = 0;
    for (Rigidbody* body : arena.bodies)
        awake += body->IsSleeping() ? 0 : 1;
    state.counters["awake"] = awake;
    state.counters["pairs"] = arena.physics.TouchingPairCount();
}
BENCHMARK(BM_PhysicsStep200BodiesAmong500Statics)->Unit(benchmark::kMicrosecond);

/// 500 bodies: the arena's 200 kept awake by kicks, and 300 asleep on a floor of their own beside it.
struct Crowd : Arena {
    std::vector<Rigidbody*> resting;

    // The Arena constructor has already run, so its 200 bodies are in place before this floor is
    // added. The floor spans x from 50 to 90, 30 clear of the arena's edge.
    Crowd() {
        Scene& scene = engine.ActiveScene();
        SceneObject& floor = scene.CreateObject("Side floor");
        floor.GetTransform().SetPosition({70.0f, -0.5f, 0.0f});
        floor.AddComponent<BoxCollider>().size = {40.0f, 1.0f, 40.0f};
        for (int i = 0; i < 300; ++i) {
            SceneObject& object = scene.CreateObject("Resting " + std::to_string(i));
            // Boxes 0.6 high centred at 0.3 start right on the floor, and the spacing of 1.9 by
            // 2.4 keeps them from touching one another.
            object.GetTransform().SetPosition({(i % 20) * 1.9f + 52.0f, 0.3f, (i / 20) * 2.4f - 17.0f});
            object.AddComponent<BoxCollider>().size = {0.6f, 0.6f, 0.6f};
            resting.push_back(&object.AddComponent<Rigidbody>());
        }
        // Five simulated seconds without a kick, to give the resting bodies time to fall asleep.
        for (int frame = 0; frame < 300; ++frame)
            engine.Frame(1.0f / 60.0f);
    }
};

void BM_PhysicsStep200AwakeOf500Bodies(benchmark::State& state) {
    Crowd crowd;
    int step = 0;
    for (auto _ : state) {
        if (step % 50 == 0)
            crowd.Kick(step);
        crowd.physics.PhysicsStep(Engine::PhysicsStep);
        ++step;
    }
    // Counts both groups: about 200 means the resting ones stayed asleep, while 500 would mean
    // that none did.
    int awake = 0;
    for (Rigidbody* body : crowd.bodies)
        awake += body->IsSleeping() ? 0 : 1;
    for (Rigidbody* body : crowd.resting)
        awake += body->IsSleeping() ? 0 : 1;
    state.counters["awake"] = awake;
    state.counters["pairs"] = crowd.physics.TouchingPairCount();
}
BENCHMARK(BM_PhysicsStep200AwakeOf500Bodies)->Unit(benchmark::kMicrosecond);

/// Level geometry as scenes hold it: 2,000 static colliders under 40 sections of a level root, and 20
/// bodies kept hopping on it.
struct NestedLevel {
    EngineContext context{Arena::PhysicsOnly()};
    Engine& engine = context.GetEngine();
    PhysicsSystem& physics = *context.Physics();
    std::vector<Rigidbody*> bodies;

    NestedLevel() {
        Scene& scene = engine.ActiveScene();
        SceneObject& level = scene.CreateObject("Level");
        level.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        for (int s = 0; s < 40; ++s) {
            SceneObject& section = scene.CreateObject("Section", &level.GetTransform());
            // Ten rows of tiles 1 deep fill a section's 10 units, so sections join without a gap.
            // Tile 27 of section 3 lies at x = 0, z = 30 + 5 = 35 in the level.
            section.GetTransform().SetLocalPosition({0.0f, 0.0f, s * 10.0f});
            for (int i = 0; i < 50; ++i) {
                SceneObject& tile = scene.CreateObject("Tile", &section.GetTransform());
                tile.GetTransform().SetLocalPosition({(i % 5) * 2.0f - 4.0f, 0.0f, (i / 5) * 1.0f});
                tile.AddComponent<BoxCollider>().size = {2.0f, 1.0f, 1.0f};
            }
        }
        for (int i = 0; i < 20; ++i) {
            SceneObject& object = scene.CreateObject("Body " + std::to_string(i));
            // All 20 start above the first section, z from 1 to 7, so most of the static colliders
            // are far from any body.
            object.GetTransform().SetPosition({(i % 5) * 1.5f - 3.0f, 1.0f, (i / 5) * 2.0f + 1.0f});
            object.AddComponent<SphereCollider>().radius = 0.4f;
            bodies.push_back(&object.AddComponent<Rigidbody>());
        }
        for (int frame = 0; frame < 60; ++frame)
            engine.Frame(1.0f / 60.0f);
    }
};

void BM_PhysicsStep20BodiesOn2000NestedStatics(benchmark::State& state) {
    NestedLevel level;
    int step = 0;
    for (auto _ : state) {
        if (step % 50 == 0) {
            // Straight up, unlike Arena's kick, so the push itself does not drive the bodies off
            // the narrow level.
            for (Rigidbody* body : level.bodies)
                body->AddForce({0.0f, 2.0f, 0.0f}, ForceMode::VelocityChange);
        }
        level.physics.PhysicsStep(Engine::PhysicsStep);
        ++step;
    }
    int awake = 0;
    for (Rigidbody* body : level.bodies)
        awake += body->IsSleeping() ? 0 : 1;
    state.counters["awake"] = awake;
}
BENCHMARK(BM_PhysicsStep20BodiesOn2000NestedStatics)->Unit(benchmark::kMicrosecond);

void BM_100RaycastsAnd100SphereOverlaps(benchmark::State& state) {
    Arena arena;
    std::vector<Collider*> found;
    // Room set aside before timing, so that gathering up to 256 colliders need not grow the vector
    // inside the loop.
    found.reserve(256);
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            const float x = (i % 10) * 3.7f - 17.0f;
            const float z = (i / 10) * 3.7f - 17.0f;
            RaycastHit hit;
            // A slightly slanted ray: falling 10 units it moves 1 in x and 0.5 in z, so even the
            // outermost ones reach y = 0 within the floor.
            hits += Physics::Raycast({x, 10.0f, z}, {0.1f, -1.0f, 0.05f}, hit) ? 1 : 0;
            hits += Physics::OverlapSphere({x, 0.5f, z}, 2.0f, found);
        }
    }
    // Uses the total, so the compiler cannot discard the queries' results.
    benchmark::DoNotOptimize(hits);
    // 100 rays and 100 overlaps per iteration, which makes the reported rate one of single
    // queries.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 200);
}
BENCHMARK(BM_100RaycastsAnd100SphereOverlaps)->Unit(benchmark::kMicrosecond);

}  // namespace
