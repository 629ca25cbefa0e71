#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Text;
}

namespace game {

/// A numbered bonus bar beyond the end of the track. When the tracked body (the running character, or
/// after the shot the ragdoll) comes within 2.5 units of it along the track, it lights its effects and
/// its value becomes the bonus multiplier; each bar is reached once.
class Bonus : public engine::Component {
public:
    engine::Ref<engine::Text> txtMsg;
    engine::Ref<engine::SceneObject> bar;
    int32_t value = 0;
    std::vector<engine::Ref<engine::SceneObject>> magicVFX;

    static void Describe(engine::TypeBuilder<Bonus>& type);

    /// The label shows the value followed by " x" ("7 x").
    void ShowValue();
    bool IsReached() const { return isReached; }

protected:
    void Update() override;

private:
    bool isReached = false;
};

}  // namespace game
