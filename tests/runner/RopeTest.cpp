/*
 * Builds a Rope with its start point, fuse and line, runs frames, and checks how the chain is laid
 * out, lengthened, cut, drawn and burnt. BuildRope only wires the objects together; the chain
 * appears in the first frame after it, so tests run a frame before they call Chain. Burn timing
 * comes from the game clock through RunUntil, and depends on the level's started flag and the
 * static DataManager::isMouseDown. Further tests cover Follow, which moves the segments, the Rope2
 * decoration, and the segment template stored in the assets.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineContext.h"
#include "engine/EngineTypes.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Easing.h"
#include "engine/anim/Tween.h"
#include "engine/core/AllocationCounter.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/TemplateStore.h"
#include "game/GameRegistry.h"
#include "game/runner/character/Follow.h"
#include "game/runner/character/Rope.h"
#include "game/runner/character/Rope2.h"
#include "game/runner/level/DataManager.h"
#include "game/runner/level/GameManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GlmExpect.h"

namespace game {

/// Reads the chain of a rope.
class RopeProbe {
public:
    // Hands out the rope's own list by reference, so it changes as the rope grows or burns.
    // RopeTest::Chain copies it for tests that compare before and after.
    static const std::vector<engine::Ref<engine::SceneObject>>& Points(const Rope& rope) {
        return rope.points;
    }
};

}  // namespace game

namespace {

using namespace engine;
using namespace game;

/// Names a table row after its case.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& row) {
    // GoogleTest accepts only letters, digits and underscores here and needs each name to be
    // unique within its suite, so the case names are written without spaces.
    return row.param.name;
}

using testing_support::ExpectNear;

/// A rope in an empty level: its first segment follows a fixed anchor, its level controller sits on an
/// inactive object (so that only its flags matter), and input and value animations run.
class RopeTest : public testing_support::EngineFixture {
protected:
    RopeTest() : EngineFixture(testing_support::Only({.input = true, .animations = true})) {
        // The types are registered before objects and components are made. The held flag is static
        // and may be left over from another test, so it is cleared here as well as in the
        // destructor.
        RegisterEngineTypes();
        game::RegisterGameTypes();
        DataManager::isMouseDown = false;
        SceneObject& controller = Make("GameManager");
        controller.SetActive(false);
        manager = &controller.AddComponent<GameManager>();
        segmentTemplate = &templates.CreateObject("Segment");
        // The template carries a Follow because every segment of the chain is expected to have
        // one, with its own index and target.
        segmentTemplate->AddComponent<Follow>();
    }
    ~RopeTest() override { DataManager::isMouseDown = false; }

    void TearDown() override {
        EngineFixture::TearDown();
        // Any message logged during a test makes it fail. The text after the check is built only
        // on failure, so front() is not called on an empty list.
        EXPECT_TRUE(log.Lines().empty()) << "first line: " << log.Lines().front();
    }

    /// The rope, not yet started: its start point at `at` with Follow index `startIndex`.
    Rope& BuildRope(glm::vec3 at, int startIndex = 0) {
        // The anchor sits 0.5 ahead of the start point and does not move unless a test moves it.
        // The start point follows it at that distance, so a resting rope keeps its place.
        anchor = &Make("Anchor");
        anchor->GetTransform().SetPosition(at + glm::vec3(0.0f, 0.0f, 0.5f));
        start = &Make("StartPoint");
        start->GetTransform().SetPosition(at);
        Follow& follow = start->AddComponent<Follow>();
        follow.followTo = &anchor->GetTransform();
        follow.index = startIndex;
        fuse = &Make("Fuse");
        ropeObject = &Make("Rope");
        line = &ropeObject->AddComponent<LineRenderer>();
        rope = &ropeObject->AddComponent<Rope>();
        rope->pointTemplate = segmentTemplate;
        rope->startPoint = start;
        rope->fuse = fuse;
        rope->manager = manager;
        return *rope;
    }

    // Returns a copy. Its references turn false once their objects are destroyed, so a copy taken
    // early still tells which segments have gone after the rope has dropped them from its own
    // list.
    std::vector<Ref<SceneObject>> Chain() const { return RopeProbe::Points(*rope); }

    void RunUntil(double clock) {
        // Stops at the first frame that reaches the given time. The small allowance keeps a clock
        // that is a rounding error short of it from running one frame too many.
        while (Time::GameClock() + 1e-6 < clock)
            engine.Frame(frameTime);
    }

    LogCapture log;
    InputSystem& input = *context.Input();
    AnimationSystem& animations = *context.Animations();
    // Kept apart from the running scene, so the template does not show up when a test counts that
    // scene's objects.
    Scene templates{"T", -1, Scene::Kind::Templates};
    GameManager* manager = nullptr;
    SceneObject* segmentTemplate = nullptr;
    SceneObject* anchor = nullptr;
    SceneObject* start = nullptr;
    SceneObject* fuse = nullptr;
    SceneObject* ropeObject = nullptr;
    LineRenderer* line = nullptr;
    Rope* rope = nullptr;
};

// --- The chain ---

class RopeLayout : public RopeTest, public ::testing::WithParamInterface<int> {};

TEST_P(RopeLayout, SixSegmentsStepDownAndBackBehindTheStartPoint) {
    const int startIndex = GetParam();
    const glm::vec3 at{0.4f, 0.35f, 2.0f};
    BuildRope(at, startIndex);
    Frames(1);

    const std::vector<Ref<SceneObject>> chain = Chain();
    // Seven entries: the start point itself and the six segments made behind it.
    ASSERT_EQ(chain.size(), 7u);
    EXPECT_EQ(chain[0].Get(), start);
    // These are heights above the ground, not steps: from the start point at 0.35 the chain drops
    // to 0.25, 0.15 and 0.1 and then lies level. Along z each segment is 0.1 further back, so the
    // sixth is at 2.0 - 0.6 = 1.4.
    const float heights[] = {0.25f, 0.15f, 0.1f, 0.1f, 0.1f, 0.1f};
    for (size_t i = 1; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        const Transform& segment = chain[i]->GetTransform();
        ExpectNear(segment.Position(), {at.x, heights[i - 1], at.z - 0.1f * static_cast<float>(i)});
        EXPECT_EQ(segment.Parent(), &ropeObject->GetTransform());
        const Follow& follow = *chain[i]->GetComponent<Follow>();
        // Indices continue from the start point's own: with a start index of 3 the segments get 4
        // to 9.
        EXPECT_EQ(follow.index, startIndex + static_cast<int>(i));
        EXPECT_EQ(follow.followTo.Get(), &chain[i - 1]->GetTransform());
    }
    // After the build the rope's startPoint names the far end, no longer the object that was
    // assigned to it.
    EXPECT_EQ(rope->startPoint.Get(), chain.back().Get());
    EXPECT_EQ(fuse->GetTransform().Parent(), &chain.back()->GetTransform());
    ExpectNear(fuse->GetTransform().LocalPosition(), glm::vec3(0.0f));
}

INSTANTIATE_TEST_SUITE_P(StartIndex, RopeLayout, ::testing::Values(0, 3));

TEST_F(RopeTest, SegmentsKeepTheirPlaceOnceTheyStartFollowing) {
    BuildRope({0.0f, 0.35f, 0.0f});
    Frames(1);
    std::vector<glm::vec3> placed;
    for (const Ref<SceneObject>& entry : Chain())
        placed.push_back(entry->GetTransform().Position());
    // Each segment takes its offset from the target when it begins to follow. With the anchor at
    // rest there is no gap to close, so thirty frames must leave every position as it was.
    Frames(30);
    const std::vector<Ref<SceneObject>> chain = Chain();
    for (size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(chain[i]->GetTransform().Position(), placed[i]);
    }
}

TEST_F(RopeTest, AddRopeAppendsFourSegmentsAtTheFarEndAndMovesTheFuse) {
    BuildRope({0.0f, 0.35f, 0.0f});
    Frames(1);
    const Ref<SceneObject> oldEnd = Chain().back();
    const glm::vec3 end = oldEnd->GetTransform().Position();

    // Takes effect within the call: the list, the positions and the fuse are checked below without
    // a frame in between.
    rope->AddRope();

    const std::vector<Ref<SceneObject>> chain = Chain();
    ASSERT_EQ(chain.size(), 11u);
    for (size_t i = 7; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        // The old end is entry 6, so entry 7 lies 0.1 behind it and entry 10 lies 0.4 behind. List
        // position and Follow index agree because this rope starts at index 0.
        const float back = 0.1f * static_cast<float>(i - 6);
        ExpectNear(chain[i]->GetTransform().Position(), {end.x, 0.1f, end.z - back});
        EXPECT_EQ(chain[i]->GetComponent<Follow>()->index, static_cast<int>(i));
        EXPECT_EQ(chain[i]->GetComponent<Follow>()->followTo.Get(), &chain[i - 1]->GetTransform());
    }
    EXPECT_EQ(chain[7]->GetComponent<Follow>()->followTo.Get(), &oldEnd->GetTransform());
    EXPECT_EQ(fuse->GetTransform().Parent(), &chain.back()->GetTransform());
    ExpectNear(fuse->GetTransform().Position(), chain.back()->GetTransform().Position());
}

// A cut keeps the named segment and drops what lies behind it. Of seven entries, a cut after 4
// drops 5 and 6 and leaves five; a cut after 5 would drop only entry 6, so it is ignored and seven
// remain.
struct CutCase {
    const char* name;
    int cutAfter;    // list position (and index) of the segment cut after
    size_t remains;  // entries left
};

void PrintTo(const CutCase& c, std::ostream* out) {
    *out << c.name;
}

class RopeCut : public RopeTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(RopeCut, RemoveRopeCutsAfterTheSegmentUnlessFewerThanTwoWouldGo) {
    const CutCase& cut = GetParam();
    BuildRope({0.0f, 0.35f, 0.0f});
    Frames(1);
    const std::vector<Ref<SceneObject>> before = Chain();
    ASSERT_EQ(before.size(), 7u);

    rope->RemoveRope(*before[static_cast<size_t>(cut.cutAfter)]);
    // The list is shorter as soon as the call returns. The objects and the line are checked only
    // after another frame.
    EXPECT_EQ(Chain().size(), cut.remains);
    Frames(1);

    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(static_cast<bool>(before[i]), i < cut.remains) << i;
    // The fuse hangs on the last segment and would be destroyed along with it, so it has to be
    // moved to the last remaining one first.
    ASSERT_NE(rope->fuse.Get(), nullptr);
    EXPECT_EQ(fuse->GetTransform().Parent(), &before[cut.remains - 1]->GetTransform());
    ExpectNear(fuse->GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(line->PositionCount(), static_cast<int>(cut.remains));
}

INSTANTIATE_TEST_SUITE_P(Cuts, RopeCut,
                         ::testing::Values(CutCase{"AfterTheStartPoint", 0, 1}, CutCase{"InTheMiddle", 2, 3},
                                           CutCase{"TwoBeforeTheEnd", 4, 5},
                                           CutCase{"OneBeforeTheEndIgnored", 5, 7},
                                           CutCase{"AtTheEndIgnored", 6, 7}),
                         CaseName<CutCase>);

// --- The line ---

TEST_F(RopeTest, TheLineRunsThroughEveryEntryInChainOrder) {
    // With the anchor at rest the segments do not move, so the line's points and the positions
    // read after the frame can be compared directly.
    BuildRope({0.2f, 0.35f, 1.0f});
    Frames(2);
    const std::vector<Ref<SceneObject>> chain = Chain();
    ASSERT_EQ(line->PositionCount(), static_cast<int>(chain.size()));
    for (size_t i = 0; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(line->GetPosition(static_cast<int>(i)), chain[i]->GetTransform().Position());
    }
}

TEST_F(RopeTest, AnEntryWhoseObjectIsGoneDrawsAtTheOrigin) {
    BuildRope({0.2f, 0.35f, 1.0f});
    Frames(1);
    const std::vector<Ref<SceneObject>> chain = Chain();
    Destroy(*chain.back());  // takes the fuse with it
    // The rope keeps the entry of the destroyed segment, so the line still has seven points and
    // the others stay at their own positions.
    Frames(2);
    ASSERT_FALSE(chain.back());
    ASSERT_EQ(line->PositionCount(), 7);
    ExpectNear(line->GetPosition(6), glm::vec3(0.0f), 0.0f);
    ExpectNear(line->GetPosition(5), chain[5]->GetTransform().Position());
}

// --- The burn ---

struct BurnCase {
    // The interval is the time in seconds between two burnt segments: 0.75 while the finger is
    // held and 0.45 when it is not.
    const char* name;
    bool held;
    float interval;
};

void PrintTo(const BurnCase& c, std::ostream* out) {
    *out << c.name;
}

class RopeBurn : public RopeTest, public ::testing::WithParamInterface<BurnCase> {};

TEST_P(RopeBurn, TheFuseBurnsTheChainFromItsFarEndOnceTheLevelHasStarted) {
    const BurnCase& burn = GetParam();
    DataManager::isMouseDown = burn.held;
    BuildRope({0.0f, 0.35f, 0.0f});
    Frames(1);  // the rope starts and polls: the level has not started
    const double firstPoll = Time::GameClock();
    const std::vector<Ref<SceneObject>> chain = Chain();
    ASSERT_EQ(chain.size(), 7u);

    // The level starts 0.2 s after the first poll, but the rope looks only every 0.5 s and so
    // notices at 0.5 s. The first segment goes one interval after that: with a released finger,
    // 0.95 s after the first poll.
    RunUntil(firstPoll + 0.2);
    manager->isGameStarted = true;
    const double found = firstPoll + 0.5;  // the next poll
    RunUntil(found - 2 * frameTime + burn.interval);
    EXPECT_TRUE(chain[6]) << "burnt before the poll found the level started";

    for (size_t burnt = 1; burnt < chain.size(); ++burnt) {
        // Looks at the chain halfway between two burns, where a frame more or less cannot matter.
        // When held, the first look is at 1.125 s after the level was noticed, between the burns
        // at 0.75 s and 1.5 s.
        RunUntil(found + (static_cast<double>(burnt) + 0.5) * burn.interval);
        SCOPED_TRACE(burnt);
        for (size_t i = 0; i < chain.size(); ++i)
            EXPECT_EQ(static_cast<bool>(chain[i]), i < 7 - burnt) << i;
        ASSERT_TRUE(rope->fuse);
        // By this time the fuse already hangs on the new last entry: after one burn that is entry
        // 5, after six the start point.
        EXPECT_EQ(fuse->GetTransform().Parent(), &chain[6 - burnt]->GetTransform());
    }

    // The six segments and the start point take seven intervals in all, 5.25 s when held and 3.15
    // s when released. Two frames either way allow for the frame in which the burn falls.
    const double end = found + 7.0 * burn.interval;
    RunUntil(end - 2 * frameTime);
    EXPECT_TRUE(chain[0]);
    RunUntil(end + 2 * frameTime);
    EXPECT_FALSE(chain[0]);
    EXPECT_FALSE(rope->fuse) << "the fuse goes with the start point";
    EXPECT_TRUE(Chain().empty());
}

INSTANTIATE_TEST_SUITE_P(Pace, RopeBurn,
                         ::testing::Values(BurnCase{"Held", true, 0.75f}, BurnCase{"Released", false, 0.45f}),
                         CaseName<BurnCase>);

TEST_F(RopeTest, AReleaseDuringAHeldWaitKeepsTheWaitAndSpeedsUpTheGlide) {
    DataManager::isMouseDown = true;
    // Set before the rope's first frame, so its first poll finds the level started and the wait
    // begins at once instead of half a second later.
    manager->isGameStarted = true;
    BuildRope({0.0f, 0.35f, 0.0f});
    Frames(1);
    const double started = Time::GameClock();
    const std::vector<Ref<SceneObject>> chain = Chain();

    // The release comes 0.3 s into a wait of 0.75 s. The wait was fixed when it began, so the
    // segment must still be there just before 0.75 s, although a released wait would have ended at
    // 0.45 s.
    RunUntil(started + 0.3);
    DataManager::isMouseDown = false;
    RunUntil(started + 0.75 - 2 * frameTime);
    ASSERT_TRUE(chain[6]) << "the wait was shortened";
    while (chain[6])
        engine.Frame(frameTime);
    const double burnt = Time::GameClock();
    EXPECT_NEAR(burnt, started + 0.75, frameTime);

    Transform& fuseTransform = fuse->GetTransform();
    ASSERT_EQ(fuseTransform.Parent(), &chain[5]->GetTransform());
    const glm::vec3 from = fuseTransform.LocalPosition();
    // The fuse keeps its place in the world when it changes parent, so its local position starts
    // out as the gap between two neighbouring segments, about 0.1, and then shrinks to zero.
    ASSERT_GT(glm::length(from), 0.05f);
    const float elapsed = 0.3f;
    RunUntil(burnt + elapsed);
    // The glide takes its length from the finger's state when it starts, 0.45 s here. After 0.3 s
    // two thirds of that time are over, and the easing decides how much of the gap is left.
    const float left = 1.0f - ApplyEasing(DefaultEasing, elapsed / 0.45f);
    ExpectNear(fuseTransform.LocalPosition(), from * left, 1e-3f);
}

TEST_F(RopeTest, MakeRopeOnABurntOutChainDoesNothing) {
    manager->isGameStarted = true;
    BuildRope({0.0f, 0.35f, 0.0f});
    Frames(1);
    // The rope burns at the released pace from its first frame, so seven intervals of 0.45 s, 3.15
    // s in total, empty the chain; the extra 0.1 s covers late frames.
    RunUntil(Time::GameClock() + 7 * 0.45 + 0.1);
    ASSERT_TRUE(Chain().empty());
    // Counting the scene's objects shows that the call creates nothing at all, not even a segment
    // that never enters the list.
    const size_t objects = scene().Objects().size();

    rope->AddRope();
    Frames(1);

    EXPECT_TRUE(Chain().empty());
    EXPECT_EQ(scene().Objects().size(), objects);
    EXPECT_EQ(line->PositionCount(), 0);
}

TEST_F(RopeTest, ASteadyFrameAllocatesNothing) {
    BuildRope({0.0f, 0.35f, 0.0f});
    // The level has not started here, so the burn only polls and the chain keeps its seven entries
    // throughout.
    Frames(60);  // buffers reach their working size; the burn keeps polling
    const uint64_t before = AllocationCounter::Count();
    for (int frame = 0; frame < 120; ++frame) {
        // Moving the anchor every frame keeps the segments following and the line changing, so the
        // count covers real work and not a rope at rest.
        anchor->GetTransform().SetPosition({0.01f * static_cast<float>(frame), 0.35f, 0.5f});
        engine.Frame(frameTime);
    }
    EXPECT_EQ(AllocationCounter::Count() - before, 0u);
    EXPECT_EQ(line->PositionCount(), 7);
}

// --- Follow ---

struct FollowCase {
    const char* name;
    float followSpeed;
    bool pressBefore;    // a press in the frame before the measured one
    bool pressDuring;    // a press in the measured frame
    bool releaseDuring;  // a release in the measured frame
    bool held;           // what the measured frame counts as
};

void PrintTo(const FollowCase& c, std::ostream* out) {
    *out << c.name;
}

class FollowStep : public RopeTest, public ::testing::WithParamInterface<FollowCase> {};

// The first frame only records the offset between segment and leader. The leader then jumps, and
// the second frame must close the expected share of that jump.
TEST_P(FollowStep, ClosesAFractionOfTheGapAndFacesItsTarget) {
    const FollowCase& c = GetParam();
    SceneObject& leader = Make("Leader");
    leader.GetTransform().SetPosition({0.0f, 1.0f, 2.0f});
    SceneObject& segment = Make("Segment");
    const glm::vec3 place{0.5f, 0.8f, 1.0f};
    segment.GetTransform().SetPosition(place);
    Follow& follow = segment.AddComponent<Follow>();
    follow.followTo = &leader.GetTransform();
    follow.followSpeed = c.followSpeed;
    if (c.pressBefore)
        input.Queue(InputEvent::Press({10.0f, 10.0f}));
    Frames(1);  // takes the offset; no gap yet
    ExpectNear(segment.GetTransform().Position(), place);

    const glm::vec3 moved{1.0f, 0.5f, -2.0f};
    leader.GetTransform().SetPosition(leader.GetTransform().Position() + moved);
    // The press is queued before the release, so a case with both is a tap. It ends released and
    // counts as not held.
    if (c.pressDuring)
        input.Queue(InputEvent::Press({10.0f, 10.0f}));
    if (c.releaseDuring)
        input.Queue(InputEvent::Release());
    Frames(1);

    // A released finger cuts the rate to a third, so 4 becomes about 1.33 per second. The share is
    // limited to 1, so the segment can reach its place behind the leader but not overshoot it.
    const float rate = c.held ? c.followSpeed : c.followSpeed / 3.0f;
    const float k = std::clamp(rate * frameTime, 0.0f, 1.0f);
    ExpectNear(segment.GetTransform().Position(), place + moved * k);
    // The direction is worked out from the positions after the step, so the segment must turn
    // after it has moved. Facing the leader from the old place would fail here.
    const glm::vec3 toLeader =
        glm::normalize(leader.GetTransform().Position() - segment.GetTransform().Position());
    ExpectNear(segment.GetTransform().Forward(), toLeader, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Input, FollowStep,
                         ::testing::Values(FollowCase{"Released", 4.0f, false, false, false, false},
                                           FollowCase{"Held", 4.0f, true, false, false, true},
                                           FollowCase{"PressedThisFrame", 4.0f, false, true, false, true},
                                           FollowCase{"ReleasedThisFrame", 4.0f, true, false, true, false},
                                           FollowCase{"TappedThisFrame", 4.0f, false, true, true, false},
                                           FollowCase{"FastHeldIsClamped", 200.0f, true, false, false, true},
                                           FollowCase{"FastReleasedIsClamped", 300.0f, false, false, false,
                                                      false}),
                         CaseName<FollowCase>);

// --- Rope2 ---

TEST_F(RopeTest, Rope2ShowsOnePieceAndRollsItsContainerByAWholeDegreeBelow180) {
    // The random generator is shared, so its state is saved and put back at the end; seeding in
    // the loop would otherwise change the numbers that later tests draw.
    const Random::State saved = Random::GetState();
    std::vector<int> shown(3, 0);
    std::vector<float> rolls;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        Random::InitState(seed);
        SceneObject& holder = Make("Rope2");
        SceneObject& container = scene().CreateObject("Container", &holder.GetTransform());
        // A tilt on all three axes to begin with shows whether the old rotation is replaced.
        // Adding a roll to it would leave the x and y angles behind.
        container.GetTransform().SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
        Rope2& decoration = holder.AddComponent<Rope2>();
        // The container and the pieces are assigned before the frame runs, because the choice and
        // the roll are made in that frame.
        decoration.container = container;
        for (int i = 0; i < 3; ++i)
            decoration.pieces.push_back(scene().CreateObject("Piece", &container.GetTransform()));
        Frames(1);

        SCOPED_TRACE(seed);
        int active = 0;
        for (int i = 0; i < 3; ++i) {
            if (decoration.pieces[static_cast<size_t>(i)]->ActiveSelf()) {
                ++active;
                ++shown[static_cast<size_t>(i)];
            }
        }
        EXPECT_EQ(active, 1);
        const glm::vec3 euler = container.GetTransform().LocalEulerAngles();
        const float roll = std::round(euler.z);
        EXPECT_NEAR(euler.z, roll, 1e-3f);
        EXPECT_GE(roll, 0.0f);
        EXPECT_LT(roll, 180.0f);
        // Compares the whole rotation with a pure roll about z, which also rules out a leftover
        // tilt on x or y that the angle checks above do not look at.
        EXPECT_NEAR(Mathf::Angle(container.GetTransform().LocalRotation(), Mathf::AngleAxis(roll, {0, 0, 1})),
                    0.0f, 1e-2f);
        rolls.push_back(roll);
        Destroy(holder);
    }
    Random::SetState(saved);
    for (int count : shown)
        EXPECT_GT(count, 0) << "a piece is never chosen";
    // Only asks that some roll differs from the first one; the seeds are fixed, so the outcome is
    // the same in every run.
    EXPECT_GT(std::count_if(rolls.begin(), rolls.end(), [&](float r) { return r != rolls.front(); }), 0);
}

// --- The segment template ---

TEST(RopeSegmentTemplate, IsASmallFollowingSphere) {
    RegisterEngineTypes();
    game::RegisterGameTypes();
    EngineContext context{EngineContext::Options::NoSystems()};
    const std::filesystem::path assets = std::filesystem::path(FUSE_SOURCE_DIR) / "assets";
    const ProjectSettings settings = ProjectSettings::Load(assets / "project.json");
    TemplateStore store(assets / "templates", settings);
    SceneObject& segment = store.Get("RopeSegment");
    const Follow* follow = segment.GetComponent<Follow>();
    ASSERT_NE(follow, nullptr);
    // Compared with a freshly made Follow, so the stored template must agree with the default in
    // the code, and a change to just one of them fails here.
    EXPECT_EQ(follow->followSpeed, Follow().followSpeed);
    const MeshFilter* filter = segment.GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(filter->mesh, nullptr);
    const MeshRenderer* renderer = segment.GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const glm::vec3 scale = segment.GetTransform().LocalScale();
    // The segments lie 0.1 apart, and these bounds keep the sphere's size near that distance. Only
    // the x scale is checked.
    EXPECT_GT(scale.x, 0.05f);
    EXPECT_LT(scale.x, 0.25f);
}

}  // namespace
