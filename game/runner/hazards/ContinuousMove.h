#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// Shuttles `moveObject` between the first two markers of `movePoints` from the start step on, without
/// waiting for the runner: first to marker 1, then to marker 0, and so on, each leg `time` seconds and
/// the next one 0.2 s after it ends. Each leg heads for where its marker is when the leg begins.
class ContinuousMove : public engine::Component {
public:
    float time = 0.5f;
    /// Entries 0 and 1 are the ends of the shuttle (fewer is bad data at load); further entries are not used.
    std::vector<engine::Ref<engine::SceneObject>> movePoints;
    engine::Ref<engine::SceneObject> moveObject;

    static void Describe(engine::TypeBuilder<ContinuousMove>& type);

protected:
    void Start() override;

private:
    engine::Sequence MoveObject();
};

}  // namespace game
