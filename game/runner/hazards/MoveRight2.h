#pragma once

#include "game/runner/hazards/StraightGlide.h"

namespace game {

/// A glide (StraightGlide) to the right (+x), 2 units by default.
class MoveRight2 : public StraightGlide {
public:
    MoveRight2() : StraightGlide(0, 1.0f, 2.0f, nullptr) {}

    static void Describe(engine::TypeBuilder<MoveRight2>& type);
};

}  // namespace game
