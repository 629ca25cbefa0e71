#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

/// A spinner: once the runner comes within `activateDistance` it turns about its own vertical (local y)
/// axis at `speed` degrees per second, positive for `left`, without end. It never starts without the
/// runner: a distance of 0 or less keeps it still.
class Rotate : public engine::Component {
public:
    enum class direction : int32_t { left = 0, right = 1 };

    float activateDistance = 8.0f;
    direction rotateDirection = direction::left;
    /// Degrees per second.
    float speed = 140.0f;

    static void Describe(engine::TypeBuilder<Rotate>& type);

    bool IsActive() const { return isRotate; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::SceneObject> player;
    bool isRotate = false;
};

template <>
struct engine::EnumFieldRange<Rotate::direction> {
    static constexpr int64_t Count = 2;
};
