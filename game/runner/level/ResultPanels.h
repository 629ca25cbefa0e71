#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

namespace game {

class GameManager;

/// The result panels and what they say: the success panel's reward sum and the failure panel's cause.
/// The texts are the scene's (GameManager's fields); both labels are optional.
class ResultPanels {
public:
    /// In the level's start step: the room the reward sum's label will need, so that showing and
    /// counting it up allocates nothing.
    static void Prepare(const GameManager& level);
    /// The success panel's `txtRewardSum`: `rewardSumFormat` with {0} the gems collected, {1} the
    /// multiplier of the last bar reached and {2} the gems counted so far.
    static void ShowRewardSum(const GameManager& level, int32_t gems, int32_t multiplier, int32_t counted);
    /// The fuse burnt through short of the end: `fuseOutCause`.
    static void ShowFuseOut(const GameManager& level);
    /// A deadly touch at `contact`: the entry of `hitCauses` whose entry in `hitCauseNames` begins the
    /// name of the deadly object touched ("Spikes" for "Spikes 3"), or `hitCauseOther`.
    static void ShowHit(const GameManager& level, glm::vec3 contact);
    static void ShowSuccess(const GameManager& level);
    static void ShowFail(const GameManager& level);
    /// A result panel (success or failure) is up.
    static bool Shown(const GameManager& level);

private:
    static const std::string& HitCause(const GameManager& level, glm::vec3 contact);
};

}  // namespace game
