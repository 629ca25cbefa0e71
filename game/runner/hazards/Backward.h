#pragma once

#include "game/runner/hazards/TimedSlide.h"

namespace game {

/// A slide (TimedSlide) away from the approaching runner (+z): a wall that opens a gap at the last moment.
class Backward : public TimedSlide {
public:
    Backward() : TimedSlide({0.0f, 0.0f, 1.0f}) {}

    static void Describe(engine::TypeBuilder<Backward>& type);
};

}  // namespace game
