/*
 * Checks when timed sequences run, resume and end. Small components start a coroutine through
 * StartSequence and note the frame or step they have reached, and the tests advance the engine and
 * compare those notes. Waits are measured on the game clock, so the frame rate and the time scale
 * decide in which frame they end. The later tests cover sequences that are cut short by their
 * component, their scene or a fault, and use the engine's count of sequences to show that none is
 * left over.
 */
#include <vector>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using testing_support::EngineFixture;

namespace {

/// Records the frame in which each step of its sequence ran.
class Waiter : public Component {
public:
    float wait = 0.35f;
    int repeats = 20;
    std::vector<uint64_t> frames;

    void Begin() { StartSequence(Run()); }

private:
    Sequence Run() {
        frames.push_back(Time::FrameCount());
        for (int i = 0; i < repeats; ++i) {
            co_await Wait(wait);
            frames.push_back(Time::FrameCount());
        }
    }
};

class SequenceTest : public EngineFixture {};

TEST_F(SequenceTest, TheFirstStepRunsAtOnceInsideTheCallThatStartsIt) {
    auto& waiter = Make("W").AddComponent<Waiter>();
    waiter.Begin();
    ASSERT_EQ(waiter.frames.size(), 1u);
    // No frame has run yet, so the first note carries frame number 0.
    EXPECT_EQ(waiter.frames[0], 0u);
}

struct WaitCase {
    float framesPerSecond;
    uint64_t framesPerWait;  // first frame whose clock has reached the end of each wait
};

void PrintTo(const WaitCase& c, std::ostream* out) {
    *out << c.framesPerSecond << " fps";
}

class TwentyWaits : public EngineFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(TwentyWaits, FireAtTheFirstFrameWhoseClockReachedTheWait) {
    frameTime = 1.0f / GetParam().framesPerSecond;
    auto& waiter = Make("W").AddComponent<Waiter>();
    Frames(1);
    waiter.Begin();  // started during frame 1's aftermath: waits count from the clock of frame 1
    // Enough for both rates: twenty waits take 20 * 21 = 420 frames at 60 fps and 20 * 11 = 220 at
    // 30 fps.
    Frames(600);
    // One note at the start and one after each of the twenty waits.
    ASSERT_EQ(waiter.frames.size(), 21u);
    for (size_t i = 1; i < waiter.frames.size(); ++i) {
        EXPECT_EQ(waiter.frames[i] - waiter.frames[i - 1], GetParam().framesPerWait) << "wait " << i;
    }
}

// 0.35 s is 21 frames at 60 fps exactly; at 30 fps 10.5 frames, so each wait ends on the 11th.
INSTANTIATE_TEST_SUITE_P(Rates, TwentyWaits, ::testing::Values(WaitCase{60.0f, 21}, WaitCase{30.0f, 11}));

TEST_F(SequenceTest, AOneFrameWaitResumesInTheNextFrameAndAZeroWaitNeverInTheSameFrame) {
    auto& waiter = Make("W").AddComponent<Waiter>();
    waiter.wait = 0.0f;
    waiter.repeats = 3;
    Frames(1);
    waiter.Begin();
    Frames(5);
    // Begun after frame 1, the sequence notes 1 at once. Each zero wait then costs one frame,
    // which gives 2, 3 and 4.
    EXPECT_EQ(waiter.frames, (std::vector<uint64_t>{1, 2, 3, 4}));
}

TEST_F(SequenceTest, TimeScaleZeroHoldsWaits) {
    auto& waiter = Make("W").AddComponent<Waiter>();
    waiter.repeats = 1;
    waiter.Begin();
    Time::SetTimeScale(0.0f);
    // The game clock stands still through these frames, so none of them counts towards the wait.
    Frames(100);
    EXPECT_EQ(waiter.frames.size(), 1u);
    Time::SetTimeScale(1.0f);
    // The whole 0.35 s is still to come, which is 21 frames at 1/60 s; one more is run to spare.
    Frames(22);
    EXPECT_EQ(waiter.frames.size(), 2u);
}

TEST_F(SequenceTest, ASequenceEndsWithItsComponent) {
    SceneObject& object = Make("W");
    auto& waiter = object.AddComponent<Waiter>();
    waiter.Begin();
    EXPECT_EQ(engine.Sequences().Count(), 1u);
    Destroy(object);
    // Destroy takes effect at the end of a frame, so one has to pass before the count drops.
    Frames(1);
    EXPECT_EQ(engine.Sequences().Count(), 0u);
    Frames(60);  // nothing resumes into the freed component
}

TEST_F(SequenceTest, ASequenceEndsWithItsScene) {
    Make("W").AddComponent<Waiter>().Begin();
    engine.ReplaceScene(std::make_unique<Scene>("Next"));
    EXPECT_EQ(engine.Sequences().Count(), 0u);
    Frames(60);
}

class Nesting : public Component {
public:
    std::vector<int> order;
    void Begin() { StartSequence(Outer()); }

private:
    Sequence Inner() {
        order.push_back(2);
        co_await NextFrame();
        order.push_back(3);
    }
    Sequence Outer() {
        order.push_back(1);
        co_await Inner();
        order.push_back(4);
        co_await Wait(0.1f);
        order.push_back(5);
    }
};

TEST_F(SequenceTest, AnAwaitedSequenceRunsToItsEndBeforeTheCallerGoesOn) {
    auto& nesting = Make("N").AddComponent<Nesting>();
    nesting.Begin();
    // Outer runs into Inner without a pause, and Inner stops at its NextFrame, so both notes exist
    // before any frame has run.
    EXPECT_EQ(nesting.order, (std::vector<int>{1, 2}));
    Frames(1);
    // Inner ends and Outer goes on within the same frame; awaiting a finished sequence costs no
    // extra frame.
    EXPECT_EQ(nesting.order, (std::vector<int>{1, 2, 3, 4}));
    // The wait of 0.1 s began in frame 1 and lasts six frames at 1/60 s.
    Frames(6);
    EXPECT_EQ(nesting.order, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(engine.Sequences().Count(), 0u);
}

class SelfDestroyer : public Component {
public:
    void Begin() { StartSequence(Run()); }

private:
    Sequence Run() {
        co_await NextFrame();
        DestroyImmediate(Owner());  // the running sequence's own component goes
        // The component no longer exists at this point, so the sequence must not touch any of its
        // members after the call above.
        co_await NextFrame();
    }
};

TEST_F(SequenceTest, ASequenceThatDestroysItsOwnComponentEndsSafely) {
    Make("S").AddComponent<SelfDestroyer>().Begin();
    Frames(3);
    EXPECT_EQ(engine.Sequences().Count(), 0u);
    EXPECT_EQ(scene().Find("S"), nullptr);
}

class FaultySequence : public Component {
public:
    // Nothing assigns this reference, so using it in Run raises the fault.
    Ref<SceneObject> missing;
    int steps = 0;
    void Begin() { StartSequence(Run()); }

private:
    Sequence Run() {
        ++steps;
        co_await NextFrame();
        missing->SetName("x");
        ++steps;
    }
};

TEST_F(SequenceTest, AFaultEndsTheSequenceAndIsLoggedWithItsComponent) {
    auto& faulty = Make("F").AddComponent<FaultySequence>();
    LogCapture log;
    faulty.Begin();
    Frames(3);
    // The second increment comes after the fault and is not reached.
    EXPECT_EQ(faulty.steps, 1);
    EXPECT_EQ(engine.Sequences().Count(), 0u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("timed sequence of 'F'"), std::string::npos) << log.Lines()[0];
}

}  // namespace
