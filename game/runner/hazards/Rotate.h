#pragma once

#include "game/runner/hazards/HazardSpinner.h"

namespace game {

/// A spinner (HazardSpinner) about its own vertical (local y) axis at `speed` degrees per second.
class Rotate : public HazardSpinner {
public:
    Rotate() : HazardSpinner(Turn::OwnY) {}

    static void Describe(engine::TypeBuilder<Rotate>& type);
};

}  // namespace game
