#pragma once

#include "engine/core/TypeBuilderFwd.h"
#include "game/runner/hazards/TimedSlide.h"

namespace game {

/// A slide (TimedSlide) to the left (-x) that wakes when the runner is within `activateDistance`
/// along the track (z) alone, whatever its lane, and logs "Moving.." then.
class MoveLeft : public TimedSlide {
public:
    MoveLeft() : TimedSlide({-1.0f, 0.0f, 0.0f}) {}

    static void Describe(engine::TypeBuilder<MoveLeft>& type);

protected:
    bool RunnerIsNear() override;
};

}  // namespace game
