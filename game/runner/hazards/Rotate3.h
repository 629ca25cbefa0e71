#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilderFwd.h"

/// A roller: once the runner comes within `activateDistance` it turns about its own local x axis by one
/// degree in every frame step (+1 for `left`, -1 for `right`), whatever the frame time, so it turns
/// faster at higher frame rates. `speed` is kept for the scene files and not read. It never starts
/// without the runner.
class Rotate3 : public engine::Component {
public:
    enum class direction : int32_t { left = 0, right = 1 };

    float activateDistance = 8.0f;
    direction rotateDirection = direction::left;
    /// Not read: the roller turns one degree per frame step.
    float speed = 140.0f;

    static void Describe(engine::TypeBuilder<Rotate3>& type);

    bool IsActive() const { return isRotate; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::SceneObject> player;
    bool isRotate = false;
};

template <>
struct engine::EnumFieldRange<Rotate3::direction> {
    static constexpr int64_t Count = 2;
};
