#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// Carries its object along with a marker, keeping its own world x: it takes the height and depth of
/// `moveTo` while `ragdoll` is itself active and of `moveTo2` otherwise, and moves `border` to its own x
/// and the marker's depth, keeping the border's height. A camera rig with it follows the runner down
/// the track without the runner's sideways steps, so a still finger keeps its ground point.
class MoveWith : public engine::Component {
public:
    engine::Ref<engine::SceneObject> ragdoll;
    engine::Ref<engine::SceneObject> border;
    engine::Ref<engine::SceneObject> moveTo;
    engine::Ref<engine::SceneObject> moveTo2;

    static void Describe(engine::TypeBuilder<MoveWith>& type);

protected:
    void Update() override;
};

}  // namespace game
