/*
 * Checks a vacuum head that swings between a dust pose and a ghost-eating pose as Space is held or
 * released, and what it does while eating: launch suction lines, pull bodies and swallow them. The
 * fixture wires the head to a marker pose, a mouth and a line template, then runs a frame to start
 * it. The tests press Space, step frames and read poses, active lines and velocities. The mode
 * follows a blend from 0 to 1, so a test has to wait out the swing before any suction can show.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "game/arena/SuckLine.h"
#include "game/arena/VacuumHead.h"
#include "tests/arena/ArenaFixture.h"
#include "tests/support/GlmExpect.h"

namespace game {

/// Sets the head's mode blend.
class VacuumHeadProbe {
public:
    // Sets the blend with no key held and no frames run, so values right at the thresholds can be
    // tried.
    static void SetBlend(VacuumHead& head, float t) { head.ghostModeTransitionT = t; }
};

}  // namespace game

namespace {

using namespace engine;
using namespace game;
using testing_support::ExpectNear;

TEST(VacuumHeadModes, ThresholdsAreExclusive) {
    struct Case {
        float t;
        bool eating;
        bool dust;
    };
    // From 0.1 to 0.75, both included, the head is in neither mode: 0.0999 is still dust and
    // 0.7501 is already eating.
    const Case cases[] = {{0.0f, false, true},  {0.0999f, false, true}, {0.1f, false, false},
                          {0.5f, false, false}, {0.75f, false, false},  {0.7501f, true, false},
                          {1.0f, true, false}};
    VacuumHead head;
    for (const Case& row : cases) {
        VacuumHeadProbe::SetBlend(head, row.t);
        EXPECT_EQ(head.InGhostEatingMode(), row.eating) << row.t;
        EXPECT_EQ(head.InDustMode(), row.dust) << row.t;
    }
}

/// A head under a carrier with its ghost-pose marker and mouth, and a template of suction lines.
class VacuumHeadTest : public testing_support::ArenaFixture {
protected:
    VacuumHeadTest() {
        SceneObject& line = templates.CreateObject("SuckLine");
        LineRenderer& renderer = line.AddComponent<LineRenderer>();
        SuckLine& suck = line.AddComponent<SuckLine>();
        suck.lineRenderer = renderer;
        // In units per second: a line launched 2 units from the mouth flies for half a second.
        suck.speed = 4.0f;

        carrier = &Make("Carrier", {0.0f, 1.0f, 0.0f});
        SceneObject& marker = Make("GhostPose", glm::vec3(0.0f), &carrier->GetTransform());
        marker.GetTransform().SetLocalPosition({0.0f, -0.5f, 1.0f});
        marker.GetTransform().SetLocalRotation(Mathf::AngleAxis(30.0f, {1, 0, 0}));
        headObject = &Make("Head", glm::vec3(0.0f), &carrier->GetTransform());
        // The head returns to this local pose when Space is let go, so it is set before the
        // component is added and started.
        headObject->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.5f});
        mouth = &Make("Mouth", {0.0f, 1.0f, 0.5f});  // kept level: the fan tests turn it by hand
        head = &headObject->AddComponent<VacuumHead>();
        head->ghostModeHandle = marker.GetTransform();
        head->mouth = mouth->GetTransform();
        head->ghostEatDst = 4.0f;
        head->ghostEatAngle = 90.0f;
        head->suckObjectForce = 0.5f;
        head->suckLineTemplate = line;
        head->maxTimeBetweenLines = 0.05f;
        Frames(1);
    }

    std::vector<SuckLine*> Flying() const {
        std::vector<SuckLine*> lines;
        // The pool keeps its lines under the holder whether they are lent or not, so the active
        // flag tells which ones are in flight.
        const Transform& holder = head->LinePool()->Holder()->GetTransform();
        for (size_t i = 0; i < holder.ChildCount(); ++i) {
            if (holder.Child(i).Owner().ActiveSelf())
                lines.push_back(holder.Child(i).Owner().GetComponent<SuckLine>());
        }
        return lines;
    }

    Scene templates{"T", -1, Scene::Kind::Templates};
    SceneObject* carrier = nullptr;
    SceneObject* headObject = nullptr;
    SceneObject* mouth = nullptr;
    VacuumHead* head = nullptr;
};

TEST_F(VacuumHeadTest, SpaceSwingsTheHeadIntoTheGhostPoseInAFifthOfASecond) {
    Key(KeyCode::Space, true);
    // The blend moves by 5 per second, so 0.2 s takes it all the way from 0 to 1, and the head
    // then sits exactly in the marker's local pose. Letting go takes just as long.
    Simulate(0.2f);
    EXPECT_FLOAT_EQ(head->GhostModeTransition(), 1.0f);
    ExpectNear(headObject->GetTransform().LocalPosition(), {0.0f, -0.5f, 1.0f}, 1e-5f);
    EXPECT_NEAR(Mathf::Angle(headObject->GetTransform().LocalRotation(), Mathf::AngleAxis(30.0f, {1, 0, 0})),
                0.0f, 0.1f);
    Key(KeyCode::Space, false);
    Simulate(0.2f);
    EXPECT_TRUE(head->InDustMode());
    ExpectNear(headObject->GetTransform().LocalPosition(), {0.0f, 0.0f, 0.5f}, 1e-5f);
}

TEST_F(VacuumHeadTest, TheFirstLineFliesInTheFirstFrameOfGhostMode) {
    Key(KeyCode::Space, true);
    int frames = 0;
    // Nine frames bring the blend to about 0.75, which does not count as eating yet; the tenth
    // brings it to about 0.83. The loop also checks that no line flies before that.
    while (!head->InGhostEatingMode()) {
        EXPECT_TRUE(Flying().empty());
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 10) << "5 × 1/60 per frame passes 0.75 in the tenth frame";
    EXPECT_EQ(Flying().size(), 1u);
}

TEST_F(VacuumHeadTest, LinesStartInTheFanInFrontOfTheMouth) {
    struct Case {
        float yaw;  // of the mouth: 0 faces +z, 90 faces +x
        float angle;
    };
    // The angle is the full opening of the fan, so a line may stand off the facing by half of it:
    // 45 degrees for 90, 30 for 60, and for 0 only the rounding allowance.
    for (const Case row : {Case{90.0f, 0.0f}, Case{0.0f, 0.0f}, Case{90.0f, 90.0f}, Case{0.0f, 60.0f}}) {
        // Turned while no line is in flight, because turning the mouth sends flying lines back.
        mouth->GetTransform().SetRotation(Mathf::AngleAxis(row.yaw, {0, 1, 0}));
        head->ghostEatAngle = row.angle;
        Key(KeyCode::Space, true);
        const glm::vec3 facing = mouth->GetTransform().Forward();
        const glm::vec3 mouthAt = mouth->GetTransform().Position();
        for (int frame = 0; frame < 40; ++frame) {
            Frames(1);
            for (SuckLine* line : Flying()) {
                // A line moves along its ray to the mouth, so its direction from the mouth is its launch's.
                const glm::vec3 away = line->GetTransform().Position() - mouthAt;
                // The fan is flat: lines keep to the height of the level mouth.
                EXPECT_NEAR(away.y, 0.0f, 1e-5f);
                const float degrees = Mathf::Angle(away, facing);
                EXPECT_LE(degrees, row.angle * 0.5f + 0.05f) << "yaw " << row.yaw << " angle " << row.angle;
                EXPECT_LE(glm::length(away), head->ghostEatDst);
            }
        }
        Key(KeyCode::Space, false);
        // The longest flight is 4 units at speed 4, which takes one second, and the falling blend
        // soon ends the launches.
        Simulate(1.5f);  // every line has reached the mouth
        EXPECT_TRUE(Flying().empty());
    }
}

TEST_F(VacuumHeadTest, ALineFliesToTheMouthFadingAndGoesBack) {
    head->maxTimeBetweenLines = 1000.0f;  // one line only
    Key(KeyCode::Space, true);
    while (Flying().empty())
        Frames(1);
    SuckLine& line = *Flying().front();
    // The launch frame has already moved the line, so only the rest of its way can be measured.
    // Dividing by the share still to go restores the whole: 1.8 units left at progress 0.1 means 2
    // at launch.
    const float distance = glm::distance(line.GetTransform().Position(), mouth->GetTransform().Position()) /
                           (1.0f - line.Progress());
    // The alpha fades in step with the progress, so the same division gives its value at launch.
    const float initialAlpha = line.lineRenderer->GetMaterial().GetColor().a / (1.0f - line.Progress());
    EXPECT_NEAR(line.Progress(), frameTime * 4.0f / distance, 1e-5f) << "the launch frame moves it once";
    float expected = line.Progress();
    while (line.Owner().ActiveSelf()) {
        Frames(1);
        // The step is the share of the whole distance flown in one frame: over 2 units at 1/60 s
        // it is about 0.033, so the flight takes about 30 frames.
        expected += frameTime * 4.0f / distance;
        // The frame that reaches the mouth also resets progress and alpha, so only a line still
        // active can be compared.
        if (line.Owner().ActiveSelf()) {
            EXPECT_NEAR(line.Progress(), expected, 1e-4f);
            EXPECT_NEAR(line.lineRenderer->GetMaterial().GetColor().a, initialAlpha * (1.0f - expected),
                        1e-4f);
        }
    }
    // The sum of many rounded steps may stop just under 1, hence the small allowance.
    EXPECT_GE(expected, 1.0f - 1e-4f) << "it went back on reaching the mouth";
    EXPECT_EQ(line.Progress(), 0.0f) << "reset";
    EXPECT_FLOAT_EQ(line.lineRenderer->GetMaterial().GetColor().a, initialAlpha);
}

TEST_F(VacuumHeadTest, TurningTheMouthAwaySendsTheLinesBack) {
    Key(KeyCode::Space, true);
    // Well past the tenth frame, when the first line flies.
    Simulate(0.25f);
    ASSERT_FALSE(Flying().empty());
    Key(KeyCode::Space, false);
    mouth->GetTransform().SetRotation(Mathf::AngleAxis(40.0f, {0, 1, 0}));
    // Lines keep to the ray they were launched on, which no longer fits the turned mouth; a single
    // frame has to send them all back.
    Frames(1);
    EXPECT_TRUE(Flying().empty());
    EXPECT_TRUE(head->LinePool()->IsAvailable());
}

TEST_F(VacuumHeadTest, GhostModePullsBodiesOnTheirOwnCollidersOnly) {
    SceneObject& loose = Make("Loose", {0.0f, 1.0f, 3.0f});
    loose.AddComponent<BoxCollider>();
    Rigidbody& looseBody = loose.AddComponent<Rigidbody>();
    // Without gravity, the suction is what is left to set the body moving.
    looseBody.useGravity = false;
    SceneObject& parent = Make("Parent", {0.0f, 1.0f, -9.0f});
    Rigidbody& parentBody = parent.AddComponent<Rigidbody>();
    parentBody.useGravity = false;
    // The collider is on the child and the body on the parent. The suction takes a body only from
    // the object that holds the collider, so the parent must stay at rest.
    Make("Child", {0.0f, 1.0f, 3.5f}, &parent.GetTransform()).AddComponent<BoxCollider>();
    Frames(1);
    Key(KeyCode::Space, true);
    Simulate(0.3f);
    EXPECT_LT(looseBody.Velocity().z, -0.1f) << "pulled towards the mouth";
    EXPECT_NEAR(glm::length(parentBody.Velocity()), 0.0f, 1e-4f) << "its collider is on a child";
}

// The suction reaches 5 units from a point half the eating reach ahead of the mouth (z 2.5 here): a
// body whose collider comes just inside that sphere is pulled, one just outside is not.
TEST_F(VacuumHeadTest, TheSuctionReachesFiveUnitsFromHalfTheEatingReachAhead) {
    struct Case {
        const char* name;
        float nearFace;  // z of the box's face towards the mouth
        bool pulled;
    };
    const Case cases[] = {{"just inside", 7.45f, true}, {"just outside", 7.55f, false}};
    for (const Case& row : cases) {
        // The box is 0.2 deep, so its centre goes 0.1 behind the near face. The sphere ends at 2.5
        // + 5 = 7.5, which puts the two faces 0.05 to either side of its edge.
        SceneObject& body = Make(row.name, {0.0f, 1.0f, row.nearFace + 0.1f});
        body.AddComponent<BoxCollider>().size = glm::vec3(0.2f);
        Rigidbody& rigidbody = body.AddComponent<Rigidbody>();
        rigidbody.useGravity = false;
        Frames(1);
        Key(KeyCode::Space, true);
        // Eating begins in the tenth frame, so the pull has only the last few frames to act,
        // enough to pass the small speed tested below.
        Frames(12);  // past the swing into ghost-eating mode
        EXPECT_EQ(rigidbody.Velocity().z < -0.01f, row.pulled) << row.name << ": " << rigidbody.Velocity().z;
        Key(KeyCode::Space, false);
        // Switched off so that this box does not linger in the suction during the next case.
        body.SetActive(false);
        // Long enough for the blend to fall back to 0, so the next case starts from dust mode too.
        Frames(12);
    }
}

TEST_F(VacuumHeadTest, ABodyOnASwallowedLayerThatReachesTheMouthIsSuckedUp) {
    constexpr int LooseLayer = 9;
    head->swallowLayers = LayerMask::Of({LooseLayer});
    // A box 0.4 deep at z 0.9 has its near face at 0.7, 0.2 from the mouth and within this
    // distance, though its centre is 0.4 away. At z 3.5 the face is 2.8 away, too far to arrive in
    // the frames given.
    head->swallowDst = 0.3f;
    struct Case {
        const char* name;
        int layer;
        float z;  // where the body starts, ahead of the mouth at z 0.5
        bool eating;
        bool swallowed;
    };
    const Case cases[] = {
        {"loose, at the mouth", LooseLayer, 0.9f, true, true},
        {"loose, at the mouth, dust mode", LooseLayer, 0.9f, false, false},
        {"loose, out of reach for now", LooseLayer, 3.5f, true, false},
        {"another layer, at the mouth", 0, 0.9f, true, false},
    };
    for (const Case& row : cases) {
        SceneObject& body = Make(row.name, {0.0f, 1.0f, row.z});
        body.SetLayer(row.layer);
        body.AddComponent<BoxCollider>().size = glm::vec3(0.4f);
        body.AddComponent<Rigidbody>().useGravity = false;
        // The count runs on over all the cases, so each one checks only what it added.
        const int before = head->SwallowedCount();
        Key(KeyCode::Space, row.eating);
        Frames(12);  // past the swing into ghost-eating mode
        // A swallowed body is switched off, not destroyed, so the reference can still be read
        // here.
        EXPECT_EQ(!body.ActiveSelf(), row.swallowed) << row.name;
        EXPECT_EQ(head->SwallowedCount() - before, row.swallowed ? 1 : 0) << row.name;
        body.SetActive(false);  // out of the way of the next case
        Key(KeyCode::Space, false);
        Frames(12);
    }
}

}  // namespace
