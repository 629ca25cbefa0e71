#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// Stops drawing its own object's mesh at the start, leaving the object and its colliders in play: an
/// invisible trigger or wall laid out with a visible mesh in the scene data.
class HideMesh : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<HideMesh>& type);

protected:
    void Start() override;
};

}  // namespace game
