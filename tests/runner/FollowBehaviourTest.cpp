// The look-at and follow behaviours that carry the runner's cameras.
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/runner/input/LookAt.h"
#include "game/runner/input/MoveWith.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GlmExpect.h"

namespace game {

class LookAtProbe {
public:
    // Target supplies the local position to approach and LookAtObj the point to face; they are
    // separate objects, and the argument order follows that.
    static void Set(LookAt& look, engine::SceneObject& target, engine::SceneObject& lookAt, float smooth) {
        look.Target = target;
        look.LookAtObj = lookAt;
        look.Smooth = smooth;
    }
};

}  // namespace game

namespace {

using namespace game;

using testing_support::EngineFixture;
using testing_support::ExpectNear;

struct LookAtCase {
    float frameTime;
    // Smooth times the frame time, capped at 1. With the smoothing of 5 used below, 0.02 s closes
    // 0.1 of the gap, 0.2 s all of it, and 0.5 s would give 2.5 but must not overshoot.
    float closed;  // fraction of the gap closed by one frame step
};

void PrintTo(const LookAtCase& c, std::ostream* out) {
    *out << "frame time " << c.frameTime;
}

class LookAtTest : public EngineFixture, public ::testing::WithParamInterface<LookAtCase> {};

TEST_P(LookAtTest, EasesTowardsTheTargetsLocalPositionAndFacesTheObject) {
    frameTime = GetParam().frameTime;
    engine::SceneObject& rig = Make("Rig");
    // The rig stands away from the origin so that mixing up local and world positions would show.
    rig.GetTransform().SetPosition({0.0f, 0.0f, 50.0f});
    engine::SceneObject& eye = Make("Eye");
    engine::SceneObject& spot = Make("Spot");
    engine::SceneObject& ahead = Make("Ahead");
    // Passing false keeps each child's local position, so the eye starts at the rig's own origin.
    for (engine::SceneObject* child : {&eye, &spot})
        child->GetTransform().SetParent(&rig.GetTransform(), false);
    spot.GetTransform().SetLocalPosition({0.0f, 10.0f, -10.0f});
    ahead.GetTransform().SetPosition({0.0f, 0.0f, 60.0f});
    LookAtProbe::Set(eye.AddComponent<LookAt>(), spot, ahead, 5.0f);
    Frames(1);
    // For the 0.02 s case the eye has moved to (0, 1, -1) within the rig.
    ExpectNear(eye.GetTransform().LocalPosition(), glm::vec3(0.0f, 10.0f, -10.0f) * GetParam().closed, 1e-4f);
    // It faced the object from where it stood before the move: straight ahead along +z.
    ExpectNear(eye.GetTransform().Forward(), glm::vec3(0.0f, 0.0f, 1.0f), 1e-4f);
    Frames(1);
    // Facing is worked out before the move, so after a partial step it lags slightly behind the
    // true direction; hence a dot product above 0.99 instead of an exact match.
    const glm::vec3 toAhead = glm::normalize(glm::vec3(0.0f, 0.0f, 60.0f) - eye.GetTransform().Position());
    EXPECT_GT(glm::dot(eye.GetTransform().Forward(), toAhead), 0.99f);
}

INSTANTIATE_TEST_SUITE_P(
    FrameTimes, LookAtTest,
    ::testing::Values(LookAtCase{0.02f, 0.1f}, LookAtCase{0.2f, 1.0f}, LookAtCase{0.5f, 1.0f}),
    [](const auto& test) {
        // Rounded, because a plain cast could turn a product just under 20 into 19.
        return std::to_string(static_cast<int>(std::lround(test.param.frameTime * 1000.0f))) + "ms";
    });

class MoveWithTest : public EngineFixture {};

TEST_F(MoveWithTest, TakesTheMarkersHeightAndDepthByTheRagdollsOwnFlagAndKeepsItsSideways) {
    engine::SceneObject& rig = Make("Rig");
    // The rig's x of 0.7 matches no other object here, so taking the sideways position from a
    // marker would be noticed.
    rig.GetTransform().SetPosition({0.7f, 3.0f, 0.0f});
    engine::SceneObject& parent = Make("Run Over");
    engine::SceneObject& ragdoll = Make("Ragdoll");
    ragdoll.GetTransform().SetParent(&parent.GetTransform(), false);
    engine::SceneObject& body = Make("Body");
    body.GetTransform().SetPosition({-1.0f, 2.0f, 140.0f});
    engine::SceneObject& runner = Make("Runner");
    runner.GetTransform().SetPosition({1.5f, 0.0f, 20.0f});
    engine::SceneObject& border = Make("Border");
    border.GetTransform().SetPosition({-3.0f, 4.0f, 0.0f});
    ragdoll.SetActive(false);
    // The rig follows moveTo while the ragdoll is active and moveTo2 while it is not. The ragdoll
    // starts inactive, so the runner leads first.
    MoveWith& move = rig.AddComponent<MoveWith>();
    move.ragdoll = ragdoll;
    move.border = border;
    move.moveTo = body;
    move.moveTo2 = runner;

    Frames(1);
    ExpectNear(rig.GetTransform().Position(), glm::vec3(0.7f, 0.0f, 20.0f), 1e-5f);
    // The border takes the rig's x and the marker's z but keeps its own height of 4.
    ExpectNear(border.GetTransform().Position(), glm::vec3(0.7f, 4.0f, 20.0f), 1e-5f);

    // The ragdoll's own flag counts, not its parents': active under an inactive parent still switches.
    parent.SetActive(false);
    ragdoll.SetActive(true);
    Frames(1);
    ExpectNear(rig.GetTransform().Position(), glm::vec3(0.7f, 2.0f, 140.0f), 1e-5f);
    ExpectNear(border.GetTransform().Position(), glm::vec3(0.7f, 4.0f, 140.0f), 1e-5f);

    // Switching back must work too: the flag is read afresh each frame, not latched at the first
    // change.
    ragdoll.SetActive(false);
    runner.GetTransform().SetPosition({-1.8f, 0.5f, 30.0f});
    Frames(1);
    ExpectNear(rig.GetTransform().Position(), glm::vec3(0.7f, 0.5f, 30.0f), 1e-5f, "x never changes");
}

}  // namespace
