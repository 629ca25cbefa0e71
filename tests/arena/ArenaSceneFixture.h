#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ResourceStore.h"
#include "engine/ui/UiSystem.h"
#include "game/GameRegistry.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

/// The arena as the game loads it (build index 2, from the repository's assets), headless on Mesa with
/// the renderer, the UI and Bullet, input from scripts.
class ArenaSceneFixture : public ::testing::Test, public EngineSteps {
protected:
    static constexpr float FrameTime = 1.0f / 60.0f;

    void SetUp() override {
        using namespace engine;
        RegisterEngineTypes();
        game::RegisterGameTypes();
        Random::InitState(seed);
        ResourceStore::SetRoot(std::filesystem::path(FUSE_SOURCE_DIR) / "assets");
        EngineContext::Options options;
        options.width = screenSize.x;
        options.height = screenSize.y;
        options.animations = false;
        options.assets = std::filesystem::path(FUSE_SOURCE_DIR) / "assets";
        context = std::make_unique<EngineContext>(options);
        engine = &context->GetEngine();
        input = context->Input();
        graphics = context->Gpu();
        renderer = context->Renderer();
        ui = context->Ui();
        physics = context->Physics();
        scenes = context->Scenes();
        scenes->LoadNow(scenes->ResolveScene("arena"));
    }

    void TearDown() override {
        using namespace engine;
        context.reset();
        if (expectQuietLog) {
            EXPECT_TRUE(log.Lines().empty()) << "first line: " << log.Lines().front();
        }
    }

    void Play(const std::string& script) { input->Play(engine::InputScript::Parse(script, "arena.input")); }
    engine::Engine& SteppedEngine() override { return *engine; }

    /// Set before SetUp by a fixture that needs them otherwise.
    glm::ivec2 screenSize{360, 640};
    uint32_t seed = 4321;
    /// Nothing may be logged while the test plays, unless the test reads the log itself.
    bool expectQuietLog = true;
    engine::LogCapture log;
    std::unique_ptr<engine::EngineContext> context;
    // The context's, made in SetUp.
    engine::Engine* engine = nullptr;
    engine::InputSystem* input = nullptr;
    engine::GraphicsContext* graphics = nullptr;
    engine::RenderSystem* renderer = nullptr;
    engine::UiSystem* ui = nullptr;
    engine::PhysicsSystem* physics = nullptr;
    engine::SceneManager* scenes = nullptr;
};

}  // namespace testing_support
