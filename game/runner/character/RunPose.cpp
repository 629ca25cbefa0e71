/*
 * Poses the body from two running values: `phase`, the place in the stride, and `weight`, how much
 * of the stride shows. The start step stores the rest pose, and the frame step writes rest plus a
 * weighted offset, so nothing accumulates in the body's transform.
 */
#include "game/runner/character/RunPose.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace game {

using namespace engine;

namespace {
constexpr float BlendRate = 8.0f;  // per second, into and out of the stride
constexpr float TwoPi = 6.2831855f;
}  // namespace

void RunPose::Describe(TypeBuilder<RunPose>& type) {
    type.Field("animator", &RunPose::animator)
        .Field("body", &RunPose::body)
        .Field("leftLeg", &RunPose::leftLeg)
        .Field("rightLeg", &RunPose::rightLeg)
        .Field("bobHeight", &RunPose::bobHeight)
        .Field("strideRate", &RunPose::strideRate)
        .Field("lean", &RunPose::lean)
        .Field("legSwing", &RunPose::legSwing)
        .State("phase", &RunPose::phase)
        .State("weight", &RunPose::weight);
}

void RunPose::Start() {
    restPosition = body->GetTransform().LocalPosition();
    restAngles = body->GetTransform().LocalEulerAngles();
}

void RunPose::Update() {
    const float dt = Time::DeltaTime();
    const bool running = animator->CurrentState() == "run";
    const float goal = running ? 1.0f : 0.0f;
    // A 0.02 s frame closes 0.16 of the gap, so weight goes 0, 0.16, 0.294. The clamp keeps a long
    // frame from overshooting the goal.
    weight += std::clamp(BlendRate * dt, 0.0f, 1.0f) * (goal - weight);
    // The phase stands still outside the run, so the legs ease back from where they stopped.
    if (running)
        phase = std::fmod(phase + strideRate * dt, 1.0f);
    const float s = std::sin(phase * TwoPi);
    Transform& pose = body->GetTransform();
    // The absolute sine gives two bobs per stride, one for each leg's forward swing.
    pose.SetLocalPosition(restPosition + glm::vec3(0.0f, bobHeight * std::abs(s) * weight, 0.0f));
    pose.SetLocalEulerAngles(restAngles + glm::vec3(lean * weight, 0.0f, 0.0f));
    if (Transform* left = leftLeg ? &leftLeg->GetTransform() : nullptr)
        left->SetLocalEulerAngles({legSwing * s * weight, 0.0f, 0.0f});
    if (Transform* right = rightLeg ? &rightLeg->GetTransform() : nullptr)
        right->SetLocalEulerAngles({-legSwing * s * weight, 0.0f, 0.0f});
}

}  // namespace game
