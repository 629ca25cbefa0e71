#pragma once

#include "game/runner/hazards/SideShuttle.h"

namespace game {

/// A shuttle (SideShuttle) whose first leg goes to the right.
class MoveRightAndBack : public SideShuttle {
public:
    MoveRightAndBack() : SideShuttle(1.0f) {}

    static void Describe(engine::TypeBuilder<MoveRightAndBack>& type);
};

}  // namespace game
