#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

/// Faces `LookAtObj` and eases its local position towards `Target`'s in every frame step, closing
/// `Smooth` times the frame time of the gap (at most all of it). The two objects share one parent.
/// The run and bonus cameras use it under a rig that MoveWith carries along the track.
class LookAt : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<LookAt>& type);

protected:
    void Update() override;

private:
    friend class LookAtProbe;  // tests set the inspector values

    engine::Ref<engine::SceneObject> Target;
    engine::Ref<engine::SceneObject> LookAtObj;
    float Smooth = 5.0f;
};

}  // namespace game
