#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeBuilderFwd.h"

class PlayerController;

/// On the camera: follows the character's body over the ground at a fixed world height, smoothed. The
/// camera's rotation is the scene's and never changes.
class CameraFollow : public engine::Component {
public:
    engine::Ref<PlayerController> player;
    float height = 11.0f;
    float smoothTime = 0.0f;

    static void Describe(engine::TypeBuilder<CameraFollow>& type);

protected:
    void LateUpdate() override;

private:
    glm::vec3 smoothV{0.0f};
};
