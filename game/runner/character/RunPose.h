#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
}

namespace game {

/// Shows the animator's state on the character's visible body: in "run" the `body` object bobs by
/// `bobHeight` at `strideRate` strides per second, leans forward by `lean` degrees and swings the
/// `leftLeg` and `rightLeg` objects; in any other state ("idle") it eases back to the rest pose the scene
/// gave it. Only the visuals move: the character's root, its collider and its steering are untouched.
class RunPose : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::SceneObject> body;
    engine::Ref<engine::SceneObject> leftLeg;
    engine::Ref<engine::SceneObject> rightLeg;
    float bobHeight = 0.12f;
    float strideRate = 2.6f;
    float lean = 14.0f;
    float legSwing = 35.0f;

    static void Describe(engine::TypeBuilder<RunPose>& type);

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec3 restPosition{0.0f};
    glm::vec3 restAngles{0.0f};
    float phase = 0.0f;
    float weight = 0.0f;  // 0 at rest, 1 in full stride
};

}  // namespace game
