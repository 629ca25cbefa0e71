#pragma once

#include "engine/core/Sequence.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/runner/hazards/WakingHazard.h"

namespace game {

/// What MoveLeftAndBack and MoveRightAndBack share: they shuttle their object sideways without end,
/// first towards one side by `moveDistance`, then back, each leg a move of `moveSpeed` seconds followed
/// by a pause of `waitTime`. It wakes when the runner comes within `activateDistance`, or in its start
/// step with a distance of 0 or less. Each leg's end is measured from where the object is when the leg
/// begins, so with a pause the object alternates between its start and the point `moveDistance` aside.
class SideShuttle : public WakingHazard {
public:
    /// Duration of one leg in seconds.
    float moveSpeed = 0.5f;
    float moveDistance = 3.0f;
    float waitTime = 0.1f;

protected:
    /// `firstLeg` is -1 for a first leg to the left, +1 to the right.
    explicit SideShuttle(float firstLeg) : firstLeg_(firstLeg) {}

    /// The fields of a shuttle, for the Describe of each kind.
    template <class C>
    static void DescribeShuttle(engine::TypeBuilder<C>& type) {
        type.Field("activateDistance", &SideShuttle::activateDistance)
            .Field("moveSpeed", &SideShuttle::moveSpeed)
            .Field("moveDistance", &SideShuttle::moveDistance)
            .Field("waitTime", &SideShuttle::waitTime);
        DescribeWaking(type, "isRotate");
        type.State("flag", &SideShuttle::flag);
    }

    void Woken(bool atStart) override;

private:
    engine::Sequence MoveObject();

    bool flag = false;  // the next leg goes back
    float firstLeg_;
};

}  // namespace game
