/*
 * Steps an engine frame by frame and reads transforms, handles and completion counts after a known
 * number of frames. A tween is started through Tween or directly on the AnimationSystem, Frames(n)
 * moves the game clock on, and the system writes the transform as it goes. Many tests run one
 * frame less than the duration and then one more, which pins the exact frame in which a tween
 * ends. The easing tests need no engine and call the curves directly.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineContext.h"
#include "engine/anim/Easing.h"
#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/anim/AnimationFixture.h"
#include "tests/support/GlmExpect.h"

using namespace engine;
using anim_testing::AnimationFixture;

namespace {

using testing_support::ExpectNear;

/// Angle from a to b the short way, in degrees: negative when the short way turns backwards.
float ShortTurn(glm::quat from, glm::quat to) {
    // The turn's axis shows in the sign of y, so this works for yaw only. A quaternion and its
    // negative are the same rotation, hence the correction by the sign of w: from 10 to -20
    // degrees y is about -0.26 with w 0.97, or 0.26 with w -0.97, and both give -30.
    const glm::quat turn = glm::normalize(to * glm::inverse(from));
    const float angle = Mathf::Angle(from, to);
    return turn.y * (turn.w >= 0.0f ? 1.0f : -1.0f) >= 0.0f ? angle : -angle;
}

// ---------------------------------------------------------------------------------------------
// End values, per kind, with and without parents.

struct EndCase {
    // Also ends the generated test's name, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    const char* name;
    AnimationSystem::Property property;
    bool parented;  // under a parent that is moved, turned and scaled
    glm::vec3 start;
    // Start and target are both in the space of the property: world values for Position and
    // Rotation, the parent's space for the local ones.
    glm::vec3 target;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EndCase; without it a failure prints the struct's raw bytes.
void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.name;
}

class EndValues : public AnimationFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndValues, AreReachedExactlyWhenTheDurationIsOverAndNotBefore) {
    const EndCase& c = GetParam();
    SceneObject& parent = Make("Parent");
    // Under this parent, world and local values differ, so a tween that wrote the wrong space
    // would end elsewhere: a world y of -5 is a local y of (-5 + 2) / 2 = -1.5.
    parent.GetTransform().SetPosition({10, -2, 4});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& object = scene().CreateObject("Moved", c.parented ? &parent.GetTransform() : nullptr);
    Transform& t = object.GetTransform();

    using P = AnimationSystem::Property;
    // Reads back the property that the tween writes, so that one test body serves world and local
    // values alike.
    const auto read = [&]() -> glm::vec3 {
        switch (c.property) {
            case P::Position:
                return t.Position();
            case P::LocalPosition:
                return t.LocalPosition();
            case P::Rotation:
                return t.EulerAngles();
            case P::LocalRotation:
                return t.LocalEulerAngles();
            case P::LocalScale:
                return t.LocalScale();
        }
        return {};
    };
    switch (c.property) {
        case P::Position:
            t.SetPosition(c.start);
            break;
        case P::LocalPosition:
            t.SetLocalPosition(c.start);
            break;
        case P::Rotation:
            t.SetEulerAngles(c.start);
            break;
        case P::LocalRotation:
            t.SetLocalEulerAngles(c.start);
            break;
        case P::LocalScale:
            t.SetLocalScale(c.start);
            break;
    }
    // Taken through the getter rather than from c.start, since a rotation may read back as other
    // angles than those set.
    const glm::vec3 before = read();

    TweenHandle handle = animations.Start(t, c.property, c.target, 0.5f);
    // Half a second is 30 frames: after 29 the tween must still run, and the 30th must end it.
    Frames(FramesFor(0.5f) - 1);
    EXPECT_TRUE(handle.IsRunning());
    EXPECT_NE(read(), before) << "moves before the end";

    Frames(1);
    EXPECT_FALSE(handle.IsRunning());
    glm::vec3 expected = c.target;
    if (c.property == P::Rotation || c.property == P::LocalRotation) {
        // A target yaw of 395 reads back as 35, so the target takes the same trip through a
        // quaternion before it is compared.
        expected = Mathf::QuatToEuler(Mathf::EulerToQuat(c.target));  // the same angles in 0..360
    }
    // These values must equal the target exactly. Rotations pass through a quaternion and a world
    // position under a parent through the parent's transform, so those are allowed a rounding
    // error of 0.001.
    const bool exact = c.property == P::LocalPosition || c.property == P::LocalScale ||
                       (c.property == P::Position && !c.parented);
    if (exact) {
        EXPECT_EQ(read(), expected);
    } else {
        ExpectNear(read(), expected, 1e-3f);
    }
    // Frames after the end must leave the value alone.
    Frames(10);
    ExpectNear(read(), expected, 1e-3f, "rests at the end");
}

using P = AnimationSystem::Property;
// The rotation targets lie outside 0..360 on purpose in two cases: 350 to 395 crosses zero
// upwards, and 40 to -40 about z crosses it downwards.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EndValues,
    ::testing::Values(EndCase{"WorldPosition", P::Position, false, {1, 2, 3}, {4, -5, 6}},
                      EndCase{"WorldPositionUnderParent", P::Position, true, {1, 2, 3}, {4, -5, 6}},
                      EndCase{"LocalPosition", P::LocalPosition, true, {1, 2, 3}, {0, 0, 0}},
                      EndCase{"RotationAcrossZero", P::Rotation, false, {0, 350, 0}, {0, 395, 0}},
                      EndCase{"RotationUnderParent", P::Rotation, true, {0, 30, 0}, {0, 75, 0}},
                      EndCase{"RotationAboutZ", P::Rotation, false, {0, 0, 40}, {0, 0, -40}},
                      EndCase{"LocalRotation", P::LocalRotation, true, {10, 20, 30}, {0, 0, 0}},
                      EndCase{"Scale", P::LocalScale, true, {1, 1, 1}, {0.6f, 0.6f, 0.6f}}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------------------------
// Rotations turn the short way.

struct TurnCase {
    const char* name;
    float fromYaw;
    float toYaw;
    // The difference of the yaws brought into -180..180: 270 - 0 becomes -90, and 45 - 360 = -315
    // becomes 45.
    float shortTurn;  // signed degrees of the short way
};

void PrintTo(const TurnCase& c, std::ostream* out) {
    *out << c.name;
}

class ShortestTurns : public AnimationFixture, public ::testing::WithParamInterface<TurnCase> {};

// No easing is set on the tween, so the value at half time also shows which curve a tween gets by
// default.
TEST_P(ShortestTurns, FollowTheShortWayAndTheDefaultEasing) {
    const TurnCase& c = GetParam();
    Transform& t = Make("Hazard").GetTransform();
    t.SetEulerAngles({0, c.fromYaw, 0});
    const glm::quat start = t.Rotation();
    Tween::RotateTo(t, {0, c.toYaw, 0}, 0.5f);

    // The comparison in the loop multiplies both sides by shortTurn, so that one check serves both
    // directions: with a short turn of -30, going on from -10 to -12 degrees compares 360 with
    // 300.
    float previous = 0.0f;
    for (int frame = 1; frame <= FramesFor(0.5f); ++frame) {
        Frames(1);
        const float turned = ShortTurn(start, t.Rotation());
        // Never the long way round: the turn so far has the short turn's sign and grows towards it.
        EXPECT_GE(turned * c.shortTurn, previous * c.shortTurn - 1e-3f) << "frame " << frame;
        // Nor may the turn overshoot its target on the way.
        EXPECT_LE(std::abs(turned), std::abs(c.shortTurn) + 1e-3f) << "frame " << frame;
        // Frame 15 of 30. The ease-out quadratic gives 1 - 0.5 * 0.5 = 0.75 there, so a turn of 45
        // degrees should stand at 33.75.
        if (frame == FramesFor(0.25f)) {
            EXPECT_NEAR(turned, c.shortTurn * ApplyEasing(DefaultEasing, 0.5f), 0.01f) << "half time";
        }
        previous = turned;
    }
    // Compares the orientations, not the Euler angles, so that a target of 395 matches a yaw of
    // 35.
    EXPECT_NEAR(Mathf::Angle(t.Rotation(), Mathf::EulerToQuat({0, c.toYaw, 0})), 0.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(AcrossZeroAndBack, ShortestTurns,
                         ::testing::Values(TurnCase{"UpThrough360", 350, 395, 45},
                                           TurnCase{"DownThroughZero", 10, -20, -30},
                                           TurnCase{"ThreeQuartersUpIsAQuarterDown", 0, 270, -90},
                                           TurnCase{"ToAFullTurn", 315, 360, 45},
                                           TurnCase{"FromAFullTurn", 360, 45, 45}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------------------------
// Easing.

TEST(Easing, EveryCurveRunsFromExactlyZeroToExactlyOneWithoutGoingBack) {
    for (Easing easing : {Easing::Linear, Easing::InQuad, Easing::OutQuad, Easing::InOutQuad, Easing::InCubic,
                          Easing::OutCubic, Easing::InOutCubic, Easing::InOutSine}) {
        // The value at 0 must be exact; at 1 EXPECT_FLOAT_EQ allows a few units of rounding in the
        // last place.
        EXPECT_EQ(ApplyEasing(easing, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(ApplyEasing(easing, 1.0f), 1.0f);
        EXPECT_EQ(ApplyEasing(easing, -1.0f), 0.0f) << "clamped below";
        EXPECT_FLOAT_EQ(ApplyEasing(easing, 2.0f), 1.0f) << "clamped above";
        float previous = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            const float value = ApplyEasing(easing, static_cast<float>(i) / 100.0f);
            // Equal neighbours pass: a curve may stand still between two samples but not fall.
            EXPECT_GE(value, previous);
            previous = value;
        }
    }
}

TEST(Easing, TheDefaultIsTheEaseOutQuadratic) {
    // The tests that check a value at half time compute it from DefaultEasing, so they would
    // follow a changed default; this is the check that pins it.
    EXPECT_EQ(DefaultEasing, Easing::OutQuad);
    // Ease-out: past half the value at half the time.
    EXPECT_GT(ApplyEasing(Easing::OutQuad, 0.5f), 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Timing, delays and completion actions.

class Animations : public AnimationFixture {};

// Has no behaviour of its own; it serves as an owner to link an animation to.
class Plain : public Component {};

/// Starts its animations in its frame step and looks at the result in its late step.
class StartsInUpdate : public Component {
public:
    float duration = 0.0f;
    glm::vec3 target{5, 0, 0};
    // Neither the start nor the target, so a late step that never ran cannot pass for either.
    glm::vec3 seenInLateStep{-1};
    bool started = false;

protected:
    void Update() override {
        if (started)
            return;
        // Without this flag each frame would start another move, which would replace the one
        // before it.
        started = true;
        Tween::MoveTo(GetTransform(), target, duration);
    }
    void LateUpdate() override { seenInLateStep = GetTransform().Position(); }
};

TEST_F(Animations, ADurationOfZeroEndsInTheAnimateOfTheFrameThatStartedIt) {
    auto& starter = Make("Starter").AddComponent<StartsInUpdate>();
    Frames(1);  // the frame step starts it, Animate ends it, the late step sees it
    EXPECT_EQ(starter.seenInLateStep, starter.target);
    EXPECT_EQ(animations.RunningCount(), 0);
}

// A tween counts from the clock at the call that starts it. Started in the frame step, it has had
// no time yet when that frame animates; started between frames, as in most tests here, its first
// frame already counts.
TEST_F(Animations, OneStartedInAFrameStepDoesNotMoveInThatFrame) {
    auto& starter = Make("Starter").AddComponent<StartsInUpdate>();
    starter.duration = 0.5f;
    Frames(1);
    ASSERT_TRUE(starter.started);
    EXPECT_EQ(starter.seenInLateStep, glm::vec3(0.0f));
    Frames(1);
    EXPECT_GT(starter.seenInLateStep.x, 0.0f);
}

TEST_F(Animations, ADelayHoldsTheObjectAndTheStartValueIsReadWhenTheDelayIsOver) {
    Transform& t = Make("Delayed").GetTransform();
    int completions = 0;
    TweenHandle handle =
        Tween::MoveTo(t, {0, 0, 10}, 0.5f).SetDelay(0.25f).OnComplete([&] { ++completions; });

    Frames(FramesFor(0.25f) - 1);
    EXPECT_EQ(t.Position(), glm::vec3(0.0f)) << "still waiting";
    // A start value read at the MoveTo call would be 0 and would pull the object back when the
    // delay ends.
    t.SetPosition({0, 0, 4});  // moved by something else during the wait: the move starts from here

    Frames(1);  // the delay is over: begins
    ExpectNear(t.Position(), {0, 0, 4}, 1e-5f);
    // Half of the move from 4 to 10: the default easing gives 0.75 at half time, so z is 4 + 6 *
    // 0.75 = 8.5.
    Frames(FramesFor(0.25f));
    ExpectNear(t.Position(), {0, 0, 4.0f + 6.0f * ApplyEasing(DefaultEasing, 0.5f)}, 1e-3f);
    EXPECT_TRUE(handle.IsRunning());

    // The duration counts from the end of the delay, so the move ends in frame 15 + 30 = 45.
    Frames(FramesFor(0.25f) - 1);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(t.Position(), glm::vec3(0, 0, 10));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(Animations, TheCompletionActionRunsOnceAtTheEndWithTheEndValueSet) {
    Transform& icon = Make("Icon").GetTransform();
    std::vector<std::pair<uint64_t, glm::vec3>> calls;
    Tween::MoveTo(icon, {3, 4, 1}, 0.5f).OnComplete([&] {
        // Reads the position inside the action, to show that the end value is written before the
        // action runs.
        calls.emplace_back(Time::FrameCount(), icon.Position());
    });
    // The 30 extra frames would bring out a second call.
    Frames(FramesFor(0.5f) + 30);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, static_cast<uint64_t>(FramesFor(0.5f)));
    EXPECT_EQ(calls[0].second, glm::vec3(3, 4, 1));
}

TEST_F(Animations, TheGameClockDrivesThem) {
    Transform& t = Make("Slow").GetTransform();
    Time::SetTimeScale(0.5f);
    TweenHandle handle = Tween::ScaleTo(t, {2, 2, 2}, 0.5f);
    // At half speed a frame adds 1/120 s to the game clock, so half a second takes 60 frames
    // instead of 30.
    Frames(2 * FramesFor(0.5f) - 1);
    EXPECT_TRUE(handle.IsRunning());
    Frames(1);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(t.LocalScale(), glm::vec3(2, 2, 2));
}

TEST_F(Animations, AnObjectDestroyedMidwayEndsItsAnimationsQuietly) {
    SceneObject& doomed = Make("Doomed");
    Transform& survivorTransform = Make("Survivor").GetTransform();
    int completions = 0;
    TweenHandle move =
        Tween::MoveTo(doomed.GetTransform(), {5, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
    TweenHandle turn =
        Tween::RotateTo(doomed.GetTransform(), {0, 90, 0}, 0.5f).OnComplete([&] { ++completions; });
    Tween::MoveTo(survivorTransform, {0, 5, 0}, 0.5f).OnComplete([&] { ++completions; });

    Frames(FramesFor(0.25f));
    engine.Destroy(doomed);  // at the end of the next frame
    Frames(1);
    EXPECT_EQ(scene().Find("Doomed"), nullptr);
    // Long enough for the destroyed object's tweens to have finished, had they been kept.
    Frames(FramesFor(0.5f));

    EXPECT_FALSE(move.IsRunning());
    EXPECT_FALSE(turn.IsRunning());
    EXPECT_EQ(completions, 1) << "only the survivor's";
    EXPECT_EQ(survivorTransform.Position(), glm::vec3(0, 5, 0));
    EXPECT_EQ(animations.RunningCount(), 0);
}

TEST_F(Animations, ALinkedComponentThatIsDestroyedEndsTheAnimationQuietly) {
    SceneObject& manager = Make("GameManager");
    auto& owner = manager.AddComponent<Plain>();
    Transform& icon = Make("Icon").GetTransform();
    int completions = 0;
    // The owner sits on another object than the icon, so only the link can end this move; the icon
    // itself lives on and stays short of its target.
    Tween::MoveTo(icon, {1, 1, 1}, 0.5f).OnComplete([&] { ++completions; }).LinkTo(owner);
    Frames(FramesFor(0.25f));
    engine.Destroy(owner);
    Frames(FramesFor(0.5f));
    EXPECT_EQ(completions, 0);
    EXPECT_NE(icon.Position(), glm::vec3(1, 1, 1));
    EXPECT_EQ(animations.RunningCount(), 0);
}

TEST_F(Animations, AStoppedAnimationStaysWhereItIsWithoutItsCompletionAction) {
    Transform& t = Make("Stopped").GetTransform();
    int completions = 0;
    TweenHandle handle = Tween::MoveTo(t, {8, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
    Frames(FramesFor(0.25f));
    // Stop must neither finish the move nor return to the start, so the position of this moment is
    // the one expected later.
    const glm::vec3 there = t.Position();
    handle.Stop();
    Frames(FramesFor(0.5f));
    EXPECT_EQ(t.Position(), there);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(Animations, StopAllEndsEveryKindOnThatObjectOnly) {
    Transform& a = Make("A").GetTransform();
    Transform& b = Make("B").GetTransform();
    Tween::MoveTo(a, {1, 0, 0}, 1.0f);
    Tween::RotateTo(a, {0, 45, 0}, 1.0f);
    // Still waiting out its delay when StopAll is called, and counted among the three all the
    // same.
    Tween::ScaleTo(a, {2, 2, 2}, 1.0f).SetDelay(0.5f);
    Tween::MoveTo(b, {1, 0, 0}, 1.0f);
    Frames(1);
    EXPECT_TRUE(Tween::IsAnimating(a));
    EXPECT_EQ(Tween::StopAll(a), 3);
    EXPECT_FALSE(Tween::IsAnimating(a));
    EXPECT_TRUE(Tween::IsAnimating(b));
}

TEST_F(Animations, ANewAnimationOfTheSameKindReplacesTheRunningOneFromWhereItIs) {
    Transform& t = Make("Fuse").GetTransform();
    int firstCompletions = 0;
    TweenHandle first = Tween::MoveTo(t, {10, 0, 0}, 1.0f).OnComplete([&] { ++firstCompletions; });
    TweenHandle turn = Tween::RotateTo(t, {0, 90, 0}, 1.0f);
    Frames(FramesFor(0.5f));
    // About 7.5, as the easing gives 0.75 at half time. The new leg covers 17.5 units, and its
    // first frame about 0.033 of that, so x should drop by some 0.6: inside the window of one unit
    // checked below.
    const float replacedAt = t.Position().x;
    TweenHandle second = Tween::MoveTo(t, {-10, 0, 0}, 1.0f);
    Frames(1);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_TRUE(turn.IsRunning()) << "another kind runs on";
    // One frame of the new leg from where the old one was, not from the old one's start or end.
    EXPECT_LT(t.Position().x, replacedAt);
    EXPECT_GT(t.Position().x, replacedAt - 1.0f);
    Frames(FramesFor(1.0f));
    EXPECT_EQ(t.Position(), glm::vec3(-10, 0, 0));
    EXPECT_EQ(firstCompletions, 0);
    EXPECT_FALSE(second.IsRunning());
    EXPECT_NEAR(t.EulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(Animations, WorldAndLocalPositionAreOneKind) {
    SceneObject& parent = Make("Segment");
    parent.GetTransform().SetPosition({0, 0, 5});
    Transform& fuse = scene().CreateObject("Fuse", &parent.GetTransform()).GetTransform();
    TweenHandle world = Tween::MoveTo(fuse, {3, 0, 0}, 1.0f);
    Frames(FramesFor(0.25f));
    // Both calls set where the same object is, so the later one has to take over; two running side
    // by side would overwrite each other.
    TweenHandle local = Tween::MoveLocalTo(fuse, {0, 0, 0}, 0.5f);
    Frames(1);
    EXPECT_FALSE(world.IsRunning());
    EXPECT_TRUE(local.IsRunning());
    Frames(FramesFor(0.5f));
    EXPECT_EQ(fuse.LocalPosition(), glm::vec3(0.0f));
}

TEST_F(Animations, AnAnimationThatEndsAsItsSuccessorBeginsCompletesFirst) {
    Transform& t = Make("Leg").GetTransform();
    int completions = 0;
    Tween::MoveTo(t, {-3, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
    Frames(FramesFor(0.5f) - 1);
    // Started now, the next leg begins in the very frame in which the first one ends.
    Tween::MoveTo(t, {0, 0, 0}, 0.5f).SetEase(Easing::Linear);
    // The replacement happens in this frame's animation, after the first leg has been stepped to
    // its end. Done in the MoveTo call, it would cut the first leg off after 29 of its 30 frames
    // and lose its completion.
    Frames(1);
    EXPECT_EQ(completions, 1);
    // The second leg starts from the first leg's exact end, one frame of its half second in.
    ExpectNear(t.Position(), {-3.0f + 3.0f / FramesFor(0.5f), 0, 0}, 1e-4f);
}

TEST_F(Animations, ADelayedAnimationReplacesNothingUntilItsDelayIsOver) {
    Transform& t = Make("Shuttle").GetTransform();
    int completions = 0;
    TweenHandle running = Tween::MoveTo(t, {4, 0, 0}, 2.0f).OnComplete([&] { ++completions; });
    TweenHandle delayed = Tween::MoveTo(t, {0, 4, 0}, 0.5f).SetDelay(1.0f);
    // The delay ends in frame 60, halfway through the two seconds of the running move, which
    // therefore never completes.
    Frames(FramesFor(1.0f) - 1);
    EXPECT_TRUE(running.IsRunning());
    const float before = t.Position().x;
    EXPECT_GT(before, 0.0f);
    Frames(1);
    EXPECT_FALSE(running.IsRunning());
    EXPECT_TRUE(delayed.IsRunning());
    Frames(FramesFor(0.5f));
    EXPECT_EQ(t.Position(), glm::vec3(0, 4, 0));
    EXPECT_EQ(completions, 0);
}

TEST_F(Animations, ACompletionActionCanStartTheNextLeg) {
    Transform& t = Make("PingPong").GetTransform();
    std::vector<float> ends;
    // The action refers to itself by reference to start the following leg, so it needs a named
    // std::function that outlives the last leg.
    std::function<void()> next = [&] {
        ends.push_back(t.Position().x);
        // The count after the push picks the target: 1 and 3 send it to 0, 2 sends it to 2, and 4
        // ends the chain.
        if (ends.size() < 4)
            Tween::MoveTo(t, {ends.size() % 2 == 1 ? 0.0f : 2.0f, 0, 0}, 0.1f).OnComplete(next);
    };
    Tween::MoveTo(t, {2, 0, 0}, 0.1f).OnComplete(next);
    Frames(60);
    EXPECT_EQ(ends, (std::vector<float>{2, 0, 2, 0}));
    EXPECT_EQ(animations.RunningCount(), 0);
}

TEST_F(Animations, AFaultInACompletionActionIsLoggedAndTheOthersGoOn) {
    Transform& a = Make("Faulty").GetTransform();
    Transform& b = Make("Fine").GetTransform();
    int completions = 0;
    Tween::MoveTo(a, {1, 0, 0}, 0.1f).OnComplete([] {
        throw MissingReferenceError("txtGemsCollected is empty");
    });
    Tween::MoveTo(b, {1, 0, 0}, 0.1f).OnComplete([&] { ++completions; });
    // Captures from before the frames in which the actions run; the single line expected must name
    // the object as well as the message.
    LogCapture log;
    Frames(10);
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("Faulty"), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find("txtGemsCollected is empty"), std::string::npos) << log.Lines()[0];
}

TEST_F(Animations, UnloadingTheSceneEndsThemQuietly) {
    Transform& t = Make("Icon").GetTransform();
    int completions = 0;
    Tween::MoveTo(t, {1, 0, 0}, 0.5f).OnComplete([&] { ++completions; });
    Frames(1);
    engine.ReplaceScene(std::make_unique<Scene>("Level", 1));
    // Read before another frame runs, so replacing the scene must itself end the tweens.
    EXPECT_EQ(animations.RunningCount(), 0);
    Frames(FramesFor(0.5f));
    EXPECT_EQ(completions, 0);
}

TEST_F(Animations, AHandleOfAnEndedAnimationStaysInertWhenItsStorageIsReused) {
    Transform& t = Make("Reused").GetTransform();
    // With no duration it ends in the next frame, which frees its record for the following tween.
    TweenHandle old = Tween::MoveTo(t, {1, 0, 0}, 0.0f);
    Frames(1);
    TweenHandle fresh = Tween::MoveTo(t, {2, 0, 0}, 0.5f);
    ASSERT_EQ(fresh.Index(), old.Index()) << "the test needs the record to be reused";
    // Both handles now carry the same index, so the old one must be told apart by more than that.
    // If either call reached the new tween, it would stop or wait five seconds and miss its end
    // below.
    old.Stop();
    old.SetDelay(5.0f);
    EXPECT_FALSE(old.IsRunning());
    EXPECT_TRUE(fresh.IsRunning());
    Frames(FramesFor(0.5f));
    EXPECT_EQ(t.Position(), glm::vec3(2, 0, 0));
}

TEST(AnimationsWithoutASystem, StartingOneIsAnError) {
    EngineContext context{EngineContext::Options::NoSystems()};
    Engine& engine = context.GetEngine();
    Transform& t = engine.ActiveScene().CreateObject("Lonely").GetTransform();
    EXPECT_THROW(Tween::MoveTo(t, {1, 0, 0}, 0.5f), std::logic_error);
    // A default handle refers to no animation and can be asked even where no system exists.
    EXPECT_FALSE(TweenHandle().IsRunning());
}

}  // namespace
