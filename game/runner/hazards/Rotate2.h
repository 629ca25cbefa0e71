#pragma once

#include "game/runner/hazards/HazardSpinner.h"

namespace game {

/// A spinner (HazardSpinner) about the world's vertical axis at `speed` degrees per second, positive
/// (clockwise seen from above) for `left`. Unlike `Rotate`, which turns about the object's own y axis, a
/// tilted object keeps its tilt and sweeps round the vertical, like a leaning arm on a turntable.
class Rotate2 : public HazardSpinner {
public:
    Rotate2() : HazardSpinner(Turn::WorldY) {}

    static void Describe(engine::TypeBuilder<Rotate2>& type);
};

}  // namespace game
