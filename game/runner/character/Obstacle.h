#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class Player;

/// A tail cutter. The first tail point (tag "Points") that enters it during a live run cuts the tail
/// there: that point and every older one go and the fuse jumps to the new end. It cuts once per level,
/// and is used up even when the cut itself is ignored (at the oldest point). Deadliness to the
/// character is the "Obstacle" tag's business, not this component's.
class Obstacle : public engine::Component {
public:
    std::string strName;

    static void Describe(engine::TypeBuilder<Obstacle>& type);
    bool IsUsed() const { return isCollided; }

protected:
    void Start() override;
    void OnTriggerEntry(engine::Collider& other) override;

private:
    engine::Ref<Player> player;
    bool isCollided = false;
};

}  // namespace game
