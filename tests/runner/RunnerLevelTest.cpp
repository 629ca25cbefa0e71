// The runner level loaded from its scene file and played through input scripts.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Time.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/runner/character/BombFuse.h"
#include "game/runner/character/Obstacle.h"
#include "game/runner/character/Rope.h"
#include "game/runner/input/MovementCtrl.h"
#include "game/runner/level/Bonus.h"
#include "game/runner/level/Diamond.h"
#include "game/runner/level/GameManager.h"
#include "tests/runner/RunnerLevelFixture.h"

using namespace engine;
using namespace game;

namespace {

// Steps the loaded runner level frame by frame without drawing it and compares what the scene then
// holds with numbers worked out from speeds, distances and frame counts. Stored settings must be
// written before LoadLevel, and a frame or two must run before EmptyTrack, because that works on
// the level object shown by then. Input comes from a timed script or from the input queue, and the
// fuse is fed where a long run would otherwise be ended by it. The helpers look objects up by
// scene path at the moment of the call, so they read the current state and hold no references. The
// parameterised classes below reuse them for steering at several frame times and for the layout of
// the five levels.
class RunnerLevel : public testing_support::RunnerLevelFixture {
protected:
    std::string Label(const std::string& path) {
        return Required(Object(path).GetComponent<Text>(), "text").text;
    }
    std::string GemLabel() { return Label("Canvas/Gem Counter/Gem Count"); }
    std::string CurrentLevelLabel() {
        return Label("Canvas/Level Progress/Current Level Badge/Current Level");
    }
    std::string NextLevelLabel() { return Label("Canvas/Level Progress/Next Level Badge/Next Level"); }
    float Fill() {
        return Required(Object("Canvas/Level Progress/Bar Background/Progress Fill").GetComponent<Image>(),
                        "fill")
            .fillAmount;
    }
    glm::vec3 PlayerPosition() { return Object("Player").GetTransform().Position(); }
    GameManager& Manager() {
        return Required(Object("GameManager").GetComponent<GameManager>(), "GameManager");
    }
    // Walks the objects of the active scene and matches the whole name, without asking whether an
    // object is active, so spawned copies are counted for as long as they stay in the scene.
    int Count(const std::string& name) {
        int count = 0;
        for (const auto& object : engine.ActiveScene().Objects())
            count += object->Name() == name ? 1 : 0;
        return count;
    }
};

TEST_F(RunnerLevel, AFirstLaunchShowsTenGemsAndLevelsOneAndTwoAndStoresTheGems) {
    LoadLevel();
    Frames(1);
    EXPECT_EQ(GemLabel(), "10");
    EXPECT_EQ(CurrentLevelLabel(), "1");
    EXPECT_EQ(NextLevelLabel(), "2");
    // The key itself must exist: a label of 10 could also come from a default that was shown but
    // not stored.
    EXPECT_TRUE(SavedSettings::HasKey("gems"));
    EXPECT_EQ(SavedSettings::GetInt("gems"), 10);
    // An assertion that ends the test here, since the next lines index the first event.
    ASSERT_EQ(analytics.Events().size(), 1u);
    EXPECT_EQ(analytics.Events()[0].type, AnalyticsEvent::Type::GameStarted);
    // The reported level counts from 0 while the badge counts from 1, so level 0 goes with the
    // label 1.
    EXPECT_EQ(analytics.Events()[0].level, 0);
    EXPECT_TRUE(Object("Levels/Level 1").ActiveSelf());
    EXPECT_TRUE(log.Contains("Travel distance = 120"));
}

TEST_F(RunnerLevel, AStoredLevelBeyondTheLevelObjectsShowsOneAtRandomAndIsReported) {
    // Both values go in before the load. The stored level counts from 0 and there are five level
    // objects, so 7 has none of its own, while the badges still read 7 + 1 = 8 and 9.
    SavedSettings::SetInt("level", 7);
    SavedSettings::SetInt("gems", 42);
    LoadLevel();
    Frames(1);
    int active = 0;
    for (int i = 1; i <= 5; ++i)
        active += Object("Levels/Level " + std::to_string(i)).ActiveSelf() ? 1 : 0;
    // Which object is shown depends on the random choice, so the test checks that exactly one is
    // active and not which.
    EXPECT_EQ(active, 1);
    EXPECT_EQ(CurrentLevelLabel(), "8");
    EXPECT_EQ(NextLevelLabel(), "9");
    EXPECT_EQ(GemLabel(), "42");
    EXPECT_EQ(DataManager::level, 7);
    ASSERT_EQ(analytics.Events().size(), 1u);
    EXPECT_EQ(analytics.Events()[0].level, 7);
}

TEST_F(RunnerLevel, FiftyBonusBarsStandBeyondTheEndWithTheirValuesAndColours) {
    LoadLevel();
    Frames(1);
    std::vector<Bonus*> bars;
    for (const auto& object : engine.ActiveScene().Objects()) {
        if (Bonus* bonus = object->GetComponent<Bonus>())
            bars.push_back(bonus);
    }
    ASSERT_EQ(bars.size(), 50u);
    // The order of objects in the scene is not relied on; after sorting by value, bar k sits at
    // index k - 1.
    std::sort(bars.begin(), bars.end(), [](Bonus* a, Bonus* b) { return a->value < b->value; });
    const float levelEnd = Object("LevelEnd").GetTransform().Position().z;
    const std::vector<Color>& colors = Manager().colors;
    for (int k = 1; k <= 50; ++k) {
        Bonus& bar = *bars[static_cast<size_t>(k - 1)];
        EXPECT_EQ(bar.value, k);
        // Bar 1 stands 6 units past the end and each further bar 2.75 units on, so bar 50 stands 6
        // + 2.75 · 49 = 140.75 units past it.
        EXPECT_NEAR(bar.GetTransform().Position().z, levelEnd + 6.0f + 2.75f * static_cast<float>(k - 1),
                    1e-3f);
        // The colours repeat round the list: with six of them, bar 7 has index 6 % 6 = 0 and takes
        // the first colour again.
        Color expected = colors[static_cast<size_t>(k - 1) % colors.size()];
        Color actual = Required(bar.bar->GetComponent<MeshRenderer>(), "bar").GetMaterial().GetColor();
        EXPECT_EQ(actual, expected) << "bar " << k;
        EXPECT_EQ(Required(bar.txtMsg.Get(), "label").text, std::to_string(k) + " x");
    }
}

TEST_F(RunnerLevel, ThePressThatStartsTheLevelAlsoStartsTheRunWhileHeld) {
    LoadLevel();
    Play("at 0.5 press 360 900\nat 1.5 release\n");
    // Half a frame past the press time makes the loop step beyond the frame at 0.5 s whichever way
    // the summed clock is rounded, so the press has been handled.
    RunUntil(0.5 + FrameTime / 2);
    EXPECT_TRUE(Manager().isGameStarted);
    EXPECT_TRUE(DataManager::isMouseDown) << "the steering saw the same press";
    RunUntil(1.4);
    EXPECT_FALSE(Object("Canvas/Tap To Start").ActiveSelf());
    EXPECT_TRUE(Manager().rope->fuse->ActiveSelf());
    // Running from 0.5 s to 1.4 s at speed 6 covers 5.4 units. The tolerance is the way run in one
    // and a half frames, 0.15 units.
    EXPECT_NEAR(PlayerPosition().z, 6.0f * 0.9f, 6.0f * FrameTime * 1.5f) << "held from the first press";
    EXPECT_EQ(Required(Object("Player").GetComponent<Animator>(), "animator").CurrentState(), "run");
}

TEST_F(RunnerLevel, HoldingRunsAtSpeedAndTheFingersTravelSteersWithinTheTrack) {
    LoadLevel();
    // Each step moves the character by a fraction of the finger's travel, so reaching the side takes
    // several swipes to the right: press on the left, drag to the right, let go.
    Frames(1);
    EmptyTrack();
    // The short tap at 0.2 s starts the level, and the press at 1.0 s is then held still for a
    // second, which gives a stretch of straight running to measure before the swipes begin.
    std::string script = "at 0.2 press 360 900\nat 0.3 release\nat 1.0 press 360 900\n";
    // Each swipe lets go, presses again at x 40 after 0.02 s and moves 20 times by 32 pixels to x
    // 680, done 0.42 s after its start. The last one starts at 7.5 s and ends at 7.92 s, before
    // the final release at 8.2 s.
    for (int swipe = 0; swipe < 12; ++swipe) {
        double t = 2.0 + swipe * 0.5;
        script += "at " + std::to_string(t) + " release\nat " + std::to_string(t + 0.02) + " press 40 900\n";
        for (int step = 1; step <= 20; ++step)
            script += "at " + std::to_string(t + 0.02 + step * 0.02) + " move " +
                      std::to_string(40 + step * 32) + " 900\n";
    }
    script += "at 8.2 release\n";
    Play(script);

    RunFedUntil(1.0);
    const float startZ = PlayerPosition().z;
    RunFedUntil(2.0);
    EXPECT_NEAR(PlayerPosition().z - startZ, 6.0f, 6.0f * FrameTime * 1.5f) << "one second at speed 6";
    EXPECT_NEAR(PlayerPosition().x, 0.0f, 1e-4f) << "a still finger steers nowhere";
    float widest = 0.0f;
    while (Time::GameClock() < 8.2) {
        // Advances one frame: the small slack in the loop of RunFedUntil keeps clock rounding from
        // adding a second one. The position is so sampled after each frame and the widest point is
        // not missed.
        RunFedUntil(Time::GameClock() + FrameTime);
        widest = std::max(widest, PlayerPosition().x);
    }
    EXPECT_LE(widest, 1.8f + 1e-5f);
    EXPECT_GT(widest, 1.7f) << "the character closes on the side limit";
    const glm::vec3 stopped = PlayerPosition();
    Frames(30);
    // Compared exactly, since a stopped character must not drift even by a rounding step in these
    // 30 frames.
    EXPECT_EQ(PlayerPosition(), stopped) << "letting go stops the character";
}

TEST_F(RunnerLevel, TheProgressBarFillsAlongTheTrackAndJumpsToFullAtTheEnd) {
    LoadLevel();
    Frames(1);
    EmptyTrack();
    Play("at 0.2 press 360 900\nat 0.3 release\nat 0.5 press 360 900\n");
    const float levelEnd = Object("LevelEnd").GetTransform().Position().z;
    // The bar measures against a point 2 units short of the end object, which is the travel
    // distance of 120 that the level logs.
    const float target = levelEnd - 2.0f;
    float lastBelowFull = 0.0f;
    int framesFull = 0;
    // The track takes 20 s at speed 6, so 25 s of frames leave room for the start. The bound ends
    // the loop if the bar never fills, and the assertion after it then reports that.
    for (int frame = 0; frame < 60 * 25 && framesFull < 60; ++frame) {
        // The frame step measures the character where the previous late step left it.
        float measuredZ = PlayerPosition().z;
        RunFedUntil(Time::GameClock() + FrameTime);
        float fill = Fill();
        // An exact comparison works because the bar jumps to 1 at the end and does not creep up to
        // it.
        if (fill == 1.0f) {
            ++framesFull;
        } else {
            lastBelowFull = fill;
            ASSERT_NEAR(fill, measuredZ / target, 1e-4f);
        }
    }
    ASSERT_EQ(framesFull, 60) << "the end was reached";
    // The last partial value lies between 0.98 and 0.996, that is between 117.6 and 119.52 of the
    // 120 units. A frame adds only 0.1 / 120, about 0.0008, so the bar filled smoothly up to the
    // jump.
    EXPECT_LE(lastBelowFull, 0.996f + 1e-6f);
    EXPECT_GT(lastBelowFull, 0.98f);
    EXPECT_TRUE(Object("Level Success VFX").ActiveSelf());
    // Counted after 60 full frames, so blasts spawned again on later frames would push the number
    // above 5.
    EXPECT_EQ(Count("Blast"), 5) << "one blast per blast point, played once";
}

// Held, the runner drops a tail point every 0.03 s (a copy of the point template), the oldest are
// trimmed to the fuse and the tube is rebuilt every frame: all in room the level reserved at its load.
TEST_F(RunnerLevel, AHeldRunAllocatesNothingWhileTheTailGrowsAndIsTrimmed) {
    LoadLevel();
    Frames(1);
    EmptyTrack();
    Play("at 0.2 press 360 900\nat 0.3 release\nat 0.5 press 360 900\n");
    RunFedUntil(1.5);
    const size_t early = Runner().TailLength();
    ASSERT_GE(early, 2u) << "the tail is being drawn";
    // The baseline is taken after a second of held running, so that work done once at the start of
    // a run stays outside the measured window. The feeds in RunFedUntil fall inside it and must
    // not allocate either.
    const uint64_t before = AllocationCounter::Count();
    RunFedUntil(5.0);
    EXPECT_EQ(AllocationCounter::Count() - before, 0u) << "three and a half seconds of the held run";
    EXPECT_GT(Runner().TailLength(), early + 5) << "the tail grew meanwhile";
    EXPECT_FALSE(Runner().isPlayerDead);
    // 20 points to start with and 6 for each of the scene's rope pickups, in every level object.
    size_t pickups = 0;
    for (const auto& object : engine.ActiveScene().Objects())
        pickups += object->GetComponent<BombFuse>() != nullptr ? 1 : 0;
    EXPECT_GT(pickups, 0u);
    // EmptyTrack only deactivates pickups, so they are still in the scene and counted here. Ten
    // pickups, for example, would give room for 20 + 6 · 10 = 80 points.
    EXPECT_EQ(Runner().MaxTailLength(), 20u + 6u * pickups);
}

// The tail holds at most `pointCount` points, and reaches exactly that many while the finger is held:
// a cap off by one either way fails here, frame by frame, as the fuse burns the count down.
TEST_F(RunnerLevel, TheTailNeverHoldsMoreThanPointCountAndFillsUpToIt) {
    LoadLevel();
    Frames(1);
    EmptyTrack();
    Play("at 0.2 press 360 900\nat 0.3 release\nat 0.5 press 360 900\n");
    int framesAtTheCap = 0;
    int lowestCapSeen = Runner().PointCount();
    while (engine::Time::GameClock() < 4.0) {
        engine.Frame(FrameTime);
        const int cap = Runner().PointCount();
        ASSERT_LE(Runner().TailLength(), static_cast<size_t>(cap))
            << "at " << engine::Time::GameClock() << " s";
        framesAtTheCap += Runner().TailLength() == static_cast<size_t>(cap) ? 1 : 0;
        lowestCapSeen = std::min(lowestCapSeen, cap);
    }
    EXPECT_GT(framesAtTheCap, 60) << "the held tail fills up to the cap";
    EXPECT_LT(lowestCapSeen, 15) << "the fuse burnt the cap down meanwhile";
    EXPECT_FALSE(Runner().isPlayerDead);
}

// A restart or the next level loads the level scene again in place of itself: from the file parsed
// at the first load, into the spare objects of the scene it replaces. Play after it allocates nothing.
TEST_F(RunnerLevel, AReloadOfTheLoadedLevelReusesItsDataAndItsSparesAndPlaysAllocationFree) {
    uint64_t before = AllocationCounter::Count();
    LoadLevel();
    const uint64_t firstLoad = AllocationCounter::Count() - before;
    const engine::Scene* first = &engine.ActiveScene();
    const size_t spares = first->SpareObjects();  // before the start steps take some
    ASSERT_GT(spares, 0u);
    Frames(30);

    SceneManager::LoadScene(1);  // as RestartGame and NextLevel ask for it
    before = AllocationCounter::Count();
    Frames(1);
    const uint64_t reload = AllocationCounter::Count() - before;
    ASSERT_NE(&engine.ActiveScene(), first) << "the scene was loaded again";
    EXPECT_EQ(engine.ActiveScene().SpareObjects(), spares) << "the room for copies is whole again";
    EXPECT_LT(reload * 3, firstLoad) << "neither the file nor the spares are made again";

    Frames(1);
    EmptyTrack();
    // The script's times are the game clock's, which goes on across loads.
    const double start = Time::GameClock();
    auto at = [start](double seconds) { return "at " + std::to_string(start + seconds) + " "; };
    Play(at(0.2) + "press 360 900\n" + at(0.3) + "release\n" + at(0.5) + "press 360 900\n");
    RunFedUntil(start + 1.5);
    ASSERT_GE(Runner().TailLength(), 2u) << "the tail is being drawn";
    before = AllocationCounter::Count();
    RunFedUntil(start + 4.0);
    EXPECT_EQ(AllocationCounter::Count() - before, 0u) << "two and a half seconds of the held run";
    EXPECT_FALSE(Runner().isPlayerDead);
}

TEST_F(RunnerLevel, TheFuseRopeHangsFromItsStartPointAndBurnsOutReleased) {
    LoadLevel();
    Frames(1);
    Transform& rope = Object("Rope").GetTransform();
    ASSERT_EQ(rope.ChildCount(), 7u) << "the start point and six segments";
    EXPECT_NEAR(rope.Child(0).Position().y, 0.35f, 1e-5f);
    // Each segment hangs 0.1 below the one before but not under 0.1: 0.35 gives 0.25, then 0.15,
    // and the next would be 0.05 and is held at 0.1.
    const float heights[] = {0.25f, 0.15f, 0.1f, 0.1f, 0.1f, 0.1f};
    for (size_t i = 1; i < 7; ++i) {
        EXPECT_NEAR(rope.Child(i).Position().y, heights[i - 1], 1e-5f) << "segment " << i;
        EXPECT_NEAR(rope.Child(i - 1).Position().z - rope.Child(i).Position().z, 0.1f, 1e-5f)
            << "segment " << i;
    }

    // The level starts at 0.3 s with the screen released; the burn's poll finds it started at 0.5 s
    // (frame 31), then one entry burns every 0.45 s (27 frames): the last of the 7 in frame 220.
    Play("at 0.3 press 360 900\nat 0.35 release\n");
    // Frame 1 has already run, so this steps frames 2 to 219. The sixth entry burns in frame 31 +
    // 27 · 6 = 193 and the seventh in 31 + 27 · 7 = 220, which is the single frame stepped after
    // the check.
    for (uint64_t frame = 2; frame < 220; ++frame)
        engine.Frame(FrameTime);
    EXPECT_EQ(rope.ChildCount(), 1u) << "the start point burns last";
    Frames(1);
    EXPECT_EQ(rope.ChildCount(), 0u);
}

// Each late step moves the character by the fraction slideSpeed · dt (at most all) of the finger's travel
// on the ground since the step before, and no further once the finger is still: the run camera follows
// along the track only, so a still finger keeps its ground point at any frame rate.
struct SteeringCase {
    float dt;
    float moved;  // by a drag of 1 unit on the ground
};

// GoogleTest finds this by the type's namespace and prints the case with it in place of the raw
// bytes of the struct.
void PrintTo(const SteeringCase& c, std::ostream* out) {
    *out << "frame time " << c.dt;
}

class RunnerSteering : public RunnerLevel, public ::testing::WithParamInterface<SteeringCase> {};

TEST_P(RunnerSteering, ADragMovesTheCharacterByTheFingersTravelOnTheGroundThenItRunsStraight) {
    const float dt = GetParam().dt;
    LoadLevel();
    Frames(1);
    EmptyTrack();
    const Camera& camera = Required(Camera::Main(), "main camera");
    // The pixel whose ground point lies 1 unit to the right of the pressed one's.
    const glm::vec2 press{360.0f, 900.0f};
    RaycastHit hit;
    // Input positions count y from the top and screen points from the bottom of a 1280 pixel high
    // screen, so a press at 900 becomes 380. The mask limits the ray to layer 8, and without a hit
    // there is no ground point to measure from.
    ASSERT_TRUE(Physics::Raycast(camera.ScreenPointToRay(glm::vec2(press.x, 1280.0f - press.y)), hit,
                                 Physics::Infinity, 1u << 8));
    const glm::vec3 right = camera.WorldToScreenPoint(hit.point + glm::vec3(1.0f, 0.0f, 0.0f));
    // Flips y back, so that the target is in input coordinates like the press. Dragging from one
    // to the other moves the ground point by 1 unit in x.
    const glm::vec2 to{right.x, 1280.0f - right.y};
    input.Queue(InputEvent::Press(press));
    // RunFedUntil steps by the fixed FrameTime, so the fuse is fed here by hand while the frames
    // use the case's own length.
    auto step = [&] {
        if (Runner().PointCount() < 8)
            Runner().AddPointCount();
        engine.Frame(dt);
    };
    step();
    // One move per step, each a sixth of the drag. A step applies its fraction to its own share,
    // so at 60 frames a second the sum is 6 · (1/6 · 0.1) = 0.1, the same as for a single move.
    for (int i = 1; i <= 6; ++i) {
        input.Queue(InputEvent::Move(press + (to - press) * (static_cast<float>(i) / 6.0f)));
        step();
    }
    // Three seconds with the finger still at speed 6 add about 18 units of track. They would also
    // show a character that kept sliding towards the finger.
    const double still = Time::GameClock();
    while (Time::GameClock() < still + 3.0)
        step();
    EXPECT_NEAR(PlayerPosition().x, GetParam().moved, 0.003f) << "frame time " << dt;
    const float x = PlayerPosition().x;
    step();
    step();
    EXPECT_NEAR(PlayerPosition().x, x, 1e-4f) << "a still finger steers nowhere";
    EXPECT_GT(PlayerPosition().z, 10.0f) << "and the run goes on";
}

// The expected travel is 6 · dt, at most 1: 6/60 = 0.1, 6/20 = 0.3 and 6/6 = 1, while 6 · 0.25 =
// 1.5 is held at 1.
INSTANTIATE_TEST_SUITE_P(FrameTimes, RunnerSteering,
                         ::testing::Values(SteeringCase{1.0f / 60.0f, 0.1f}, SteeringCase{1.0f / 20.0f, 0.3f},
                                           SteeringCase{1.0f / 6.0f, 1.0f}, SteeringCase{0.25f, 1.0f}),
                         [](const auto& test) {
                             // Rounds instead of truncating, because 1 / dt in floats may fall
                             // just below the whole number and would then name the wrong rate.
                             return std::to_string(static_cast<int>(std::lround(1.0f / test.param.dt))) +
                                    "FramesPerSecond";
                         });

TEST_F(RunnerLevel, TheRunAndIdleTriggersShowARunningPoseAndAStillOne) {
    LoadLevel();
    Frames(1);
    EmptyTrack();
    Transform& model = Object("Player/Model").GetTransform();
    const glm::vec3 rest = model.LocalPosition();
    Play("at 0.5 press 360 900\nat 3.0 release\n");
    RunFedUntil(1.5);
    // The limits start outside the range of the pose, so the first sample replaces both.
    float lowest = 10.0f;
    float highest = -10.0f;
    while (Time::GameClock() < 2.5) {
        RunFedUntil(Time::GameClock() + FrameTime);
        lowest = std::min(lowest, model.LocalPosition().y);
        highest = std::max(highest, model.LocalPosition().y);
    }
    EXPECT_GT(highest - lowest, 0.08f) << "the body bobs while running";
    EXPECT_GT(model.LocalEulerAngles().x, 10.0f) << "and leans forward";
    // The release comes at 3.0 s, which leaves a second for the pose to settle back before it is
    // compared with the rest position taken before the run.
    RunFedUntil(4.0);
    EXPECT_EQ(Required(Object("Player").GetComponent<Animator>(), "animator").CurrentState(), "idle");
    EXPECT_NEAR(model.LocalPosition().y, rest.y, 0.01f) << "still when idle";
    EXPECT_NEAR(model.LocalEulerAngles().x, 0.0f, 0.5f);
}

TEST_F(RunnerLevel, TheCatchNetAboveTheRunwaysEndIsUnseenButSolid) {
    LoadLevel();
    Frames(1);
    SceneObject& net = Object("Environment/Catch Net");
    EXPECT_FALSE(Required(net.GetComponent<MeshRenderer>(), "net renderer").Enabled());
    EXPECT_TRUE(net.ActiveInHierarchy()) << "the object stays, with its collider";
    RaycastHit hit;
    const glm::vec3 from = net.GetTransform().Position() - glm::vec3(0.0f, 0.0f, 5.0f);
    // The ray starts 5 units before the net and is 10 long, on every layer. It passes only if the
    // collider works although the renderer is off, and the next check shows that nothing stands in
    // front of it.
    ASSERT_TRUE(Physics::Raycast(Ray{from, {0.0f, 0.0f, 1.0f}}, hit, 10.0f, ~0u));
    EXPECT_EQ(&hit.collider->Owner(), &net);
}

// Every level leaves the runner a way through and the rope to take it: at every depth of the track some
// sideways place clears every deadly object and cutter by the character's radius, and the pickups
// hold more fuse than running the whole track takes.
class RunnerLevelLayout : public RunnerLevel, public ::testing::WithParamInterface<int> {};

TEST_P(RunnerLevelLayout, LeavesAWayThroughAndRopeToSpare) {
    // The parameter is the stored level counted from 0, so 0 shows Level 1. It must be stored
    // before the load.
    SavedSettings::SetInt("level", GetParam());
    LoadLevel();
    Frames(2);
    struct Span {
        float x0, x1, z0, z1;
    };
    std::vector<Span> blocked;
    int pickups = 0;
    int gems = 0;
    for (const auto& object : engine.ActiveScene().Objects()) {
        // The level objects that are not shown stay in the scene, so their hazards and pickups
        // must be left out.
        if (!object->ActiveInHierarchy())
            continue;
        const bool deadly = object->CompareTag("Obstacle");
        const bool cutter = object->GetComponent<Obstacle>() != nullptr;
        if (deadly || cutter) {
            const BoxCollider& box = Required(object->GetComponent<BoxCollider>(), "hazard's box");
            EXPECT_TRUE(box.isTrigger) << object->Path() << " stops nothing, it only reports the touch";
            // The scaled size is laid round the object's position along the world axes, which
            // takes the boxes as unrotated and centred on their objects.
            const glm::vec3 size = object->GetTransform().LossyScale() * box.size;
            const glm::vec3 at = object->GetTransform().Position();
            const float clear = 0.35f + 0.05f;  // the character's radius and a little room
            // Growing the hazard by the clearance lets the character be tested as a point. A box 1
            // unit wide at x 0.5 blocks from 0.5 - 0.5 - 0.4 = -0.4 to 1.4.
            blocked.push_back({at.x - size.x / 2 - clear, at.x + size.x / 2 + clear,
                               at.z - size.z / 2 - clear, at.z + size.z / 2 + clear});
        }
        if (object->GetComponent<BombFuse>() != nullptr) {
            ++pickups;
            EXPECT_NE(object->GetTransform().Parent(), nullptr) << "a pickup goes with its parent";
            EXPECT_LE(std::abs(object->GetTransform().Position().x), MovementCtrl::MaxX) << object->Path();
        }
        if (object->GetComponent<Diamond>() != nullptr) {
            ++gems;
            EXPECT_LE(std::abs(object->GetTransform().Position().x), MovementCtrl::MaxX) << object->Path();
        }
    }
    EXPECT_GE(blocked.size(), 8u) << "hazards punish a careless line";
    EXPECT_GE(gems, 10);
    for (float z = 0.0f; z < 120.0f; z += 0.25f) {
        bool way = false;
        // Tries places 0.05 apart over the range that steering can reach and stops at the first
        // one outside all the grown boxes.
        for (float x = MovementCtrl::MinX; x <= MovementCtrl::MaxX && !way; x += 0.05f) {
            way = std::none_of(blocked.begin(), blocked.end(),
                               [&](const Span& b) { return x > b.x0 && x < b.x1 && z > b.z0 && z < b.z1; });
        }
        ASSERT_TRUE(way) << "level " << GetParam() + 1 << " is closed at z " << z;
    }
    // Running the 120 units at 6 per second takes 20 s, 57 fuse steps; a careful player stops now and then.
    const int fuse = Player::StartPoints + Player::PickupPoints * pickups;
    // The bound is 77 points. With 20 to start with and 6 for each pickup, nine pickups give 74
    // and fall short, while ten give 80.
    EXPECT_GE(fuse, 57 + 20) << "the fuse to spare of a player who collects the rope";
}

INSTANTIATE_TEST_SUITE_P(Levels, RunnerLevelLayout, ::testing::Values(0, 1, 2, 3, 4),
                         [](const auto& test) { return "Level" + std::to_string(test.param + 1); });

}  // namespace
