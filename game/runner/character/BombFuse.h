#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class Player;

/// A rope pickup on the track. When the character touches it the fuse gets 6 more points, the
/// character's pickup effect replays and the pickup's parent (the object that carries its visuals) is
/// destroyed. It has no collected flag: every touch before the parent goes at the end of the frame
/// counts.
class BombFuse : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<BombFuse>& type);

protected:
    void Start() override;
    void OnTriggerEntry(engine::Collider& other) override;

private:
    engine::Ref<Player> player;
};

}  // namespace game
