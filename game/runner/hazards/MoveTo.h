#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/runner/hazards/WakingHazard.h"

namespace game {

/// Sends a group of objects to their markers together, once, when the runner comes within
/// `activateDistance` of this component's own object (in the start step with a distance of 0 or
/// less): object i glides to where marker i is at that moment, over `moveTime` seconds, and stays.
/// The two lists go together, entry for entry: lists of different lengths are bad data at load.
class MoveTo : public WakingHazard {
public:
    float moveTime = 0.5f;
    std::vector<engine::Ref<engine::SceneObject>> moveObjects;
    std::vector<engine::Ref<engine::SceneObject>> targets;

    static void Describe(engine::TypeBuilder<MoveTo>& type);

    bool IsMovingStarted() const { return IsActive(); }

protected:
    void Woken(bool atStart) override;
};

}  // namespace game
