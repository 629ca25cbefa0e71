#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class GameManager;

/// A bar that reacts to the character's touch: it takes the next colour of the level controller's list
/// and computes a bonus from its own object name, which must be a decimal integer (bar "3" gives
/// 1 + 0.2 · 5 = 2 times the level's gems). Each bar reacts once.
class BonusBar : public engine::Component {
public:
    /// Touches of any BonusBar since the process started, minus one; the colour of the latest touch.
    /// It is never reset, so colours keep advancing from level to level; the index wraps round the
    /// colour list rather than running past its end.
    static inline int32_t counter = -1;
    int32_t lastHitIndex = 0;

    static void Describe(engine::TypeBuilder<BonusBar>& type);

    void CalculateBonus();

protected:
    void Start() override;
    void OnTriggerEntry(engine::Collider& other) override;

private:
    engine::Ref<GameManager> manager;
    bool isCollided = false;
    int32_t index = 0;
};

}  // namespace game
