#pragma once

#include "engine/core/Sequence.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/runner/hazards/IntervalTurner.h"

namespace game {

/// Swings its object about the z axis between +`rotationValue` and -`rotationValue` degrees (an
/// IntervalTurner). Woken by the runner it swings first to +value for `left` (-value for `right`);
/// started in its start step (a distance of 0 or less) it first swings to the upright rotation, then to
/// the far side and back. The swing targets have x and y at 0, so a pendulum stands in the level's own
/// frame, not tilted by its rotation in the scene file.
class Pendulum : public IntervalTurner {
public:
    /// Degrees either side of upright, by default.
    Pendulum() : IntervalTurner(40.0f) {}

    static void Describe(engine::TypeBuilder<Pendulum>& type);

protected:
    void Start() override;
    engine::Sequence Turns() override;
};

}  // namespace game
