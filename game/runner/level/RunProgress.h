#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class GameManager;

/// The track of a level: the character's progress along it into the progress bar, the end-of-track
/// blasts once it passes 99.6 percent, and the 50 bonus bars laid out beyond its end.
class RunProgress {
public:
    /// Finds the end of the track ("LevelEnd"), measures the way there, empties the bar and lays out
    /// the bonus bars.
    void Begin(const GameManager& level);
    /// Fills the progress bar with the way covered; past the end, fills it and plays the blasts.
    void Step(const GameManager& level);
    bool TargetReached() const { return targetReached; }

    engine::Ref<engine::SceneObject> levelEnd;
    float travelDistance = 0.0f;  // from the character's start to the target short of the end
    float fillAmount = 0.0f;
    int32_t bonusCount = 0;  // the value the next bar laid out takes
    bool targetReached = false;

private:
    void LayBonusBars(const GameManager& level);
};

}  // namespace game
