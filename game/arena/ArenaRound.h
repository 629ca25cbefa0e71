#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/Text.h"

class DustManager;
class PlayerController;

/// A round of the arena: shows how much of the dust has been swallowed, and ends when the floor is
/// clean (`clearedShare` of the grains swallowed) or the character has died, with a panel whose
/// button restarts the arena. The count comes from the dust field's asynchronous read-back, so the
/// display trails the GPU by a frame or two; labels are rewritten only when their value changes.
class ArenaRound : public engine::Component {
public:
    engine::Ref<PlayerController> player;
    engine::Ref<DustManager> dust;
    engine::Ref<engine::Text> dustText;
    /// Shown when the round ends; holds the title and the restart button.
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::Text> panelTitle;
    /// The share of the grains that counts as a clean floor: the last few hide in corners.
    float clearedShare = 0.97f;
    /// Seconds between the death and the panel, so the fade to grey is seen.
    float panelDelay = 2.0f;

    bool Over() const { return over_; }
    bool Cleared() const { return cleared_; }
    /// The panel's button: the arena starts again.
    void Restart();

    static void Describe(engine::TypeBuilder<ArenaRound>& type);

protected:
    void Update() override;

private:
    void End(bool cleared);

    int32_t shownPercent_ = -1;
    float deadFor_ = 0.0f;
    bool over_ = false;
    bool cleared_ = false;
};
