#pragma once

#include "game/runner/hazards/TimedSlide.h"

namespace game {

/// A slide (TimedSlide) towards the approaching runner (-z).
class MoveForward : public TimedSlide {
public:
    MoveForward() : TimedSlide({0.0f, 0.0f, -1.0f}) {}

    static void Describe(engine::TypeBuilder<MoveForward>& type);
};

}  // namespace game
