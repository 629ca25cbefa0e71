#pragma once

#include "game/arena/VerletRope.h"

namespace game {

/// A verlet rope drawn as a tube; the same rope as VacuumWire under the name other scenes use.
class MeshRope final : public VerletRope {
public:
    static void Describe(engine::TypeBuilder<MeshRope>& type);
};

}  // namespace game
