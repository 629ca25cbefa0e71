#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// What MoveForward2, MoveLeft2 and MoveRight2 share: they glide their object along one world axis at
/// `moveSpeed` units per second, a little in every frame step, once the runner comes within
/// `activateDistance` (at once with a distance of 0 or less). The frame step that wakes it does not
/// move it yet; the next one does. It stops on its target, `moveDistance` from where it stood at its
/// start step: a sliding wall that stops where the level put its end, as a player expects, rather
/// than drifting on across the track.
class StraightGlide : public engine::Component {
public:
    float activateDistance = 8.0f;
    /// Units per second.
    float moveSpeed = 3.0f;
    float moveDistance;

    bool IsMovingStarted() const { return isMovingStarted; }
    bool TargetReached() const { return targetReached; }

protected:
    /// The axis of the glide (0 for x, 2 for z), its sense (-1 or +1), the kind's `moveDistance`, and
    /// the line written to the log in every moving frame step (none for nullptr).
    StraightGlide(int axis, float sense, float distance, const char* movingLine)
        : moveDistance(distance), axis_(axis), sense_(sense), movingLine_(movingLine) {}

    /// The fields of a glide, for the Describe of each kind; `targetKey` names the target coordinate
    /// in the state ("targetZ", "targetX").
    template <class C>
    static void DescribeGlide(engine::TypeBuilder<C>& type, const char* targetKey) {
        type.Field("activateDistance", &StraightGlide::activateDistance)
            .Field("moveSpeed", &StraightGlide::moveSpeed)
            .Field("moveDistance", &StraightGlide::moveDistance)
            .State("isMovingStarted", &StraightGlide::isMovingStarted)
            .State("player", &StraightGlide::player)
            .State(targetKey, &StraightGlide::target)
            .State("targetReached", &StraightGlide::targetReached);
    }

    void Start() override;
    void Update() override;

private:
    bool isMovingStarted = false;
    engine::Ref<engine::SceneObject> player;
    float target = 0.0f;  // the moving coordinate where the glide ends
    bool targetReached = false;
    int axis_;
    float sense_;
    const char* movingLine_;
};

}  // namespace game
