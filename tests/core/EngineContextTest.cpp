/*
 * Builds an EngineContext without graphics and checks which systems it makes and how long they
 * last. One test places a component in the active scene whose destroy step records whether each
 * system's Current() is still set, then lets the context go out of scope. The other switches
 * systems off through the options and compares the context's accessors with the Current()
 * pointers.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"

using namespace engine;

namespace {

/// Notes which systems its destroy step can still reach.
struct Witness : Component {
    // Points at a vector the test owns. It must outlive the context, because OnDestroy writes to
    // it while the context is being torn down.
    std::vector<std::string>* seen = nullptr;

protected:
    void OnDestroy() override {
        seen->push_back(std::string("input ") + (InputSystem::Current() != nullptr ? "yes" : "no"));
        seen->push_back(std::string("animations ") + (AnimationSystem::Current() != nullptr ? "yes" : "no"));
        seen->push_back(std::string("physics ") + (PhysicsSystem::Current() != nullptr ? "yes" : "no"));
    }
};

TEST(EngineContext, TheSceneUnloadsWhileEverySystemStillExists) {
    std::vector<std::string> seen;
    {
        EngineContext::Options options;
        options.graphics = EngineContext::Graphics::None;
        EngineContext context(options);
        ASSERT_NE(context.Input(), nullptr);
        ASSERT_NE(context.Animations(), nullptr);
        ASSERT_NE(context.Physics(), nullptr);
        EXPECT_EQ(context.Renderer(), nullptr);
        EXPECT_EQ(context.Scenes(), nullptr);
        context.GetEngine().ActiveScene().CreateObject("Witness").AddComponent<Witness>().seen = &seen;
        context.Frame(1.0f / 60);
    }
    // Exactly three entries also show that the destroy step ran once; a second run would have
    // added three more.
    EXPECT_EQ(seen, (std::vector<std::string>{"input yes", "animations yes", "physics yes"}));
    EXPECT_EQ(InputSystem::Current(), nullptr);
    EXPECT_EQ(AnimationSystem::Current(), nullptr);
    EXPECT_EQ(PhysicsSystem::Current(), nullptr);
}

TEST(EngineContext, OnlyTheSystemsAskedForAreMade) {
    EngineContext::Options options;
    options.graphics = EngineContext::Graphics::None;
    options.input = false;
    options.physics = false;
    EngineContext context(options);
    EXPECT_EQ(context.Input(), nullptr);
    EXPECT_EQ(InputSystem::Current(), nullptr);
    EXPECT_EQ(context.Physics(), nullptr);
    ASSERT_NE(context.Animations(), nullptr);
    EXPECT_EQ(AnimationSystem::Current(), context.Animations());
    EXPECT_THROW(EngineContext{options}, std::logic_error) << "one engine at a time";
}

}  // namespace
