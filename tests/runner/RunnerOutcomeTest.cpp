// How a run of the level scene ends: the fuse, pickups and cutters, deaths, the verdict, the reward and
// the panels' buttons, played through input and the level's own objects.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/AllocationCounter.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/runner/character/Obstacle.h"
#include "game/runner/character/Point.h"
#include "game/runner/level/Bonus.h"
#include "game/runner/level/BonusBar.h"
#include "game/runner/level/Diamond.h"
#include "game/runner/level/GameManager.h"
#include "tests/runner/RunnerLevelFixture.h"

using namespace engine;
using namespace game;

namespace {

// Each test loads the level, steps whole frames with queued or scripted presses, or calls the
// manager or the player directly, then reads the result from scene objects, saved settings,
// analytics events and the log. Most tests run one frame before they clear the track, then bring
// back the single object under test by switching its parent on and moving it into the character's
// way. Waiting goes through StepUntil, which ties each expected delay to game time. The
// parameterised suites derive from this fixture and add their case tables.
class RunnerOutcome : public testing_support::RunnerLevelFixture {
protected:
    GameManager& Manager() {
        return Required(Object("GameManager").GetComponent<GameManager>(), "GameManager");
    }
    std::string GemLabel() {
        return Required(Object("Canvas/Gem Counter/Gem Count").GetComponent<Text>(), "text").text;
    }
    std::string SumLabel() {
        return Required(Object("Canvas/Panel Level Success/Subtitle").GetComponent<Text>(), "text").text;
    }
    std::string CauseLabel() {
        return Required(Object("Canvas/Panel Level Fail/Subtitle").GetComponent<Text>(), "text").text;
    }
    glm::vec3 PlayerPosition() { return Object("Player").GetTransform().Position(); }
    // Compares the whole name and ignores whether an object is active, so copies that share a
    // name, such as gem icons or blood, are counted together.
    int Count(const std::string& name) {
        int count = 0;
        for (const auto& object : engine.ActiveScene().Objects())
            count += object->Name() == name ? 1 : 0;
        return count;
    }
    // Tells a shot from a death: a run that ends in a shot sends one finished event, a death sends
    // none.
    int Finished() {
        return static_cast<int>(std::count_if(
            analytics.Events().begin(), analytics.Events().end(),
            [](const AnalyticsEvent& e) { return e.type == AnalyticsEvent::Type::GameFinished; }));
    }
    double Now() { return Time::GameClock(); }
    /// Steps frames until `done` holds, at most `seconds` of game time; false when it never did.
    template <class Done>
    bool StepUntil(Done done, double seconds) {
        // The condition is tested before the first frame, so one that already holds costs no time,
        // and once more after each frame. Callers rely on that to do work or take measurements
        // inside the condition. The limit is checked between frames, so the last step may end
        // slightly past it.
        const double end = Now() + seconds;
        while (!done()) {
            if (Now() > end)
                return false;
            engine.Frame(FrameTime);
        }
        return true;
    }
    /// Starts the level with a press that is held (the first press also runs).
    void Press() { input.Queue(InputEvent::Press({360.0f, 900.0f})); }
    void Release() { input.Queue(InputEvent::Release()); }
    /// Holds until the character has reached `z`, with a pickup's worth of fuse whenever it runs low.
    void RunTo(float z) {
        // The level's own fuse would not last over long distances, so the condition tops it up on
        // the way: below 8 points, another pickup's worth is added before the next frame. A failed
        // wait leaves this helper, not the calling test.
        Press();
        ASSERT_TRUE(StepUntil(
            [&] {
                if (Runner().PointCount() < 8)
                    Runner().AddPointCount();
                return PlayerPosition().z >= z;
            },
            60.0));
        // The release is only queued here; the frame after it lets the game take it in, so the
        // caller finds the finger already up.
        Release();
        Frames(1);
    }
    /// Puts an object of the level where the character stands, so that the next physics step reports the
    /// touch.
    void MoveOntoPlayer(SceneObject& object) { object.GetTransform().SetPosition(PlayerPosition()); }
};

// The press falls somewhere between two beats, so the first fuse step comes 0 to 0.35 s after it
// and the twentieth 19 beats later: 19 x 0.35 = 6.65 s at the earliest, 20 x 0.35 = 7.0 s at the
// latest, plus two frames for stepping.
TEST_F(RunnerOutcome, NeverHoldingEndsTheRunAtTheTwentiethFuseStepWithTheExplosionAtTheFuse) {
    LoadLevel();
    Play("at 0.5 press 360 900\nat 0.52 release\n");
    RunUntil(0.55);
    ASSERT_TRUE(Manager().isGameStarted);
    // Every fuse step is one of the 0.35 s beats since the character's start step.
    ASSERT_TRUE(StepUntil([&] { return Runner().PointCount() == 1; }, 10.0));
    // Taken while one point is left, because the end clears the tail and switches the fuse off.
    // The finger is up, so the place should hardly change before the explosion.
    const glm::vec3 fuseAtEnd = (*Runner().fuse).GetTransform().Position();
    ASSERT_TRUE(StepUntil([&] { return Runner().isPlayerDead; }, 1.0));
    const double pressToEnd = Now() - 0.5;
    EXPECT_GE(pressToEnd, 6.65 - 1e-6);
    EXPECT_LE(pressToEnd, 7.0 + 2 * FrameTime);
    EXPECT_EQ(Runner().PointCount(), 0);
    EXPECT_TRUE(Manager().IsGameOver());
    EXPECT_FALSE(Object("Player").ActiveSelf());
    EXPECT_FALSE((*Runner().fuse).ActiveSelf());
    EXPECT_EQ(Runner().TailLength(), 0u);
    SceneObject* explosion = engine.ActiveScene().FindPath("Explosion");
    ASSERT_NE(explosion, nullptr);
    EXPECT_NEAR(glm::distance(explosion->GetTransform().Position(), fuseAtEnd), 0.0f, 0.3f);
    EXPECT_TRUE(log.Contains("Game Over"));
}

TEST_F(RunnerOutcome, APickupAddsSixPointsAndKeepsTheRunGoingSixFuseStepsLonger) {
    LoadLevel();
    Frames(1);
    EmptyTrack();
    Play("at 0.5 press 360 900\nat 0.52 release\n");
    RunUntil(0.55);
    ASSERT_TRUE(StepUntil([&] { return Runner().PointCount() == 1; }, 10.0));
    const double lastStep = Now();  // without the pickup the run would end at the next step
    SceneObject& pickup = Object("Levels/Level 1/Rope Pickups/Rope 0");
    // Clearing the track took the pickup's group out of play, so the group has to be active again
    // before a touch can be reported.
    pickup.GetTransform().Parent()->Owner().SetActive(true);
    MoveOntoPlayer(pickup);
    Frames(2);
    EXPECT_EQ(Runner().PointCount(), 7) << "1 + 6";
    EXPECT_EQ(engine.ActiveScene().FindPath("Levels/Level 1/Rope Pickups/Rope 0"), nullptr)
        << "the pickup's visual parent goes";
    EXPECT_TRUE(Object("Player/Rope Collect FX").ActiveSelf()) << "the pickup effect replays";
    ASSERT_TRUE(StepUntil([&] { return Runner().isPlayerDead; }, 10.0));
    // Without the pickup the run would end one beat after lastStep. The six added points move that
    // by 6 x 0.35 = 2.1 s, so the end is due 2.45 s after lastStep, give or take a frame.
    EXPECT_NEAR(Now() - (lastStep + 0.35), 6 * 0.35, FrameTime * 1.01);
}

// One cut of the tail by point index. Index 0 is the newest point and higher indices are older, so
// cutting at 5 leaves points 0 to 4, which makes five.
struct CutCase {
    int index;
    bool runOver;
    int pointsLeft;
};

// GoogleTest finds this overload through the argument's namespace and uses it to describe the case
// in failure messages, so it has to stay in the same namespace as the struct. The same holds for
// the other PrintTo functions here.
void PrintTo(const CutCase& c, std::ostream* out) {
    *out << "point " << c.index << (c.runOver ? " run over" : " touched");
}

class RunnerCut : public RunnerOutcome, public ::testing::WithParamInterface<CutCase> {};

TEST_P(RunnerCut, ACutRemovesTheTouchedPointAndEveryOlderOne) {
    const CutCase c = GetParam();
    LoadLevel();
    Frames(1);
    EmptyTrack();
    Press();
    RunUntil(1.0);
    // Ten points make sure that index 5 exists and has older points behind it that the cut must
    // take along.
    ASSERT_GE(Runner().TailLength(), 10u);
    SceneObject* hit = nullptr;
    // Looks the point up by its own index instead of its place in the container, which runs the
    // other way: the front of the tail is the oldest point.
    for (const Ref<SceneObject>& p : Runner().Tail()) {
        if (p->GetComponent<Point>()->index == c.index)
            hit = p.Get();
    }
    ASSERT_NE(hit, nullptr);
    Runner().RemoveRope(*hit);
    // The game is over as soon as the call returns, while the explosion and the dead flag are
    // checked one frame later.
    EXPECT_EQ(Manager().IsGameOver(), c.runOver);
    EXPECT_EQ(static_cast<int>(Runner().TailLength()), c.pointsLeft);
    if (!c.runOver) {
        // The count is the cap on the tail's length, so it must fall with the cut; otherwise the
        // held tail would grow back to its old length.
        EXPECT_EQ(Runner().PointCount(), c.pointsLeft);
        Transform& oldest = Runner().Tail().front()->GetTransform();
        EXPECT_EQ((*Runner().fuse).GetTransform().Parent(), &oldest) << "the fuse jumps to the new end";
    } else {
        Frames(1);
        EXPECT_TRUE(Runner().isPlayerDead) << "the bomb goes off as if the fuse had burnt through";
        EXPECT_TRUE(Object("Camera Rig/Bonus Camera").ActiveSelf());
    }
}

// Index 1 is the smallest cut the run survives, as it leaves point 0. Index 0 leaves nothing and
// ends the run.
INSTANTIATE_TEST_SUITE_P(Cuts, RunnerCut,
                         ::testing::Values(CutCase{0, true, 0}, CutCase{1, false, 1}, CutCase{5, false, 5}),
                         [](const auto& test) { return "AtIndex" + std::to_string(test.param.index); });

TEST_F(RunnerOutcome, ABladeInTheLineCutsTheTailAndTheRunEndsButTheCharacterLives) {
    LoadLevel();
    Frames(1);
    EmptyTrack();
    SceneObject& blade = Object("Levels/Level 1/Cutters/Blade 0");
    blade.GetTransform().Parent()->Owner().SetActive(true);
    // On the character's line and 6 units along the track, which a held run at 6 units per second
    // reaches after about one second, well within the three allowed below.
    blade.GetTransform().SetPosition({0.0f, 0.0f, 6.0f});
    Press();
    ASSERT_TRUE(StepUntil([&] { return Manager().IsGameOver(); }, 3.0));
    EXPECT_TRUE(Required(blade.GetComponent<Obstacle>(), "Obstacle").IsUsed());
    EXPECT_TRUE(log.Contains("Remove rope called...index = "));
    Frames(1);
    // This flag is also set when the bomb goes off, so it can't tell a blown-up runner from a
    // killed one. The bonus camera and the kept tube mesh do that.
    EXPECT_TRUE(Runner().isPlayerDead);
    EXPECT_TRUE(Object("Camera Rig/Bonus Camera").ActiveSelf()) << "blown up and shot, not killed";
    EXPECT_NE(Runner().TubeMesh(), nullptr) << "a blown-up tail keeps its last tube";
}

TEST_F(RunnerOutcome, AWonRunShootsTheRagdollAlongTheBarsAndPaysTheGemsTimesTheLastBarAfterThreeSeconds) {
    LoadLevel();
    Frames(1);
    EmptyTrack();
    // Just past the end (bar 4, z 136.25, lies within reach), where a cut of the whole tail ends the run
    // at once, as if the fuse had burnt through.
    RunTo(136.8f);
    // A fill of exactly 1 is what marks the end as reached; the reward tests set this value alone
    // to get a win.
    ASSERT_EQ(
        Required(Object("Canvas/Level Progress/Bar Background/Progress Fill").GetComponent<Image>(), "fill")
            .fillAmount,
        1.0f);
    Manager().Gems().collected = 12;
    ASSERT_FALSE(Runner().Tail().empty());
    // The back of the tail is the newest point, index 0, so this cut takes every point and ends
    // the run without waiting for the fuse.
    Runner().RemoveRope(*Runner().Tail().back());
    ASSERT_TRUE(StepUntil([&] { return Runner().isPlayerDead; }, 1.0));
    const double shot = Now();
    Rigidbody& pelvis = Required(Object("Run Over/Ragdoll/Pelvis").GetComponent<Rigidbody>(), "pelvis");
    EXPECT_TRUE(Object("Run Over/Ragdoll").ActiveSelf());
    EXPECT_GT(pelvis.Velocity().z, 0.0f) << "shot forward";
    EXPECT_GT(pelvis.Velocity().y, 0.0f) << "and up";
    EXPECT_TRUE(Object("Camera Rig/Bonus Camera").ActiveSelf());
    EXPECT_FALSE(Object("Camera Rig/Main Camera").ActiveSelf());
    for (const char* side : {"Left Platform", "Right Platform", "Left Wall", "Right Wall"})
        EXPECT_TRUE(Object(std::string("Run Over/") + side).ActiveSelf()) << side;
    EXPECT_EQ(DataManager::playerBody.Get(), &pelvis.Owner());

    ASSERT_TRUE(StepUntil([&] { return Object("Canvas/Panel Level Success").ActiveSelf(); }, 4.0));
    // The limit of 4 s above only bounds the wait. The delay itself is held to three seconds
    // within one and a half frames.
    EXPECT_NEAR(Now() - shot, 3.0, 1.5 * FrameTime);
    // Bar values are distinct and start at 1, so the number of reached bars equals the highest
    // value only if none was skipped: bars 1 to 9 give 9 and 9, but without bar 5 the count would
    // be 8.
    int highest = 0;
    int reached = 0;
    for (const auto& object : engine.ActiveScene().Objects()) {
        if (const Bonus* bar = object->GetComponent<Bonus>(); bar != nullptr && bar->IsReached()) {
            highest = std::max(highest, bar->value);
            ++reached;
        }
    }
    EXPECT_GT(highest, 4) << "the shot carries the ragdoll beyond the bar the character stood at";
    EXPECT_EQ(reached, highest) << "bars 1 to the last, one after another";
    EXPECT_EQ(DataManager::bonusMultiplyValue, highest);
    ASSERT_EQ(Finished(), 1);
    EXPECT_TRUE(analytics.Events().back().win);
    EXPECT_FALSE(Object("Canvas/Panel Level Fail").ActiveSelf());

    // The reward: 12 x the last bar icons (at most 100) scatter and gather, then the total counts up.
    const int won = 12 * highest;
    // With bar 5 as the last one, 60 gems count up in 60 steps; with bar 9, 108 gems are packed
    // into 100.
    const int countUpSteps = std::min(won, 100);
    int mostIcons = 0;
    int steps = 0;
    // Looked up once: the loop below must allocate nothing of its own while the game is measured.
    const Text& counter = Required(Object("Canvas/Gem Counter/Gem Count").GetComponent<Text>(), "text");
    // Count takes a std::string, so passing a literal inside the loop would build a new string
    // every frame.
    const std::string icon = "GemIcon";
    std::string label = counter.text;
    // Room reserved up front lets the copies made in the loop reuse this buffer, so they add
    // nothing to the allocation count.
    label.reserve(32);
    // The steps of the count-up between its fifth and its fifth-to-last, away from where it begins and
    // where the total is saved.
    uint64_t allocationsAtFifthStep = 0;
    uint64_t allocationsAtFifthToLastStep = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            mostIcons = std::max(mostIcons, Count(icon));
            // A step is recognised by a change of the label between two frames, so this relies on
            // the game making at most one step per frame.
            if (counter.text != label) {
                ++steps;
                label = counter.text;
                if (steps == 5)
                    allocationsAtFifthStep = AllocationCounter::Count();
                if (steps == countUpSteps - 5)
                    allocationsAtFifthToLastStep = AllocationCounter::Count();
            }
            // Waiting until eight seconds after the shot gives the icons time to go and any
            // surplus step time to show. One step too many makes the equality fail for good, and
            // the wait then times out.
            return steps == countUpSteps && Now() > shot + 8.0;
        },
        10.0));
    // Keeps the measured stretch meaningful: with 20 steps it runs from step 5 to step 15, while
    // with fewer than 10 its two ends would change places.
    ASSERT_GE(countUpSteps, 20);
    EXPECT_EQ(allocationsAtFifthToLastStep - allocationsAtFifthStep, 0u)
        << "each step of the count-up, and the sum on the panel, reuse what is there";
    // Each step of the count-up has one icon, and at some moment all of them are in the scene
    // together.
    EXPECT_EQ(mostIcons, countUpSteps);
    EXPECT_EQ(Count("GemIcon"), 0);
    EXPECT_EQ(GemLabel(), std::to_string(10 + won));
    EXPECT_EQ(SavedSettings::GetInt("gems"), 10 + won);
    EXPECT_FALSE(SavedSettings::HasKey("level")) << "only the next-level button advances";
}

TEST_F(RunnerOutcome, ARunThatMissesTheEndFailsAfterTheShotAndSavesNothing) {
    LoadLevel();
    Frames(1);
    EmptyTrack();
    // Two seconds of holding cover about 12 units, far short of the end, and the fuse then burns
    // out while the character stands.
    Play("at 0.5 press 360 900\nat 2.5 release\n");
    ASSERT_TRUE(StepUntil([&] { return Runner().isPlayerDead; }, 10.0));
    const double shot = Now();
    ASSERT_TRUE(StepUntil([&] { return Object("Canvas/Panel Level Fail").ActiveSelf(); }, 4.0));
    EXPECT_NEAR(Now() - shot, 3.0, 1.5 * FrameTime);
    EXPECT_FALSE(Object("Canvas/Panel Level Success").ActiveSelf());
    ASSERT_EQ(Finished(), 1);
    EXPECT_FALSE(analytics.Events().back().win);
    // Four more seconds, so that a reward or a save started by mistake would have time to appear.
    Frames(240);
    EXPECT_EQ(GemLabel(), "10");
    EXPECT_EQ(SavedSettings::GetInt("gems"), 10);
    EXPECT_FALSE(SavedSettings::HasKey("level"));
}

TEST_F(RunnerOutcome, ADeadlyObjectKillsTheRunnerAndTheFailurePanelFollowsAfterOneSecond) {
    LoadLevel();
    Frames(1);
    EmptyTrack();
    SceneObject& spikes = Object("Levels/Level 1/Deadly/Spikes 0");
    spikes.GetTransform().Parent()->Owner().SetActive(true);
    spikes.GetTransform().SetPosition({0.0f, 0.0f, 8.0f});
    Press();
    ASSERT_TRUE(StepUntil([&] { return Runner().isPlayerDead; }, 5.0));
    const double death = Now();
    EXPECT_TRUE(Manager().IsGameOver());
    // The touch comes from the edges of the two shapes, so the character's centre is still short
    // of the spikes' centre.
    EXPECT_LT(PlayerPosition().z, 8.0f);
    EXPECT_FALSE(Object("Player").ActiveSelf());
    EXPECT_TRUE(Object("Run Over/Ragdoll").ActiveSelf());
    EXPECT_EQ(Runner().TubeMesh(), nullptr) << "the tube is destroyed";
    EXPECT_EQ(Required(Object("Tail").GetComponent<MeshFilter>(), "tail filter").mesh, nullptr);
    EXPECT_EQ(Runner().TailLength(), 0u);
    EXPECT_EQ(Count("Blood"), 1);
    EXPECT_EQ(Count("BloodBurst"), 1);
    EXPECT_TRUE(Object("Camera Rig/Main Camera").ActiveSelf()) << "no camera switch on a death";
    ASSERT_TRUE(StepUntil([&] { return Object("Canvas/Panel Level Fail").ActiveSelf(); }, 2.0));
    EXPECT_NEAR(Now() - death, 1.0, 1.5 * FrameTime);
    // Five seconds go well past the three after which a shot run gets its verdict, so a second
    // verdict following the death would be seen here.
    Frames(300);
    EXPECT_EQ(Finished(), 0) << "a death sends no finished report";
    EXPECT_FALSE(Object("Canvas/Panel Level Success").ActiveSelf());
}

TEST_F(RunnerOutcome, ACollectedGemCountsWhenItsIconLandsHalfASecondLaterAndOnlyOnce) {
    LoadLevel();
    Frames(2);  // the shown level's objects start in the second frame
    EmptyTrack();
    SceneObject& gem = Object("Levels/Level 1/Gems/Gem 0");
    gem.GetTransform().Parent()->Owner().SetActive(true);
    MoveOntoPlayer(gem);
    ASSERT_TRUE(StepUntil([&] { return Required(gem.GetComponent<Diamond>(), "gem").IsCollected(); }, 1.0));
    const double touched = Now();
    EXPECT_EQ(Count("GemIcon"), 1);
    SceneObject& effect = *Manager().particleFX;
    // There is one effect for all gems, and it is moved under the gem that was touched last.
    EXPECT_EQ(effect.GetTransform().Parent(), &gem.GetTransform()) << "the shared effect plays at the gem";
    EXPECT_TRUE(effect.ActiveInHierarchy());
    EXPECT_FALSE(Required(gem.GetComponent<MeshRenderer>(), "gem").Enabled()) << "the gem stops drawing";
    ASSERT_TRUE(StepUntil([&] { return Manager().Gems().collected == 1; }, 1.0));
    EXPECT_NEAR(Now() - touched, 0.5, 1.5 * FrameTime);
    EXPECT_EQ(GemLabel(), "11");
    EXPECT_EQ(SavedSettings::GetInt("gems"), 11);
    // A second touch of the same gem does nothing.
    gem.GetTransform().SetPosition(PlayerPosition() + glm::vec3(0.0f, 0.0f, 10.0f));
    // These frames let the first contact end while the gem is 10 units away, so that moving it
    // back counts as a new touch.
    Frames(3);
    MoveOntoPlayer(gem);
    // One second is twice an icon's flight, so a second gem would have been counted by now.
    Frames(60);
    EXPECT_EQ(Manager().Gems().collected, 1);
    // The first icon is still in the scene after landing, so a second collection would read 2
    // here.
    EXPECT_EQ(Count("GemIcon"), 1);
}

// A reward and how it is shown: the most icons present in one frame and the number of times the
// gem counter changes. Both stop at 100, however many gems were won.
struct RewardCase {
    int gems;
    int multiplier;
    int icons;
    int steps;
};

void PrintTo(const RewardCase& c, std::ostream* out) {
    *out << c.gems << " gems x " << c.multiplier;
}

class RunnerReward : public RunnerOutcome, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RunnerReward, TheRewardAddsEveryGemWonInAtMostAHundredSteps) {
    const RewardCase c = GetParam();
    LoadLevel();
    Frames(1);
    // The end was reached and the fuse burnt through far from the bars: the multiplier stays as set.
    Required(Object("Canvas/Level Progress/Bar Background/Progress Fill").GetComponent<Image>(), "fill")
        .fillAmount = 1.0f;
    Manager().Gems().collected = c.gems;
    DataManager::bonusMultiplyValue = c.multiplier;
    // Called directly, so no run is needed: the full bar decides the win and the two values above
    // decide the sum.
    Manager().ShootRagdoll();
    int mostIcons = 0;
    int steps = 0;
    std::string label = GemLabel();
    std::vector<std::string> sums;  // what the panel's sum read, each time it changed while shown
    // Nine seconds hold the three before the panel and the whole count-up after it.
    for (int frame = 0; frame < 60 * 9; ++frame) {
        Frames(1);
        mostIcons = std::max(mostIcons, Count("GemIcon"));
        if (GemLabel() != label) {
            ++steps;
            label = GemLabel();
        }
        // A reading is stored only when it differs from the last one, and the first is stored as
        // soon as the panel is shown, so the list starts with the sum at 0.
        if (Object("Canvas/Panel Level Success").ActiveSelf() && (sums.empty() || sums.back() != SumLabel()))
            sums.push_back(SumLabel());
    }
    EXPECT_TRUE(Object("Canvas/Panel Level Success").ActiveSelf());
    const int won = c.gems * c.multiplier;
    const std::string sum = std::to_string(c.gems) + " \u00d7 " + std::to_string(c.multiplier) + " = ";
    ASSERT_FALSE(sums.empty());
    EXPECT_EQ(sums.front(), sum + "0") << "the sum shows with the panel and counts up from 0";
    EXPECT_EQ(sums.back(), sum + std::to_string(won));
    // The extra reading is the starting 0. With 7 gems times 0 there are no steps, and that single
    // reading is both first and last.
    EXPECT_EQ(sums.size(), static_cast<size_t>(c.steps) + 1) << "one reading per count-up step";
    EXPECT_EQ(mostIcons, c.icons);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(GemLabel(), std::to_string(10 + won)) << "every gem won is counted, the remainder too";
    EXPECT_EQ(SavedSettings::GetInt("gems"), 10 + won);
}

// 12 x 5 = 60 stays below the cap. 250 and 303 exceed it and don't divide evenly by 100: 303 is 3
// per step with 3 left over, which must still reach the total. A multiplier of 0 pays nothing.
INSTANTIATE_TEST_SUITE_P(Rewards, RunnerReward,
                         ::testing::Values(RewardCase{12, 5, 60, 60}, RewardCase{50, 5, 100, 100},
                                           RewardCase{101, 3, 100, 100}, RewardCase{7, 0, 0, 0}),
                         [](const auto& test) {
                             return std::to_string(test.param.gems) + "GemsTimes" +
                                    std::to_string(test.param.multiplier);
                         });

TEST_F(RunnerOutcome, TheNextLevelButtonRaisesAndSavesTheLevelAndReloadsWithTheSharedStateKept) {
    LoadLevel();
    Frames(1);
    // These two values are set in memory and not saved. The reload replaces the gems with the
    // stored 10, while the multiplier has no stored copy and must come through unchanged.
    DataManager::gemsInHand = 33;
    DataManager::bonusMultiplyValue = 9;
    Object("Canvas/Panel Level Success").SetActive(true);
    ASSERT_TRUE(
        Required(Object("Canvas/Panel Level Success/NextLevelButton").GetComponent<Button>(), "button")
            .Click());
    // Levels are stored from 0, so the value 1 shows the object named Level 2 and the label 2.
    EXPECT_EQ(DataManager::level, 1);
    EXPECT_EQ(SavedSettings::GetInt("level"), 1);
    // The click only asks for the load; the scene is replaced in the frames that follow. Objects
    // are therefore looked up again by path below, as references from before would belong to the
    // old scene.
    Frames(2);
    EXPECT_FALSE(Object("Canvas/Panel Level Success").ActiveSelf()) << "a fresh scene";
    EXPECT_TRUE(Object("Levels/Level 2").ActiveSelf());
    EXPECT_FALSE(Object("Levels/Level 1").ActiveSelf());
    EXPECT_EQ(
        Required(Object("Canvas/Level Progress/Current Level Badge/Current Level").GetComponent<Text>(), "t")
            .text,
        "2");
    EXPECT_EQ(DataManager::bonusMultiplyValue, 9);
    EXPECT_EQ(DataManager::gemsInHand, 10) << "reloaded from the saved total, which the counter had stored";
    ASSERT_EQ(analytics.Events().size(), 2u);
    EXPECT_EQ(analytics.Events()[1].level, 1);

    Object("Canvas/Panel Level Fail").SetActive(true);
    ASSERT_TRUE(
        Required(Object("Canvas/Panel Level Fail/RestartButton").GetComponent<Button>(), "button").Click());
    Frames(2);
    EXPECT_EQ(DataManager::level, 1) << "a restart keeps the level";
    EXPECT_TRUE(Object("Levels/Level 2").ActiveSelf());
    EXPECT_FALSE(Object("Canvas/Panel Level Fail").ActiveSelf());
}

struct BonusBarCase {
    // The touch raises the counter first and then takes it modulo the six colours: -1 becomes 0
    // and picks colour 0, 5 becomes 6 and wraps to 0, 16 becomes 17 and picks 5.
    int counterBefore;
    size_t colour;
};

void PrintTo(const BonusBarCase& c, std::ostream* out) {
    *out << "counter " << c.counterBefore << " colour " << c.colour;
}

class RunnerBonusBar : public RunnerOutcome, public ::testing::WithParamInterface<BonusBarCase> {};

TEST_P(RunnerBonusBar, ABonusBarNamedThreeGivesTwiceTheGemsOnceAndTakesTheNextColourRoundTheList) {
    SavedSettings::SetInt("level", 2);  // the third level has bonus gates named 0 to 4
    LoadLevel();
    Frames(2);  // the shown level's objects start in the second frame
    // The counter is static and carries over from one test to the next, so it is set here rather
    // than assumed.
    BonusBar::counter = GetParam().counterBefore;
    Manager().Gems().collected = 10;
    SceneObject& gate = Object("Levels/Level 3/Bonus Gates/3");
    MoveOntoPlayer(gate);
    Frames(2);
    EXPECT_EQ(Manager().Gems().bonusAwarded, 20);
    EXPECT_EQ(BonusBar::counter, GetParam().counterBefore + 1);
    EXPECT_EQ(Required(gate.GetComponent<MeshRenderer>(), "gate").GetMaterial().GetColor(),
              Manager().colors[GetParam().colour]);
    EXPECT_TRUE(log.Contains("index = 4"));
    // A second touch does nothing.
    Manager().Gems().collected = 30;
    // With 30 gems now collected, a repeated award would no longer come to 20. The gate is moved
    // away first so that its return is a fresh touch.
    gate.GetTransform().SetPosition(PlayerPosition() + glm::vec3(0.0f, 0.0f, 20.0f));
    Frames(2);
    MoveOntoPlayer(gate);
    Frames(2);
    EXPECT_EQ(Manager().Gems().bonusAwarded, 20);
    EXPECT_EQ(BonusBar::counter, GetParam().counterBefore + 1);
}

// Six colours in the level: the process-wide counter wraps round them.
INSTANTIATE_TEST_SUITE_P(Colours, RunnerBonusBar,
                         ::testing::Values(BonusBarCase{-1, 0}, BonusBarCase{4, 5}, BonusBarCase{5, 0},
                                           BonusBarCase{16, 5}),
                         [](const auto& test) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the minus sign of -1 is spelled out.
                             const int before = test.param.counterBefore;
                             return "CounterAt" +
                                    (before < 0 ? "Minus" + std::to_string(-before) : std::to_string(before));
                         });

struct CauseCase {
    const char* name;
    int level;           // the saved level that shows the deadly object
    const char* object;  // the deadly object put on the character, or none: the fuse burns out
    const char* cause;
};

void PrintTo(const CauseCase& c, std::ostream* out) {
    *out << c.name;
}

class RunnerFailCause : public RunnerOutcome, public ::testing::WithParamInterface<CauseCase> {};

TEST_P(RunnerFailCause, TheFailurePanelNamesWhatEndedTheRun) {
    const CauseCase c = GetParam();
    SavedSettings::SetInt("level", c.level);
    LoadLevel();
    Frames(2);  // the shown level's objects start in the second frame
    EmptyTrack();
    Press();
    // Half a second of held running first, so the run is under way before the deadly object
    // arrives.
    Frames(30);
    if (c.object != nullptr) {
        SceneObject& deadly = Object(c.object);
        // Its group was taken off the track with the rest; only this one comes back.
        for (Transform* up = deadly.GetTransform().Parent(); up != nullptr; up = up->Parent())
            up->Owner().SetActive(true);
        MoveOntoPlayer(deadly);
    } else {
        Release();  // short of the end: the fuse burns out
    }
    // The longest case is the burning fuse: up to about 7 s for its twenty steps and 3 s from the
    // shot to the panel.
    ASSERT_TRUE(StepUntil([&] { return Object("Canvas/Panel Level Fail").ActiveSelf(); }, 12.0));
    EXPECT_EQ(CauseLabel(), c.cause);
    EXPECT_EQ(Runner().TubeMesh() == nullptr, c.object != nullptr) << "killed, or blown up";
}

// The saved level counts from 0 and the object paths from 1, so a case for level 2 must name an
// object under Level 3. The two have to be changed together, or the object would belong to a level
// that isn't shown.
INSTANTIATE_TEST_SUITE_P(
    Causes, RunnerFailCause,
    ::testing::Values(
        CauseCase{"FuseBurntOut", 0, nullptr, "The fuse burnt out before the end"},
        CauseCase{"Spikes", 0, "Levels/Level 1/Deadly/Spikes 3", "Hit by a spike"},
        CauseCase{"SlidingWall", 0, "Levels/Level 1/Hazards/Sliding Wall 1", "Hit by a sliding wall"},
        CauseCase{"RollingDrum", 2, "Levels/Level 3/Hazards/Roller/Drum", "Hit by the rolling drum"},
        CauseCase{"Pendulum", 3, "Levels/Level 4/Hazards/Pendulum/Bob", "Hit by a pendulum"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
