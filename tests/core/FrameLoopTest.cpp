/*
 * The tests drive the engine frame by frame and compare what components and systems write to a
 * string journal with the order the frame loop must keep. Recorder components and a
 * RecordingSystem append "label:step" entries, so one vector shows how starts, physics, updates,
 * drawing and destruction interleave. The first two tests build their own engine without systems,
 * while the later ones share CoreFrameTest, whose journal is attached to components as they are
 * added. Copies made by Instantiate report through the static Recorder::sharedJournal instead,
 * which is set just around the frames under test. The rest provoke trouble from inside steps:
 * throwing, destroying neighbours, replacing the scene, copying.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineContext.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;
using testing_support::Recorder;
using testing_support::RecordingSystem;

namespace {

class SequenceRecorder : public Recorder {
protected:
    // The sequence body runs at once up to its first co_await, inside StartSequence. That is why
    // "Sequence" directly follows "Start" in the first frame and comes ahead of that frame's
    // "Update".
    void Start() override {
        Recorder::Start();
        StartSequence(Tick());
    }
    Sequence Tick() {
        // From the second pass on, the loop resumes between Update and Animate, once per frame.
        for (;;) {
            Note("Sequence");
            co_await NextFrame();
        }
    }
};

TEST(FrameOrder, StepsRunInTheDocumentedOrderWithinAndAcrossFrames) {
    std::vector<std::string> journal;  // outlives the engine, whose unload still writes to it
    EngineContext context{EngineContext::Options::NoSystems()};
    Engine& engine = context.GetEngine();
    RecordingSystem system(journal);
    // The system is registered before the object exists, and it is declared after the context, so
    // it is destroyed first. This is why it has to be removed again before the test returns.
    engine.AddSystem(system);
    SceneObject& object = engine.ActiveScene().CreateObject("A");
    auto& recorder = object.AddComponent<SequenceRecorder>();
    recorder.journal = &journal;
    recorder.Note("Created");

    engine.Frame(0.02f);  // exactly one physics step per frame
    engine.Frame(0.02f);

    // The journal holds 19 entries: "Created", then nine for each frame. Frame 1 spends two of its
    // nine on Start and the first Sequence, while frame 2 has a recorder physics step and a
    // resumed sequence instead.
    std::vector<std::string> expected = {
        // Added to a live scene: awake and enable at once.
        "recorder:Created",
        // Frame 1: the component has not started, so it gets no physics step yet.
        "system:BeginFrame", "system:PhysicsStep", "recorder:Start", "recorder:Sequence", "recorder:Update",
        "system:Animate", "recorder:LateUpdate", "system:Render", "system:EndFrame",
        // Frame 2.
        "system:BeginFrame", "recorder:PhysicsStep", "system:PhysicsStep", "recorder:Update",
        "recorder:Sequence", "system:Animate", "recorder:LateUpdate", "system:Render", "system:EndFrame"};
    // Awake and OnEnable ran inside AddComponent, before the journal was attached.
    EXPECT_EQ(journal, expected);
    // The local system dies before the context does, so the engine must let go of it here or its
    // unload would call a destroyed object.
    engine.RemoveSystem(system);
}

struct PhysicsCase {
    float frameTime;
    int frames;
    int expectedSteps;
};

// GoogleTest finds this by argument lookup and prints the parameter with it, so a failed case
// reads "60 frames of 0.0166667 s" instead of raw bytes.
void PrintTo(const PhysicsCase& c, std::ostream* out) {
    *out << c.frames << " frames of " << c.frameTime << " s";
}

class PhysicsStepCount : public ::testing::TestWithParam<PhysicsCase> {};

TEST_P(PhysicsStepCount, FixedStepsFollowGameTimeAndCatchUpIsBounded) {
    std::vector<std::string> journal;
    EngineContext context{EngineContext::Options::NoSystems()};
    Engine& engine = context.GetEngine();
    RecordingSystem system(journal);
    engine.AddSystem(system);
    for (int i = 0; i < GetParam().frames; ++i)
        engine.Frame(GetParam().frameTime);
    // With no components in the scene, the system's own entries are the measure: it notes one
    // "system:PhysicsStep" for each fixed step, even when a single frame runs several.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "system:PhysicsStep"), GetParam().expectedSteps);
    engine.RemoveSystem(system);
}

// The expected counts are game time divided by the 0.02 s step. Sixty frames of 1/60 s and thirty
// of 1/30 s both make one second, hence 50 steps, and 100 frames of 0.02 s make 100. Only the last
// case meets the limit per frame.
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsStepCount,
                         ::testing::Values(PhysicsCase{1.0f / 60, 60, 50}, PhysicsCase{1.0f / 30, 30, 50},
                                           PhysicsCase{0.02f, 100, 100},
                                           // A one-second hitch runs at most 10 steps, not 50.
                                           PhysicsCase{1.0f, 1, Engine::MaxPhysicsStepsPerFrame}));

// Makes one copy of the prototype from inside its own Update, so the copy appears in the middle of
// a frame walk.
class Spawner : public Recorder {
public:
    Ref<SceneObject> prototype;
    Ref<SceneObject> spawned;

protected:
    void Update() override {
        Recorder::Update();
        // An empty reference means no copy exists yet. Without this check each Update would make
        // another one and the second frame's journal would grow.
        if (!spawned)
            spawned = &Instantiate(*prototype);
    }
};

class CoreFrameTest : public EngineFixture {
protected:
    std::vector<std::string> journal;

    // On an active object Awake and OnEnable have already run when the journal is attached, so
    // they leave no entry here. On an object under an inactive parent they are still to come and
    // do get recorded, which several tests below rely on.
    template <class T>
    T& AddRecorder(SceneObject& object, const std::string& label) {
        auto& recorder = object.AddComponent<T>();
        recorder.journal = &journal;
        recorder.label = label;
        return recorder;
    }
};

TEST_F(CoreFrameTest, ACopyMadeDuringAFrameIsAwakeAtOnceAndStartsInTheNextFrame) {
    TypeRegistry::Register<Recorder>("Recorder");
    TypeRegistry::Register<Spawner>("Spawner");
    // Objects in a Templates scene serve as patterns: the prototype's recorder leaves no entries
    // of its own, and copies go to the active scene.
    Scene templates("Templates", -1, Scene::Kind::Templates);
    SceneObject& prototype = templates.CreateObject("Prototype");
    prototype.AddComponent<Recorder>().label = "copy";
    Spawner& spawner = AddRecorder<Spawner>(Make("Spawner"), "spawner");
    spawner.prototype = &prototype;
    journal.clear();
    // The copy wakes inside Instantiate, before a test could set its journal pointer, so its
    // entries need the shared one. The pointer is static and is cleared after the frames, because
    // it would otherwise outlive this fixture's vector.
    Recorder::sharedJournal = &journal;

    Frames(2);
    Recorder::sharedJournal = nullptr;
    // How many physics steps the spawner gets depends on the frame time, which this test does not
    // set, so these entries are dropped before comparing.
    std::erase(journal, "spawner:PhysicsStep");

    // The first row is frame 1: the copy wakes within the spawner's Update but gets no LateUpdate,
    // as it has not started. The second row is frame 2, where its Start comes before the Updates.
    std::vector<std::string> expected = {
        "spawner:Start", "spawner:Update", "copy:Awake",  "copy:OnEnable",      "spawner:LateUpdate",
        "copy:Start",    "spawner:Update", "copy:Update", "spawner:LateUpdate", "copy:LateUpdate"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(spawner.spawned->Name(), "Prototype");
}

TEST_F(CoreFrameTest, DestructionWaitsForTheEndOfTheFrame) {
    struct Destroyer : Recorder {
        Ref<SceneObject> victim;
        bool seenInLate = false;
        void Update() override { Destroy(*victim); }
        // Checks both ways of reaching the victim, by reference and by name, after Update has
        // already asked for its destruction.
        void LateUpdate() override { seenInLate = static_cast<bool>(victim) && SceneObject::Find("Victim"); }
    };
    SceneObject& victim = Make("Victim");
    SceneObject& child = scene().CreateObject("Child", &victim.GetTransform());
    AddRecorder<Recorder>(child, "child");
    auto& destroyer = Make("Destroyer").AddComponent<Destroyer>();
    destroyer.victim = &victim;
    // The child is never destroyed by name, so this reference going empty shows that destroying a
    // parent takes its descendants along.
    Ref<SceneObject> childRef(child);

    Frames(1);

    EXPECT_TRUE(destroyer.seenInLate);
    EXPECT_FALSE(destroyer.victim);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(SceneObject::Find("Victim"), nullptr);
    EXPECT_EQ(journal.back(), "child:OnDestroy");
}

TEST_F(CoreFrameTest, InactiveObjectsGetNoStepsUntilActivated) {
    SceneObject& parent = Make("Parent");
    parent.SetActive(false);
    SceneObject& child = scene().CreateObject("Child", &parent.GetTransform());
    AddRecorder<Recorder>(child, "child");
    Frames(3);
    EXPECT_TRUE(journal.empty());

    parent.SetActive(true);
    Frames(1);
    parent.SetActive(false);
    Frames(1);
    // Activation wakes and enables at once, and Start waits for the next frame. No PhysicsStep
    // appears because physics runs before starts within a frame, and the frame after the
    // deactivation adds nothing after OnDisable.
    EXPECT_EQ(journal, (std::vector<std::string>{"child:Awake", "child:OnEnable", "child:Start",
                                                 "child:Update", "child:LateUpdate", "child:OnDisable"}));
}

TEST_F(CoreFrameTest, AFaultInOneComponentIsLoggedAndTheFrameGoesOn) {
    // The target is never assigned, so each Update faults when it dereferences the empty
    // reference.
    struct Faulty : Component {
        Ref<SceneObject> target;
        void Update() override { target->SetName("never"); }
    };
    Make("Broken").AddComponent<Faulty>();
    AddRecorder<Recorder>(Make("Healthy"), "healthy");
    LogCapture log;

    Frames(2);

    EXPECT_EQ(std::count(journal.begin(), journal.end(), "healthy:Update"), 2);
    // Two frames give two lines: the faulty component stays in the walk and is reported again in
    // each frame, rather than being switched off after its first fault.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].find("Error: in frame step of 'Broken' (Faulty)"), std::string::npos)
        << log.Lines()[0];
}

TEST_F(CoreFrameTest, TimeScaleSlowsGameTimeButNotUnscaledTime) {
    Time::SetTimeScale(0.5f);
    Frames(60);
    // The scale is static state, so it goes back to 1 before the checks and does not carry into a
    // later test.
    Time::SetTimeScale(1.0f);
    // Sixty frames add up to one unscaled second, and half of that reaches the game clock: 1.0 *
    // 0.5 = 0.5. The tolerance absorbs the rounding of sixty additions.
    EXPECT_NEAR(Time::GameClock(), 0.5, 1e-5);
    EXPECT_NEAR(Time::UnscaledTime(), 1.0, 1e-5);
    EXPECT_EQ(Time::FrameCount(), 60u);
}

}  // namespace

namespace {

// Destroys its victim during activation, while the engine is still walking the objects it has to
// wake. The victim must be set before Awake runs, so the component has to be added where nothing
// wakes yet.
class Destroyer : public Component {
public:
    Ref<SceneObject> victim;

protected:
    void Awake() override {
        if (SceneObject* target = victim.Get())
            DestroyImmediate(*target);
    }
};

TEST_F(CoreFrameTest, AnAwakeStepThatDestroysASiblingAtOnceIsSafe) {
    // Both children wake in one activation; the first destroys the second before its turn.
    SceneObject& parent = Make("Parent");
    // Deactivating the parent first keeps both children asleep, so the victim and the journal can
    // be set before the single SetActive(true) wakes them in order.
    parent.SetActive(false);
    SceneObject& first = scene().CreateObject("First", &parent.GetTransform());
    SceneObject& second = scene().CreateObject("Second", &parent.GetTransform());
    first.AddComponent<Destroyer>().victim = &second;
    AddRecorder<Recorder>(second, "second");
    parent.SetActive(true);
    EXPECT_EQ(scene().FindPath("Parent/Second"), nullptr);
    // An empty journal also rules out OnDisable and OnDestroy: a component that never woke gets no
    // farewell steps either.
    EXPECT_TRUE(journal.empty()) << "the destroyed sibling never woke";
}

}  // namespace

namespace {

/// Changes the scene from its destroy step, as an effect spawned on death or a linked object would.
class Mourner : public Component {
public:
    Ref<SceneObject> alsoGoes;
    bool spawn = false;

protected:
    void OnDestroy() override {
        if (spawn)
            SceneObject::Create("Spawned while unloading");
        // The other object may already be gone by the time this runs, in which case Get() gives
        // null and nothing is destroyed twice.
        if (SceneObject* other = alsoGoes.Get())
            DestroyImmediate(*other);
    }
};

TEST_F(CoreFrameTest, AnUnloadWhoseDestroyStepsMakeAndDestroyObjectsIsSafe) {
    Mourner& first = Make("First").AddComponent<Mourner>();
    first.spawn = true;
    SceneObject& victim = Make("Victim");
    AddRecorder<Recorder>(victim, "victim");
    first.alsoGoes = &victim;
    Frames(1);
    journal.clear();
    // Unloading destroys "First", whose OnDestroy adds an object to the dying scene and destroys
    // "Victim" ahead of the unload's own walk.
    engine.ReplaceScene(std::make_unique<Scene>("Next"));
    // Exactly one entry means that the walk did not come back to the victim after the mourner had
    // destroyed it.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "victim:OnDestroy"), 1);
    // The object spawned during the unload must not end up in the new scene.
    EXPECT_TRUE(engine.ActiveScene().Objects().empty());
}

TEST_F(CoreFrameTest, ReplacingTheSceneFromInsideAStepIsRefusedAndLogged) {
    struct Replacer : Component {
        // The scene being replaced owns the component whose Update is on the stack, so going
        // through with it would destroy the caller in the middle of its call.
        void Update() override { Engine::Current().ReplaceScene(std::make_unique<Scene>("Other")); }
    };
    SceneObject& object = Make("Replacer");
    object.AddComponent<Replacer>();
    LogCapture log;
    Frames(1);
    EXPECT_TRUE(log.Contains("use RequestSceneLoad inside one"));
    // Comparing the address, not just the name, shows that the old scene is still the active one.
    EXPECT_EQ(scene().Find("Replacer"), &object);
}

// A system hook that throws (a shader that does not compile while a frame draws) ends that frame
// with its exception; the engine must stand between frames again, in a running and a paused frame.
TEST_F(CoreFrameTest, AThrowingSystemHookLeavesTheNextFrameAndASceneReplacementWorking) {
    struct Faulty : EngineSystem {
        int throwsLeft = 0;
        void Render() override {
            // Counts down before throwing, so one armed throw ends one frame and the next frame
            // draws normally.
            if (throwsLeft > 0) {
                --throwsLeft;
                throw std::runtime_error("the driver refused");
            }
        }
    } faulty;
    engine.AddSystem(faulty);
    AddRecorder<Recorder>(Make("Healthy"), "healthy");
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        RunState::SetPaused(RunState::Reason::Player, paused);
        // A paused frame draws only when a redraw was requested. Without this the paused pass
        // would never reach Render and nothing would throw.
        RunState::RequestRedraw();
        faulty.throwsLeft = 1;
        // Render comes after the component steps, so the running frame that throws has already
        // given "healthy" its Update and counts toward the total below.
        EXPECT_THROW(Frames(1), std::runtime_error);
        EXPECT_NO_THROW(Frames(1));
        RunState::SetPaused(RunState::Reason::Player, false);
    }
    Frames(1);
    engine.RemoveSystem(faulty);
    // Two running frames before the paused ones, one after: the component's steps went on.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "healthy:Update"), 3);
    // Replacement is refused while a step is running, so its success here shows that the thrown
    // exceptions did not leave the engine marked as inside a frame.
    EXPECT_NO_THROW(engine.ReplaceScene(std::make_unique<Scene>("Next")));
}

TEST_F(CoreFrameTest, AnAwakeStepThatDestroysALaterRootOfANewSceneIsSafe) {
    auto next = std::make_unique<Scene>("Next");
    SceneObject& first = next->CreateObject("First");
    SceneObject& second = next->CreateObject("Second");
    // The new scene is not active yet, so adding the component does not wake it. Both roots wake
    // in turn inside ReplaceScene, with the victim and journal already set.
    first.AddComponent<Destroyer>().victim = &second;
    second.AddComponent<Recorder>().journal = &journal;
    engine.ReplaceScene(std::move(next));
    EXPECT_EQ(scene().Find("Second"), nullptr);
    EXPECT_TRUE(journal.empty()) << "the destroyed root never woke";
}

TEST_F(CoreFrameTest, ACopyMadeUnderItsOriginalCopiesTheOriginalOnly) {
    SceneObject& original = Make("Original");
    scene().CreateObject("Child", &original.GetTransform());
    SceneObject& copy = Instantiate(original, &original.GetTransform());
    // The original ends up with "Child" and the copy, hence 2, and the copy has just its own
    // "Child", hence 1. Were the copy attached before the children were read, it would be copied
    // into itself.
    EXPECT_EQ(original.GetTransform().ChildCount(), 2u);
    EXPECT_EQ(copy.GetTransform().ChildCount(), 1u);
}

TEST_F(CoreFrameTest, ACopyMadeInAPhysicsStepStartsInTheNextFrame) {
    struct PhysicsSpawner : Component {
        Ref<SceneObject> prototype;
        void PhysicsStep() override {
            if (prototype)
                Instantiate(*prototype);
            // Clearing the reference makes this a one-time spawn, however many physics steps
            // follow.
            prototype = nullptr;
        }
    };
    TypeRegistry::Register<Recorder>("Recorder");
    Scene templates("Templates", -1, Scene::Kind::Templates);
    SceneObject& prototype = templates.CreateObject("Prototype");
    prototype.AddComponent<Recorder>().label = "copy";
    Make("Spawner").AddComponent<PhysicsSpawner>().prototype = &prototype;
    Recorder::sharedJournal = &journal;
    frameTime = 0.02f;  // one physics step a frame
    Frames(2);          // the spawner starts in frame 1 and steps physics in frame 2
    Recorder::sharedJournal = nullptr;
    std::erase(journal, "copy:PhysicsStep");
    // Physics runs ahead of the starts within a frame, so a copy made there could be started by
    // the same frame. The two entries show that it is held back until the next one.
    EXPECT_EQ(journal, (std::vector<std::string>{"copy:Awake", "copy:OnEnable"}))
        << "no start in the frame it was made";
    Recorder::sharedJournal = &journal;
    Frames(1);
    Recorder::sharedJournal = nullptr;
    // Entries 0 and 1 are the Awake and OnEnable from before, so index 2 is the first thing the
    // copy does in the third frame.
    EXPECT_EQ(journal[2], "copy:Start");
}

TEST_F(CoreFrameTest, DestroyingATemplatesObjectIsRefused) {
    Scene templates("Templates", -1, Scene::Kind::Templates);
    SceneObject& prototype = templates.CreateObject("Prototype");
    // Both forms refuse by throwing to the caller, and the deferred one does so at the call
    // instead of at the end of a frame.
    EXPECT_THROW(Destroy(prototype), std::logic_error);
    EXPECT_THROW(DestroyImmediate(prototype), std::logic_error);
}

}  // namespace

namespace {

TEST_F(CoreFrameTest, ACopyThatCannotBeCompletedLeavesNothingBehind) {
    struct Unregistered : Component {};
    Scene templates("Templates", -1, Scene::Kind::Templates);
    SceneObject& prototype = templates.CreateObject("Prototype");
    // The type that cannot be recreated sits on the child, not on the root, so the failure
    // concerns a deeper part of the copy.
    templates.CreateObject("Child", &prototype.GetTransform()).AddComponent<Unregistered>();
    // Copies go to the active scene, so its object count would reveal a half-made root or child
    // left there after the throw.
    const size_t before = scene().Objects().size();
    EXPECT_THROW(Instantiate(prototype), std::logic_error);
    EXPECT_EQ(scene().Objects().size(), before);
}

}  // namespace
