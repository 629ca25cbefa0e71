#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class GameManager;

/// A gem pickup. On the character's touch it sends a gem icon flying to the counter (the gem counts
/// when the icon lands), stops drawing itself and replays the level's shared pickup effect in its
/// place. It is collected once; the object itself stays in the scene.
class Diamond : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Diamond>& type);
    bool IsCollected() const { return isCollided; }

protected:
    void Start() override;
    void OnTriggerEntry(engine::Collider& other) override;

private:
    engine::Ref<GameManager> manager;
    bool isCollided = false;
};

}  // namespace game
