/*
 * Init runs once: after a short wait it fills the per-object lists and launches the first glide of
 * every object. Update then counts a timer for each object and launches all later legs. The tween
 * does the moving, so the timer only decides when the next leg begins. isStarted joins the two:
 * until it is set, the lists may still be empty and Update must not index them.
 */
#include "game/runner/hazards/ContinuousMove2.h"

#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace game {

using namespace engine;

void ContinuousMove2::Describe(TypeBuilder<ContinuousMove2>& type) {
    type.Field("time", &ContinuousMove2::time)
        .Field("delay", &ContinuousMove2::delay)
        .Field("movePoints", &ContinuousMove2::movePoints)
        .Field("movePoints2", &ContinuousMove2::movePoints2)
        .Field("moveObjects", &ContinuousMove2::moveObjects)
        .State("moveTargets", &ContinuousMove2::moveTargets)
        .State("timer", &ContinuousMove2::timer)
        .State("isStarted", &ContinuousMove2::isStarted)
        .SameLength("moveObjects", &ContinuousMove2::moveObjects, "movePoints", &ContinuousMove2::movePoints)
        .SameLength("moveObjects", &ContinuousMove2::moveObjects, "movePoints2",
                    &ContinuousMove2::movePoints2)
        .SameLength("moveObjects", &ContinuousMove2::moveObjects, "time", &ContinuousMove2::time)
        .SameLength("moveObjects", &ContinuousMove2::moveObjects, "delay", &ContinuousMove2::delay);
    // `state` is a list of flags, which has no field form; it follows from the dumped targets.
}

void ContinuousMove2::Start() {
    StartSequence(Init());
}

Sequence ContinuousMove2::Init() {
    co_await Wait{0.1f};
    moveTargets.assign(moveObjects.size(), glm::vec3(0.0f));
    state.assign(moveObjects.size(), false);
    timer.assign(moveObjects.size(), 0.0f);
    for (size_t j = 0; j < movePoints.size(); ++j) {
        moveTargets[j] = movePoints[j]->GetTransform().Position();
        Tween::MoveTo(moveObjects[j]->GetTransform(), moveTargets[j], time[j]).SetDelay(delay[j]);
        state[j] = true;
        // Starting below zero lets one timer cover the delay and the leg: with a delay of 0.5 and
        // a time of 2 it counts from -0.5 and must pass 2, so the next leg begins about 2.5 s
        // later.
        timer[j] = -delay[j];
    }
    isStarted = true;
}

void ContinuousMove2::Update() {
    if (!isStarted)
        return;
    const float dt = Time::DeltaTime();
    for (size_t j = 0; j < moveObjects.size(); ++j) {
        timer[j] += dt;
        if (timer[j] > time[j]) {
            // Flipped before the marker is chosen: Init leaves true, so the first flip gives false
            // and picks movePoints2.
            state[j] = !state[j];
            const Ref<SceneObject>& marker = state[j] ? movePoints[j] : movePoints2[j];
            moveTargets[j] = marker->GetTransform().Position();
            Tween::MoveTo(moveObjects[j]->GetTransform(), moveTargets[j], time[j]);
            // The excess is dropped, not carried over: a 1 s leg noticed at 1.01 s restarts at 0.
            timer[j] = 0.0f;
        }
    }
}

}  // namespace game
