#pragma once

#include "game/runner/hazards/StraightGlide.h"

namespace game {

/// A glide (StraightGlide) towards the approaching runner (-z), 3 units by default, writing "Move forward..."
/// to the log in every moving frame step.
class MoveForward2 : public StraightGlide {
public:
    MoveForward2() : StraightGlide(2, -1.0f, 3.0f, "Move forward...") {}

    static void Describe(engine::TypeBuilder<MoveForward2>& type);
};

}  // namespace game
