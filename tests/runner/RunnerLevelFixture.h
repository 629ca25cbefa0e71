#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "engine/EngineTypes.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/GraphicsContext.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/AnalyticsCapture.h"
#include "engine/services/ResourceStore.h"
#include "engine/services/SavedSettings.h"
#include "engine/services/SettingsStore.h"
#include "game/GameRegistry.h"
#include "game/runner/character/Player.h"
#include "game/runner/level/DataManager.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

/// The runner level as the game loads it (build index 1, from the repository's assets), with every
/// system of the game (the UI too), headless, with saved settings in a fresh folder, analytics
/// captured, and input from scripts. GL resources are made in a headless context, but no frame is
/// drawn, so that seconds of play stay cheap.
class RunnerLevelFixture : public ::testing::Test, public EngineSteps {
protected:
    static constexpr float FrameTime = 1.0f / 60.0f;

    std::filesystem::path saveFolder;
    engine::LogCapture log;
    engine::AnalyticsCapture analytics;
    bool prepared = Prepare(saveFolder);         // the process-wide state, before the engine is made
    engine::SettingsStore settings{saveFolder};  // handed to the context, which it outlives
    engine::EngineContext context{LevelSystems(settings)};
    engine::Engine& engine = context.GetEngine();
    engine::Engine& SteppedEngine() override { return engine; }
    engine::InputSystem& input = *context.Input();
    engine::AnimationSystem& animations = *context.Animations();
    engine::PhysicsSystem& physics = *context.Physics();
    engine::SceneManager& scenes = *context.Scenes();

    static bool Prepare(std::filesystem::path& saveFolder) {
        engine::RegisterEngineTypes();  // registering again changes nothing
        game::RegisterGameTypes();
        engine::Random::InitState(1234);

        saveFolder =
            std::filesystem::path(::testing::TempDir()) /
            ("runner-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(saveFolder);
        std::filesystem::create_directories(saveFolder);
        engine::ResourceStore::SetRoot(std::filesystem::path(FUSE_SOURCE_DIR) / "assets");
        return true;
    }
    static engine::EngineContext::Options LevelSystems(engine::SettingsStore& settings) {
        engine::EngineContext::Options options;
        options.settings = &settings;
        options.graphics = engine::EngineContext::Graphics::Headless;
        options.draw = false;
        options.assets = std::filesystem::path(FUSE_SOURCE_DIR) / "assets";
        return options;
    }

    void TearDown() override { engine.ReplaceScene(std::make_unique<engine::Scene>("Closed")); }

    void LoadLevel() { scenes.LoadNow(1); }
    void Play(const std::string& script) { input.Play(engine::InputScript::Parse(script, "test.input")); }
    /// The level object that the level controller showed.
    engine::SceneObject& ActiveLevel() {
        for (int i = 1; i <= 5; ++i) {
            engine::SceneObject& level = Object("Levels/Level " + std::to_string(i));
            if (level.ActiveSelf())
                return level;
        }
        throw std::runtime_error("no level object is active");
    }
    /// Takes the pickups, gems and hazards of the shown level (after the first frame) off the track, for
    /// tests of the plain run.
    void EmptyTrack() {
        engine::Transform& level = ActiveLevel().GetTransform();
        for (size_t i = 0; i < level.ChildCount(); ++i) {
            if (level.Child(i).Owner().Name() != "Decor")
                level.Child(i).Owner().SetActive(false);
        }
    }
    game::Player& Runner() {
        return engine::Required(Object("Player").GetComponent<game::Player>(), "Player");
    }
    /// Steps frames until the game clock has reached `seconds`, giving the fuse a pickup's worth of
    /// points every second so that a test of the plain run is not cut short by it.
    void RunFedUntil(double seconds) {
        while (engine::Time::GameClock() + 1e-6 < seconds) {
            if (engine::Time::GameClock() >= nextFeed_) {
                Runner().AddPointCount();
                nextFeed_ = engine::Time::GameClock() + 1.0;
            }
            engine.Frame(FrameTime);
        }
    }
    double nextFeed_ = 0.0;
};

}  // namespace testing_support
