#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class Player;

/// One point of the runner's tail. While the screen is not held it drifts sideways towards the
/// character's x, closing `followSpeed` times the frame time of the gap per frame, so a released tail
/// straightens out behind the character; held, it stays where it fell.
class Point : public engine::Component {
public:
    /// Place in the tail counting from the newest (0); rewritten whenever the tail is re-laid.
    int32_t index = 0;
    /// The character; set by Player when the point is made.
    engine::Ref<engine::SceneObject> player;
    float followSpeed = 4.0f;

    static void Describe(engine::TypeBuilder<Point>& type);

    void ChangeToNormalSpeed();
    float OriginalSpeed() const { return originalSpeed; }

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec3 followTo{0.0f};
    engine::Ref<Player> playerScript;
    float originalSpeed = 0.0f;
    bool isHittingFloor = false;
};

}  // namespace game
