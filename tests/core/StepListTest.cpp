/*
 * The tests check that the engine calls a component's steps only for the steps its type overrides,
 * and that the lists behind this stay right while components change. StepsOverriddenBy works out a
 * mask from the type, and adding a component enters it in the matching per-step lists, whose
 * lengths and call order are then checked through StepListLength and a journal. Small Journaled
 * types cover the ways an override can be declared. Director changes other components in the
 * middle of a walk, and the last test registers a type after instances of it exist.
 */
#include <string>
#include <vector>

#include "engine/core/ComponentStep.h"
#include "engine/core/Instantiate.h"
#include "engine/core/StepsOverriddenBy.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;
using testing_support::Recorder;

namespace {

class StepListTest : public EngineFixture {
protected:
    std::vector<std::string> journal;

    Recorder& AddRecorder(SceneObject& object, const std::string& label) {
        auto& recorder = object.AddComponent<Recorder>();
        recorder.journal = &journal;
        recorder.label = label;
        return recorder;
    }
    /// The journal of the steps that are not physics steps (their count depends on the frame time).
    std::vector<std::string> Steps() {
        std::vector<std::string> steps = journal;
        std::erase_if(steps, [](const std::string& s) { return s.ends_with(":PhysicsStep"); });
        journal.clear();
        return steps;
    }
};

// Labels entries with the type's name, as in "UpdateOnly:Update". The journal is assigned after
// AddComponent returns, so steps that run inside it, such as OnEnable on an active object, meet a
// null pointer and leave no entry.
struct Journaled : Component {
    std::vector<std::string>* journal = nullptr;
    void Note(const char* step) {
        if (journal != nullptr)
            journal->push_back(std::string(Type().Name()) + ":" + step);
    }
};
struct UpdateOnly : Journaled {
protected:
    void Update() override { Note("Update"); }
};
struct LateOnly : Journaled {
protected:
    void LateUpdate() override { Note("LateUpdate"); }
};
struct PhysicsOnly : Journaled {
protected:
    void PhysicsStep() override { Note("PhysicsStep"); }
};
struct StartOnly : Journaled {
protected:
    void Start() override { Note("Start"); }
};
// Declares only LateUpdate and inherits the Update override, so its mask must include a step that
// its own body does not mention.
struct UpdateAndLate : UpdateOnly {
protected:
    void LateUpdate() override { Note("LateUpdate"); }
};
// OnEnable is called when the state changes, not from a list walked each frame, so overriding it
// sets no bit in the mask.
struct NoSteps : Journaled {
protected:
    void OnEnable() override { Note("OnEnable"); }
};
// The override is protected and the class is final, so it can be neither named from outside nor
// reached by deriving. StepsOverriddenBy must detect it all the same.
class SealedLate final : public Journaled {
protected:
    void LateUpdate() override { Note("LateUpdate"); }
};
// The final counterpart with a public override. It is used just for the mask check and never added
// to an object.
struct SealedPublic final : Journaled {
    void PhysicsStep() override { Note("PhysicsStep"); }
};
// Has a bit in the mask but no list in the frame loop, which separates the two notions: the mask
// says what is overridden, the lists say what is walked.
struct ImageOnly : Journaled {
protected:
    void OnRenderImage(RenderTexture&, RenderTexture&) override { Note("OnRenderImage"); }
};
// Combines an inherited override with one of its own in a final type, so both bits have to be
// found at once.
struct LateAndImage final : LateOnly {
    void OnRenderImage(RenderTexture&, RenderTexture&) override { Note("OnRenderImage"); }
};

TEST_F(StepListTest, EachTypeJoinsTheListsOfTheStepsItOverrides) {
    EXPECT_EQ(StepsOverriddenBy<UpdateOnly>(), StepUpdate);
    EXPECT_EQ(StepsOverriddenBy<LateOnly>(), StepLateUpdate);
    EXPECT_EQ(StepsOverriddenBy<PhysicsOnly>(), StepPhysics);
    EXPECT_EQ(StepsOverriddenBy<StartOnly>(), StepStart);
    EXPECT_EQ(StepsOverriddenBy<UpdateAndLate>(), StepUpdate | StepLateUpdate);
    EXPECT_EQ(StepsOverriddenBy<NoSteps>(), 0);
    EXPECT_EQ(StepsOverriddenBy<SealedLate>(), StepLateUpdate);
    EXPECT_EQ(StepsOverriddenBy<SealedPublic>(), StepPhysics);
    // Recorder overrides the whole set, so it checks that no bit of AllComponentSteps is missed.
    EXPECT_EQ(StepsOverriddenBy<Recorder>(), AllComponentSteps);
    EXPECT_EQ(StepsOverriddenBy<ImageOnly>(), StepImage);
    EXPECT_EQ(StepsOverriddenBy<LateAndImage>(), StepLateUpdate | StepImage);

    SceneObject& object = Make("Object");
    object.AddComponent<UpdateOnly>().journal = &journal;
    object.AddComponent<LateOnly>().journal = &journal;
    object.AddComponent<PhysicsOnly>().journal = &journal;
    object.AddComponent<StartOnly>().journal = &journal;
    object.AddComponent<UpdateAndLate>().journal = &journal;
    object.AddComponent<NoSteps>().journal = &journal;
    object.AddComponent<SealedLate>().journal = &journal;
    object.AddComponent<ImageOnly>().journal = &journal;  // joins no step list
    // UpdateOnly and UpdateAndLate make 2. LateOnly, UpdateAndLate and SealedLate make 3 for the
    // late list, and PhysicsOnly alone makes 1.
    EXPECT_EQ(engine.StepListLength(Engine::Step::Update), 2u);
    EXPECT_EQ(engine.StepListLength(Engine::Step::LateUpdate), 3u);
    EXPECT_EQ(engine.StepListLength(Engine::Step::PhysicsStep), 1u);

    journal.clear();
    engine.Frame(Engine::PhysicsStep);  // one physics step, before anything has started
    engine.Frame(Engine::PhysicsStep);
    // Each frame gives six entries. PhysicsOnly is silent in the first because physics comes
    // before the starts, and StartOnly is silent in the second because Start runs once. Within a
    // step, components follow the order in which they were added.
    std::vector<std::string> expected = {
        "StartOnly:Start",         "UpdateOnly:Update",        "UpdateAndLate:Update",
        "LateOnly:LateUpdate",     "UpdateAndLate:LateUpdate", "SealedLate:LateUpdate",
        "PhysicsOnly:PhysicsStep", "UpdateOnly:Update",        "UpdateAndLate:Update",
        "LateOnly:LateUpdate",     "UpdateAndLate:LateUpdate", "SealedLate:LateUpdate"};
    EXPECT_EQ(journal, expected);
}

/// In the frame it is armed, changes the other components before their turn in the frame step.
struct Director : Component {
    bool armed = false;
    Ref<Component> enable, disable, flicker;
    Ref<SceneObject> moveAway, moveIn, destroyLater, destroyNow;
    Ref<SceneObject> shelf, stage;

protected:
    void Update() override {
        if (!armed)
            return;
        // Disarms before acting, so the changes happen in a single frame and the following one
        // shows their lasting effect.
        armed = false;
        enable->SetEnabled(true);
        disable->SetEnabled(false);
        // Off and on again within one step must leave the component with exactly one Update this
        // frame, neither skipped nor called twice.
        flicker->SetEnabled(false);
        flicker->SetEnabled(true);
        // The shelf is inactive, so moving there disables the recorder. The next line does the
        // opposite: the stage is active, so the arriving recorder wakes and is enabled for the
        // first time.
        moveAway->GetTransform().SetParent(&shelf->GetTransform());
        moveIn->GetTransform().SetParent(&stage->GetTransform());
        // This one is only marked and still gets its Update and LateUpdate in this frame, while
        // the object on the next line is gone before its turn.
        Destroy(*destroyLater);
        DestroyImmediate(*destroyNow);
    }
};

TEST_F(StepListTest, ComponentsChangedWithinAFrameAreSteppedExactlyWhenLiveAndEnabled) {
    Director& director = Make("Director").AddComponent<Director>();
    SceneObject& stage = Make("Stage");
    SceneObject& shelf = Make("Shelf");
    shelf.SetActive(false);
    director.stage = &stage;
    director.shelf = &shelf;
    auto onStage = [&](const char* name) -> SceneObject& {
        return scene().CreateObject(name, &stage.GetTransform());
    };
    Recorder& enable = AddRecorder(onStage("Enable"), "enable");
    director.enable = &enable;
    director.disable = &AddRecorder(onStage("Disable"), "disable");
    director.flicker = &AddRecorder(onStage("Flicker"), "flicker");
    SceneObject& moveAway = onStage("MoveAway");
    AddRecorder(moveAway, "moveAway");
    director.moveAway = &moveAway;
    SceneObject& destroyLater = onStage("DestroyLater");
    AddRecorder(destroyLater, "destroyLater");
    director.destroyLater = &destroyLater;
    SceneObject& destroyNow = onStage("DestroyNow");
    AddRecorder(destroyNow, "destroyNow");
    director.destroyNow = &destroyNow;
    SceneObject& moveIn = scene().CreateObject("MoveIn", &shelf.GetTransform());
    AddRecorder(moveIn, "moveIn");  // under an inactive parent: not awake
    director.moveIn = &moveIn;
    // Starts the recorders on the stage, so that the armed frame below shows no Start entries from
    // them.
    Frames(1);
    enable.SetEnabled(false);
    // The result is dropped on purpose: it empties the journal of the first frame's steps and of
    // the OnDisable just caused.
    Steps();

    director.armed = true;
    Frames(1);
    std::vector<std::string> changed = {
        // Inside the director's frame step, at once.
        "enable:OnEnable", "disable:OnDisable", "flicker:OnDisable", "flicker:OnEnable", "moveAway:OnDisable",
        "moveIn:Awake", "moveIn:OnEnable", "destroyNow:OnDisable", "destroyNow:OnDestroy",
        // The rest of the walk: enabled and live ones only; the one made awake waits for its start.
        "enable:Update", "flicker:Update", "destroyLater:Update", "enable:LateUpdate", "flicker:LateUpdate",
        "destroyLater:LateUpdate",
        // End of the frame.
        "destroyLater:OnDisable", "destroyLater:OnDestroy"};
    EXPECT_EQ(Steps(), changed);

    Frames(1);
    // The moved-in recorder was woken in the middle of the previous frame, so its Start comes now,
    // ahead of the Updates. It was added last and is therefore last in both walks.
    std::vector<std::string> next = {"moveIn:Start",     "enable:Update",     "flicker:Update",
                                     "moveIn:Update",    "enable:LateUpdate", "flicker:LateUpdate",
                                     "moveIn:LateUpdate"};
    EXPECT_EQ(Steps(), next);
    // The director, and the recorders still alive, disabled or not.
    EXPECT_EQ(engine.StepListLength(Engine::Step::Update), 6u);
}

struct RegisteredLater : Journaled {
protected:
    void Update() override { Note("Update"); }
};

TEST_F(StepListTest, ATypeRegisteredWhileTheGameRunsKeepsItsLists) {
    SceneObject& first = Make("First");
    first.AddComponent<RegisteredLater>().journal = &journal;
    const TypeInfo* seen = TypeRegistry::Find(typeid(RegisteredLater));
    // Adding a component is enough to create the type's information, with its step mask, before it
    // is registered under a name.
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(seen->IsRegistered());
    EXPECT_EQ(seen->Steps(), StepUpdate);
    Frames(2);

    const TypeInfo& registered = TypeRegistry::Register<RegisteredLater>("RegisteredLater");
    // Registration must complete the existing record rather than make a second one, so the
    // component added earlier and those made later share one type and one set of lists.
    EXPECT_EQ(&registered, seen);
    EXPECT_EQ(registered.Steps(), StepUpdate);
    // Made by name, as a scene file or a copy makes it.
    auto& second = static_cast<RegisteredLater&>(Make("Second").AddComponent(registered));
    second.journal = &journal;
    // Copying works only now that the type is registered. The journal pointer is not a described
    // field, so the copy is given its own.
    Instantiate(first).GetComponent<RegisteredLater>()->journal = &journal;
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"RegisteredLater:Update", "RegisteredLater:Update",
                                                 "RegisteredLater:Update"}));
    // One instance was added before registration, one through the type information and one by
    // copying, and all three stand in the same Update list.
    EXPECT_EQ(engine.StepListLength(Engine::Step::Update), 3u);
    EXPECT_EQ(engine.StepListLength(Engine::Step::LateUpdate), 0u);
    EXPECT_EQ(engine.StepListLength(Engine::Step::PhysicsStep), 0u);
}

}  // namespace
