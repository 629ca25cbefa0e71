#pragma once

#include "game/runner/hazards/StraightGlide.h"

namespace game {

/// A glide (StraightGlide) to the left (-x), 2 units by default.
class MoveLeft2 : public StraightGlide {
public:
    MoveLeft2() : StraightGlide(0, -1.0f, 2.0f, nullptr) {}

    static void Describe(engine::TypeBuilder<MoveLeft2>& type);
};

}  // namespace game
