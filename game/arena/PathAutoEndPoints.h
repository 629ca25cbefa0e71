#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/path/PathObject.h"

namespace game {

/// Holds the first and last points of a path on two scene objects, so that a rope's rest shape runs
/// from its origin to its target while the scene is edited (and during play when asked to). Sits on the
/// path object's own scene object, whose local space is the space of the path's points. The rope reads
/// its path and `origin` through it.
class PathAutoEndPoints : public engine::Component {
public:
    /// The path's first point is held here; the rope's first point follows it.
    engine::Ref<engine::SceneObject> origin;
    /// The path's last point is held here.
    engine::Ref<engine::SceneObject> target;
    /// Also act while the game plays.
    bool runInPlayMode = false;
    engine::Ref<engine::PathObject> path;

    static void Describe(engine::TypeBuilder<PathAutoEndPoints>& type);

protected:
    void Update() override;
    bool RunsInEditMode() const override { return true; }
};

}  // namespace game
