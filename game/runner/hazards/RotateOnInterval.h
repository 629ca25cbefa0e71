#pragma once

#include "engine/core/Sequence.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/runner/hazards/IntervalTurner.h"

namespace game {

/// Turns its object about the vertical in steps of `rotationValue` degrees (positive yaw for `right`;
/// an IntervalTurner). The target yaw is counted on from the object's rotation at the start and goes
/// back to 0 once it reaches a full turn either way, so the targets from yaw 0 run 45, 90, ..., 360,
/// then 45 again.
class RotateOnInterval : public IntervalTurner {
public:
    /// Degrees per step, by default.
    RotateOnInterval() : IntervalTurner(45.0f) {}

    static void Describe(engine::TypeBuilder<RotateOnInterval>& type);

protected:
    engine::Sequence Turns() override;
};

}  // namespace game
