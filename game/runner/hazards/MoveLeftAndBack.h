#pragma once

#include "game/runner/hazards/SideShuttle.h"

namespace game {

/// A shuttle (SideShuttle) whose first leg goes to the left.
class MoveLeftAndBack : public SideShuttle {
public:
    MoveLeftAndBack() : SideShuttle(-1.0f) {}

    static void Describe(engine::TypeBuilder<MoveLeftAndBack>& type);
};

}  // namespace game
