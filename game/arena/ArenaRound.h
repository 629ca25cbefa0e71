#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/Text.h"

namespace game {

class DustManager;
class PlayerController;

/// A round of the arena: it is won when the floor is clean (`clearedShare` of the grains swallowed)
/// and lost when the character has died, and ends with a panel that tells the round's time, the share
/// of the dust swallowed and the ghosts eaten, with PLAY AGAIN and TITLE.
///
/// The round's figures (time, share, ghosts eaten) stop at the character's death: a tumbling vacuum
/// that keeps swallowing under GAME OVER counts nothing, and a floor that comes clean while the panel
/// waits its `panelDelay` never shows "ARENA CLEAN!" to a dead player. The share comes from the dust
/// field's asynchronous read-back, so it trails the GPU by a frame or two.
///
/// A ghost counts as eaten in the frame it is first seen dying (its shield emptied in the mouth's
/// cone); the eaten sound plays then, and the round's end plays the won or the lost sound.
class ArenaRound : public engine::Component {
public:
    engine::Ref<PlayerController> player;
    engine::Ref<DustManager> dust;
    /// Shown when the round ends; holds the title, the figures and the buttons.
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::Text> panelTitle;
    /// The round's figures on the panel; optional.
    engine::Ref<engine::Text> panelStats;
    /// Switched off when the round ends, so that nothing of play goes on over the panel (the ghost
    /// markers, the hold button, the ghost spawner, whose ghosts would crowd behind it); optional.
    std::vector<engine::Ref<engine::SceneObject>> hideWhenOver;
    /// The share of the grains that counts as a clean floor: the last few hide in corners.
    float clearedShare = 0.97f;
    /// Seconds between the death and the panel, so the fade to grey is seen.
    float panelDelay = 2.0f;

    bool Over() const { return over_; }
    bool Cleared() const { return cleared_; }
    /// The character has died; the figures no longer change.
    bool Lost() const { return dead_; }
    /// Share of the dust swallowed, 0 to 1.
    float Share() const { return share_; }
    /// Seconds of play from the round's first frame to its end (or the death).
    float RoundTime() const { return roundTime_; }
    int GhostsEaten() const { return ghostsEaten_; }
    /// The panel's button: the arena starts again.
    void Restart();

    static void Describe(engine::TypeBuilder<ArenaRound>& type);

protected:
    void Update() override;

private:
    static constexpr size_t MaxDyingGhosts = 32;

    void CountEatenGhosts();
    void End(bool cleared);

    float share_ = 0.0f;
    float roundTime_ = 0.0f;
    int ghostsEaten_ = 0;
    float deadFor_ = 0.0f;
    bool dead_ = false;
    bool over_ = false;
    bool cleared_ = false;
    // The ghosts seen dying in the previous frame: a ghost dies for a second, counted once.
    std::array<engine::ObjectId, MaxDyingGhosts> dying_{};
    size_t dyingCount_ = 0;
};

}  // namespace game
