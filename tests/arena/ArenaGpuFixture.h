/*
 * Loads the real arena scene into a small headless context and hands tests the raw pointers they
 * need to queue keys, step frames and read pixels. SetUp registers types, seeds the random
 * sequence and sets the asset root before it makes the context, and loads the scene last, once
 * those are in place. TearDown goes the other way: scene, shaders, then the context that owns
 * everything the pointers refer to.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineContext.h"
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
        // Seeded before the scene loads, so that random draws made during loading repeat from run
        // to run as well.
        engine::Random::InitState(2024);
        engine::ResourceStore::SetRoot(std::filesystem::path(FUSE_SOURCE_DIR) / "assets");
        engine::EngineContext::Options options;
        // ArenaImageTest hands the same 180 x 320 to its reference comparison, so the sizes must
        // change together.
        options.width = 180;
        options.height = 320;
        options.ui = false;
        options.animations = false;
        options.assets = std::filesystem::path(FUSE_SOURCE_DIR) / "assets";
        context = std::make_unique<engine::EngineContext>(options);
        engine = &context->GetEngine();
        input = context->Input();
        graphics = context->Gpu();
        renderer = context->Renderer();
        physics = context->Physics();
        scenes = context->Scenes();
        scenes->LoadNow(scenes->ResolveScene("arena"));
    }

    void TearDown() override {
        // The shaders go while their GL context still exists.
        engine->ReplaceScene(std::make_unique<engine::Scene>("Closed"));
        game::ComputeShaderUtility::ComputeHelper::ReleaseShaders();
        context.reset();
    }

    engine::Engine& SteppedEngine() override { return *engine; }
    // Valid only between SetUp and TearDown, because input is null before and refers to a
    // destroyed context after.
    void Key(engine::KeyCode key, bool down) {
        input->Queue(down ? engine::InputEvent::KeyDown(key) : engine::InputEvent::KeyUp(key));
    }

    // Owns what the pointers below refer to. Resetting it does not null them, so nothing may use
    // them once TearDown has run.
    std::unique_ptr<engine::EngineContext> context;
    // The context's, made in SetUp.
    engine::Engine* engine = nullptr;
    engine::InputSystem* input = nullptr;
    engine::GraphicsContext* graphics = nullptr;
    engine::RenderSystem* renderer = nullptr;
    engine::PhysicsSystem* physics = nullptr;
    engine::SceneManager* scenes = nullptr;
};

}  // namespace testing_support
