#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// Decoration: shows one of several rope pieces, chosen at random, and rolls their container by a
/// random whole number of degrees, so that placed copies do not all look alike.
class Rope2 : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> pieces;
    engine::Ref<engine::SceneObject> container;

    static void Describe(engine::TypeBuilder<Rope2>& type);

protected:
    void Start() override;
};

}  // namespace game
