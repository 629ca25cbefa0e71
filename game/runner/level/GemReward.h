#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"

namespace game {

class GameManager;

/// The gems of a level: the saved total on the counter, an icon that flies to the counter for each gem
/// collected, and the reward of a won level (its gems times the last bar's multiplier, scattered as
/// icons that gather on the counter, then counted up into the total).
class GemReward {
public:
    /// Reads the saved total (or saves the one in hand) and shows it; makes room for the icons.
    void Begin(GameManager& level);
    /// A gem was collected at `position` (world): its icon flies there on the screen to the counter and
    /// the gem counts (and is saved) when it lands, 0.5 s later.
    void Collect(GameManager& level, glm::vec3 position);
    /// The reward of a won level, counted into the total.
    engine::Sequence Gift(GameManager& level);

    int32_t collected = 0;     // the gems of this level (times the multiplier once rewarded)
    int32_t bonusAwarded = 0;  // the bonus the last bar reached shows

private:
    static engine::Transform& MakeIcon(const GameManager& level);

    std::vector<engine::Ref<engine::Transform>> giftIcons_;  // the scattered icons of Gift
};

}  // namespace game
