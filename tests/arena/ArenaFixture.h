/*
 * Builds a bare engine with input and physics, and gives tests helpers that place objects in the
 * active scene and queue input events. The members come up first, then the constructor registers
 * the types and seeds the random sequence, so a test body starts with everything ready. Stepping
 * goes through SteppedEngine, which hands this engine to the shared step helpers.
 */
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/GameRegistry.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Systems.h"

namespace testing_support {

/// An empty arena: an engine with input and Bullet physics, frames of 1/60 s, a seeded random sequence.
class ArenaFixture : public ::testing::Test, public EngineSteps {
protected:
    // Must stay the first member: the references below are bound from it, and members are
    // initialised in declaration order. Input and physics are dereferenced unchecked, so both
    // options have to stay on.
    engine::EngineContext context{Only({.input = true, .physics = true})};
    engine::Engine& engine = context.GetEngine();
    engine::InputSystem& input = *context.Input();
    engine::PhysicsSystem& physics = *context.Physics();
    engine::Engine& SteppedEngine() override { return engine; }

    ArenaFixture() {
        engine::RegisterEngineTypes();
        game::RegisterGameTypes();
        engine::Random::InitState(99);
    }

    // Swaps in an empty scene while the context is still alive, since members are destroyed after
    // TearDown.
    void TearDown() override { engine.ReplaceScene(std::make_unique<engine::Scene>("Closed")); }

    engine::SceneObject& Make(const std::string& name, glm::vec3 position = glm::vec3(0.0f),
                              engine::Transform* parent = nullptr) {
        engine::SceneObject& object = engine.ActiveScene().CreateObject(name, parent);
        object.GetTransform().SetPosition(position);
        return object;
    }
    /// A static floor whose top is at y = 0.
    void Floor() {
        // A box 1 high centred at y = -0.5 spans -1 to 0, and 60 wide reaches 30 from the origin
        // each way.
        Make("Floor", {0.0f, -0.5f, 0.0f}).AddComponent<engine::BoxCollider>().size = {60.0f, 1.0f, 60.0f};
    }
    // Both axes are queued on every call, so Axes(1, 0) also queues a zero for the vertical.
    void Axes(float horizontal, float vertical) {
        input.Queue(engine::InputEvent::ScriptedAxis(engine::InputAxis::Horizontal, horizontal));
        input.Queue(engine::InputEvent::ScriptedAxis(engine::InputAxis::Vertical, vertical));
    }
    void Key(engine::KeyCode key, bool down) {
        input.Queue(down ? engine::InputEvent::KeyDown(key) : engine::InputEvent::KeyUp(key));
    }
};

}  // namespace testing_support
