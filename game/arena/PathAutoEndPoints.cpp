/*
 * Each update takes the world positions of the origin and target objects and writes them into the
 * path's end points, leaving the points between alone. An unset reference leaves its end where it
 * was.
 */
#include "game/arena/PathAutoEndPoints.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"

namespace game {

using namespace engine;

void PathAutoEndPoints::Describe(TypeBuilder<PathAutoEndPoints>& type) {
    type.Field("origin", &PathAutoEndPoints::origin)
        .Field("target", &PathAutoEndPoints::target)
        .Field("runInPlayMode", &PathAutoEndPoints::runInPlayMode)
        .Field("path", &PathAutoEndPoints::path);
}

void PathAutoEndPoints::Update() {
    if (!runInPlayMode && !(Engine::Current().EditMode() && path))
        return;
    // The path stores its points in this object's local space, so world positions are converted
    // before they are written.
    const Transform& space = GetTransform();
    if (SceneObject* start = origin.Get())
        path->SetPoint(0, space.InverseTransformPoint(start->GetTransform().Position()));
    if (SceneObject* end = target.Get())
        path->SetPoint(path->PointCount() - 1, space.InverseTransformPoint(end->GetTransform().Position()));
}

}  // namespace game
