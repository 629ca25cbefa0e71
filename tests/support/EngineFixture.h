#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameRegistry.h"
#include "tests/support/Systems.h"

namespace testing_support {

/// Frames of a fixed time and objects looked up by path, for every fixture that owns an engine: the
/// EngineFixture below, and the fixtures of whole scenes that make their systems themselves.
class EngineSteps {
public:
    EngineSteps() = default;
    EngineSteps(const EngineSteps&) = delete;
    EngineSteps& operator=(const EngineSteps&) = delete;
    virtual ~EngineSteps() = default;

protected:
    /// The engine that the steps run.
    virtual engine::Engine& SteppedEngine() = 0;

    /// Game seconds of every frame the steps run; a fixture may change it before it steps.
    float frameTime = 1.0f / 60.0f;

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            SteppedEngine().Frame(frameTime);
    }
    /// Steps whole frames until `seconds` of game time have passed.
    void Simulate(float seconds) { Frames(static_cast<int>(seconds / frameTime + 0.5f)); }
    /// Steps frames until the game clock has reached `seconds`.
    void RunUntil(double seconds) {
        while (engine::Time::GameClock() + 1e-6 < seconds)
            SteppedEngine().Frame(frameTime);
    }
    /// The object at `path` ("Parent/Child", active or not) in the active scene; throws when there is none.
    engine::SceneObject& Object(const std::string& path) {
        engine::Scene& scene = SteppedEngine().ActiveScene();
        engine::SceneObject* found = scene.FindPath(path);
        if (found == nullptr)
            throw std::runtime_error("the scene '" + scene.Name() + "' has no object '" + path + "'");
        return *found;
    }
};

/// Owns an engine with an empty scene, made by the engine context as the game makes it, and steps it
/// with a fixed frame time. By default no system takes part; a fixture that needs some asks for them.
class EngineFixture : public ::testing::Test, public EngineSteps {
protected:
    EngineFixture() : EngineFixture(Only({})) {}
    explicit EngineFixture(const engine::EngineContext::Options& options) : context(options) {}

    /// Before the engine is made, so that its context starts the game's shared state afresh also in
    /// tests that do not register the game's types.
    bool freshGame_ = (engine::EngineContext::AddFreshStart(&game::ResetGameState), true);
    engine::EngineContext context;
    engine::Engine& engine = context.GetEngine();
    engine::Engine& SteppedEngine() override { return engine; }

    /// Unloads the scene while the test's members (journals the components write into) still live.
    void TearDown() override { engine.ReplaceScene(std::make_unique<engine::Scene>("Empty")); }

    engine::Scene& scene() { return engine.ActiveScene(); }
    engine::SceneObject& Make(const std::string& name) { return scene().CreateObject(name); }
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
