/*
 * Runs a cape with listed colliders in a bare engine and requires that frames after a warm-up make
 * no heap allocation. The count is read before and after the measured frames, so nothing else that
 * allocates may be placed between the two readings.
 */
#include "engine/EngineContext.h"
#include "engine/cloth/Cloth.h"

#include <gtest/gtest.h>

#include "engine/core/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

TEST(ClothAllocation, ASteadyClothFrameAllocatesNothing) {
    EngineContext context{EngineContext::Options::NoSystems()};
    Engine& engine = context.GetEngine();
    SceneObject& ball = engine.ActiveScene().CreateObject("Ball");
    ball.GetTransform().SetPosition({0.0f, 2.5f, 0.1f});
    SphereCollider& sphere = ball.AddComponent<SphereCollider>();
    SceneObject& cape = engine.ActiveScene().CreateObject("Cape");
    cape.GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
    Cloth& cloth = cape.AddComponent<Cloth>();
    cloth.SetSphereColliders({ClothSphereColliderPair(&sphere), ClothSphereColliderPair(&sphere, &sphere)});
    cloth.randomAcceleration = {1.0f, 0.5f, 1.0f};
    // One second of warm-up lets buffers that are filled on first use reach their size before
    // counting starts.
    for (int frame = 0; frame < 60; ++frame)
        engine.Frame(1.0f / 60.0f);

    const long before = static_cast<long>(engine::AllocationCounter::Count());
    for (int frame = 0; frame < 120; ++frame) {
        // Moving the cape keeps the pinned row changing, so the measured frames are not those of a
        // cloth at rest.
        cape.GetTransform().SetPosition({0.01f * frame, 3.0f, 0.0f});
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(static_cast<long>(engine::AllocationCounter::Count()) - before, 0);
}

}  // namespace
}  // namespace engine
