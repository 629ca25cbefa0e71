#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// The end-of-track marker, on the object named "LevelEnd": the level controller measures the track
/// against its position and, when the end is reached, plays a row of blasts at `pos`, one every 0.05 s.
class LevelEnd : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> pos;
    engine::Ref<engine::SceneObject> blastVFX;

    static void Describe(engine::TypeBuilder<LevelEnd>& type);

    /// The blasts: a copy of `blastVFX` at each entry of `pos` in order, scaled 2.5, 0.05 s apart.
    engine::Sequence Show();
    /// Starts Show on this component.
    void ShowVFX();
};

}  // namespace game
