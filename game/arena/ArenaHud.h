#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/Text.h"

class PlayerController;

/// The arena's small HUD: shows the character's lives, rewritten only when they change (so that a
/// steady frame allocates nothing). The dust counter's label is the dust field's to fill.
class ArenaHud : public engine::Component {
public:
    engine::Ref<PlayerController> player;
    engine::Ref<engine::Text> livesText;

    static void Describe(engine::TypeBuilder<ArenaHud>& type);

protected:
    void Update() override;

private:
    int shownLives_ = -1;
};
