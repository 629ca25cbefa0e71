#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameRegistry.h"

namespace testing_support {

/// Owns an engine with an empty scene, made by the engine context as the game makes it, and steps it
/// with a fixed frame time. By default no system takes part; a fixture that needs some asks for them.
class EngineFixture : public ::testing::Test {
protected:
    static engine::EngineContext::Options NoSystems() {
        engine::EngineContext::Options options;
        options.graphics = engine::EngineContext::Graphics::None;
        options.input = false;
        options.animations = false;
        options.physics = false;
        return options;
    }

    EngineFixture() : EngineFixture(NoSystems()) {}
    explicit EngineFixture(const engine::EngineContext::Options& options) : context(options) {}

    /// Set before the engine is made: every test starts from the game's initial shared state, as a
    /// fresh process would.
    bool gameStateReset_ = (game::ResetGameState(), true);
    engine::EngineContext context;
    engine::Engine& engine = context.GetEngine();
    float frameTime = 1.0f / 60.0f;

    /// Unloads the scene while the test's members (journals the components write into) still live.
    void TearDown() override { engine.ReplaceScene(std::make_unique<engine::Scene>("Empty")); }

    engine::Scene& scene() { return engine.ActiveScene(); }
    engine::SceneObject& Make(const std::string& name) { return scene().CreateObject(name); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine.Frame(frameTime);
    }
    /// Steps whole frames until `seconds` of game time have passed.
    void Simulate(float seconds) { Frames(static_cast<int>(seconds / frameTime + 0.5f)); }
};

/// Writes every step it receives into a shared journal, as "name:Step".
/// Copies of a recorder write into the journal named by `sharedJournal` (a pointer is no inspector field).
class Recorder : public engine::Component {
public:
    static inline std::vector<std::string>* sharedJournal = nullptr;
    std::vector<std::string>* journal = nullptr;
    std::string label = "recorder";

    /// A template, so that only the tests that register the recorder need the field tables.
    template <class Builder>
    static void Describe(Builder& type) {
        type.Field("label", &Recorder::label);
    }

    void Note(const char* step) {
        std::vector<std::string>* target = journal != nullptr ? journal : sharedJournal;
        if (target != nullptr)
            target->push_back(label + ":" + step);
    }

protected:
    void Awake() override { Note("Awake"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void PhysicsStep() override { Note("PhysicsStep"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

/// Writes the frame loop's system hooks into the same kind of journal.
class RecordingSystem : public engine::EngineSystem {
public:
    explicit RecordingSystem(std::vector<std::string>& journal) : journal_(journal) {}
    void BeginFrame() override { journal_.push_back("system:BeginFrame"); }
    void PhysicsStep(float) override { journal_.push_back("system:PhysicsStep"); }
    void Animate() override { journal_.push_back("system:Animate"); }
    void Render() override { journal_.push_back("system:Render"); }
    void EndFrame() override { journal_.push_back("system:EndFrame"); }

private:
    std::vector<std::string>& journal_;
};

}  // namespace testing_support
