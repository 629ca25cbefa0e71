#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ResourceStore.h"
#include "game/GameRegistry.h"
#include "game/gpu/ComputeShaderUtility/ComputeHelper.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

/// The arena scene as the game loads it, headless on Mesa, drawn small, with Bullet and scripted keys.
class ArenaGpuFixture : public ::testing::Test, public EngineSteps {
protected:
    static constexpr float FrameTime = 1.0f / 60.0f;

    void SetUp() override {
        engine::RegisterEngineTypes();
        game::RegisterGameTypes();
        game::ResetGameState();
        engine::Random::InitState(2024);
        engine::ResourceStore::SetRoot(std::filesystem::path(FUSE_SOURCE_DIR) / "assets");
        graphics = engine::GraphicsContext::CreateHeadless(180, 320);
        renderer = std::make_unique<engine::RenderSystem>(*graphics);
        physics = std::make_unique<engine::PhysicsSystem>(engine);
        engine.AddSystem(input);
        engine.AddSystem(*renderer);
        scenes =
            std::make_unique<engine::SceneManager>(engine, std::filesystem::path(FUSE_SOURCE_DIR) / "assets");
        scenes->LoadNow(scenes->ResolveScene("arena"));
    }

    void TearDown() override {
        engine.ReplaceScene(std::make_unique<engine::Scene>("Closed"));
        engine.RemoveSystem(*renderer);
        engine.RemoveSystem(input);
        physics.reset();
        engine::Physics::ResetLayerCollisions();
        game::ComputeShaderUtility::ComputeHelper::ReleaseShaders();
    }

    engine::Engine& SteppedEngine() override { return engine; }
    void Key(engine::KeyCode key, bool down) {
        input.Queue(down ? engine::InputEvent::KeyDown(key) : engine::InputEvent::KeyUp(key));
    }

    engine::Engine engine;
    engine::InputSystem input;
    std::unique_ptr<engine::GraphicsContext> graphics;
    std::unique_ptr<engine::RenderSystem> renderer;
    std::unique_ptr<engine::PhysicsSystem> physics;
    std::unique_ptr<engine::SceneManager> scenes;
};

}  // namespace testing_support
