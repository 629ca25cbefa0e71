#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

/// A spinner about the world's vertical axis: once the runner comes within `activateDistance` it turns
/// at `speed` degrees per second, positive (clockwise seen from above) for `left`, without end. Unlike
/// `Rotate`, which turns about the object's own y axis, a tilted object keeps its tilt and sweeps
/// round the vertical, like a leaning arm on a turntable. It never starts without the runner.
class Rotate2 : public engine::Component {
public:
    enum class direction : int32_t { left = 0, right = 1 };

    float activateDistance = 8.0f;
    direction rotateDirection = direction::left;
    /// Degrees per second.
    float speed = 140.0f;

    static void Describe(engine::TypeBuilder<Rotate2>& type);

    bool IsActive() const { return isRotate; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::SceneObject> player;
    bool isRotate = false;
};

template <>
struct engine::EnumFieldRange<Rotate2::direction> {
    static constexpr int64_t Count = 2;
};
