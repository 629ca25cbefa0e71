#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/TypeBuilderFwd.h"

/// Turns its object once about the vertical by `rotationValue` degrees over `time` seconds (positive
/// yaw for `right`) when the runner comes within `activateDistance`, or in its start step with a distance
/// of 0 or less, and keeps the turned rotation: a gate that swings shut or open.
class RotateAndStop : public engine::Component {
public:
    enum class direction : int32_t { left = 0, right = 1 };

    float activateDistance = 8.0f;
    direction rotateDirection = direction::left;
    /// Seconds.
    float time = 1.0f;
    /// Degrees.
    float rotationValue = 45.0f;

    static void Describe(engine::TypeBuilder<RotateAndStop>& type);

    bool IsActive() const { return isRotate; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Sequence Turn();

    engine::Ref<engine::SceneObject> player;
    bool isRotate = false;
};

template <>
struct engine::EnumFieldRange<RotateAndStop::direction> {
    static constexpr int64_t Count = 2;
};
