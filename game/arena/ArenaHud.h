#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class ArenaRound;
class PlayerController;

/// The arena's HUD: the lives left as icons (the first `livesRemaining` of `lifeIcons` shown), the
/// share of the dust swallowed as a filled bar with its percentage, and the ghosts eaten. Labels are
/// rewritten only when their value changes, so that a steady frame allocates nothing; the figures are
/// the round's, which stop at the character's death.
class ArenaHud : public engine::Component {
public:
    engine::Ref<PlayerController> player;
    engine::Ref<ArenaRound> round;
    /// One object per life, in the order they go: the last one goes first.
    std::vector<engine::Ref<engine::SceneObject>> lifeIcons;
    /// A Filled image: its fill amount is the share swallowed. Optional, as are the labels.
    engine::Ref<engine::Image> dustBar;
    engine::Ref<engine::Text> dustText;
    engine::Ref<engine::Text> ghostsText;

    static void Describe(engine::TypeBuilder<ArenaHud>& type);

protected:
    void Update() override;

private:
    int shownLives_ = -1;
    int shownPercent_ = -1;
    int shownGhosts_ = -1;
};

}  // namespace game
