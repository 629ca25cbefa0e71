#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeBuilderFwd.h"

/// Turns its object about the vertical in steps of `rotationValue` degrees (positive yaw for `right`),
/// each over `rotationTime` seconds and followed by a pause of `rotationInterval`, without end, once the
/// runner comes within `activateDistance` (in its start step with a distance of 0 or less). The target
/// yaw is counted on from the object's rotation at the start and goes back to 0 once it reaches a full
/// turn either way, so the targets from yaw 0 run 45, 90, ..., 360, then 45 again.
class RotateOnInterval : public engine::Component {
public:
    enum class direction : int32_t { left = 0, right = 1 };

    float activateDistance = 8.0f;
    direction rotateDirection = direction::left;
    float rotationTime = 0.5f;
    float rotationInterval = 0.2f;
    /// Degrees per step.
    float rotationValue = 45.0f;

    static void Describe(engine::TypeBuilder<RotateOnInterval>& type);

    bool IsActive() const { return isRotate; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Sequence RotateObject();

    engine::Ref<engine::SceneObject> player;
    bool isRotate = false;
    glm::vec3 angles{0.0f};  // the target Euler angles of the latest step
};

template <>
struct engine::EnumFieldRange<RotateOnInterval::direction> {
    static constexpr int64_t Count = 2;
};
