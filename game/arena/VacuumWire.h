#pragma once

#include "game/arena/VerletRope.h"

namespace game {

/// The vacuum's power cord: a verlet rope from the body to the wall socket.
class VacuumWire final : public VerletRope {
public:
    static void Describe(engine::TypeBuilder<VacuumWire>& type);
};

}  // namespace game
