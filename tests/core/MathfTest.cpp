/*
 * Checks the Mathf helpers for vectors, rotations and scalars at the values where they change
 * behaviour: lengths near zero, angles that cross 0 or 360 degrees, directions parallel to the up
 * hint, and factors or steps that go past the end. Rotations are mostly judged by what they do to
 * an axis or by the angle between them, since their components are not a unique description.
 */
#include <gtest/gtest.h>

#include "engine/core/Mathf.h"
#include "tests/support/GlmExpect.h"

using namespace engine;

namespace {

using testing_support::ExpectNear;

TEST(Mathf, NormalizeGivesZeroAtLength1e5OrLess) {
    struct Case {
        float length;
        bool zero;
    };
    // The limit itself belongs to the zero side: 1e-5 gives the zero vector, while 1.1e-5 already
    // gives a unit vector.
    for (Case c :
         {Case{0.0f, true}, Case{1e-6f, true}, Case{1e-5f, true}, Case{1.1e-5f, false}, Case{3.0f, false}}) {
        glm::vec3 n = Mathf::Normalize(glm::vec3(0, c.length, 0));
        if (c.zero) {
            EXPECT_EQ(n, glm::vec3(0.0f)) << c.length;
        } else {
            EXPECT_NEAR(n.y, 1.0f, 1e-6f) << c.length;
        }
    }
}

TEST(Mathf, EulerAnglesApplyZThenXThenY) {
    // Yaw +90 turns forward (+z) towards +x: clockwise seen from above.
    ExpectNear(Mathf::EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    // Pitch +90 turns forward downwards.
    ExpectNear(Mathf::EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    // Roll first, then pitch, then yaw: the right axis after roll 90 is up, then yaw 90 leaves it up.
    ExpectNear(Mathf::EulerToQuat({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
}

TEST(Mathf, EulerAnglesRoundTrip) {
    for (glm::vec3 angles : {glm::vec3(0, 0, 0), glm::vec3(10, 20, 30), glm::vec3(350, 181, 5),
                             glm::vec3(80, 270, 300), glm::vec3(0, 359.5f, 0)}) {
        glm::vec3 back = Mathf::QuatToEuler(Mathf::EulerToQuat(angles));
        // The two rotations are compared, not the angle triples, because different triples can
        // describe the same rotation. Each returned angle must still lie in the range from 0 up to
        // but not including 360.
        EXPECT_LT(Mathf::Angle(Mathf::EulerToQuat(back), Mathf::EulerToQuat(angles)), 1e-2f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // Looking straight down keeps the rotation, with the roll folded into yaw.
    glm::quat down = Mathf::EulerToQuat({90, 30, 40});
    EXPECT_LT(Mathf::Angle(Mathf::EulerToQuat(Mathf::QuatToEuler(down)), down), 1e-2f);
}

TEST(Mathf, LookRotationPointsForwardWithTheUpHint) {
    glm::quat q = Mathf::LookRotation({1, 0, 1}, {0, 1, 0});
    ExpectNear(q * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(1, 0, 1)));
    // The direction is horizontal, so the up hint can be met in full and the rotated up axis keeps
    // y at 1.
    EXPECT_NEAR((q * glm::vec3(0, 1, 0)).y, 1.0f, 1e-5f);
    // Parallel to the hint still gives a valid rotation looking up.
    ExpectNear(Mathf::LookRotation({0, 1, 0}) * glm::vec3(0, 0, 1), {0, 1, 0});
    // A zero direction gives the identity rotation; glm::quat takes w as its first argument here.
    EXPECT_EQ(Mathf::LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0));
}

TEST(Mathf, SmoothDampReachesTheTargetWithoutOvershoot) {
    float value = 0.0f;
    float velocity = 0.0f;
    float previous = value;
    for (int i = 0; i < 120; ++i) {
        // The velocity carries the motion from one call to the next, so one variable must serve
        // the whole movement and start at 0.
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, 1.0f / 60);
        EXPECT_GE(value, previous);
        EXPECT_LE(value, 10.0f);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 0.01f);
    // Critically damped: after one smooth time it is most of the way but not there.
    float v = 0.0f;
    float x = 0.0f;
    // 18 frames of 1/60 s make 0.3 s, which is one smooth time.
    for (int i = 0; i < 18; ++i)
        x = Mathf::SmoothDamp(x, 1.0f, v, 0.3f, 1.0f / 60);
    EXPECT_GT(x, 0.5f);
    EXPECT_LT(x, 0.95f);
}

TEST(Mathf, ScalarHelpersAtTheirEdges) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
    // The factor is clamped to 1, so the result is the end value 4 and not 5.
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 1.5f), 4.0f);
    // A range of zero width gives 0 instead of dividing by zero.
    EXPECT_EQ(Mathf::InverseLerp(3.0f, 3.0f, 7.0f), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0.0f, 10.0f, 2.5f), 0.25f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 1.0f, 5.0f), 1.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -1.0f, 0.25f), -0.25f);
    // The distance to (3, 4, 0) is 5, shorter than the step of 10, so the move stops at the
    // target.
    EXPECT_EQ(Mathf::MoveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 10.0f), glm::vec3(3, 4, 0));
    // From 350 to 10 degrees the short way crosses 0 and is +20, not -340.
    EXPECT_NEAR(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f, 1e-5f);
    EXPECT_NEAR(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f, 1e-5f);
}

TEST(Mathf, SlerpTakesTheShortWayAndInterpolatesLength) {
    // Direction and length are blended separately: halfway between the lengths 1 and 2 is 1.5.
    ExpectNear(Mathf::Slerp(glm::vec3(1, 0, 0), glm::vec3(0, 0, 2), 0.5f),
               glm::normalize(glm::vec3(1, 0, 1)) * 1.5f);
    glm::quat a = Mathf::EulerToQuat({0, 350, 0});
    glm::quat b = Mathf::EulerToQuat({0, 10, 0});
    EXPECT_NEAR(Mathf::QuatToEuler(Mathf::Slerp(a, b, 0.5f)).y, 0.0f, 1e-3f);
}

}  // namespace
